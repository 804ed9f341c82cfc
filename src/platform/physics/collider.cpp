/*
 * Registers colliders with the physics system as they switch on and off, and finds the rigid body
 * that drives them. Enabling only queues the collider, and its body is made at the system's next
 * flush. Disabling or removing it goes through the stored system_ pointer, which is null once the
 * system has let go of it.
 */
#include "platform/physics/collider.h"

#include "platform/core/engine.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"

namespace hp {

void Collider::reflect(ClassBuilder<Collider>& c) {
    c.field("isTrigger", &Collider::isTrigger)
        .field("center", &Collider::center)
        .field("walkable", &Collider::walkable)
        .field("friction", &Collider::friction)
        .field("bounciness", &Collider::bounciness);
}

void BoxCollider::reflect(ClassBuilder<BoxCollider>& c) {
    c.inherit<Collider>();
    c.field("size", &BoxCollider::size);
}

void SphereCollider::reflect(ClassBuilder<SphereCollider>& c) {
    c.inherit<Collider>();
    c.field("radius", &SphereCollider::radius);
}

void CapsuleCollider::reflect(ClassBuilder<CapsuleCollider>& c) {
    c.inherit<Collider>();
    c.field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (!attached()) return nullptr;
    // A disabled Rigidbody does not end the search, so an enabled one further up can still be
    // found.
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        if (Rigidbody* rb = o->getComponent<Rigidbody>(); rb && rb->enabled()) return rb;
    return nullptr;
}

Vec3 Collider::worldCenter() const {
    return transform().transformPoint(center);
}

void Collider::onEnable() {
    if (auto* s = engine().system<PhysicsSystem>()) s->addCollider(*this);
}

void Collider::onDisable() {
    if (system_) system_->removeCollider(*this);
}

void Collider::onRemove() {
    // If onDisable has already run, system_ is null and this does nothing.
    if (system_) system_->removeCollider(*this);
}

}  // namespace hp
