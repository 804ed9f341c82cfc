// Bodies, stepping and per-step events of the physics world.
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/physics/backend/shape_overlap.h"
#include "platform/physics/backend/world_impl.h"

namespace hp::physics {

namespace {

// A trigger pair starts overlapping at real contact and keeps overlapping while the surfaces stay
// within a hair of each other, so a body resting on a trigger's face does not flicker.
constexpr float kTriggerEnterDistance = 0.0f;
constexpr float kTriggerKeepDistance = 0.01f;
// A solid contact starts when the bodies touch and ends when they separate past Bullet's own
// contact-breaking distance; a bounce always leaves that band, so every bounce reports again.
constexpr float kContactEnterDistance = 0.005f;
constexpr float kContactKeepDistance = 0.03f;

bool hasPair(const std::vector<std::uint64_t>& sorted, std::uint64_t key) {
    return std::binary_search(sorted.begin(), sorted.end(), key);
}

// How fast a body came into a contact: a simulated body's velocity from before the step (the step's
// contact response has changed it since), a kinematic body's scripted motion during the step.
btVector3 impactVelocity(const Body& b) {
    if (b.motion == Motion::Dynamic) return b.velocityBeforeStep;
    return b.rigid ? b.rigid->getLinearVelocity() : btVector3(0, 0, 0);
}

int pairFlagsOf(const Body& b) {
    return (b.trigger ? kPairTrigger : 0) | (b.moves() ? kPairMoves : 0) |
           (b.motion == Motion::Dynamic ? kPairDynamic : 0) | (b.listens ? kPairListens : 0) |
           (b.ignored.empty() ? 0 : kPairIgnores);
}

// Bullet's narrow phase for solid pairs only: trigger pairs get no collision algorithm and no manifold,
// a yes/no overlap test instead, at the same point of the step where the contacts used to be made.
void overlapTestForTriggers(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                            const btDispatcherInfo& info) {
    World::Impl& world = *static_cast<TriggerDispatcher&>(dispatcher).owner;
    const std::uint32_t a = world.recordOf(*pair.m_pProxy0);
    const std::uint32_t b = world.recordOf(*pair.m_pProxy1);
    if ((world.records.tag(a).flags | world.records.tag(b).flags) & kPairTrigger) {
        world.testTriggerPair(pair, a, b);
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// What a trigger pair found in a step, kept on Bullet's pair itself: the step (plus one, so a fresh
// pair's zero never matches) shifted left, and whether the pair overlapped in the lowest bit.
constexpr std::uint32_t kMarkStepMask = 0x3fffffffu;
int pairMark(std::uint32_t step, bool overlapping) {
    return static_cast<int>((((step + 1) & kMarkStepMask) << 1) | (overlapping ? 1u : 0u));
}

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    // Bullet asks again whenever a moved box is filed anew: the flags lie in the packed tags, found
    // through the proxies, so this stays a few loads from memory the step reads anyway.
    const int a = owner->records.tag(owner->recordOf(*p0)).flags;
    const int b = owner->records.tag(owner->recordOf(*p1)).flags;
    if ((a | b) & kPairTrigger) {
        if (skipUnheard && !((a | b) & kPairListens)) return false;
        return ((a | b) & kPairMoves) != 0;
    }
    return ((a | b) & kPairDynamic) != 0;
}

// Surfaces meet with the average of their friction and bounciness (Bullet multiplies them, so a
// bouncy stone would not bounce off a plain floor). Stateless, so setting it for every world is harmless.
namespace {
btScalar combinedFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * 0.5f;
}
btScalar combinedRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * 0.5f;
}
}  // namespace

World::Impl::Impl() {
    gCalculateCombinedFrictionCallback = &combinedFriction;
    gCalculateCombinedRestitutionCallback = &combinedRestitution;
    layerMasks.fill(kAllLayers);
    pairFilter.owner = this;
    world.getPairCache()->setOverlapFilterCallback(&pairFilter);
    dispatcher.owner = this;
    dispatcher.setNearCallback(&overlapTestForTriggers);
    // Static bodies keep their bounding boxes until we move them (setPose updates them): refreshing
    // every wall's box each step would also move it out of Bullet's fixed broadphase tree.
    world.setForceUpdateAllAabbs(false);
    world.setGravity(btVector3(0, -9.81f, 0));
}

World::Impl::~Impl() {
    bodies.forEach([this](Body& b) {
        if (b.enabled) world.removeCollisionObject(b.object.get());
    });
}

Body* World::Impl::find(BodyId id) {
    return bodies.find(id);
}

Body& World::Impl::body(BodyId id) {
    Body* b = find(id);
    if (!b) throw std::out_of_range("physics: unknown body " + std::to_string(id.value));
    return *b;
}

const Body& World::Impl::body(BodyId id) const {
    return const_cast<Impl*>(this)->body(id);
}

std::unique_ptr<btCollisionShape> World::Impl::makeShape(const Shape& s) const {
    constexpr float kMin = 0.001f;
    switch (s.kind) {
        case ShapeKind::Box: {
            btVector3 he(std::max(std::fabs(s.halfExtents.x), kMin),
                         std::max(std::fabs(s.halfExtents.y), kMin),
                         std::max(std::fabs(s.halfExtents.z), kMin));
            auto box = std::make_unique<btBoxShape>(he);
            // Keep the margin inside thin boxes (floors, walls of a few centimetres).
            box->setMargin(std::min(0.04f, he.minAxis() * 0.5f));
            return box;
        }
        case ShapeKind::Sphere:
            return std::make_unique<btSphereShape>(std::max(std::fabs(s.radius), kMin));
        case ShapeKind::Capsule: {
            float r = std::max(std::fabs(s.radius), kMin);
            float cylinder = std::max(0.0f, std::fabs(s.height) - 2.0f * r);
            if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
            if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
            return std::make_unique<btCapsuleShape>(r, cylinder);
        }
    }
    return std::make_unique<btSphereShape>(0.5f);
}

// The widest sphere that fits inside a shape: what a fast body sweeps with.
static float sweptRadius(const Shape& s) {
    switch (s.kind) {
        case ShapeKind::Sphere:
        case ShapeKind::Capsule:
            return std::fabs(s.radius);
        case ShapeKind::Box:
            return std::min(
                {std::fabs(s.halfExtents.x), std::fabs(s.halfExtents.y), std::fabs(s.halfExtents.z)});
    }
    return 0;
}

bool World::Impl::wantsPlain(const Body& b) const {
    // The contact-manifold path is the engine as it was, rigid bodies and all.
    return b.trigger && b.motion != Motion::Dynamic && triggerTest == TriggerTest::Overlap;
}

void World::Impl::makeObject(Body& b, const btTransform& transform, float friction, float restitution) {
    if (wantsPlain(b)) {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(b.shape.get());
        object->setWorldTransform(transform);
        object->setInterpolationWorldTransform(transform);
        object->setFriction(friction);
        object->setRestitution(restitution);
        b.object = std::move(object);
        b.rigid = nullptr;
    } else {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, b.shape.get());
        info.m_startWorldTransform = transform;
        info.m_friction = friction;
        info.m_restitution = restitution;
        info.m_linearDamping = b.linearDamping;
        info.m_angularDamping = b.angularDamping;
        auto rigid = std::make_unique<btRigidBody>(info);
        b.rigid = rigid.get();
        b.object = std::move(rigid);
    }
    b.object->setUserPointer(&b);
    syncPose(b);
}

