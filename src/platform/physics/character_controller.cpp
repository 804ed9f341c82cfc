/*
 * Carries out a character's displacement through the physics system and reports what it touched.
 * Once the controller is known to be active and the motion finite, PhysicsSystem::moveController
 * moves the backend capsule and writes the object's position. The result sets the velocity, flags
 * and grounded state that the getters read, and contacts are then passed to this object's
 * components.
 */
#include "platform/physics/character_controller.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"

namespace hp {

void CharacterController::reflect(ClassBuilder<CharacterController>& c) {
    c.inherit<Collider>();
    c.field("radius", &CharacterController::radius)
        .field("height", &CharacterController::height)
        .field("stepOffset", &CharacterController::stepOffset)
        .field("slopeLimit", &CharacterController::slopeLimit)
        .field("skinWidth", &CharacterController::skinWidth);
}

unsigned CharacterController::move(Vec3 motion) {
    PhysicsSystem* s = attached() ? engine().system<PhysicsSystem>() : nullptr;
    // Both early returns leave velocity, flags and grounded as the last completed move set them.
    if (!s || !isActiveAndEnabled()) {
        if (attached())
            engine().log().warn("CharacterController on \"" + gameObject().name() + "\": move while off");
        return CollisionFlagsNone;
    }
    if (!std::isfinite(motion.x) || !std::isfinite(motion.y) || !std::isfinite(motion.z)) {
        engine().log().error("CharacterController on \"" + gameObject().name() +
                             "\": move by a value that is not a number ignored");
        return CollisionFlagsNone;
    }
    physics::MoveResult r = s->moveController(*this, motion);
    const Time& time = engine().time();
    const float dt = time.inPhysicsStep ? time.fixedDeltaTime : time.deltaTime;
    // Uses the distance really covered, not the one asked for: 0.1 units in a 0.02 s step gives 5
    // units per second.
    velocity_ = dt > 0 ? r.moved / dt : Vec3{};
    flags_ = r.flags;
    grounded_ = (r.flags & CollisionFlagsBelow) != 0;
    for (const physics::MoverContact& contact : r.contacts) {
        Collider* other = s->colliderOf(contact.other);
        // A callback for an earlier contact may have removed the other collider or switched this
        // controller off.
        if (!other || !isActiveAndEnabled()) continue;
        const std::shared_ptr<Component> keepOther = other->selfShared();
        MoverHit hit;
        hit.collider = other;
        hit.gameObject = &other->gameObject();
        hit.rigidbody = other->attachedRigidbody();
        hit.controller = this;
        hit.point = contact.point;
        hit.normal = contact.normal;
        hit.moveDirection = contact.moveDirection;
        hit.moveLength = contact.moveLength;
        // A copy, so the loop stays valid when a callback adds or removes components.
        std::vector<std::shared_ptr<Component>> components = gameObject().components();
        for (auto& comp : components)
            if (comp->isActiveAndEnabled()) comp->onMoverHit(hit);
    }
    return flags_;
}

}  // namespace hp
