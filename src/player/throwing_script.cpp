#include "player/throwing_script.h"

#include <algorithm>

#include "platform/animation/animation.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace hp {

void ThrowingScript::onCreate() {
    anim = Ref<Animation>(gameObject().getComponent<Animation>());
}

void ThrowingScript::SetCastingImage() {
    if (auto* a = aimImage.get()) a->setActive(true);
}

void ThrowingScript::ClearCastingImage() {
    if (auto* a = aimImage.get()) a->setActive(false);
}

void ThrowingScript::onUpdate() {
    if (!isThrowing) return;
    if (auto* a = anim.get()) a->playQueued("Fire");
    isThrowing = false;
}

void ThrowingScript::Throw() {
    GameObject* original = throwObjectPrefab.get();
    GameObject* start = objectStartPosition.get();
    GameObject* target = objectTargetPosition.get();
    if (!original || !start || !target) return;
    const Vec3 from = start->transform().position();
    GameObject& copy = engine().clone(*original, from, Quat::identity());
    copy.setActive(true);
    const Vec3 force = (target->transform().position() - from) * throwForce;
    auto* body = copy.getComponent<Rigidbody>();
    auto* col = copy.getComponent<Collider>();
    if (body && col && !col->enabled()) {
        // A body without a live collider is not simulated yet: the hand carries the copy along its
        // flight (the force's one step of push, then gravity) until its collider comes on.
        startSequence("Carry", Carry(Ref<GameObject>(&copy), from,
                                     force / std::max(body->mass, 1e-4f) * engine().time().fixedDeltaTime));
    } else if (body) {
        body->addForce(force, ForceMode::Force);
    }
    startSequence("WaitALittle", WaitALittle(Ref<GameObject>(&copy)));
    if (auto* a = aimImage.get()) a->setActive(false);
}

Sequence ThrowingScript::WaitALittle(Ref<GameObject> objectThrown) {
    if (auto* hand = objectInHand.get()) hand->setActive(false);
    co_await waitSeconds(0.1f);
    if (GameObject* o = objectThrown.get())
        if (auto* col = o->getComponent<Collider>()) col->setEnabled(true);
    co_await waitSeconds(1.0f);
    if (auto* hand = objectInHand.get()) hand->setActive(true);
}

// The carried flight is the exact arc from the launch (position and velocity as functions of the time
// since the hand let go), not a sum of frame steps, so the copy is handed to the physics on the same
// arc at every frame rate.
Sequence ThrowingScript::Carry(Ref<GameObject> objectThrown, Vec3 from, Vec3 launchVelocity) {
    double flown = 0;
    for (;;) {
        co_await nextFrame();
        GameObject* o = objectThrown.get();
        if (!o) co_return;
        auto* body = o->getComponent<Rigidbody>();
        auto* col = o->getComponent<Collider>();
        if (!body || !col) co_return;
        if (col->enabled()) co_return;  // simulated from here on, with the velocity handed over below
        flown += static_cast<double>(engine().time().deltaTime);
        const float t = static_cast<float>(flown);
        const Vec3 g = body->useGravity ? physicsOf(engine()).gravity() : Vec3{0, 0, 0};
        o->transform().setPosition(from + launchVelocity * t + g * (0.5f * t * t));
        body->setVelocity(launchVelocity + g * t);
    }
}

void ThrowingScript::reflect(ClassBuilder<ThrowingScript>& c) {
    c.field("aimImage", &ThrowingScript::aimImage)
        .field("objectInHand", &ThrowingScript::objectInHand)
        .field("throwObjectPrefab", &ThrowingScript::throwObjectPrefab)
        .field("objectStartPosition", &ThrowingScript::objectStartPosition)
        .field("objectTargetPosition", &ThrowingScript::objectTargetPosition)
        .field("throwForce", &ThrowingScript::throwForce)
        .field("isThrowing", &ThrowingScript::isThrowing)
        .field("anim", &ThrowingScript::anim)
        .op("SetCastingImage", &ThrowingScript::SetCastingImage)
        .op("ClearCastingImage", &ThrowingScript::ClearCastingImage)
        .op("SetThrowButton", &ThrowingScript::SetThrowButton)
        .op("Throw", &ThrowingScript::Throw);
}

}  // namespace hp
