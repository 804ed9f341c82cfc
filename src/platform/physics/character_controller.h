// The capsule character mover: moved by displacements (not simulated), sliding along walls, climbing
// steps up to `stepOffset`, refusing slopes steeper than `slopeLimit`. It is a collider too: triggers
// see it and rigid bodies bump into it.
#pragma once

#include "platform/physics/collider.h"
#include "platform/physics/collision.h"

namespace hp {

enum CollisionFlags : unsigned {
    CollisionFlagsNone = 0,
    CollisionFlagsSides = 1,
    CollisionFlagsAbove = 2,
    CollisionFlagsBelow = 4,
};

class CharacterController : public Collider {
  public:
    // --- settable from scenes ------------------------------------------------------------------------
    float radius = 0.5f;
    float height = 2.0f;  // full capsule length
    float stepOffset = 0.3f;
    float slopeLimit = 45.0f;  // degrees
    float skinWidth = 0.01f;

    static void reflect(ClassBuilder<CharacterController>& c);
    Kind kind() const override { return Kind::Mover; }

    // Moves by `motion` (world units), sliding and stepping; the object follows at once. Tells
    // onMoverHit on this object's components about each surface touched. Returns where it touched.
    unsigned move(Vec3 motion);
    bool isGrounded() const { return grounded_; }
    // Displacement of the last move over the frame (or physics step) time it was made in.
    Vec3 velocity() const { return velocity_; }
    unsigned collisionFlags() const { return flags_; }

  private:
    bool grounded_ = false;
    Vec3 velocity_;
    unsigned flags_ = CollisionFlagsNone;
};

}  // namespace hp
