// The capsule mover: a kinematic, upright capsule moved by displacements with Bullet convex sweeps.
// Each move lifts by the step offset (when walking on the ground), slides sideways along what it hits,
// then sets down again; a landing on a slope steeper than the slope limit undoes the lift, so steep
// ramps cannot be climbed in small steps.
#include <algorithm>
#include <cmath>

#include "platform/physics/backend/world_impl.h"

namespace hp::physics {

namespace {

const btVector3 kUp(0, 1, 0);
constexpr int kSlideIterations = 4;
constexpr int kRecoverIterations = 4;

// Face normals of a box at a touched point. On an edge or corner the point lies on two or three faces:
// for landing the most upward one counts (standing on a step's edge is standing on the step), for
// walking into it the least upward one (a step's edge is part of its wall). Round shapes have no faces;
// their contact normal is the surface.
struct FaceNormals {
    btVector3 mostUpward;
    btVector3 leastUpward;
};

FaceNormals faceNormals(const Body& body, const btVector3& point, const btVector3& contactNormal) {
    if (body.shapeDesc.kind != ShapeKind::Box) return {contactNormal, contactNormal};
    const btTransform& t = body.object->getWorldTransform();
    const btVector3 local = t.invXform(point);
    const Vec3 he = body.shapeDesc.halfExtents;
    const float extents[3] = {std::fabs(he.x), std::fabs(he.y), std::fabs(he.z)};
    constexpr float kOnFace = 0.05f;  // box edges are rounded by the collision margin
    FaceNormals result{contactNormal, contactNormal};
    float most = -2, least = 2;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::fabs(std::fabs(local[axis]) - extents[axis]) > kOnFace) continue;
        btVector3 faceNormal(0, 0, 0);
        faceNormal[axis] = local[axis] > 0 ? 1.0f : -1.0f;
        const btVector3 world = t.getBasis() * faceNormal;
        const float up = world.dot(kUp);
        if (up > most) {
            most = up;
            result.mostUpward = world;
        }
        if (up < least) {
            least = up;
            result.leastUpward = world;
        }
    }
    return result;
}

struct SweepHit {
    bool hit = false;
    float fraction = 1;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 1, 0};  // contact normal (for a capsule on an edge, it points at the capsule)
    FaceNormals faces{{0, 1, 0}, {0, 1, 0}};
    const Body* other = nullptr;
};

bool blocksMover(const Body* self, const Body* other, std::uint32_t mask) {
    return other && other != self && other->enabled && !other->trigger && (mask & layerBit(other->layer));
}

struct MoverSweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    MoverSweepCallback(const btVector3& from, const btVector3& to, const Body* s, std::uint32_t m)
        : ClosestConvexResultCallback(from, to), self(s), mask(m), direction((to - from).normalized()) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return blocksMover(self, bodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)), mask);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Surfaces we are moving away from (or along) do not stop us.
        if (n.dot(direction) > -1e-4f) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    const Body* self;
    std::uint32_t mask;
    btVector3 direction;
};

struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
    PenetrationCallback(const Body* s, std::uint32_t m) : self(s), mask(m) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return blocksMover(self, bodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)), mask);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        const float d = cp.getDistance();
        if (d >= -1e-3f) return 0;
        // The normal points from the second object toward the first.
        const float sign = w0->getCollisionObject() == self->object.get() ? 1.0f : -1.0f;
        btVector3 push = cp.m_normalWorldOnB * (sign * -d);
        for (int axis = 0; axis < 3; ++axis) {
            if (push[axis] > 0) maxPush[axis] = std::max(maxPush[axis], push[axis]);
            if (push[axis] < 0) minPush[axis] = std::min(minPush[axis], push[axis]);
        }
        touched = true;
        return 0;
    }
    btVector3 total() const { return maxPush + minPush; }
    const Body* self;
    std::uint32_t mask;
    btVector3 maxPush{0, 0, 0};
    btVector3 minPush{0, 0, 0};
    bool touched = false;
};

class MoveSolver {
  public:
    MoveSolver(World::Impl& impl, Body& mover, const btVector3& displacement)
        : impl_(impl),
          mover_(mover),
          state_(*mover.mover),
          mask_(impl.layerMasks[mover.layer]),
          shape_(static_cast<btConvexShape*>(mover.shape.get())),
          requested_(displacement),
          cosSlope_(std::cos(state_.slopeLimit * kDegToRad)) {}

    MoveResult run() {
        recoverFromPenetration();
        const btVector3 start = position();
        const float dy = requested_.dot(kUp);
        const btVector3 horizontal = requested_ - kUp * dy;
        const bool tryStep = state_.grounded && state_.stepOffset > 0 && horizontal.length2() > 1e-10f;

        Attempt attempt = attemptMove(start, horizontal, dy, tryStep ? state_.stepOffset : 0.0f);
        if (tryStep && attempt.landedOnSteep && attempt.end.y() > start.y() + 1e-4f) {
            attempt = attemptMove(start, horizontal, dy, 0.0f);
        }
        setPosition(attempt.end);
        state_.grounded = (attempt.flags & kMoverBelow) != 0;

        MoveResult result;
        result.flags = attempt.flags;
        result.moved = fromBt(attempt.end - start);
        const float length = requested_.length();
        const Vec3 direction = length > 1e-6f ? fromBt(requested_ / length) : Vec3{};
        for (const SweepHit& h : attempt.hits) {
            result.contacts.push_back({h.other->id, fromBt(h.point), fromBt(h.normal), direction, length});
        }
        return result;
    }

