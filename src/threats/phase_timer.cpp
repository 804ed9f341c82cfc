#include "threats/phase_timer.h"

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

}  // namespace hp
