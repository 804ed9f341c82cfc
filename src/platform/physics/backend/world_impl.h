// Private to the physics backend: the Bullet objects behind World. Never include from a public header.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <vector>

#include "platform/physics/backend/body_store.h"
#include "platform/physics/backend/pair_records.h"
#include "platform/physics/backend/world.h"

namespace hp::physics {

inline btVector3 toBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat fromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

struct MoverState {
    float radius = 0.5f;
    float height = 2.0f;
    float stepOffset = 0.3f;
    float slopeLimit = 45.0f;
    float skinWidth = 0.01f;
    bool grounded = false;
};

struct Body {
    // What moves and trigger tests read every step first: one cache line.
    BodyId id = kNoBody;
    Motion motion = Motion::Static;
    bool trigger = false;
    bool listens = true;  // something is told about this body's trigger overlaps
    bool enabled = true;
    int layer = 0;
    // A trigger that nothing simulates (a zone, a pickup, a character's sight volume) is a plain
    // collision object: the dynamics step never integrates, sleeps or solves it, and the broadphase
    // refreshes its box only when it moved. Everything else is a rigid body.
    std::unique_ptr<btCollisionObject> object;
    btRigidBody* rigid = nullptr;  // `object` as a rigid body; null for a plain object
    Shape overlapShape;            // shapeDesc at the sizes Bullet's shape has, for the trigger overlap test
    std::uint32_t record = kNoRecord;  // its slot in World::Impl::records

    Shape shapeDesc;
    float mass = 1.0f;
    bool useGravity = true;
    float linearDamping = 0, angularDamping = 0;  // kept here too: a plain object has none to keep them
    std::unique_ptr<MoverState> mover;
    std::unique_ptr<btCollisionShape> shape;
    btVector3 velocityBeforeStep{0, 0, 0};  // kept for dynamic bodies only
    std::vector<BodyId> ignored;            // bodies this one never touches (dropped on removal)

    Body() = default;
    Body(Body&&) = default;
    Body& operator=(Body&&) = default;  // member by member: the old object goes before its shape
    ~Body() { object.reset(); }         // before the shape it refers to

    bool moves() const { return motion != Motion::Static; }
    bool plain() const { return rigid == nullptr; }
};

inline Body* bodyOf(const btCollisionObject* object) {
    return object ? static_cast<Body*>(object->getUserPointer()) : nullptr;
}

// Pair flags kept in each body's PairTag for the broadphase filter and the overlap test.
inline constexpr int kPairTrigger = 1;
inline constexpr int kPairMoves = 2;
inline constexpr int kPairDynamic = 4;
inline constexpr int kPairListens = 8;
inline constexpr int kPairIgnores = 16;  // it never touches some bodies (World::ignoreCollision)

// Broadphase pairs only where something can happen: a trigger with something that moves where at least
// one side listens, or a dynamic body with anything. Static walls never pair with each other or with
// kinematic bodies; layers that do not collide never pair.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    bool skipUnheard = true;  // off on the contact-manifold trigger path, which paired them all
    const World::Impl* owner = nullptr;
};

// Bullet's dispatcher, knowing its world so the near callback can answer trigger pairs itself.
struct TriggerDispatcher : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    World::Impl* owner = nullptr;
};

// Bullet's dynamics world with the passes that visit every collision object or every pair cut down to
// the bodies that need them: a crowd's characters are kinematic and its triggers plain objects, and
// neither has anything to do with islands or with the kinematic velocity of the step.
struct SteppedWorld : btDiscreteDynamicsWorld {
    SteppedWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                 btCollisionConfiguration* configuration, const World::Impl& owner)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration), owner_(owner) {}

    void updateAabbs() override;

  protected:
    void saveKinematicState(btScalar timeStep) override;
    void calculateSimulationIslands() override;

  private:
    const World::Impl& owner_;
    btAlignedObjectArray<btRigidBody*> islandBodies_;
    std::vector<btCollisionObject*> awake_;  // scratch of updateAabbs, by place in the object array
};

struct World::Impl {
    Impl();
    ~Impl();

    btDefaultCollisionConfiguration configuration;
    TriggerDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    SteppedWorld world{&dispatcher, &broadphase, &solver, &configuration, *this};
    PairFilter pairFilter;
    // What each pair reads of its two bodies, packed; kept in step with the bodies below.
    PairRecords records;
    std::vector<BodyId> simulated;  // dynamic bodies in the world, in the order they were added

    // Finding a body is one array read, where a hash map cost two cache misses, and a crowd's step
    // looks bodies up thousands of times; the bodies themselves lie side by side.
    BodyStore<Body> bodies;
    BodyId nextId{1};
    int bodiesSinceTreeRebuild = 0;  // static bodies added since the broadphase trees were rebuilt
    int stepsUntilTreeRebuild = -1;
    std::array<std::uint32_t, kLayerCount> layerMasks;