  private:
    struct Attempt {
        btVector3 end{0, 0, 0};
        unsigned flags = kMoverNone;
        bool landedOnSteep = false;
        std::vector<SweepHit> hits;
    };

    btVector3 position() const { return mover_.object->getWorldTransform().getOrigin(); }

    void setPosition(const btVector3& p) {
        // The mover pushes nothing by its own motion (scripts push with impulses), so it carries no
        // kinematic velocity into the next step.
        btTransform t(btQuaternion::getIdentity(), p);
        mover_.object->setWorldTransform(t);
        mover_.object->setInterpolationWorldTransform(t);
        impl_.syncPose(mover_);
        if (mover_.enabled) impl_.world.updateSingleAabb(mover_.object.get());
    }

    SweepHit sweep(const btVector3& from, const btVector3& to) const {
        SweepHit result;
        if ((to - from).length2() < 1e-12f) return result;
        MoverSweepCallback cb(from, to, &mover_, mask_);
        const btQuaternion identity = btQuaternion::getIdentity();
        impl_.world.convexSweepTest(shape_, btTransform(identity, from), btTransform(identity, to), cb, 0.0f);
        if (!cb.hasHit()) return result;
        result.hit = true;
        result.fraction = cb.m_closestHitFraction;
        result.point = cb.m_hitPointWorld;
        result.normal = cb.m_hitNormalWorld.length2() > 1e-12f ? cb.m_hitNormalWorld.normalized() : kUp;
        result.other = bodyOf(cb.m_hitCollisionObject);
        if (!result.other) result.hit = false;
        if (result.hit) result.faces = faceNormals(*result.other, result.point, result.normal);
        return result;
    }

    // Moves from `pos` by `delta`, stopping a skin short of the first hit. Returns the hit, if any.
    SweepHit travel(btVector3& pos, const btVector3& delta) const {
        const float length = delta.length();
        if (length < 1e-6f) return {};
        SweepHit h = sweep(pos, pos + delta);
        if (!h.hit) {
            pos += delta;
            return h;
        }
        const float distance = std::max(0.0f, h.fraction * length - state_.skinWidth);
        pos += delta * (distance / length);
        return h;
    }

    Attempt attemptMove(const btVector3& start, const btVector3& horizontal, float dy, float stepLift) {
        Attempt a;
        btVector3 pos = start;

        // Up: the upward part of the move plus the step lift.
        const float rise = std::max(dy, 0.0f);
        float lifted = 0;
        if (rise + stepLift > 0) {
            const btVector3 before = pos;
            SweepHit h = travel(pos, kUp * (rise + stepLift));
            lifted = (pos - before).dot(kUp);
            if (h.hit) {
                a.hits.push_back(h);
                if (rise > 0 && lifted < rise) a.flags |= kMoverAbove;
            }
        }
        const float stepPart = std::max(0.0f, lifted - rise);

        // Sideways: slide along what we hit.
        btVector3 remaining = horizontal;
        for (int i = 0; i < kSlideIterations && remaining.length2() > 1e-10f; ++i) {
            const btVector3 before = pos;
            SweepHit h = travel(pos, remaining);
            if (!h.hit) break;
            a.hits.push_back(h);
            remaining -= pos - before;
            const bool walkable = h.normal.dot(kUp) >= cosSlope_ && h.faces.leastUpward.dot(kUp) >= cosSlope_;
            btVector3 planeNormal = h.normal;
            if (walkable) {
                a.flags |= kMoverBelow;
            } else {
                a.flags |= kMoverSides;
                // A steep surface acts as a vertical wall: no sliding up it.
                planeNormal = h.normal - kUp * h.normal.dot(kUp);
                if (planeNormal.length2() < 1e-8f) break;
                planeNormal.normalize();
            }
            remaining -= planeNormal * remaining.dot(planeNormal);
            if (!walkable) remaining -= kUp * remaining.dot(kUp);
            if (remaining.dot(horizontal) <= 0) break;
        }

        // Down: undo the lift and apply the downward part of the move.
        const float drop = stepPart + std::max(-dy, 0.0f);
        if (drop > 0) {
            SweepHit h = travel(pos, -kUp * drop);
            if (h.hit) {
                a.hits.push_back(h);
                if (h.normal.dot(kUp) > 0) a.flags |= kMoverBelow;
                // Landing on a steep face, or on something higher above our feet than a step may be
                // (the rounded bottom riding up a kerb's edge), does not count as a step.
                const float feet = start.dot(kUp) - state_.height * 0.5f;
                if (h.faces.mostUpward.dot(kUp) < cosSlope_ ||
                    h.point.dot(kUp) - feet > state_.stepOffset + 0.02f)
                    a.landedOnSteep = true;
            }
        }
        a.end = pos;
        return a;
    }

    // Pushes the capsule out of anything it overlaps (a body moved into it, a spawn point inside a wall).
    void recoverFromPenetration() {
        for (int i = 0; i < kRecoverIterations; ++i) {
            PenetrationCallback cb(&mover_, mask_);
            impl_.world.contactTest(mover_.object.get(), cb);
            if (!cb.touched) return;
            btVector3 push = cb.total();
            if (push.length2() < 1e-10f) return;
            setPosition(position() + push);
        }
    }

    World::Impl& impl_;
    Body& mover_;
    MoverState& state_;
    std::uint32_t mask_;
    btConvexShape* shape_;
    btVector3 requested_;
    float cosSlope_;
};

}  // namespace

MoveResult World::Impl::moveMover(Body& mover, const btVector3& displacement) {
    return MoveSolver(*this, mover, displacement).run();
}

}  // namespace hp::physics
