// The HUD countdown of the watchers' phases (asleep / awake, busy / looking): the text under a HUD
// object, its colour, and the draw of a phase's length.
#pragma once

#include <string>

#include "platform/core/math.h"

namespace hp {

class Engine;
class GameObject;

// Writes `text` into the first text among the children of `timerObject` (nothing without one).
void setPhaseTimerText(GameObject* timerObject, const std::string& text);
void setPhaseTimerColour(GameObject* timerObject, Color colour);
// A phase length drawn from [minimum, maximum], both ends included.
float drawPhaseLength(Engine& engine, float minimum, float maximum);

inline constexpr Color kComingAwakeColour{1, 0, 0, 1};   // red: the watcher is about to look
inline constexpr Color kComingAsleepColour{0, 1, 0, 1};  // green: safe soon

}  // namespace hp
