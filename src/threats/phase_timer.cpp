#include "threats/phase_timer.h"

#include "platform/core/engine.h"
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

float drawPhaseLength(Engine& engine, float minimum, float maximum) {
    return engine.random().range(minimum, maximum);
}

}  // namespace hp
