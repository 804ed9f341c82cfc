/*
 * Turns a collision of a thrown object into its consequences. onCollisionEnter picks the stone or
 * the egg rules, which go by the tag of the object hit and then tell its animator, the game
 * manager or the events script. Targets are changed as they are hit so that they do not count
 * again, and both paths end by starting the delayed removal of the thrown object. Managers and
 * components are looked up at the moment of the hit, and a missing one just skips its step.
 */
#include "player/throwable_object_script.h"

#include <string>

#include "common/names.h"
#include "level/game_manager.h"
#include "level/ui_controller.h"
#include "objectives/custom_events_script.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "threats/grim_enemy.h"
#include "threats/player_detected.h"
#include "threats/security_camera.h"

namespace hp {
namespace {

// Null when either the game manager object or its events script is missing, so callers test the
// result.
CustomEventsScript* hub(Engine& e) {
    GameObject* o = e.find(names::kGameManager);
    return o ? o->getComponent<CustomEventsScript>() : nullptr;
}

void deactivateChild(GameObject& o, std::string_view name) {
    if (GameObject* c = o.findChild(name)) c->setActive(false);
}

}  // namespace

void ThrowableObjectScript::onCollisionEnter(const Collision& collision) {
    // stoneHit and eggHit dereference the collider without a test of their own and rely on this
    // one.
    if (!collision.collider) return;
    if (isStone)
        stoneHit(collision);
    else
        eggHit(collision);
}

void ThrowableObjectScript::sound(std::string_view clip) {
    if (auto* a = gameObject().getComponent<AudioSource>()) a->playOneShot(std::string(clip));
}

// Collider and every script on the target switched off.
void ThrowableObjectScript::silence(GameObject& target, Collider& hitCollider) {
    // With its collider off the target takes no further hits through it. Components that are not
    // scripts keep their state, so an animator can still play the reaction triggered before this
    // call.
    hitCollider.setEnabled(false);
    for (auto& c : target.components())
        if (c->isScript()) c->setEnabled(false);
}

void ThrowableObjectScript::stoneHit(const Collision& collision) {
    Collider& col = *collision.collider;
    GameObject& target = col.gameObject();
    // The hit object is the one that owns the rigid body of the collider, or the collider's own.
    GameObject& owner = collision.rigidbody ? collision.rigidbody->gameObject() : target;
    // The tag is read from the collider's own object, but the name below from the owner of the
    // rigid body, which may be a different object.
    if (target.compareTag(names::kEnemyTag)) {
        // The match is case-sensitive and may fall anywhere in the name: "T_01" and "CAT_2" both
        // pass, "Guard" does not.
        if (owner.name().find("T_") != std::string::npos) {
            sound(clips::kHit);
            startSequence("GotCaught", GotCaught(Ref<GameObject>(&target)));
            if (auto* detect = target.getComponentInChildren<PlayerDetected>(true))
                detect->ChangeCam(engine().find(names::kPlayer));
            // This is the game manager's own GotCaught, not the sequence of the same name started
            // above.
            if (auto* gm = gameManagerOf(engine())) gm->GotCaught();
            if (GameObject* arm = engine().find(names::kThrowAnimation)) arm->setActive(false);
        } else {
            engine().log().info("Enemy hit");
            sound(clips::kHit);
            if (auto* agent = target.getComponent<NavMeshAgent>()) agent->setEnabled(false);
            if (auto* animator = target.getComponent<Animator>()) {
                // Both flags are cleared before the target's scripts go off, so neither stays set
                // from the moment of the hit.
                animator->setBool("isChasing", false);
                animator->setBool("Attack", false);
                animator->setTrigger("StoneHit");
            }
            silence(target, col);
            // silence reaches the components of the target itself, so the sight children have to
            // be switched off separately.
            deactivateChild(target, names::kSightCollider);
            deactivateChild(target, names::kSightColliderVisible);
            if (auto* h = hub(engine())) h->InvokeOtherEvents();
        }
    } else if (target.compareTag(names::kExtraEnemyTag)) {
        engine().log().info("Enemy hit");
        sound(clips::kHit);
        if (auto* animator = target.getComponent<Animator>()) animator->setTrigger("isHit");
        silence(target, col);
        if (auto* gm = gameManagerOf(engine())) gm->AnotherObjectiveDone();
    } else if (target.compareTag(names::kTelecameraTag)) {
        engine().log().info("Cam Hit");
        sound(clips::kStoneHit);
        if (auto* animator = target.getComponent<Animator>()) animator->setTrigger("CamHit");
        if (GameObject* smoke = target.findChild(names::kSmoke)) smoke->setActive(true);
        // Only the collider goes off here, which is enough to keep a second stone from counting
        // the same camera twice; its scripts stay enabled.
        col.setEnabled(false);
        if (auto* gm = gameManagerOf(engine())) gm->AnotherObjectiveDone();
        if (auto* h = hub(engine())) h->InvokeCameraDestroyedEvents();
    } else {
        sound(clips::kStoneHit);
    }
    // Every branch gets here, whatever was hit. Until the wait is over the stone keeps colliding,
    // and each new contact is judged afresh.
    startSequence("DestroyAfterBounce", DestroyAfterBounce(2.0f));
}

void ThrowableObjectScript::eggHit(const Collision& collision) {
    GameObject& target = collision.collider->gameObject();
    if (target.compareTag(names::kExtraEnemyTag)) {
        engine().log().info("Enemy hit");
        sound(clips::kEggBreaking);
        if (auto* agent = target.getComponent<NavMeshAgent>()) agent->setEnabled(false);
        target.sendMessage("SetAnimState", std::string("EggHit"));
        // Losing the tag is what stops a second count: the next egg on this target takes the else
        // branch and only makes the sound.
        target.setTag(std::string(names::kUntagged));
        if (auto* gm = gameManagerOf(engine())) {
            gm->AnotherObjectiveDone();
            // The counter is a component on the UI controller's object, so it is reached through
            // the game manager, with a test at each step.
            if (auto* ui = gm->uicontroller.get())
                if (auto* counter = ui->gameObject().getComponent<CustomCameraCounter>())
                    counter->UpdateCounter();
        }
    } else {
        sound(clips::kEggBreaking);
    }
    startSequence("DestroyAfterBounce", DestroyAfterBounce(0.2f));
}

Sequence ThrowableObjectScript::DestroyAfterBounce(float time) {
    co_await waitSeconds(time);
    engine().removeObject(gameObject());
}

// Repeats the detection every frame, not just once. The reference is resolved anew each time
// because the enemy may be removed between frames, and that ends the loop.
Sequence ThrowableObjectScript::GotCaught(Ref<GameObject> Enemy) {
    for (;;) {
        GameObject* e = Enemy.get();
        if (!e) co_return;
        if (auto* enemy = e->getComponent<Grim_Enemy>()) enemy->PlayerDetected();
        co_await endOfFrame();
    }
}

}  // namespace hp
