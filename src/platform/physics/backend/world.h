// The physics world of one scene: bodies, triggers, queries and capsule movers over Bullet.
// Bullet stays inside the backend's .cpp files; callers see only hp::physics types.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/physics/backend/types.h"

namespace hp::physics {

struct Pose {
    Vec3 position;
    Quat rotation;
};

// Query options shared by ray casts, sphere casts and overlaps.
struct QueryFilter {
    std::uint32_t layerMask = kAllLayers;
    bool hitTriggers = false;
    BodyId ignore = kNoBody;
};

class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    void setGravity(Vec3 gravity);
    Vec3 gravity() const;

    // Which layers' bodies touch each other (all pairs by default). Symmetric.
    void setLayersCollide(int layerA, int layerB, bool collide);
    bool layersCollide(int layerA, int layerB) const;

    BodyId createBody(const BodyDesc& desc);
    BodyId createMover(const MoverDesc& desc);
    // Removing or disabling a body drops its overlaps silently: no leave event follows.
    void destroyBody(BodyId id);
    bool contains(BodyId id) const;
    void setEnabled(BodyId id, bool enabled);
    bool enabled(BodyId id) const;

    void setShape(BodyId id, const Shape& shape);
    void setTrigger(BodyId id, bool trigger);
    bool isTrigger(BodyId id) const;
    // Whether anything is told about this body's trigger overlaps (on by default). A trigger pair where
    // neither side listens is never tested.
    void setListens(BodyId id, bool listens);
    bool listens(BodyId id) const;
    void setLayer(BodyId id, int layer);
    int layer(BodyId id) const;
    void setMotion(BodyId id, Motion motion, float mass);
    Motion motion(BodyId id) const;
    bool isMover(BodyId id) const;

    // Places a body at once (no velocity from the jump).
    void setPose(BodyId id, Vec3 position, Quat rotation);
    // Moves a kinematic body; the next step gives it the velocity of the motion so it pushes bodies.
    void moveKinematic(BodyId id, Vec3 position, Quat rotation);
    Pose pose(BodyId id) const;

    Vec3 linearVelocity(BodyId id) const;
    void setLinearVelocity(BodyId id, Vec3 velocity);
    Vec3 angularVelocity(BodyId id) const;  // radians per second
    void setAngularVelocity(BodyId id, Vec3 velocity);
    void applyForce(BodyId id, Vec3 force);
    void applyImpulse(BodyId id, Vec3 impulse);
    void applyImpulseAt(BodyId id, Vec3 impulse, Vec3 worldPoint);
    void applyForceAt(BodyId id, Vec3 force, Vec3 worldPoint);
    // Two bodies of one rigid object never touch each other.
    void ignoreCollision(BodyId a, BodyId b, bool ignore);
    void setUseGravity(BodyId id, bool useGravity);
    void setMaterial(BodyId id, float friction, float restitution);
    void setDamping(BodyId id, float linear, float angular);
    void setMass(BodyId id, float mass);
    float mass(BodyId id) const;
    bool sleeping(BodyId id) const;
    void wake(BodyId id);

    // How trigger pairs are answered: a yes/no shape overlap test (the default), or Bullet's full contact
    // generation with manifolds, as the engine did before; kept so benchmarks can compare the two.
    void setTriggerTest(TriggerTest test);
    TriggerTest triggerTest() const;

    // One fixed step. Afterwards triggerEvents() and contactEvents() describe what changed in it.
    void step(float dt);
    const std::vector<TriggerEvent>& triggerEvents() const;
    const std::vector<ContactEvent>& contactEvents() const;

    // Queries ignore bodies that already contain the start (a ray from inside the player's capsule
    // does not hit the player), like the game expects.
    std::optional<Hit> raycast(Vec3 origin, Vec3 direction, float maxDistance,
                               const QueryFilter& filter) const;
    std::optional<Hit> sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                  const QueryFilter& filter) const;
    std::vector<BodyId> overlapSphere(Vec3 centre, float radius, const QueryFilter& filter) const;

    // Capsule movers.
    MoveResult move(BodyId mover, Vec3 displacement);
    void setMoverShape(BodyId mover, float radius, float height);
    void setMoverLimits(BodyId mover, float stepOffset, float slopeLimit, float skinWidth);
    bool moverGrounded(BodyId mover) const;

    std::size_t bodyCount() const;
    // Bytes kept for what the broadphase pairs read of each body: they follow the bodies alive, however
    // often those were switched off and on, re-filed or reshaped.
    std::size_t pairRecordBytes() const;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace hp::physics
