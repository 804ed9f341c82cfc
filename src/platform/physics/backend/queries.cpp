// Ray casts, sphere casts and sphere overlaps. Each query skips bodies that already contain its start,
// so a ray fired from inside the player's capsule or a ground probe started inside it sees past it.
#include <algorithm>
#include <cmath>

#include "platform/physics/backend/world_impl.h"

namespace hp::physics {

namespace {

// Caps the length of a cast so that an infinite maxDistance still gives finite end points;
// infinity times a zero direction component would be NaN.
constexpr float kMaxQueryDistance = 100000.0f;

// The null test comes first because the callbacks rely on it: they dereference the body only once
// this has returned true. The ignored id is dropped even when its layer matches, and triggers
// count only when the filter asks for them.
bool passes(const Body* b, const QueryFilter& filter) {
    if (!b || !b->enabled || b->id == filter.ignore) return false;
    if (!(filter.layerMask & layerBit(b->layer))) return false;
    return filter.hitTriggers || !b->trigger;
}

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& from, const btVector3& to, float r, const QueryFilter& f)
        : ClosestConvexResultCallback(from, to), radius(r), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // Distance is measured from the sphere's centre, so a body no further than the radius is
        // already touched at the start and is left out. With radius 0.5, a face 0.4 away is
        // skipped and one 0.6 away is swept. The base class test is not called, so Bullet's
        // collision groups play no part here.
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
        // The broadphase only matches bounding boxes, so the exact distance decides. It is
        // negative inside a body, which passes: unlike the casts, an overlap reports bodies that
        // contain its centre.
        if (passes(b, filter) && distanceToBody(*b, centre) <= radius) found.push_back(b->id);
        return true;
    }
    btVector3 centre;
    float radius;
    QueryFilter filter;
    std::vector<BodyId> found;
};