    TriggerTest triggerTest = TriggerTest::Overlap;
    // Pair keys (lower id << 32 | higher id), sorted: what overlapped in the last step, from which enter,
    // stay and leave are worked out. A pair tested in the last step carries its own answer on Bullet's
    // pair (testTriggerPair); only a pair made since looks itself up here, by binary search.
    std::vector<std::uint64_t> triggerPairs;
    std::vector<std::uint64_t> nowTriggers;  // scratch of collectEvents, kept for its capacity
    std::vector<std::uint64_t> nowContacts;
    std::vector<std::uint64_t> contactPairs;
    std::vector<TriggerEvent> triggerEvents;
    std::vector<ContactEvent> contactEvents;

    Body& body(BodyId id);
    const Body& body(BodyId id) const;
    Body* find(BodyId id);

    std::unique_ptr<btCollisionShape> makeShape(const Shape& shape) const;
    bool wantsPlain(const Body& b) const;
    // Makes the Bullet object of a body that is out of the world (again, when the kind it needs changed).
    void makeObject(Body& b, const btTransform& transform, float friction, float restitution);
    void remakeObject(Body& b);
    void configure(Body& b);
    void configureRigid(Body& b);
    void addToWorld(Body& b);
    void removeFromWorld(Body& b);
    void refresh(Body& b);  // re-adds an enabled body so its pairs follow new flags
    // Kinematic bodies moved since the last step: the step brings their bounding boxes up to date anyway,
    // so a move only notes them, and a query in between refreshes them first.
    std::vector<BodyId> staleBounds;
    void refreshBounds();
    // Plain objects are asleep to Bullet. One moved or added since the last step has its trigger pairs
    // tested in the next; one moved as kinematic is awake until that step is over, so the step refreshes
    // its box along with the rigid bodies' instead of each move doing it on its own.
    std::uint32_t stepCount = 0;
    std::vector<btCollisionObject*> awakePlain;  // of bodies in the world (removing one drops it here)
    std::vector<BodyId> wokenStatic;  // static rigid bodies World::wake made active, which they stay
    void markMoved(Body& b, bool refreshInStep);
    void settlePlain();
    // Brings a body's PairTag up to its flags and shape, and its pose copy up to its Bullet object.
    void syncTag(const Body& b);
    void syncPose(const Body& b) { records.pose(b.record) = b.object->getWorldTransform(); }
    // The record of a proxy's body, read off the proxy's number (PairRecords::proxyNumberOf).
    static std::uint32_t recordOf(const btBroadphaseProxy& proxy) { return PairRecords::slotOf(proxy); }
    // Bring the broadphase pairs in line with the pair filter after a change of who listens or of which
    // layers collide, without taking any body out of the broadphase (a body filed again gets a tight box
    // and can lose a pair it kept within a hair). A pair that still passes keeps what it knew, so its
    // overlap goes on as stays; one the filter now refuses is dropped (an overlap ends with a leave); one
    // it now allows is made where the boxes meet, as Bullet makes pairs (an overlap starts with an enter).
    void dropRefusedPairs(const btBroadphaseProxy* only);  // of `only`, or of every body when null
    void pairUp(const Body& b, int groups);                // with the bodies on the layer bits `groups`
    // Whether either body of a pair may have moved since the last step, asking Bullet's objects last.
    bool eitherMoved(const PairTag& a, const btBroadphasePair& pair, const PairTag& b) const;
    void forgetPairs(BodyId id);
    void collectEvents();
    // A trigger pair met in Bullet's narrow phase: tested with shapesWithin, no manifold made.
    void testTriggerPair(btBroadphasePair& pair, std::uint32_t slotA, std::uint32_t slotB);

    // Mover internals (mover.cpp).
    MoveResult moveMover(Body& mover, const btVector3& displacement);
};

// Pair key helpers.
inline std::uint64_t pairKey(BodyId a, BodyId b) {
    BodyId lo = a < b ? a : b, hi = a < b ? b : a;
    return (static_cast<std::uint64_t>(lo.value) << 32) | hi.value;
}
inline BodyId pairFirst(std::uint64_t key) {
    return BodyId{static_cast<std::uint32_t>(key >> 32)};
}
inline BodyId pairSecond(std::uint64_t key) {
    return BodyId{static_cast<std::uint32_t>(key & 0xffffffffu)};
}

// Signed distance from a world point to a body's shape (negative inside).
float distanceToBody(const Body& b, const btVector3& worldPoint);

}  // namespace hp::physics
