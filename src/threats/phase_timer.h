// The HUD countdown of the watchers' phases (asleep / awake, busy / looking): the text under a HUD
// object, its colour, and the draw of a phase's length.
#pragma once

#include <string>

#include "platform/core/math.h"

namespace hp {

class Random;
class GameObject;

// Writes `text` into the first text among the children of `timerObject` (nothing without one).
void setPhaseTimerText(GameObject* timerObject, const std::string& text);
void setPhaseTimerColour(GameObject* timerObject, Color colour);
// A phase length drawn from [minimum, maximum], both ends included, from the watcher's own generator.
float drawPhaseLength(Random& random, float minimum, float maximum);
// A phase that ran out on an earlier frame is switched on the next one and shows its full length; but
// the new phase began when the old one ran out, so its first countdown step also takes off the time of
// it already gone: how far the old one overran (`remaining`, at most 0) plus the switching frame (`dt`).
// Without this every switch would lose up to two frames, more at lower frame rates, and the watcher's
// rhythm would drift with the frame rate.
float phaseOverrun(float remaining, float dt);

inline constexpr Color kComingAwakeColour{1, 0, 0, 1};   // red: the watcher is about to look
inline constexpr Color kComingAsleepColour{0, 1, 0, 1};  // green: safe soon

}  // namespace hp