// A ray against one body's own shape, in closed form (boxes, spheres and capsules are all we have):
// distance along the unit direction to where it enters the shape, and the surface normal there.
bool rayShape(const Body& b, const btVector3& worldOrigin, const btVector3& worldDir, float maxT, float& tHit,
              btVector3& worldNormal) {
    // The ray is moved into the body's frame, where every shape is centred and axis-aligned.
    // Rotation keeps lengths, so a distance found there also holds in the world. The direction
    // takes only the inverse rotation, never the translation.
    const btTransform& t = b.object->getWorldTransform();
    const btVector3 o = t.invXform(worldOrigin);
    const btVector3 d = t.getBasis().transpose() * worldDir;
    const Shape& s = b.shapeDesc;
    btVector3 n(0, 0, 0);
    float hit = -1;
    // Solves t² + 2·bq·t + c = 0 for a unit direction and takes the smaller root, the entry point.
    // From (0,0,-5) along +z at a unit sphere: bq = -5, c = 24, disc = 1, so t = 4. A c of zero or
    // less means the start is inside or on the sphere, which counts as a miss.
    auto sphereHit = [&](const btVector3& centre, float r, float& out, btVector3& normal) {
        const btVector3 oc = o - centre;
        const float bq = oc.dot(d), c = oc.length2() - r * r;
        const float disc = bq * bq - c;
        if (c <= 0 || disc < 0) return false;
        const float tt = -bq - std::sqrt(disc);
        if (tt < 0) return false;
        out = tt;
        normal = (oc + d * tt) / r;
        return true;
    };
    switch (s.kind) {
        case ShapeKind::Box: {
            const float he[3] = {std::fabs(s.halfExtents.x), std::fabs(s.halfExtents.y),
                                 std::fabs(s.halfExtents.z)};
            float tNear = -BT_LARGE_FLOAT, tFar = BT_LARGE_FLOAT;
            int axisNear = -1;
            for (int i = 0; i < 3; ++i) {
                // A ray parallel to this pair of faces never crosses them, and dividing would blow
                // up. It misses unless it already runs between them.
                if (std::fabs(d[i]) < 1e-12f) {
                    if (o[i] < -he[i] || o[i] > he[i]) return false;
                    continue;
                }
                float t0 = (-he[i] - o[i]) / d[i], t1 = (he[i] - o[i]) / d[i];
                if (t0 > t1) std::swap(t0, t1);
                // The ray is in the box only once it is between all three pairs of faces, so the
                // latest entry is the hit and its axis gives the normal. Leaving any pair before
                // that entry is a miss.
                if (t0 > tNear) {
                    tNear = t0;
                    axisNear = i;
                }
                tFar = std::min(tFar, t1);
                if (tNear > tFar) return false;
            }
            if (axisNear < 0 || tNear < 0) return false;  // inside, or no slab crossed
            hit = tNear;
            n[axisNear] = d[axisNear] > 0 ? -1.0f : 1.0f;
            break;
        }
        case ShapeKind::Sphere: {
            if (!sphereHit(btVector3(0, 0, 0), std::fabs(s.radius), hit, n)) return false;
            break;
        }
        case ShapeKind::Capsule: {
            const int axis = s.axis == 0 ? 0 : (s.axis == 2 ? 2 : 1);
            const float r = std::fabs(s.radius);
            // The height includes both caps: height 2 and radius 0.5 leave a core reaching 0.5
            // either way. A height under twice the radius leaves zero, and the capsule acts as a
            // sphere.
            const float half = std::max(0.0f, std::fabs(s.height) * 0.5f - r);
            // The side: a cylinder around the axis.
            btVector3 op = o, dp = d;
            // Dropping the axis component reduces the cylinder to a circle. The shortened
            // direction is no longer unit length, hence the division by a; for a ray along the
            // axis a is near zero and only the caps can be hit.
            op[axis] = 0;
            dp[axis] = 0;
            const float a = dp.length2(), bq = op.dot(dp), c = op.length2() - r * r;
            float best = BT_LARGE_FLOAT;
            if (a > 1e-12f) {
                const float disc = bq * bq - a * c;
                if (disc >= 0) {
                    const float tt = (-bq - std::sqrt(disc)) / a;
                    const float along = o[axis] + d[axis] * tt;
                    if (tt >= 0 && c > 0 && along >= -half && along <= half) {
                        best = tt;
                        n = (op + dp * tt) / r;
                    }
                }
            }
            // The caps.
            for (float end : {-half, half}) {
                btVector3 centre(0, 0, 0);
                centre[axis] = end;
                float tt;
                btVector3 nn;
                // Whole spheres are tested, not halves. From outside the capsule, a sphere's
                // buried half is reached only after the side, so the smaller distance wins. From
                // inside, a buried half can still be reported, and ClosestRay::process has to
                // reject it.
                if (sphereHit(centre, r, tt, nn) && tt < best) {
                    best = tt;
                    n = nn;
                }
            }
            if (best == BT_LARGE_FLOAT) return false;
            hit = best;
            break;
        }
    }
    if (hit < 0 || hit > maxT) return false;
    tHit = hit;
    worldNormal = (t.getBasis() * n).normalized();
    return true;
}

// Walks the broadphase along a ray and keeps the closest shape it enters.
struct ClosestRay : btBroadphaseRayCallback {
    ClosestRay(const btVector3& from, const btVector3& dir, float length, const QueryFilter& f)
        : origin(from), direction(dir), filter(f), closest(length) {
        for (int i = 0; i < 3; ++i) {
            // The base class leaves these fields for the derived class to fill, so they must be
            // set before rayTest. A large finite value stands for the inverse of zero, as infinity
            // times zero would give NaN.
            m_rayDirectionInverse[i] = dir[i] == 0 ? BT_LARGE_FLOAT : 1.0f / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = length;
    }
    bool process(const btBroadphaseProxy* proxy) override {
        const Body* b = bodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!passes(b, filter)) return true;
        float t;
        btVector3 n;
        if (!rayShape(*b, origin, direction, closest, t, n)) return true;
        // This must come before closest shrinks, or a skipped body would hide those behind it.
        if (distanceToBody(*b, origin) <= 0) return true;  // started inside it
        closest = t;
        m_lambda_max = t;  // nothing further away matters now
        normal = n;
        body = b;
        return true;
    }
    btVector3 origin, direction;
    QueryFilter filter;
    float closest;
    btVector3 normal{0, 0, 0};
    const Body* body = nullptr;
};

