#include "platform/physics/physics_system.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>

#include "platform/core/engine.h"
#include "platform/physics/area2d.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace hp {

namespace {

using physics::BodyId;
using physics::kNoBody;

enum class Role : std::uint8_t { Static, Kinematic, Dynamic, Follower, Mover };

// Drag as scenes give it (v /= 1 + drag * dt each step), as Bullet's damping factor for the fixed step.
float dampingFor(float drag, float step) {
    if (!(drag > 0) || !(step > 0)) return 0;
    return std::clamp(1.0f - std::pow(1.0f + drag * step, -1.0f / step), 0.0f, 1.0f);
}

bool hasAgent(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        for (const auto& c : o->components())
            if (c->typeName() == "NavMeshAgent") return true;
    return false;
}

Vec3 absVec(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool finite(const physics::Shape& s) {
    return finite(s.halfExtents) && std::isfinite(s.radius) && std::isfinite(s.height);
}
std::string describe(const Collider& c) {
    return std::string(c.typeName().empty() ? "collider" : c.typeName()) + " on \"" + c.gameObject().name() +
           "\"";
}

// The collider's own fields as written by scenes and scripts, cheap to compare every step: the one place
// that reads them by the kind of collider.
struct RawShape {
    // Box: size. Sphere: radius. Capsule: radius, height, direction. Controller: radius, height, step
    // offset, slope limit, skin width.
    std::array<float, 5> a{};
    Vec3 center;
    bool operator==(const RawShape&) const = default;
};

RawShape rawOf(const Collider& c, Collider::Kind kind) {
    RawShape r;
    r.center = c.center;
    switch (kind) {
        case Collider::Kind::Box: {
            const Vec3 size = static_cast<const BoxCollider&>(c).size;
            r.a = {size.x, size.y, size.z, 0, 0};
            break;
        }
        case Collider::Kind::Sphere:
            r.a = {static_cast<const SphereCollider&>(c).radius, 0, 0, 0, 0};
            break;
        case Collider::Kind::Capsule: {
            const auto& k = static_cast<const CapsuleCollider&>(c);
            r.a = {k.radius, k.height, static_cast<float>(k.direction), 0, 0};
            break;
        }
        case Collider::Kind::Mover: {
            const auto& m = static_cast<const CharacterController&>(c);
            r.a = {m.radius, m.height, m.stepOffset, m.slopeLimit, m.skinWidth};
            break;
        }
    }
    return r;
}

// What the shape of a collider looks like in the world (its fields under the object's scale), to notice
// edits between steps. Every field takes part in the comparison, so an edit of any one reaches the world.
struct ShapeState {
    physics::Shape shape;
    Vec3 offset;  // scaled, unrotated centre offset
    float stepOffset = 0;
    float slopeLimit = 0;
    float skinWidth = 0;
    bool operator==(const ShapeState&) const = default;
};

ShapeState shapeOf(Collider::Kind kind, const RawShape& r, Vec3 lossyScale) {
    const Vec3 s = absVec(lossyScale);
    ShapeState st;
    st.offset = scale(r.center, lossyScale);
    switch (kind) {
        case Collider::Kind::Box:
            st.shape = physics::Shape::box(scale(absVec({r.a[0], r.a[1], r.a[2]}), s) * 0.5f);
            break;
        case Collider::Kind::Sphere:
            st.shape = physics::Shape::sphere(std::fabs(r.a[0]) * std::max({s.x, s.y, s.z}));
            break;
        case Collider::Kind::Capsule: {
            const int axis = std::clamp(static_cast<int>(r.a[2]), 0, 2);
            const float along = axis == 0 ? s.x : (axis == 1 ? s.y : s.z);
            const float across =
                axis == 0 ? std::max(s.y, s.z) : (axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
            st.shape = physics::Shape::capsule(std::fabs(r.a[0]) * across, std::fabs(r.a[1]) * along, axis);
            break;
        }
        case Collider::Kind::Mover:
            st.shape =
                physics::Shape::capsule(std::fabs(r.a[0]) * std::max(s.x, s.z), std::fabs(r.a[1]) * s.y, 1);
            st.stepOffset = r.a[2];
            st.slopeLimit = r.a[3];
            st.skinWidth = r.a[4];
            break;
    }
    return st;
}

// The physics settings of a rigid body, to notice edits between steps.
struct BodyState {
    float mass = 1, drag = 0, angularDrag = 0;
    bool useGravity = true, isKinematic = false;
    bool operator==(const BodyState&) const = default;
};

BodyState bodyStateOf(const Rigidbody& rb) {
    return {rb.mass, rb.drag, rb.angularDrag, rb.useGravity, rb.isKinematic};
}

HookMask hookFor(physics::TriggerPhase phase) {
    switch (phase) {
        case physics::TriggerPhase::Enter:
            return hookBit(Hook::TriggerEnter);
        case physics::TriggerPhase::Stay:
            return hookBit(Hook::TriggerStay);
        case physics::TriggerPhase::Leave:
            return hookBit(Hook::TriggerLeave);
    }
    return kTriggerHooks;
}

void tellObject(GameObject& object, const std::function<void(Component&)>& fn) {
    // A copy: callbacks may add or remove components.
    std::vector<std::shared_ptr<Component>> components = object.components();
    for (auto& comp : components)
        if (comp->isActiveAndEnabled()) fn(*comp);
}

}  // namespace

// The scripts told about one collider's trigger overlaps: those on its object and on its rigid body's
// object, each with the hooks its class has. Shared so a dispatch in progress keeps its list when a
// callback changes the components.
struct Listener {
    std::shared_ptr<Component> component;
    HookMask hooks = 0;
};
using Listeners = std::vector<Listener>;

// One record per collider, all of them in one array (see tracked_).
// Each record starts on a cache line of its own: a step reads the first line of every record, the second
// of every moving one (its fields as last seen and where its shape sits), the third only when its shape
// is edited or its object is scaled, and for a simulated body.
struct alignas(64) PhysicsSystem::Tracked {
    // What every step reads of every collider, static ones included, and what a trigger event reads
    // before it knows whether anyone hears it, first: one cache line.
    Role role = Role::Static;
    bool trigger = false;       // as the body has it
    HookMask triggerHooks = 0;  // the trigger hooks any listener has
    std::int16_t hotSteps = 0;  // static colliders changed lately are read every step
    Collider::Kind kind = Collider::Kind::Box;
    bool reportedBadValue = false;
    BodyId body = kNoBody;
    int layer = 0;             // as the body has it
    std::uint64_t change = 0;  // transform change count the body matches
    // The engine's count of component changes when the listeners were last known to be current.
    std::uint64_t listenersAt = ~0ull;
    const Transform* transform = nullptr;
    Collider* collider = nullptr;
    GameObject* object = nullptr;    // the collider's object (fixed while it is attached)
    Rigidbody* rigidbody = nullptr;  // for Dynamic (primary) and Follower
    // The collider's own fields and its object's scale as last seen, compared at each look, and the
    // shape's centre offset every move uses: the second line.
    RawShape raw;
    float friction = 0, bounciness = 0;
    Vec3 scale;   // the object's lossy scale when `raw` was last read into a shape
    Vec3 offset;  // = shape.offset
    ShapeState shape;
    BodyState bodyState;
    std::shared_ptr<const Listeners> listeners;
    const GameObject* listenerBody = nullptr;  // the rigid body's object when it is another one
    std::uint64_t listenerVersion = ~0ull, listenerBodyVersion = ~0ull;

    bool live() const { return collider != nullptr; }
    void setShape(const ShapeState& s) {
        shape = s;
        offset = s.offset;
    }
};
static_assert(offsetof(PhysicsSystem::Tracked, raw) == 64, "the fields a look compares open the second line");
static_assert(offsetof(PhysicsSystem::Tracked, offset) + sizeof(Vec3) <= 128,
              "a move of an unedited collider reads no more than two lines");

namespace {

void collectScripts(const GameObject& object, Listeners& out) {
    for (const auto& c : object.components())
        if (c->isScript()) out.push_back({c, c->hooks()});
}

}  // namespace

PhysicsSystem::PhysicsSystem() : physics_(*this) {}
PhysicsSystem::~PhysicsSystem() {
    for (Tracked& t : tracked_) {
        if (!t.live()) continue;
        t.collider->body_ = kNoBody;
        t.collider->system_ = nullptr;
        if (t.rigidbody) t.rigidbody->body_ = kNoBody;
    }
    for (Collider* c : pending_) c->system_ = nullptr;
    for (Area2D* a : areas_) a->system_ = nullptr;
}

PhysicsSystem::Tracked* PhysicsSystem::trackedOf(BodyId body) const {
    if (body.value >= byBody_.size() || byBody_[body.value] == 0) return nullptr;
    return const_cast<Tracked*>(&tracked_[byBody_[body.value] - 1]);
}

PhysicsSystem::Tracked* PhysicsSystem::find(const Collider& c) const {
    Tracked* t = trackedOf(c.body_);
    return t && t->collider == &c ? t : nullptr;
}

Collider* PhysicsSystem::colliderOf(BodyId body) const {
    Tracked* t = trackedOf(body);
    return t ? t->collider : nullptr;
}

void PhysicsSystem::addCollider(Collider& c) {
    if (c.system_ == this) return;
    c.system_ = this;
    pending_.push_back(&c);
}

void PhysicsSystem::removeCollider(Collider& c) {
    if (c.system_ != this) return;
    std::erase(pending_, &c);
    if (Tracked* t = find(c)) {
        const auto slot = static_cast<std::uint32_t>(t - tracked_.data());
        destroyBody(*t);
        std::erase(simulated_, slot);
        *t = Tracked{};  // the slot is free for the next collider made
        freeSlots_.push_back(slot);
        --liveColliders_;
    }
    c.system_ = nullptr;
    c.body_ = kNoBody;
}

void PhysicsSystem::rigidbodyChanged(Rigidbody& rb) {
    // Colliders under the rigid body are made again so they pick up (or drop) the simulation.
    GameObject& owner = rb.gameObject();
    std::vector<Collider*> again;
    for (const Tracked& t : tracked_) {
        if (!t.live()) continue;
        GameObject& o = *t.object;
        if (&o == &owner || o.isChildOf(owner)) again.push_back(t.collider);
    }
    for (Collider* c : again) {
        removeCollider(*c);
        addCollider(*c);
    }
}

void PhysicsSystem::flush() {
    if (pending_.empty()) return;
    std::vector<Collider*> batch;
    batch.swap(pending_);
    // Colliders on a rigid body's own object first, so they drive the body and the rest follow it.
    std::stable_partition(batch.begin(), batch.end(), [](Collider* c) {
        Rigidbody* rb = c->attachedRigidbody();
        return rb && &rb->gameObject() == &c->gameObject();
    });
    for (Collider* c : batch) createBody(*c);
}

void PhysicsSystem::createBody(Collider& c) {
    Tracked t;
    t.collider = &c;
    t.object = &c.gameObject();
    t.transform = &c.transform();
    t.kind = c.kind();
    t.raw = rawOf(c, t.kind);
    t.scale = c.transform().lossyScale();
    t.setShape(shapeOf(t.kind, t.raw, t.scale));
    t.trigger = c.isTrigger && c.kind() != Collider::Kind::Mover;
    t.layer = c.gameObject().layer();
    const Transform& tr = c.transform();
    const Quat rotation = tr.rotation();
    const Vec3 position = tr.position() + rotation * t.offset;
    if (!finite(position) || !finite(t.shape.shape) || !finite(t.offset)) {
        engine().log().error("Physics: " + describe(c) +
                             " has a position or size that is not a number; it is left out of physics");
        return;
    }
    if (t.kind == Collider::Kind::Capsule) {
        const int direction = static_cast<const CapsuleCollider&>(c).direction;
        if (direction < 0 || direction > 2)
            engine().log().warn("Physics: " + describe(c) + " has direction " + std::to_string(direction) +
                                " (0 = x, 1 = y, 2 = z); using " +
                                std::to_string(std::clamp(direction, 0, 2)));
    }

    if (t.kind == Collider::Kind::Mover) {
        const auto& m = static_cast<const CharacterController&>(c);
        physics::MoverDesc d;
        d.position = position;
        d.radius = t.shape.shape.radius;
        d.height = t.shape.shape.height;
        d.stepOffset = m.stepOffset;
        d.slopeLimit = m.slopeLimit;
        d.skinWidth = std::max(0.001f, m.skinWidth);
        d.layer = t.layer;
        t.role = Role::Mover;
        t.body = world_.createMover(d);
    } else {
        physics::BodyDesc d;
        d.shape = t.shape.shape;
        d.position = position;
        d.rotation = rotation;
        d.trigger = t.trigger;
        d.layer = t.layer;
        d.friction = t.friction = c.friction;
        d.restitution = t.bounciness = c.bounciness;
        Rigidbody* rb = c.attachedRigidbody();
        if (rb && !rb->body_ && &rb->gameObject() == &c.gameObject()) {
            t.role = Role::Dynamic;
            t.rigidbody = rb;
            t.bodyState = bodyStateOf(*rb);
            d.motion = rb->isKinematic ? physics::Motion::Kinematic : physics::Motion::Dynamic;
            d.mass = rb->mass;
            d.useGravity = rb->useGravity;
            d.linearDamping = dampingFor(rb->drag, engine().time().fixedDeltaTime);
            d.angularDamping = dampingFor(rb->angularDrag, engine().time().fixedDeltaTime);
        } else if (rb) {
            t.role = Role::Follower;
            t.rigidbody = rb;
            d.motion = physics::Motion::Kinematic;
        } else if (hasAgent(c.gameObject())) {
            t.role = Role::Kinematic;
            d.motion = physics::Motion::Kinematic;
        } else {
            t.role = Role::Static;
        }
        t.body = world_.createBody(d);
        if (t.role == Role::Dynamic) {
            t.rigidbody->body_ = t.body;
            world_.setLinearVelocity(t.body, t.rigidbody->storedVelocity_);
            world_.setAngularVelocity(t.body, t.rigidbody->storedAngularVelocity_);
        } else if (t.role == Role::Follower && t.rigidbody->body_) {
            world_.ignoreCollision(t.body, t.rigidbody->body_, true);
        }
    }
    if (t.role == Role::Static) c.gameObject().transform().watch();
    t.change = tr.changeCount();
    c.body_ = t.body;
    std::uint32_t slot = 0;
    if (freeSlots_.empty()) {
        slot = static_cast<std::uint32_t>(tracked_.size());
        tracked_.push_back(std::move(t));
    } else {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
        tracked_[slot] = std::move(t);
    }
    ++liveColliders_;
    Tracked& placed = tracked_[slot];
    if (byBody_.size() <= placed.body.value) byBody_.resize(placed.body.value + 1, 0);
    byBody_[placed.body.value] = slot + 1;
    refreshListeners(placed, engine().componentChanges());
    if (placed.role == Role::Dynamic) simulated_.push_back(slot);
}

void PhysicsSystem::refreshListeners(Tracked& t, std::uint64_t componentChanges) {
    // Nothing changed on any object since the last look: the usual case, one compare.
    if (t.listenersAt == componentChanges) return;
    t.listenersAt = componentChanges;
    const std::uint64_t bodyVersion = t.listenerBody ? t.listenerBody->componentsVersion() : 0;
    if (t.listeners && t.object->componentsVersion() == t.listenerVersion &&
        bodyVersion == t.listenerBodyVersion)
        return;
    auto found = std::make_shared<Listeners>();
    collectScripts(*t.object, *found);
    const Rigidbody* rb = t.collider->attachedRigidbody();
    t.listenerBody = rb && &rb->gameObject() != t.object ? &rb->gameObject() : nullptr;
    if (t.listenerBody) collectScripts(*t.listenerBody, *found);
    t.listenerVersion = t.object->componentsVersion();
    t.listenerBodyVersion = t.listenerBody ? t.listenerBody->componentsVersion() : 0;
    world_.setListens(t.body, !found->empty());
    HookMask hooks = 0;
    for (const Listener& l : *found) hooks |= l.hooks;
    t.triggerHooks = hooks & kTriggerHooks;
    t.listeners = std::move(found);
}

void PhysicsSystem::setManifoldTriggers(bool on) {
    manifoldTriggers_ = on;
    world_.setTriggerTest(on ? physics::TriggerTest::ContactManifolds : physics::TriggerTest::Overlap);
}

void PhysicsSystem::destroyBody(Tracked& t) {
    if (t.role == Role::Dynamic && t.rigidbody && t.rigidbody->body_ == t.body) {
        t.rigidbody->storedVelocity_ = world_.linearVelocity(t.body);
        t.rigidbody->storedAngularVelocity_ = world_.angularVelocity(t.body);
        t.rigidbody->body_ = kNoBody;
    }
    world_.destroyBody(t.body);
    if (t.body.value < byBody_.size()) byBody_[t.body.value] = 0;
    t.collider->body_ = kNoBody;
}

void PhysicsSystem::syncToBodies() {
    // Everything that moves or is simulated is read every step. Static colliders are hundreds and
    // rarely change, so each step reads a quarter of them in turn, plus every one that changed lately
    // (a door that swings is read every step while it moves). The others are read only if a script may
    // have moved one: their transforms are watched, and unless the engine's count of watched changes
    // moved since the last step, none of them did.
    // Nothing here makes colliders, so the records stay where they are.
    Tracked* const records = tracked_.data();
    const std::size_t count = tracked_.size();
    const std::size_t slice = staticPollSlice_;
    const std::uint64_t componentChanges = engine().componentChanges();
    const std::uint64_t staticMoves = engine().watchedTransformChanges();
    const bool staticsStill = staticMoves == staticMovesSeen_;
    staticMovesSeen_ = staticMoves;
    staticPollSlice_ = (staticPollSlice_ + 1) % kStaticPollSlices;
    for (std::size_t i = 0; i < count; ++i) {
        Tracked& t = records[i];
        if (t.role == Role::Static && t.hotSteps == 0 && i % kStaticPollSlices != slice &&
            (!t.live() || staticsStill || t.transform->changeCount() == t.change))
            continue;
        if (!t.live()) continue;
        refreshListeners(t, componentChanges);
        if (t.hotSteps > 0) --t.hotSteps;
        if (!syncOne(t)) continue;
        t.hotSteps = kHotSteps;
    }
}

// Copies one collider's edits and its object's motion to its body. True when anything changed.
bool PhysicsSystem::syncOne(Tracked& t) {
    Collider& c = *t.collider;
    const Transform& tr = *t.transform;
    bool changed = false;
    const std::uint64_t change = tr.changeCount();
    const RawShape raw = rawOf(c, t.kind);
    // The world shape depends on the fields and on the scale, which only a transform change can change.
    // A collider that only moves compares its scale and goes on.
    const bool edited = !(raw == t.raw);
    if (edited || change != t.change) {
        const Vec3 lossyScale = tr.lossyScale();
        if (edited || !(lossyScale == t.scale)) {
            const ShapeState shape = shapeOf(t.kind, raw, lossyScale);
            t.raw = raw;
            t.scale = lossyScale;
            if (!finite(shape.shape) || !finite(shape.offset)) {
                if (!t.reportedBadValue)
                    engine().log().error("Physics: " + describe(c) +
                                         " got a size that is not a number; kept the old one");
                t.reportedBadValue = true;
            } else if (!(shape == t.shape)) {
                if (t.role == Role::Mover) {
                    world_.setMoverShape(t.body, shape.shape.radius, shape.shape.height);
                    world_.setMoverLimits(t.body, shape.stepOffset, shape.slopeLimit, shape.skinWidth);
                } else {
                    world_.setShape(t.body, shape.shape);
                }
                t.setShape(shape);
                t.change = change - 1;  // the centre may have moved
                changed = true;
            }
        }
    }
    const bool trigger = c.isTrigger && t.role != Role::Mover;
    if (trigger != t.trigger) {
        world_.setTrigger(t.body, trigger);
        t.trigger = trigger;
        changed = true;
    }
    if (c.friction != t.friction || c.bounciness != t.bounciness) {
        t.friction = c.friction;
        t.bounciness = c.bounciness;
        world_.setMaterial(t.body, c.friction, c.bounciness);
        changed = true;
    }
    if (t.object->layer() != t.layer) {
        t.layer = t.object->layer();
        world_.setLayer(t.body, t.layer);
        changed = true;
    }
    if (t.role == Role::Dynamic) {
        Rigidbody& rb = *t.rigidbody;
        const BodyState now = bodyStateOf(rb);
        if (!(now == t.bodyState)) {
            world_.setMotion(t.body, rb.isKinematic ? physics::Motion::Kinematic : physics::Motion::Dynamic,
                             rb.mass);
            world_.setMass(t.body, rb.mass);
            world_.setUseGravity(t.body, rb.useGravity);
            const float step = engine().time().fixedDeltaTime;
            world_.setDamping(t.body, dampingFor(rb.drag, step), dampingFor(rb.angularDrag, step));
            t.bodyState = now;
        }
        if (rb.hasMoveTarget_ || rb.hasRotationTarget_) {
            const physics::Pose current = world_.pose(t.body);
            const Quat rot = rb.hasRotationTarget_ ? rb.moveRotation_ : current.rotation;
            const Vec3 pos = rb.hasMoveTarget_ ? rb.movePosition_ + rot * t.offset : current.position;
            if (rb.isKinematic)
                world_.moveKinematic(t.body, pos, rot);
            else
                world_.setPose(t.body, pos, rot);
            return true;  // the object follows the body after the step
        }
    }
    if (change == t.change) return changed;
    t.change = change;
    const Quat rotation = tr.rotation();
    const Vec3 position = tr.position() + rotation * t.offset;
    if (!finite(position) || !std::isfinite(rotation.w)) {
        if (!t.reportedBadValue)
            engine().log().error("Physics: " + describe(c) +
                                 " was moved to a place that is not a number; its body stays");
        t.reportedBadValue = true;
        return true;
    }
    const bool kinematicMotion = t.role == Role::Kinematic || t.role == Role::Follower ||
                                 (t.role == Role::Dynamic && t.rigidbody->isKinematic);
    if (t.role == Role::Mover)
        world_.setPose(t.body, position, {});
    else if (kinematicMotion)
        world_.moveKinematic(t.body, position, rotation);
    else
        world_.setPose(t.body, position, rotation);
    return true;
}

void PhysicsSystem::syncBack() {
    for (std::uint32_t slot : simulated_) {
        Tracked& t = tracked_[slot];
        Rigidbody& rb = *t.rigidbody;
        const bool targeted = rb.hasMoveTarget_ || rb.hasRotationTarget_;
        rb.hasMoveTarget_ = rb.hasRotationTarget_ = false;
        if (rb.isKinematic && !targeted) continue;
        if (!rb.isKinematic && world_.sleeping(t.body) && !targeted) continue;
        const physics::Pose pose = world_.pose(t.body);
        Transform& tr = rb.gameObject().transform();
        tr.setPositionAndRotation(pose.position - pose.rotation * t.offset, pose.rotation);
        t.change = t.collider->transform().changeCount();
    }
}

void PhysicsSystem::tell(Collider& c, const std::function<void(Component&)>& fn) {
    GameObject& own = c.gameObject();
    Rigidbody* rb = c.attachedRigidbody();
    tellObject(own, fn);
    if (rb && &rb->gameObject() != &own) tellObject(rb->gameObject(), fn);
}

void PhysicsSystem::dispatchTriggers() {
    if (manifoldTriggers_) {
        dispatchTriggersBySearch();
        return;
    }
    triggerEvents_ = world_.triggerEvents();
    for (const auto& e : triggerEvents_) {
        const HookMask heard = hookFor(e.phase);
        for (int side = 0; side < 2; ++side) {
            // Looked up each time: a callback may have switched either collider off.
            Tracked* self = trackedOf(side == 0 ? e.a : e.b);
            Tracked* other = trackedOf(side == 0 ? e.b : e.a);
            if (!self || !other) break;
            Tracked& told = *self;
            refreshListeners(told, engine().componentChanges());
            // Nobody on this side has the hook (a sight volume that only looks for an enter, in its stays).
            if (!(told.triggerHooks & heard)) continue;
            // Held while scripts run: one of them may remove either collider or change the components.
            // The scripts are held by the list; the collider told about is not touched again.
            const std::shared_ptr<const Listeners> listeners = told.listeners;
            const std::shared_ptr<Component> keepOther = other->collider->selfShared();
            Collider& with = *other->collider;
            for (const Listener& listener : *listeners) {
                if (!(listener.hooks & heard)) continue;
                Component& comp = *listener.component;
                if (!comp.isActiveAndEnabled()) continue;
                switch (e.phase) {
                    case physics::TriggerPhase::Enter:
                        comp.onTriggerEnter(with);
                        break;
                    case physics::TriggerPhase::Stay:
                        comp.onTriggerStay(with);
                        break;
                    case physics::TriggerPhase::Leave:
                        comp.onTriggerLeave(with);
                        break;
                }
            }
        }
    }
}

namespace {
// Calls `fn(event, self, other, side)` for the two colliders of each event in turn (side 0: a is self).
// The events are a copy, since a callback may change the world's. Each collider is looked up when its
// turn comes, since a callback may have switched either off; a side whose colliders are gone ends the
// event. Both are held while scripts run: one of them may remove either.
template <class Event, class Fn>
void forBothSides(const PhysicsSystem& system, const std::vector<Event> events, Fn&& fn) {
    for (const Event& e : events) {
        for (int side = 0; side < 2; ++side) {
            Collider* self = system.colliderOf(side == 0 ? e.a : e.b);
            Collider* other = system.colliderOf(side == 0 ? e.b : e.a);
            if (!self || !other) break;
            const std::shared_ptr<Component> keepSelf = self->selfShared(), keepOther = other->selfShared();
            fn(e, *self, *other, side);
        }
    }
}
}  // namespace

void PhysicsSystem::dispatchTriggersBySearch() {
    forBothSides(*this, world_.triggerEvents(),
                 [](const physics::TriggerEvent& e, Collider& self, Collider& other, int) {
                     Collider* with = &other;
                     switch (e.phase) {
                         case physics::TriggerPhase::Enter:
                             tell(self, [with](Component& comp) { comp.onTriggerEnter(*with); });
                             break;
                         case physics::TriggerPhase::Stay:
                             tell(self, [with](Component& comp) { comp.onTriggerStay(*with); });
                             break;
                         case physics::TriggerPhase::Leave:
                             tell(self, [with](Component& comp) { comp.onTriggerLeave(*with); });
                             break;
                     }
                 });
}

void PhysicsSystem::dispatchContacts() {
    forBothSides(*this, world_.contactEvents(),
                 [](const physics::ContactEvent& e, Collider& self, Collider& other, int side) {
                     Collision collision;
                     collision.collider = &other;
                     collision.gameObject = &other.gameObject();
                     collision.rigidbody = other.attachedRigidbody();
                     // Backend normals point from b toward a; velocity is a's minus b's.
                     const float sign = side == 0 ? 1.0f : -1.0f;
                     for (const auto& p : e.points)
                         collision.contacts.push_back({p.point, p.normal * sign, p.separation});
                     collision.relativeVelocity = e.relativeVelocity * -sign;
                     tell(self, [&collision](Component& comp) { comp.onCollisionEnter(collision); });
                 });
}

void PhysicsSystem::addArea(Area2D& a) {
    if (a.system_ == this) return;
    a.system_ = this;
    areas_.push_back(&a);
    areaIds_.push_back(nextAreaId_++);
}

void PhysicsSystem::removeArea(Area2D& a) {
    if (a.system_ != this) return;
    a.system_ = nullptr;
    for (std::size_t i = 0; i < areas_.size(); ++i) {
        if (areas_[i] != &a) continue;
        const std::uint32_t id = areaIds_[i];
        areas_.erase(areas_.begin() + static_cast<std::ptrdiff_t>(i));
        areaIds_.erase(areaIds_.begin() + static_cast<std::ptrdiff_t>(i));
        std::erase_if(areaPairs_, [id](std::uint64_t k) {
            return static_cast<std::uint32_t>(k >> 32) == id || static_cast<std::uint32_t>(k) == id;
        });
        return;
    }
}

void PhysicsSystem::stepAreas() {
    if (areas_.empty() && areaPairs_.empty()) return;
    std::vector<std::uint64_t> now;
    for (std::size_t i = 0; i < areas_.size(); ++i)
        for (std::size_t j = i + 1; j < areas_.size(); ++j) {
            if (!areas_[i]->isTrigger && !areas_[j]->isTrigger) continue;
            if (!areas_[i]->overlaps(*areas_[j])) continue;
            std::uint32_t a = areaIds_[i], b = areaIds_[j];
            now.push_back((static_cast<std::uint64_t>(std::min(a, b)) << 32) | std::max(a, b));
        }
    std::sort(now.begin(), now.end());
    auto areaById = [this](std::uint32_t id) -> Area2D* {
        for (std::size_t i = 0; i < areaIds_.size(); ++i)
            if (areaIds_[i] == id) return areas_[i];
        return nullptr;
    };
    std::vector<std::uint64_t> entered, left;
    std::set_difference(now.begin(), now.end(), areaPairs_.begin(), areaPairs_.end(),
                        std::back_inserter(entered));
    std::set_difference(areaPairs_.begin(), areaPairs_.end(), now.begin(), now.end(),
                        std::back_inserter(left));
    areaPairs_ = std::move(now);
    auto notify = [&](std::uint64_t key, bool enter) {
        for (int side = 0; side < 2; ++side) {
            Area2D* self = areaById(static_cast<std::uint32_t>(side == 0 ? key >> 32 : key));
            Area2D* other = areaById(static_cast<std::uint32_t>(side == 0 ? key : key >> 32));
            if (!self || !other) return;
            const std::shared_ptr<Component> keepSelf = self->selfShared(), keepOther = other->selfShared();
            tellObject(self->gameObject(), [&](Component& comp) {
                if (enter)
                    comp.onTriggerEnter2D(*other);
                else
                    comp.onTriggerLeave2D(*other);
            });
        }
    };
    for (auto k : left) notify(k, false);
    for (auto k : entered) notify(k, true);
}

void PhysicsSystem::physicsStep(float step) {
    flush();
    syncToBodies();
    world_.step(step);
    syncBack();
    dispatchTriggers();
    dispatchContacts();
    stepAreas();
}

void PhysicsSystem::afterSceneLoad() {
    Vec3 gravity{0, -9.81f, 0};
    const Json& settings = engine().sceneSettings();
    if (settings.is_object() && settings.contains("gravity")) {
        const Json& g = settings["gravity"];
        if (g.is_array() && g.size() == 3 && g[0].is_number() && g[1].is_number() && g[2].is_number())
            gravity = {g[0].get<float>(), g[1].get<float>(), g[2].get<float>()};
        else
            engine().log().warn("Physics: scene setting \"gravity\" is not [x, y, z]; using the default");
    }
    world_.setGravity(gravity);
    // Colliders that went live before this system was added register now.
    engine().visitObjects(
        [this](GameObject& object) {
            for (Collider* c : object.getComponents<Collider>())
                if (c->isActiveAndEnabled() && c->system_ != this) addCollider(*c);
            for (Area2D* a : object.getComponents<Area2D>())
                if (a->isActiveAndEnabled() && a->system_ != this) addArea(*a);
        },
        false);
    flush();
}

physics::MoveResult PhysicsSystem::moveController(CharacterController& controller, Vec3 motion) {
    flush();
    Tracked* t = find(controller);
    if (!t || t->role != Role::Mover) return {};
    const Transform& tr = controller.transform();
    const Quat rotation = tr.rotation();
    const RawShape raw = rawOf(controller, t->kind);
    const Vec3 lossyScale = tr.lossyScale();
    const ShapeState shape = shapeOf(t->kind, raw, lossyScale);
    if (!(shape == t->shape)) {
        world_.setMoverShape(t->body, shape.shape.radius, shape.shape.height);
        world_.setMoverLimits(t->body, shape.stepOffset, shape.slopeLimit, shape.skinWidth);
        t->setShape(shape);
        t->raw = raw;  // what the shape was made from, so the step does not take it for unedited later
        t->scale = lossyScale;
        t->change = 0;
    }
    if (tr.changeCount() != t->change) world_.setPose(t->body, tr.position() + rotation * t->offset, {});
    physics::MoveResult result = world_.move(t->body, motion);
    controller.transform().setPosition(world_.pose(t->body).position - rotation * t->offset);
    t->change = tr.changeCount();
    return result;
}

StaticGeometry PhysicsSystem::staticGeometry() {
    flush();
    StaticGeometry g;
    for (const Tracked& t : tracked_) {
        if (!t.live()) continue;
        if (t.role != Role::Static || t.trigger || !world_.enabled(t.body)) continue;
        const physics::Pose pose = world_.pose(t.body);
        const physics::Shape& s = t.shape.shape;
        if (s.kind == physics::ShapeKind::Box) {
            g.boxes.push_back(
                {pose.position, s.halfExtents, pose.rotation, t.collider->walkable, t.collider});
            continue;
        }
        // Round shapes: the twelve triangles of their bounding box in their own frame.
        Vec3 he{s.radius, s.radius, s.radius};
        if (s.kind == physics::ShapeKind::Capsule) {
            const float half = std::max(s.radius, s.height * 0.5f);
            (s.axis == 0 ? he.x : (s.axis == 2 ? he.z : he.y)) = half;
        }
        Vec3 corners[8];
        for (int i = 0; i < 8; ++i)
            corners[i] = pose.position + pose.rotation * Vec3{(i & 1) ? he.x : -he.x, (i & 2) ? he.y : -he.y,
                                                              (i & 4) ? he.z : -he.z};
        static constexpr int kFaces[12][3] = {{0, 1, 3}, {0, 3, 2}, {4, 6, 7}, {4, 7, 5},
                                              {0, 4, 5}, {0, 5, 1}, {2, 3, 7}, {2, 7, 6},
                                              {0, 2, 6}, {0, 6, 4}, {1, 5, 7}, {1, 7, 3}};
        for (const auto& f : kFaces)
            g.triangles.push_back(
                {corners[f[0]], corners[f[1]], corners[f[2]], t.collider->walkable, t.collider});
    }
    return g;
}

}  // namespace hp
