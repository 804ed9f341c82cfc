/*
 * Moves, removes or adjusts the object that each script sits on. The turning and circling scripts
 * act in every update and scale by the frame's time, so their speed does not depend on the frame
 * rate. The other three read their fields once at start, so changing a field afterwards has no
 * effect.
 */
#include "world/object_effects.h"

#include "platform/animation/animation.h"
#include "platform/core/engine.h"

namespace hp {

void fanRotate::onUpdate() {
    transform().rotate(rotationSpeed * engine().time().deltaTime, true);
}

void fanRotate::reflect(ClassBuilder<fanRotate>& c) {
    c.field("rotationSpeed", &fanRotate::rotationSpeed);
}

void CamRotat::onUpdate() {
    GameObject* target = TargetPos.get();
    // Without a target the object stays where it is; the reference is looked up again each frame,
    // so a target can be set during play.
    if (!target) return;
    transform().rotateAround(target->transform().position(), Vec3::up(), Speed * engine().time().deltaTime);
}

void CamRotat::reflect(ClassBuilder<CamRotat>& c) {
    c.field("Speed", &CamRotat::Speed).field("TargetPos", &CamRotat::TargetPos);
}

void DestroyAfter::onStart() {
    engine().removeObject(gameObject(), destroyAfter);
}

void DestroyAfter::reflect(ClassBuilder<DestroyAfter>& c) {
    c.field("destroyAfter", &DestroyAfter::destroyAfter);
}

void animSpeed::onStart() {
    auto* animation = gameObject().getComponent<Animation>();
    if (!animation) {
        engine().log().warn("animSpeed on '" + gameObject().name() + "' has no Animation");
        return;
    }
    animation->setSpeed(clipName, speed);
}

void animSpeed::reflect(ClassBuilder<animSpeed>& c) {
    c.field("speed", &animSpeed::speed).field("clipName", &animSpeed::clipName);
}

void setActiveOnAwake::onStart() {
    gameObject().setActive(active);
}

void setActiveOnAwake::reflect(ClassBuilder<setActiveOnAwake>& c) {
    c.field("active", &setActiveOnAwake::active);
}

}  // namespace hp