// Direction and length of a query; false when there is nothing to cast.
bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The direction need not be unit length: (0,0,2) with maxDistance 10 casts 10 units, not 20.
// Non-finite vectors, near-zero directions and a NaN, zero or negative distance all return false.
bool castSegment(Vec3 origin, Vec3 direction, float maxDistance, btVector3& dir, float& length) {
    dir = toBt(direction);
    if (!finite(origin) || !finite(direction) || std::isnan(maxDistance)) return false;
    if (dir.length2() < 1e-12f || !(maxDistance > 0)) return false;
    dir.normalize();
    length = std::min(maxDistance, kMaxQueryDistance);
    return true;
}

}  // namespace

// Signed distance to the surface: negative inside, zero on it, positive outside.
float distanceToBody(const Body& b, const btVector3& worldPoint) {
    const btVector3 p = b.object->getWorldTransform().invXform(worldPoint);
    const Shape& s = b.shapeDesc;
    switch (s.kind) {
        case ShapeKind::Box: {
            btVector3 q(std::fabs(p.x()) - std::fabs(s.halfExtents.x),
                        std::fabs(p.y()) - std::fabs(s.halfExtents.y),
                        std::fabs(p.z()) - std::fabs(s.halfExtents.z));
            btVector3 outside(std::max(q.x(), 0.0f), std::max(q.y(), 0.0f), std::max(q.z(), 0.0f));
            // At most one term is non-zero. With half extents of 1, the point (3,0,0) gives 2 + 0,
            // while (0.5,0,0) gives 0 - 0.5, the depth below the nearest face.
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
    impl_->refreshBounds();
    btVector3 dir;
    float length = 0;
    if (!castSegment(origin, direction, maxDistance, dir, length)) return std::nullopt;
    const btVector3 from = toBt(origin), to = from + dir * length;
    ClosestRay cb(from, dir, length, filter);
    impl_->broadphase.rayTest(from, to, cb);
    // closest still holds the full length after a miss, so only body tells the two apart.
    if (!cb.body) return std::nullopt;
    return Hit{cb.body->id, fromBt(from + dir * cb.closest), fromBt(cb.normal), cb.closest};
}

std::optional<Hit> World::sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                     const QueryFilter& filter) const {
    impl_->refreshBounds();
    btVector3 dir;
    float length = 0;
    if (!castSegment(origin, direction, maxDistance, dir, length)) return std::nullopt;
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
    // This is how far the centre travelled: a fraction of 0.25 over 20 units gives 5. Origin plus
    // direction times this distance is the sphere's centre at contact, not the hit point.
    return Hit{b->id, fromBt(cb.m_hitPointWorld), fromBt(n), cb.m_closestHitFraction * length};
}

std::vector<BodyId> World::overlapSphere(Vec3 centre, float radius, const QueryFilter& filter) const {
    impl_->refreshBounds();
    if (!finite(centre) || !std::isfinite(radius)) return {};
    const btVector3 c = toBt(centre);
    const btVector3 extent(radius, radius, radius);
    OverlapCallback cb(c, std::max(radius, 0.0f), filter);
    impl_->broadphase.aabbTest(c - extent, c + extent, cb);
    // Sorting makes the result independent of the broadphase's visiting order, and unique removes
    // only neighbouring duplicates.
    std::sort(cb.found.begin(), cb.found.end());
    cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
    return cb.found;
}

}  // namespace hp::physics
