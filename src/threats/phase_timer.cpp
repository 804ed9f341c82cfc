/*
 * Counts a watcher's phase down and writes it to the HUD. PhaseClock carries the overrun from the
 * switching frame to the new phase's first step, so tick must run before showRunOut on each frame.
 */
#include "threats/phase_timer.h"

#include "common/time_text.h"
#include "platform/core/random.h"
#include "platform/ui/ui_text.h"

namespace hp {

namespace {
UiText* textUnder(GameObject* timerObject) {
    return timerObject ? timerObject->getComponentInChildren<UiText>(true) : nullptr;
}
}  // namespace

void setPhaseTimerText(GameObject* timerObject, const std::string& text) {
    if (UiText* t = textUnder(timerObject)) t->text = text;
}

void setPhaseTimerColour(GameObject* timerObject, Color colour) {
    if (UiText* t = textUnder(timerObject)) t->color = colour;
}

float drawPhaseLength(Random& random, float minimum, float maximum) {
    return random.range(minimum, maximum);
}

float phaseOverrun(float remaining, float dt) {
    return dt - remaining;
}

bool PhaseClock::tick(float& remaining, float dt, GameObject* timerObject) {
    if (remaining > 0) {
        // With a new length of 5, dt 0.02 and an overrun of 0.03, the first step leaves 4.95;
        // clearing the overrun keeps later steps at dt alone.
        remaining -= dt + overrun_;
        overrun_ = 0;
        setPhaseTimerText(timerObject, formatMinutesSeconds(remaining));
        return false;
    }
    // A remaining of -0.01 at dt 0.02 stores 0.03.
    overrun_ = phaseOverrun(remaining, dt);
    return true;
}

bool PhaseClock::showRunOut(float remaining, GameObject* timerObject, bool looksNext) const {
    if (remaining >= 0) return false;
    setPhaseTimerText(timerObject, formatMinutesSeconds(0));
    setPhaseTimerColour(timerObject, looksNext ? kComingAwakeColour : kComingAsleepColour);
    return true;
}

}  // namespace hp