void World::Impl::remakeObject(Body& b) {
    const std::unique_ptr<btCollisionObject> old = std::move(b.object);
    makeObject(b, old->getWorldTransform(), old->getFriction(), old->getRestitution());
    // The bodies this one never touches hold it by its Bullet object: hand them the new one.
    for (BodyId id : b.ignored) {
        Body* other = find(id);
        if (!other) continue;
        other->object->setIgnoreCollisionCheck(old.get(), false);
        other->object->setIgnoreCollisionCheck(b.object.get(), true);
        b.object->setIgnoreCollisionCheck(other->object.get(), true);
    }
}

// Applies the settings of a body to its Bullet object (while out of the world).
void World::Impl::configure(Body& b) {
    if (b.rigid) {
        configureRigid(b);
        return;
    }
    // Flagged static or kinematic like the rigid bodies they replace, so Bullet's islands leave them
    // out; never a contact response, since only triggers are plain.
    btCollisionObject& o = *b.object;
    o.setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                        (b.motion == Motion::Kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT
                                                       : btCollisionObject::CF_STATIC_OBJECT));
    syncTag(b);
}

void World::Impl::syncTag(const Body& b) {
    PairTag& tag = records.tag(b.record);
    tag.id = b.id;
    tag.flags = static_cast<std::uint8_t>(pairFlagsOf(b));
    tag.wakes = b.plain()                       ? Wakes::WhenMoved
                : b.motion == Motion::Kinematic ? Wakes::Always
                                                : Wakes::AsBulletSays;
    tag.shape = b.overlapShape;
}

void World::Impl::markMoved(Body& b, bool refreshInStep) {
    if (!b.plain()) return;
    records.tag(b.record).movedAtStep = stepCount;
    if (!refreshInStep || !b.enabled || b.object->getActivationState() == ACTIVE_TAG) return;
    b.object->forceActivationState(ACTIVE_TAG);
    awakePlain.push_back(b.object.get());
}

void World::Impl::settlePlain() {
    for (btCollisionObject* object : awakePlain) object->forceActivationState(ISLAND_SLEEPING);
    awakePlain.clear();
}

