// Ray casts, sphere casts and sphere overlaps. Each query skips bodies that already contain its start,
// so a ray fired from inside the player's capsule or a ground probe started inside it sees past it.
#include <algorithm>
#include <cmath>

#include "platform/physics/backend/world_impl.h"

namespace hp::physics {

namespace {

constexpr float kMaxQueryDistance = 100000.0f;

bool passes(const Body* b, const QueryFilter& filter) {
    if (!b || !b->enabled || b->id == filter.ignore) return false;
    if (!(filter.layerMask & layerBit(b->layer))) return false;
    return filter.hitTriggers || !b->trigger;
}

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, const QueryFilter& f)
        : ClosestRayResultCallback(from, to), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Body* b = bodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return passes(b, filter) && distanceToBody(*b, m_rayFromWorld) > 0;
    }
    QueryFilter filter;
};

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& from, const btVector3& to, float r, const QueryFilter& f)
        : ClosestConvexResultCallback(from, to), radius(r), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Body* b = bodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return passes(b, filter) && distanceToBody(*b, m_convexFromWorld) > radius;
    }
    float radius;
    QueryFilter filter;
};

struct OverlapCallback : btBroadphaseAabbCallback {
    OverlapCallback(const btVector3& c, float r, const QueryFilter& f) : centre(c), radius(r), filter(f) {}
    bool process(const btBroadphaseProxy* proxy) override {
        const Body* b = bodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (passes(b, filter) && distanceToBody(*b, centre) <= radius) found.push_back(b->id);
        return true;
    }
    btVector3 centre;
    float radius;
    QueryFilter filter;
    std::vector<BodyId> found;
};

// Direction and length of a query; false when there is nothing to cast.
bool castSegment(Vec3 direction, float maxDistance, btVector3& dir, float& length) {
    dir = toBt(direction);
    if (dir.length2() < 1e-12f || !(maxDistance > 0)) return false;
    dir.normalize();
    length = std::min(maxDistance, kMaxQueryDistance);
    return true;
}

}  // namespace

float distanceToBody(const Body& b, const btVector3& worldPoint) {
    const btVector3 p = b.rigid->getWorldTransform().invXform(worldPoint);
    const Shape& s = b.shapeDesc;
    switch (s.kind) {
        case ShapeKind::Box: {
            btVector3 q(std::fabs(p.x()) - std::fabs(s.halfExtents.x),
                        std::fabs(p.y()) - std::fabs(s.halfExtents.y),
                        std::fabs(p.z()) - std::fabs(s.halfExtents.z));
            btVector3 outside(std::max(q.x(), 0.0f), std::max(q.y(), 0.0f), std::max(q.z(), 0.0f));
            return outside.length() + std::min(std::max(q.x(), std::max(q.y(), q.z())), 0.0f);
        }
        case ShapeKind::Sphere:
            return p.length() - std::fabs(s.radius);
        case ShapeKind::Capsule: {
            const float r = std::fabs(s.radius);
            const float half = std::max(0.0f, std::fabs(s.height) * 0.5f - r);
            btVector3 onAxis(0, 0, 0);
            const int axis = s.axis == 0 ? 0 : (s.axis == 2 ? 2 : 1);
            onAxis[axis] = std::clamp(p[axis], -half, half);
            return (p - onAxis).length() - r;
        }
    }
    return 1.0f;
}

std::optional<Hit> World::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                  const QueryFilter& filter) const {
    btVector3 dir;
    float length = 0;
    if (!castSegment(direction, maxDistance, dir, length)) return std::nullopt;
    const btVector3 from = toBt(origin), to = from + dir * length;
    RayCallback cb(from, to, filter);
    impl_->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return std::nullopt;
    const Body* b = bodyOf(cb.m_collisionObject);
    if (!b) return std::nullopt;
    btVector3 n = cb.m_hitNormalWorld;
    if (n.length2() > 1e-12f) n.normalize();
    return Hit{b->id, fromBt(cb.m_hitPointWorld), fromBt(n), cb.m_closestHitFraction * length};
}

std::optional<Hit> World::sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                     const QueryFilter& filter) const {
    btVector3 dir;
    float length = 0;
    if (!castSegment(direction, maxDistance, dir, length)) return std::nullopt;
    radius = std::max(radius, 0.001f);
    const btVector3 from = toBt(origin), to = from + dir * length;
    SweepCallback cb(from, to, radius, filter);
    btSphereShape sphere(radius);
    btQuaternion identity = btQuaternion::getIdentity();
    impl_->world.convexSweepTest(&sphere, btTransform(identity, from), btTransform(identity, to), cb, 0.0f);
    if (!cb.hasHit()) return std::nullopt;
    const Body* b = bodyOf(cb.m_hitCollisionObject);
    if (!b) return std::nullopt;
    btVector3 n = cb.m_hitNormalWorld;
    if (n.length2() > 1e-12f) n.normalize();
    return Hit{b->id, fromBt(cb.m_hitPointWorld), fromBt(n), cb.m_closestHitFraction * length};
}

std::vector<BodyId> World::overlapSphere(Vec3 centre, float radius, const QueryFilter& filter) const {
    const btVector3 c = toBt(centre);
    const btVector3 extent(radius, radius, radius);
    OverlapCallback cb(c, std::max(radius, 0.0f), filter);
    impl_->broadphase.aabbTest(c - extent, c + extent, cb);
    std::sort(cb.found.begin(), cb.found.end());
    cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
    return cb.found;
}

}  // namespace hp::physics
