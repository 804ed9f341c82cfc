/*
 * Forwards velocity, force and sleep calls to the backend world through the body id, which this
 * code reads but never sets. Those calls go through primaryBody(), which may make pending bodies
 * first. Without a body, velocities are kept in stored fields, while forces and wake-ups are
 * dropped. Move targets are only recorded here, and enabling, disabling or removing the component
 * notifies the physics system.
 */
#include "platform/physics/rigidbody.h"

#include "platform/core/engine.h"
#include "platform/physics/physics_system.h"

namespace hp {

void Rigidbody::reflect(ClassBuilder<Rigidbody>& c) {
    c.field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic);
}

PhysicsSystem* Rigidbody::system() const {
    return attached() ? engine().system<PhysicsSystem>() : nullptr;
}

physics::BodyId Rigidbody::primaryBody() const {
    if (PhysicsSystem* s = system()) {
        // A collider switched on since the last step has no body until this flush, so the id must
        // be read after it.
        s->flush();
        return body_;
    }
    return {};
}

Vec3 Rigidbody::velocity() const {
    if (auto id = primaryBody()) return system()->world().linearVelocity(id);
    return storedVelocity_;
}

// Writes where velocity() reads: the body if there is one, else the stored value.
void Rigidbody::setVelocity(Vec3 v) {
    if (auto id = primaryBody())
        system()->world().setLinearVelocity(id, v);
    else
        storedVelocity_ = v;
}

Vec3 Rigidbody::angularVelocity() const {
    if (auto id = primaryBody()) return system()->world().angularVelocity(id);
    return storedAngularVelocity_;
}

void Rigidbody::setAngularVelocity(Vec3 v) {
    if (auto id = primaryBody())
        system()->world().setAngularVelocity(id, v);
    else
        storedAngularVelocity_ = v;
}

void Rigidbody::addForce(Vec3 force, ForceMode mode) {
    auto id = primaryBody();
    if (!id || isKinematic) return;
    physics::World& w = system()->world();
    switch (mode) {
        case ForceMode::Force:
            w.applyForce(id, force);
            break;
        case ForceMode::Acceleration:
            // Scaling by mass cancels the body's own: 3 m/s² on mass 2 applies 6 N.
            w.applyForce(id, force * mass);
            break;
        case ForceMode::Impulse:
            w.applyImpulse(id, force);
            break;
        case ForceMode::VelocityChange:
            w.applyImpulse(id, force * mass);
            break;
    }
}

// Same modes as addForce, but a push off the centre of mass also turns the body.
void Rigidbody::addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
    auto id = primaryBody();
    if (!id || isKinematic) return;
    physics::World& w = system()->world();
    switch (mode) {
        case ForceMode::Force:
            w.applyForceAt(id, force, worldPoint);
            break;
        case ForceMode::Acceleration:
            w.applyForceAt(id, force * mass, worldPoint);
            break;
        case ForceMode::Impulse:
            w.applyImpulseAt(id, force, worldPoint);
            break;
        case ForceMode::VelocityChange:
            w.applyImpulseAt(id, force * mass, worldPoint);
            break;
    }
}

// Only the latest target is kept: a second call before it is used replaces the first.
void Rigidbody::movePosition(Vec3 position) {
    hasMoveTarget_ = true;
    movePosition_ = position;
}

void Rigidbody::moveRotation(Quat rotation) {
    hasRotationTarget_ = true;
    // A rotation needs a unit quaternion, so scale in the caller's value is removed here.
    moveRotation_ = rotation.normalized();
}

// Without a body the answer is false.
bool Rigidbody::isSleeping() const {
    auto id = primaryBody();
    return id && system()->world().sleeping(id);
}

void Rigidbody::wakeUp() {
    if (auto id = primaryBody()) system()->world().wake(id);
}

void Rigidbody::onEnable() {
    if (PhysicsSystem* s = system()) s->rigidbodyChanged(*this);
}

void Rigidbody::onDisable() {
    if (PhysicsSystem* s = system()) s->rigidbodyChanged(*this);
}

void Rigidbody::onRemove() {
    if (PhysicsSystem* s = system()) s->rigidbodyChanged(*this);
}

}  // namespace hp