// Applies motion, mass, trigger and gravity settings to the Bullet body (while out of the world).
void World::Impl::configureRigid(Body& b) {
    btRigidBody& r = *b.rigid;
    int flags = r.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (b.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (b.motion == Motion::Dynamic) {
        btVector3 inertia(0, 0, 0);
        float mass = std::max(b.mass, 1e-4f);
        b.shape->calculateLocalInertia(mass, inertia);
        r.setMassProps(mass, inertia);
        r.setCollisionFlags(flags);
        r.forceActivationState(ACTIVE_TAG);
        r.setDeactivationTime(0);
        // Bullet's default (0.8 m/s) puts a slowly rolling stone or a pushed crate to sleep mid-motion.
        r.setSleepingThresholds(0.05f, 0.1f);
    } else {
        r.setMassProps(0, btVector3(0, 0, 0));
        r.setLinearVelocity(btVector3(0, 0, 0));
        r.setAngularVelocity(btVector3(0, 0, 0));
        // Out of the islands for good (the island pass tags simulated bodies only), as Bullet's own
        // pass left a body that is not simulated.
        r.setIslandTag(-1);
        r.setCompanionId(-2);
        if (b.motion == Motion::Kinematic) {
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            r.setCollisionFlags(flags);
            r.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            flags |= btCollisionObject::CF_STATIC_OBJECT;
            r.setCollisionFlags(flags);
            r.forceActivationState(ISLAND_SLEEPING);
        }
    }
    r.updateInertiaTensor();
    syncTag(b);
    if (b.useGravity && b.motion == Motion::Dynamic) {
        r.setFlags(r.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        r.setGravity(world.getGravity());
    } else {
        r.setFlags(r.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        r.setGravity(btVector3(0, 0, 0));
    }
    // Fast bodies (thrown eggs and stones) sweep instead of tunnelling through thin targets.
    if (b.motion == Motion::Dynamic) {
        btVector3 centre;
        float radius = 0;
        b.shape->getBoundingSphere(centre, radius);
        // Only when a step moves it further than its own size: Bullet's swept contacts take the spin
        // out of a landing ball, so slower bodies collide the ordinary way.
        r.setCcdMotionThreshold(std::max(radius * 2.0f, 0.02f));
        // The swept sphere is as wide as the body itself (a ball's or capsule's radius, a box's
        // smallest half side): a narrower one slips past the edge of a guard or a post that the body
        // grazes, and the step after it is already beyond.
        r.setCcdSweptSphereRadius(sweptRadius(b.overlapShape));
    } else {
        r.setCcdMotionThreshold(0);
    }
}

void World::Impl::addToWorld(Body& b) {
    const int group = static_cast<int>(layerBit(b.layer)), mask = static_cast<int>(layerMasks[b.layer]);
    // The proxy Bullet makes now takes the next number of the broadphase's counter: its record's.
    broadphase.m_gid = PairRecords::proxyNumberOf(b.record) - 1;
    const auto numbered = [&b] {
        if (b.object->getBroadphaseHandle()->m_uniqueId != PairRecords::proxyNumberOf(b.record))
            throw std::logic_error("physics: Bullet's broadphase numbered a proxy on its own");
    };
    if (b.rigid) {
        world.addRigidBody(b.rigid, group, mask);
        numbered();
        if (b.motion == Motion::Static) b.rigid->forceActivationState(ISLAND_SLEEPING);
        if (b.motion == Motion::Dynamic) simulated.push_back(b.id);
        return;
    }
    world.addCollisionObject(b.object.get(), group, mask);  // with its box as it stands
    numbered();
    b.object->forceActivationState(ISLAND_SLEEPING);
    markMoved(b, false);
}

void World::Impl::removeFromWorld(Body& b) {
    world.removeCollisionObject(b.object.get());
    std::erase(simulated, b.id);
    if (b.plain()) std::erase(awakePlain, b.object.get());
}

void World::Impl::refresh(Body& b) {
    if (b.enabled) removeFromWorld(b);
    if (wantsPlain(b) != b.plain()) remakeObject(b);
    configure(b);
    if (b.enabled) addToWorld(b);
}

void World::Impl::dropRefusedPairs(const btBroadphaseProxy* only) {
    btOverlappingPairCache& cache = *broadphase.getOverlappingPairCache();
    std::vector<std::pair<btBroadphaseProxy*, btBroadphaseProxy*>> refused;
    const int count = cache.getNumOverlappingPairs();
    const btBroadphasePair* pairs = count ? cache.getOverlappingPairArrayPtr() : nullptr;
    for (int i = 0; i < count; ++i) {
        btBroadphaseProxy* p0 = pairs[i].m_pProxy0;
        btBroadphaseProxy* p1 = pairs[i].m_pProxy1;
        if (only && p0 != only && p1 != only) continue;
        if (!pairFilter.needBroadphaseCollision(p0, p1)) refused.emplace_back(p0, p1);
    }
    for (const auto& [p0, p1] : refused) cache.removeOverlappingPair(p0, p1, &dispatcher);
}

namespace {
// Offers the pair cache every proxy whose box meets a body's; the cache asks the pair filter and keeps
// a pair that is already there as it is.
struct PairMaker : btBroadphaseAabbCallback {
    btOverlappingPairCache* cache = nullptr;
    btBroadphaseProxy* self = nullptr;
    int groups = 0;
    bool process(const btBroadphaseProxy* proxy) override {
        if (proxy != self && (proxy->m_collisionFilterGroup & groups))
            cache->addOverlappingPair(self, const_cast<btBroadphaseProxy*>(proxy));
        return true;
    }
};
}  // namespace

void World::Impl::pairUp(const Body& b, int groups) {
    auto* proxy = static_cast<btDbvtProxy*>(b.object->getBroadphaseHandle());
    if (!proxy) return;
    PairMaker maker;
    maker.cache = broadphase.getOverlappingPairCache();
    maker.self = proxy;
    maker.groups = groups;
    // The box as filed in the broadphase tree, margins and all: Bullet pairs two bodies while these meet.
    const btDbvtVolume& filed = proxy->leaf->volume;
    broadphase.aabbTest(filed.Mins(), filed.Maxs(), maker);
}

void World::Impl::refreshBounds() {
    for (BodyId id : staleBounds)
        if (Body* b = find(id); b && b->enabled) world.updateSingleAabb(b->object.get());
    staleBounds.clear();
}

void World::Impl::forgetPairs(BodyId id) {
    auto involves = [id](std::uint64_t key) { return pairFirst(key) == id || pairSecond(key) == id; };
    std::erase_if(triggerPairs, involves);
    std::erase_if(contactPairs, involves);
}

bool World::Impl::eitherMoved(const PairTag& a, const btBroadphasePair& pair, const PairTag& b) const {
    auto surely = [this](const PairTag& t) {
        return t.wakes == Wakes::Always || (t.wakes == Wakes::WhenMoved && t.movedAtStep == stepCount);
    };
    auto bulletSays = [](const PairTag& t, const btBroadphaseProxy& proxy) {
        return t.wakes == Wakes::AsBulletSays &&
               static_cast<const btCollisionObject*>(proxy.m_clientObject)->isActive();
    };
    return surely(a) || surely(b) || bulletSays(a, *pair.m_pProxy0) || bulletSays(b, *pair.m_pProxy1);
}

void World::Impl::testTriggerPair(btBroadphasePair& pair, std::uint32_t slotA, std::uint32_t slotB) {
    if (slotA == slotB) return;
    const PairTag& a = records.tag(slotA);
    const PairTag& b = records.tag(slotB);
    const std::uint64_t key = pairKey(a.id, b.id);
    // A pair tested in the last step knows its answer; one made since (or remade after the broadphase
    // dropped it) asks the sorted list, which stays what enter, stay and leave are worked out from.
    const auto mark = static_cast<std::uint32_t>(pair.m_internalTmpValue);
    const bool was = mark != 0 && (mark >> 1) == (stepCount & kMarkStepMask) ? (mark & 1u) != 0
                                                                             : hasPair(triggerPairs, key);
    bool now = was;
    // Neither side can have moved since the last step: the answer stands (Bullet's dispatcher skips such
    // pairs too, and their old contacts stayed). A pair made since the last step is tested once all the
    // same: two still bodies meet in a new pair when a change of layers or of who listens lets them.
    if (mark == 0 || eitherMoved(a, pair, b)) {
        const auto* x = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* y = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        // Two parts of one rigid object never touch.
        if (((a.flags | b.flags) & kPairIgnores) && (!x->checkCollideWith(y) || !y->checkCollideWith(x)))
            now = false;
        else
            now = shapesWithin(a.shape, records.pose(slotA), b.shape, records.pose(slotB),
                               was ? kTriggerKeepDistance : kTriggerEnterDistance);
    }
    pair.m_internalTmpValue = pairMark(stepCount, now);
    if (now) nowTriggers.push_back(key);
}

void World::Impl::collectEvents() {
    // nowTriggers already holds what the overlap test found during the step.
    triggerEvents.clear();
    contactEvents.clear();
    nowContacts.clear();
    const bool overlapTest = triggerTest == TriggerTest::Overlap;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        if (count == 0) continue;
        const Body* a = bodyOf(m->getBody0());
        const Body* b = bodyOf(m->getBody1());
        if (!a || !b || a == b) continue;
        float closest = m->getContactPoint(0).getDistance();
        for (int j = 1; j < count; ++j) closest = std::min(closest, m->getContactPoint(j).getDistance());
        const std::uint64_t key = pairKey(a->id, b->id);
        if (a->trigger || b->trigger) {
            if (overlapTest) continue;  // left over from a switch of test; the overlap test answered it
            float limit = hasPair(triggerPairs, key) ? kTriggerKeepDistance : kTriggerEnterDistance;
            if (closest <= limit) nowTriggers.push_back(key);
            continue;
        }
        const bool was = hasPair(contactPairs, key);
        // A fast body's swept contact (Bullet's predictive point, made ahead of the hit) still shows a
        // gap, yet the solver pushed on it: the egg did hit, even when it glanced off in that step.
        bool pushed = false;
        for (int j = 0; j < count; ++j) pushed = pushed || m->getContactPoint(j).getAppliedImpulse() > 0;
        if (closest > (was ? kContactKeepDistance : kContactEnterDistance) && !pushed) continue;
        nowContacts.push_back(key);
        if (was) continue;
        ContactEvent event{a->id, b->id, {}, fromBt(impactVelocity(*a) - impactVelocity(*b))};
        for (int j = 0; j < count; ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            if (p.getDistance() > kContactKeepDistance && p.getAppliedImpulse() <= 0) continue;
            event.points.push_back(
                {fromBt(p.getPositionWorldOnB()), fromBt(p.m_normalWorldOnB), p.getDistance()});
        }
        contactEvents.push_back(std::move(event));
    }
    std::sort(nowTriggers.begin(), nowTriggers.end());
    nowTriggers.erase(std::unique(nowTriggers.begin(), nowTriggers.end()), nowTriggers.end());
    std::sort(nowContacts.begin(), nowContacts.end());
    nowContacts.erase(std::unique(nowContacts.begin(), nowContacts.end()), nowContacts.end());
    std::sort(contactEvents.begin(), contactEvents.end(), [](const ContactEvent& x, const ContactEvent& y) {
        return pairKey(x.a, x.b) < pairKey(y.a, y.b);
    });

    // Walk the old and new overlap lists together: enter, stay and leave in pair order.
    auto prev = triggerPairs.begin();
    auto now = nowTriggers.begin();
    while (prev != triggerPairs.end() || now != nowTriggers.end()) {
        if (now == nowTriggers.end() || (prev != triggerPairs.end() && *prev < *now)) {
            triggerEvents.push_back({TriggerPhase::Leave, pairFirst(*prev), pairSecond(*prev)});
            ++prev;
        } else if (prev == triggerPairs.end() || *now < *prev) {
            triggerEvents.push_back({TriggerPhase::Enter, pairFirst(*now), pairSecond(*now)});
            ++now;
        } else {
            triggerEvents.push_back({TriggerPhase::Stay, pairFirst(*now), pairSecond(*now)});
            ++prev;
            ++now;
        }
    }
    // The new lists become the old ones; the old buffers are kept for the next step's scratch.
    triggerPairs.swap(nowTriggers);
    contactPairs.swap(nowContacts);
}

// ---------------------------------------------------------------------------------------------------

World::World() : impl_(std::make_unique<Impl>()) {}
World::~World() = default;

void World::setGravity(Vec3 gravity) {
    impl_->world.setGravity(toBt(gravity));
    impl_->bodies.forEach([gravity](Body& b) {
        if (b.motion == Motion::Dynamic && b.useGravity) b.rigid->setGravity(toBt(gravity));
    });
}

Vec3 World::gravity() const {
    return fromBt(impl_->world.getGravity());
}

void World::setLayersCollide(int layerA, int layerB, bool collide) {
    auto& masks = impl_->layerMasks;
    const int a = layerA & 31, b = layerB & 31;
    if (layersCollide(a, b) == collide) return;  // the masks are symmetric: nothing changes
    if (collide) {
        masks[a] |= layerBit(b);
        masks[b] |= layerBit(a);
    } else {
        masks[a] &= ~layerBit(b);
        masks[b] &= ~layerBit(a);
    }
    // The bodies stay filed where they are: their proxies take the new masks, then the pairs follow.
    impl_->bodies.forEach([&masks, a, b](Body& body) {
        if ((body.layer == a || body.layer == b) && body.enabled)
            body.object->getBroadphaseHandle()->m_collisionFilterMask = static_cast<int>(masks[body.layer]);
    });
    if (!collide) {
        impl_->dropRefusedPairs(nullptr);
        return;
    }
    impl_->bodies.forEach([this, a, b](Body& body) {
        if (body.layer == a && body.enabled) impl_->pairUp(body, static_cast<int>(layerBit(b)));
    });
}

bool World::layersCollide(int layerA, int layerB) const {
    return (impl_->layerMasks[layerA & 31] & layerBit(layerB)) != 0;
}

BodyId World::createBody(const BodyDesc& desc) {
    const BodyId id = impl_->nextId;
    impl_->nextId = BodyId{impl_->nextId.value + 1};
    Body* b = &impl_->bodies.add(id);
    b->id = id;
    b->record = impl_->records.add();
    b->motion = desc.motion;
    b->shapeDesc = desc.shape;
    b->overlapShape = clampedShape(desc.shape);
    b->trigger = desc.trigger;
    b->layer = desc.layer & 31;
    b->mass = desc.mass;
    b->useGravity = desc.useGravity;
    b->linearDamping = std::clamp(desc.linearDamping, 0.0f, 1.0f);
    b->angularDamping = std::clamp(desc.angularDamping, 0.0f, 1.0f);
    b->shape = impl_->makeShape(desc.shape);
    impl_->makeObject(*b, btTransform(toBt(desc.rotation.normalized()), toBt(desc.position)), desc.friction,
                      desc.restitution);
    impl_->configure(*b);
    impl_->addToWorld(*b);
    if (b->motion == Motion::Static && ++impl_->bodiesSinceTreeRebuild >= 32) {
        impl_->bodiesSinceTreeRebuild = 0;
        impl_->stepsUntilTreeRebuild = 4;  // Bullet moves untouched bodies to its fixed tree within 3 steps
    }
    return id;
}

BodyId World::createMover(const MoverDesc& desc) {
    BodyDesc body;
    body.motion = Motion::Kinematic;
    body.shape = Shape::capsule(desc.radius, desc.height, 1);
    body.position = desc.position;
    body.layer = desc.layer;
    body.friction = 0;
    BodyId id = createBody(body);
    Body& b = impl_->body(id);
    b.mover = std::make_unique<MoverState>();
    b.mover->radius = desc.radius;
    b.mover->height = desc.height;
    b.mover->stepOffset = desc.stepOffset;
    b.mover->slopeLimit = desc.slopeLimit;
    b.mover->skinWidth = desc.skinWidth;
    return id;
}

void World::destroyBody(BodyId id) {
    Body* b = impl_->find(id);
    if (!b) return;
    if (b->enabled) impl_->removeFromWorld(*b);
    impl_->forgetPairs(id);
    for (BodyId other : std::vector<BodyId>(b->ignored)) ignoreCollision(id, other, false);
    impl_->records.remove(b->record);
    impl_->bodies.remove(id);
}

bool World::contains(BodyId id) const {
    return impl_->find(id) != nullptr;
}

void World::setEnabled(BodyId id, bool enabled) {
    Body& b = impl_->body(id);
    if (b.enabled == enabled) return;
    b.enabled = enabled;
    if (enabled) {
        impl_->addToWorld(b);
        if (b.motion == Motion::Dynamic) b.rigid->activate(true);
    } else {
        impl_->removeFromWorld(b);
        impl_->forgetPairs(id);
    }
}

bool World::enabled(BodyId id) const {
    return impl_->body(id).enabled;
}

void World::setShape(BodyId id, const Shape& shape) {
    Body& b = impl_->body(id);
    if (b.enabled) impl_->removeFromWorld(b);
    b.shapeDesc = shape;
    b.overlapShape = clampedShape(shape);
    b.shape = impl_->makeShape(shape);
    b.object->setCollisionShape(b.shape.get());
    impl_->configure(b);
    if (b.enabled) impl_->addToWorld(b);
}

void World::setTrigger(BodyId id, bool trigger) {
    Body& b = impl_->body(id);
    if (b.trigger == trigger) return;
    b.trigger = trigger;
    impl_->forgetPairs(id);
    impl_->refresh(b);
}

bool World::isTrigger(BodyId id) const {
    return impl_->body(id).trigger;
}

void World::setListens(BodyId id, bool listens) {
    Body& b = impl_->body(id);
    if (b.listens == listens) return;
    b.listens = listens;
    impl_->syncTag(b);
    // The pair filter is asked again for this body's pairs; overlaps kept meanwhile carry on as stays.
    if (!b.enabled) return;
    if (listens)
        impl_->pairUp(b, static_cast<int>(kAllLayers));
    else
        impl_->dropRefusedPairs(b.object->getBroadphaseHandle());
}

bool World::listens(BodyId id) const {
    return impl_->body(id).listens;
}

void World::setTriggerTest(TriggerTest test) {
    if (impl_->triggerTest == test) return;
    impl_->triggerTest = test;
    const bool overlap = test == TriggerTest::Overlap;
    impl_->pairFilter.skipUnheard = overlap;
    impl_->dispatcher.setNearCallback(overlap ? &overlapTestForTriggers
                                              : &btCollisionDispatcher::defaultNearCallback);
    // Pairs are filtered when they are made: make them again under the new filter. Triggers change
    // between plain objects and rigid bodies with the path.
    impl_->bodies.forEach([this](Body& body) {
        if (impl_->wantsPlain(body) != body.plain()) {
            impl_->refresh(body);
        } else if (body.enabled) {
            impl_->removeFromWorld(body);
            impl_->addToWorld(body);
        }
    });
}

TriggerTest World::triggerTest() const {
    return impl_->triggerTest;
}

void World::setLayer(BodyId id, int layer) {
    Body& b = impl_->body(id);
    if (b.layer == (layer & 31)) return;
    b.layer = layer & 31;
    if (b.enabled) {
        impl_->removeFromWorld(b);
        impl_->addToWorld(b);
    }
}

int World::layer(BodyId id) const {
    return impl_->body(id).layer;
}

void World::setMotion(BodyId id, Motion motion, float mass) {
    Body& b = impl_->body(id);
    if (b.motion == motion && b.mass == mass) return;
    b.motion = motion;
    b.mass = mass;
    impl_->refresh(b);
}

Motion World::motion(BodyId id) const {
    return impl_->body(id).motion;
}
bool World::isMover(BodyId id) const {
    return impl_->body(id).mover != nullptr;
}

void World::setPose(BodyId id, Vec3 position, Quat rotation) {
    Body& b = impl_->body(id);
    btTransform t(toBt(rotation.normalized()), toBt(position));
    b.object->setWorldTransform(t);
    b.object->setInterpolationWorldTransform(t);
    impl_->syncPose(b);
    if (b.motion == Motion::Dynamic) b.rigid->activate(true);
    if (b.enabled) impl_->world.updateSingleAabb(b.object.get());
    impl_->markMoved(b, false);
}

void World::moveKinematic(BodyId id, Vec3 position, Quat rotation) {
    Body& b = impl_->body(id);
    if (b.motion != Motion::Kinematic) {
        setPose(id, position, rotation);
        return;
    }
    // Bullet derives the kinematic velocity from the previous (interpolation) transform at the step.
    // A plain object has no velocity: its box is refreshed by the step, which it is awake for.
    b.object->setWorldTransform(btTransform(toBt(rotation.normalized()), toBt(position)));
    impl_->syncPose(b);
    if (b.enabled) impl_->staleBounds.push_back(id);
    impl_->markMoved(b, true);
}

Pose World::pose(BodyId id) const {
    const btTransform& t = impl_->body(id).object->getWorldTransform();
    return {fromBt(t.getOrigin()), fromBt(t.getRotation())};
}

Vec3 World::linearVelocity(BodyId id) const {
    const Body& b = impl_->body(id);
    return b.rigid ? fromBt(b.rigid->getLinearVelocity()) : Vec3{};
}

void World::setLinearVelocity(BodyId id, Vec3 velocity) {
    Body& b = impl_->body(id);
    if (b.motion != Motion::Dynamic) return;
    b.rigid->setLinearVelocity(toBt(velocity));
    b.rigid->activate(true);
}

Vec3 World::angularVelocity(BodyId id) const {
    const Body& b = impl_->body(id);
    return b.rigid ? fromBt(b.rigid->getAngularVelocity()) : Vec3{};
}

void World::setAngularVelocity(BodyId id, Vec3 velocity) {
    Body& b = impl_->body(id);
    if (b.motion != Motion::Dynamic) return;
    b.rigid->setAngularVelocity(toBt(velocity));
    b.rigid->activate(true);
}

void World::applyForce(BodyId id, Vec3 force) {
    Body& b = impl_->body(id);
    if (b.motion != Motion::Dynamic) return;
    b.rigid->applyCentralForce(toBt(force));
    b.rigid->activate(true);
}

void World::applyImpulse(BodyId id, Vec3 impulse) {
    Body& b = impl_->body(id);
    if (b.motion != Motion::Dynamic) return;
    b.rigid->applyCentralImpulse(toBt(impulse));
    b.rigid->activate(true);
}

void World::applyImpulseAt(BodyId id, Vec3 impulse, Vec3 worldPoint) {
    Body& b = impl_->body(id);
    if (b.motion != Motion::Dynamic) return;
    b.rigid->applyImpulse(toBt(impulse), toBt(worldPoint) - b.rigid->getCenterOfMassPosition());
    b.rigid->activate(true);
}

void World::applyForceAt(BodyId id, Vec3 force, Vec3 worldPoint) {
    Body& b = impl_->body(id);
    if (b.motion != Motion::Dynamic) return;
    b.rigid->applyForce(toBt(force), toBt(worldPoint) - b.rigid->getCenterOfMassPosition());
    b.rigid->activate(true);
}

void World::ignoreCollision(BodyId a, BodyId b, bool ignore) {
    Body* x = impl_->find(a);
    Body* y = impl_->find(b);
    if (!x || !y || x == y) return;
    x->object->setIgnoreCollisionCheck(y->object.get(), ignore);
    y->object->setIgnoreCollisionCheck(x->object.get(), ignore);
    std::erase(x->ignored, b);
    std::erase(y->ignored, a);
    if (ignore) {
        x->ignored.push_back(b);
        y->ignored.push_back(a);
    }
    impl_->syncTag(*x);
    impl_->syncTag(*y);
}

void World::setMaterial(BodyId id, float friction, float restitution) {
    Body& b = impl_->body(id);
    b.object->setFriction(std::max(0.0f, friction));
    b.object->setRestitution(std::clamp(restitution, 0.0f, 1.0f));
}

void World::setUseGravity(BodyId id, bool useGravity) {
    Body& b = impl_->body(id);
    if (b.useGravity == useGravity) return;
    b.useGravity = useGravity;
    if (!b.rigid) return;
    if (b.motion == Motion::Dynamic && useGravity) {
        b.rigid->setFlags(b.rigid->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b.rigid->setGravity(impl_->world.getGravity());
    } else {
        b.rigid->setFlags(b.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.rigid->setGravity(btVector3(0, 0, 0));
    }
    if (b.motion == Motion::Dynamic) b.rigid->activate(true);
}

void World::setDamping(BodyId id, float linear, float angular) {
    Body& b = impl_->body(id);
    b.linearDamping = std::clamp(linear, 0.0f, 1.0f);
    b.angularDamping = std::clamp(angular, 0.0f, 1.0f);
    if (b.rigid) b.rigid->setDamping(b.linearDamping, b.angularDamping);
}

void World::setMass(BodyId id, float mass) {
    Body& b = impl_->body(id);
    if (b.mass == mass) return;
    b.mass = mass;
    if (b.motion != Motion::Dynamic) return;
    btVector3 inertia(0, 0, 0);
    float m = std::max(mass, 1e-4f);
    b.shape->calculateLocalInertia(m, inertia);
    b.rigid->setMassProps(m, inertia);
    b.rigid->updateInertiaTensor();
}

float World::mass(BodyId id) const {
    return impl_->body(id).mass;
}

bool World::sleeping(BodyId id) const {
    const Body& b = impl_->body(id);
    return b.motion == Motion::Dynamic && !b.rigid->isActive();
}

void World::wake(BodyId id) {
    Body& b = impl_->body(id);
    if (!b.rigid) return;
    if (b.motion == Motion::Static && !b.rigid->isActive()) {
        std::erase_if(impl_->wokenStatic, [this](BodyId w) {
            const Body* x = impl_->find(w);
            return !x || !x->rigid || x->motion != Motion::Static || !x->rigid->isActive();
        });
        impl_->wokenStatic.push_back(id);
    }
    b.rigid->activate(true);
}

void World::step(float dt) {
    if (!(dt > 0)) return;
    // Only simulated bodies: a kinematic one's velocity is its scripted motion, which Bullet works out
    // afresh in the step, and a crowd has hundreds whose records need not be visited for it.
    for (BodyId id : impl_->simulated)
        if (Body* b = impl_->find(id)) b->velocityBeforeStep = b->rigid->getLinearVelocity();
    impl_->nowTriggers.clear();
    // The step refreshes the bounding boxes of the kinematic bodies moved since the last one: they are
    // all active (a kinematic rigid body always is, a plain one is woken by its move), and one re-added
    // to the world since (switched on, changed motion, layer or shape) got a fresh box on the way in.
    impl_->staleBounds.clear();
    impl_->world.stepSimulation(dt, 0, dt);
    for (BodyId id : impl_->simulated)
        if (const Body* b = impl_->find(id)) impl_->syncPose(*b);
    impl_->settlePlain();
    ++impl_->stepCount;
    // Bullet files resting bodies into its fixed tree one at a time, which leaves a freshly loaded level's
    // tree lopsided; once they have settled there, rebuild it in one go.
    if (impl_->stepsUntilTreeRebuild > 0 && --impl_->stepsUntilTreeRebuild == 0) {
        impl_->broadphase.optimize();
        impl_->stepsUntilTreeRebuild = -1;
    }
    impl_->collectEvents();
}

const std::vector<TriggerEvent>& World::triggerEvents() const {
    return impl_->triggerEvents;
}
const std::vector<ContactEvent>& World::contactEvents() const {
    return impl_->contactEvents;
}

MoveResult World::move(BodyId mover, Vec3 displacement) {
    Body& b = impl_->body(mover);
    if (!b.mover)
        throw std::invalid_argument("physics: body " + std::to_string(mover.value) + " is not a mover");
    if (!std::isfinite(displacement.x) || !std::isfinite(displacement.y) || !std::isfinite(displacement.z))
        throw std::invalid_argument("physics: mover displacement is not a number");
    impl_->refreshBounds();
    return impl_->moveMover(b, toBt(displacement));
}

void World::setMoverShape(BodyId mover, float radius, float height) {
    Body& b = impl_->body(mover);
    if (!b.mover) return;
    if (b.mover->radius == radius && b.mover->height == height) return;
    b.mover->radius = radius;
    b.mover->height = height;
    setShape(mover, Shape::capsule(radius, height, 1));
}

void World::setMoverLimits(BodyId mover, float stepOffset, float slopeLimit, float skinWidth) {
    Body& b = impl_->body(mover);
    if (!b.mover) return;
    b.mover->stepOffset = std::max(0.0f, stepOffset);
    b.mover->slopeLimit = std::clamp(slopeLimit, 0.0f, 180.0f);
    b.mover->skinWidth = std::clamp(skinWidth, 0.001f, 0.5f);
}

bool World::moverGrounded(BodyId mover) const {
    const Body& b = impl_->body(mover);
    return b.mover && b.mover->grounded;
}

std::size_t World::bodyCount() const {
    return impl_->bodies.size();
}

std::size_t World::pairRecordBytes() const {
    return impl_->records.bytes();
}

}  // namespace hp::physics
