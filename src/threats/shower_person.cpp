/*
 * Runs a two-phase cycle, showering and looking out, on a countdown that advances while the game
 * is in progress. onUpdate ticks the clock and, when a phase is over, calls the method for the
 * opposite one, which switches the sight objects, flips isBusy and draws a new random length. The
 * safe image is not switched there but in onUpdate, when the countdown runs out.
 */
#include "threats/shower_person.h"

#include "common/time_text.h"
#include "level/game_manager.h"
#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "threats/phase_timer.h"

namespace hp {

namespace {
void setActive(const Ref<GameObject>& o, bool on) {
    if (GameObject* obj = o.get()) obj->setActive(on);
}
}  // namespace

std::string ShowerPersonCustomScript::getFormattedTime() const {
    return formatMinutesSeconds(currentTimeValue);
}

void ShowerPersonCustomScript::onStart() {
    gm = Ref<GameManager>(gameManagerOf(engine()));
    anim = Ref<Animator>(gameObject().getComponent<Animator>());
    // The starting phase is whatever isBusy holds, looking out by default. The sight objects and
    // the safe image are not touched here, so their initial states have to agree with it.
    currentTimeValue = drawPhaseLength(ownRandom(), minimumSleepTime, maximumSleepTime);
    setPhaseTimerText(lookTimerObject.get(), getFormattedTime());
}

void ShowerPersonCustomScript::onUpdate() {
    GameManager* g = gm.get();
    // Leaving before the tick holds the countdown until the game starts and after it ends.
    if (!g || !g->gameStarted || g->gameEnded) return;
    // Here isBusy still names the phase that has ended: true means the shower is over, so looking
    // out follows.
    if (clock_.tick(currentTimeValue, engine().time().deltaTime, lookTimerObject.get())) {
        if (isBusy)
            startLooking();
        else
            ShowerAgain();
    }
    // The frame that takes the phase below zero reads 0:00 and already shows the coming phase.
    if (clock_.showRunOut(currentTimeValue, lookTimerObject.get(), isBusy)) setActive(isSafeImageUI, !isBusy);
}

Sequence ShowerPersonCustomScript::startLooking() {
    setActive(sightCollider, true);
    setActive(sightColliderVisible, true);
    isBusy = false;
    currentTimeValue = drawPhaseLength(ownRandom(), minimumSleepTime, maximumSleepTime);
    co_await endOfFrame();
}

Sequence ShowerPersonCustomScript::ShowerAgain() {
    setActive(sightCollider, false);
    setActive(sightColliderVisible, false);
    isBusy = true;
    currentTimeValue = drawPhaseLength(ownRandom(), minimumSleepTime, maximumSleepTime);
    co_await endOfFrame();
}

void ShowerPersonCustomScript::reflect(ClassBuilder<ShowerPersonCustomScript>& c) {
    c.field("lookTimerObject", &ShowerPersonCustomScript::lookTimerObject)
        .field("isSafeImageUI", &ShowerPersonCustomScript::isSafeImageUI)
        .field("currentTimeValue", &ShowerPersonCustomScript::currentTimeValue)
        .field("sightCollider", &ShowerPersonCustomScript::sightCollider)
        .field("sightColliderVisible", &ShowerPersonCustomScript::sightColliderVisible)
        .field("minimumSleepTime", &ShowerPersonCustomScript::minimumSleepTime)
        .field("maximumSleepTime", &ShowerPersonCustomScript::maximumSleepTime)
        .field("isBusy", &ShowerPersonCustomScript::isBusy)
        .field("gm", &ShowerPersonCustomScript::gm)
        .field("anim", &ShowerPersonCustomScript::anim);
}

}  // namespace hp
