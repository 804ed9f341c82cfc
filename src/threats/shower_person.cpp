#include "threats/shower_person.h"

#include "common/names.h"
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
    if (GameObject* g = engine().find(names::kGameManager))
        gm = Ref<GameManager>(g->getComponent<GameManager>());
    anim = Ref<Animator>(gameObject().getComponent<Animator>());
    currentTimeValue = drawPhaseLength(ownRandom(), minimumSleepTime, maximumSleepTime);
    setPhaseTimerText(lookTimerObject.get(), getFormattedTime());
}

void ShowerPersonCustomScript::onUpdate() {
    GameManager* g = gm.get();
    if (!g || !g->gameStarted || g->gameEnded) return;
    if (currentTimeValue > 0) {
        currentTimeValue -= engine().time().deltaTime + overrun_;
        overrun_ = 0;
        setPhaseTimerText(lookTimerObject.get(), getFormattedTime());
    } else {
        overrun_ = phaseOverrun(currentTimeValue, engine().time().deltaTime);
        if (isBusy)
            startLooking();
        else
            ShowerAgain();
    }
    if (currentTimeValue < 0) {
        setPhaseTimerText(lookTimerObject.get(), formatMinutesSeconds(0));
        if (isBusy) {
            setPhaseTimerColour(lookTimerObject.get(), kComingAwakeColour);
            setActive(isSafeImageUI, false);
        } else {
            setPhaseTimerColour(lookTimerObject.get(), kComingAsleepColour);
            setActive(isSafeImageUI, true);
        }
    }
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
