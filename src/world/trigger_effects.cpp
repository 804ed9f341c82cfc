/*
 * Runs the level changes that happen when the player enters a trigger volume. Except for the floor
 * switch, the handlers share one sequence: playerEntered filters the entry, the effect is applied
 * to the referenced objects, and removeTriggerIf takes the trigger away if asked. Unset references
 * are skipped without stopping the sequence, so a trigger with nothing to act on is still used up.
 */
#include "world/trigger_effects.h"

#include "common/names.h"
#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"

namespace hp {

// The removed check keeps a one-shot trigger from firing twice when a second collider tagged as
// the player enters after the first one has used it up.
bool playerEntered(const Component& trigger, const Collider& other) {
    return !trigger.gameObject().removed() && other.gameObject().compareTag(names::kPlayerTag);
}

// Called last in the handlers: once the object is marked removed, playerEntered turns further
// entries away. With selfDestroy off the trigger stays and fires again on the next entry.
void removeTriggerIf(Component& trigger, bool selfDestroy) {
    if (selfDestroy) trigger.engine().removeObject(trigger.gameObject());
}

void setActiveOnTriggerEnter::onTriggerEnter(Collider& other) {
    if (!playerEntered(*this, other)) return;
    for (auto& obj : objectsToSet)
        if (GameObject* o = obj.get()) o->setActive(active);
    removeTriggerIf(*this, selfDestroy);
}

void setActiveOnTriggerEnter::reflect(ClassBuilder<setActiveOnTriggerEnter>& c) {
    c.field("objectsToSet", &setActiveOnTriggerEnter::objectsToSet)
        .field("active", &setActiveOnTriggerEnter::active)
        .field("selfDestroy", &setActiveOnTriggerEnter::selfDestroy);
}

void destroyOnTriggerEnter::onTriggerEnter(Collider& other) {
    if (!playerEntered(*this, other)) return;
    for (auto& obj : objectsToDelete)
        if (GameObject* o = obj.get()) engine().removeObject(*o);
    removeTriggerIf(*this, selfDestroy);
}

void destroyOnTriggerEnter::reflect(ClassBuilder<destroyOnTriggerEnter>& c) {
    c.field("objectsToDelete", &destroyOnTriggerEnter::objectsToDelete)
        .field("selfDestroy", &destroyOnTriggerEnter::selfDestroy);
}

void setParentOnTriggerEnter::onTriggerEnter(Collider& other) {
    if (!playerEntered(*this, other)) return;
    // A null parent is passed on purpose, as it detaches the child; only an unset parentObject
    // skips the move.
    if (GameObject* child = parentObject.get()) child->setParent(parentTo.get(), true);
    removeTriggerIf(*this, selfDestroy);
}

void setParentOnTriggerEnter::reflect(ClassBuilder<setParentOnTriggerEnter>& c) {
    c.field("parentObject", &setParentOnTriggerEnter::parentObject)
        .field("parentTo", &setParentOnTriggerEnter::parentTo)
        .field("selfDestroy", &setParentOnTriggerEnter::selfDestroy);
}

void playAnimationOnTriggerEnter::onTriggerEnter(Collider& other) {
    if (!playerEntered(*this, other)) return;
    if (GameObject* target = animationTarget.get()) {
        // A target without an Animator is only logged; the trigger still goes on to remove itself
        // below.
        if (auto* animator = target->getComponent<Animator>())
            animator->crossFade(stateToPlayName, crossFadeTime, stateLayer);
        else
            engine().log().warn("playAnimationOnTriggerEnter: '" + target->name() + "' has no Animator");
    }
    removeTriggerIf(*this, selfDestroy);
}

void playAnimationOnTriggerEnter::reflect(ClassBuilder<playAnimationOnTriggerEnter>& c) {
    c.field("animationTarget", &playAnimationOnTriggerEnter::animationTarget)
        .field("stateToPlayName", &playAnimationOnTriggerEnter::stateToPlayName)
        .field("stateLayer", &playAnimationOnTriggerEnter::stateLayer)
        .field("crossFadeTime", &playAnimationOnTriggerEnter::crossFadeTime)
        .field("selfDestroy", &playAnimationOnTriggerEnter::selfDestroy);
}

void toggleFloorLights::onTriggerEnter(Collider& other) {
    // Tests the tag alone instead of calling playerEntered, since this trigger has no selfDestroy
    // and works again on each entry.
    if (!other.gameObject().compareTag(names::kPlayerTag)) return;
    // Switches on before off, so if both references name the same object it ends up inactive.
    if (GameObject* on = floorToActivate.get()) on->setActive(true);
    if (GameObject* off = floorToDeactivate.get()) off->setActive(false);
}

void toggleFloorLights::reflect(ClassBuilder<toggleFloorLights>& c) {
    c.field("floorToActivate", &toggleFloorLights::floorToActivate)
        .field("floorToDeactivate", &toggleFloorLights::floorToDeactivate);
}

}  // namespace hp
