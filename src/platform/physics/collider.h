// Colliders: the shapes of objects for physics. Solid or trigger, with an enable switch. A collider
// moves with its object; with a Rigidbody on its object (or an ancestor) it is simulated.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"
#include "platform/physics/backend/types.h"

namespace hp {

class Rigidbody;
class PhysicsSystem;

class Collider : public Component {
  private:
    // Before the fields: what physics compares every step (the fields and a subclass's size) stays in
    // as few cache lines as can be.
    friend class PhysicsSystem;
    PhysicsSystem* system_ = nullptr;  // the system this collider is registered with
    physics::BodyId body_;             // backend body, none until the system made one

  public:
    // --- settable from scenes ------------------------------------------------------------------------
    bool isTrigger = false;
    Vec3 center;            // local offset of the shape from the object's pivot
    bool walkable = false;  // a static floor the navmesh may walk on
    float friction = 0.6f;
    float bounciness = 0.0f;  // 0 no bounce, 1 keeps all its speed

    static void reflect(ClassBuilder<Collider>& c);

    // The rigid body that moves this collider (on its object or an ancestor), or null.
    Rigidbody* attachedRigidbody() const;
    // World centre of the shape.
    Vec3 worldCenter() const;

    void onEnable() override;
    void onDisable() override;
    void onRemove() override;

    enum class Kind : std::uint8_t { Box, Sphere, Capsule, Mover };
    virtual Kind kind() const = 0;
};

class BoxCollider : public Collider {
  public:
    Vec3 size{1, 1, 1};
    static void reflect(ClassBuilder<BoxCollider>& c);
    Kind kind() const override { return Kind::Box; }
};

class SphereCollider : public Collider {
  public:
    float radius = 0.5f;
    static void reflect(ClassBuilder<SphereCollider>& c);
    Kind kind() const override { return Kind::Sphere; }
};

class CapsuleCollider : public Collider {
  public:
    float radius = 0.5f;
    float height = 2.0f;  // full length, both caps included
    int direction = 1;    // axis: 0 = x, 1 = y, 2 = z
    static void reflect(ClassBuilder<CapsuleCollider>& c);
    Kind kind() const override { return Kind::Capsule; }
};

}  // namespace hp
