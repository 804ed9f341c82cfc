/*
 * Runs a teacher's sleep cycle and the catch made by her sight volume. onUpdate counts the current
 * phase down through clock_; at its end the icons and snoring change first, and SleepAgain or
 * WakeUp then flips isAsleep, switches the sight objects and draws the next length. The two
 * scripts share no fields: they meet only in the sight object, which the cycle turns on and off,
 * and in the animator. While that object is active, its trigger callbacks lead to look, which
 * tests the player and carries out the catch once.
 */
#include "threats/detention_teacher.h"

#include "common/names.h"
#include "common/time_text.h"
#include "level/game_manager.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "threats/caught_switch.h"
#include "threats/grim_enemy.h"
#include "threats/grim_hiding.h"
#include "threats/phase_timer.h"

namespace hp {

namespace {
// An empty reference, or one whose object has gone, is passed over, so a scene may leave these
// objects unset.
void setActive(const Ref<GameObject>& o, bool on) {
    if (GameObject* obj = o.get()) obj->setActive(on);
}
}  // namespace

std::string DetentionTeacherCustomScript::getFormattedTime() const {
    return formatMinutesSeconds(currentTimeValue);
}

void DetentionTeacherCustomScript::onStart() {
    anim = Ref<Animator>(gameObject().getComponent<Animator>());
    gm = Ref<GameManager>(gameManagerOf(engine()));
    // This length belongs to whichever phase isAsleep names at the start, awake by default. The
    // animator, sight objects and images are not adjusted here, so the scene has to set them up to
    // match.
    currentTimeValue = drawPhaseLength(ownRandom(), minimumSleepTime, maximumSleepTime);
    setPhaseTimerText(sleepTimerObject.get(), getFormattedTime());
    // Overwrites any value the scene gave the field. The clip is only assigned here; this script
    // starts it when an awake phase runs out.
    snoring = std::string(clips::kSnoring);
    audioSource = Ref<AudioSource>(gameObject().getComponent<AudioSource>());
    if (AudioSource* source = audioSource.get()) source->setClip(snoring);
}

void DetentionTeacherCustomScript::onUpdate() {
    GameManager* g = gm.get();
    // The countdown stands still before the game starts and after it ends, so the length drawn in
    // onStart is still whole when play begins.
    if (!g || !g->gameStarted || g->gameEnded) return;
    if (clock_.tick(currentTimeValue, engine().time().deltaTime, sleepTimerObject.get())) {
        if (isAsleep)
            WakeUp();
        else
            SleepAgain();
    }
    // The frame that takes the phase below zero reads 0:00 and already shows the coming phase.
    if (clock_.showRunOut(currentTimeValue, sleepTimerObject.get(), isAsleep)) {
        // isAsleep still names the ending phase, hence the negation. If it is true, she is about
        // to wake: both images go off and the snoring stops, while the sight objects wait for
        // WakeUp.
        setActive(zzzImageUI, !isAsleep);
        setActive(zzzImageWorld, !isAsleep);
        if (AudioSource* source = audioSource.get()) {
            if (isAsleep)
                source->stop();
            else
                source->play();
        }
    }
}

// All changes come before the only co_await, so the flag, the sight objects and the new countdown
// change together. Images and snoring are not touched here; onUpdate has already set them when the
// previous phase ran out.
Sequence DetentionTeacherCustomScript::SleepAgain() {
    if (Animator* a = anim.get()) a->setBool("SittingSleeping", true);
    setActive(sightCollider, false);
    setActive(sightColliderVisible, false);
    isAsleep = true;
    currentTimeValue = drawPhaseLength(ownRandom(), minimumSleepTime, maximumSleepTime);
    co_await endOfFrame();
}

// The sight objects come on here and not when the countdown reads 0:00, so she can catch the
// player only once the phase has really changed.
Sequence DetentionTeacherCustomScript::WakeUp() {
    if (Animator* a = anim.get()) a->setBool("SittingSleeping", false);
    setActive(sightCollider, true);
    setActive(sightColliderVisible, true);
    isAsleep = false;
    currentTimeValue = drawPhaseLength(ownRandom(), minimumSleepTime, maximumSleepTime);
    co_await endOfFrame();
}

void DetentionTeacherCustomScript::reflect(ClassBuilder<DetentionTeacherCustomScript>& c) {
    c.field("sleepTimerObject", &DetentionTeacherCustomScript::sleepTimerObject)
        .field("zzzImageUI", &DetentionTeacherCustomScript::zzzImageUI)
        .field("zzzImageWorld", &DetentionTeacherCustomScript::zzzImageWorld)
        .field("currentTimeValue", &DetentionTeacherCustomScript::currentTimeValue)
        .field("sightCollider", &DetentionTeacherCustomScript::sightCollider)
        .field("sightColliderVisible", &DetentionTeacherCustomScript::sightColliderVisible)
        .field("minimumSleepTime", &DetentionTeacherCustomScript::minimumSleepTime)
        .field("maximumSleepTime", &DetentionTeacherCustomScript::maximumSleepTime)
        .field("snoring", &DetentionTeacherCustomScript::snoring)
        .field("audioSource", &DetentionTeacherCustomScript::audioSource)
        .field("isAsleep", &DetentionTeacherCustomScript::isAsleep)
        .field("anim", &DetentionTeacherCustomScript::anim)
        .field("gm", &DetentionTeacherCustomScript::gm);
}

// ---- her sight volume ------------------------------------------------------------------------------

GameObject& PlayerDetectedDetention::threatRoot() const {
    // Climbs one level only: the sight volume is expected to be a direct child of the object that
    // holds Grim_Enemy and, on itself or below, the caught camera.
    GameObject* parent = gameObject().parent();
    return parent ? *parent : gameObject();
}

void PlayerDetectedDetention::onStart() {
    anim = Ref<Animator>(gameObject().getComponentInParent<Animator>());
}

// The step on which the player first overlaps the volume counts as a step the player stands in it.
void PlayerDetectedDetention::onTriggerEnter(Collider& other) {
    look(other);
}
void PlayerDetectedDetention::onTriggerStay(Collider& other) {
    look(other);
}

// Colliders without the player tag are ignored, and so is a player whose Grim_Hiding, on the same
// object or above it, says Hiding. Nothing is remembered for a hidden player, so leaving the
// hiding state inside the volume leads to a catch on the next trigger step.
void PlayerDetectedDetention::look(Collider& other) {
    GameObject& player = other.gameObject();
    if (!player.compareTag(names::kPlayerTag)) return;
    if (auto* hiding = player.getComponentInParent<Grim_Hiding>(); hiding && hiding->Hiding) return;
    // Switches off every Bool parameter, SittingSleeping included; parameters of other types keep
    // their values. This and PlayerDetected stand above the detected test, so they repeat on each
    // step an unhidden player stays in the volume.
    if (Animator* a = anim.get())
        for (const auto& p : a->parameters())
            if (p.type == ParameterType::Bool) a->setBool(p.name, false);
    if (auto* enemy = threatRoot().getComponent<Grim_Enemy>()) enemy->PlayerDetected();
    if (detected) return;
    // Set before the events are invoked, so a handler that leads back into look cannot start a
    // second catch. Nothing here resets it: the camera switch, the events and GotCaughtSpecial run
    // once for this volume.
    detected = true;
    ChangeCam(&player);
    detectedEvents.invoke();
    if (GameManager* manager = gameManagerOf(engine())) manager->GotCaughtSpecial();
    hideThrowingHand(engine());
}

// Also registered as an operation, so it can be called without look; a null player is ignored, and
// the detected flag is neither tested nor set.
void PlayerDetectedDetention::ChangeCam(GameObject* player) {
    if (!player) return;
    switchToCaughtCamera(threatRoot(), *player);
}

void PlayerDetectedDetention::reflect(ClassBuilder<PlayerDetectedDetention>& c) {
    c.field("detectedEvents", &PlayerDetectedDetention::detectedEvents)
        .field("detected", &PlayerDetectedDetention::detected)
        .field("anim", &PlayerDetectedDetention::anim)
        .op("ChangeCam", &PlayerDetectedDetention::ChangeCam);
}

}  // namespace hp
