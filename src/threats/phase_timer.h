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

// The countdown both watchers run on their own `remaining` field (scenes read it), one frame at a time:
//   if (clock.tick(remaining, dt, timer)) switch the phase (which draws the new length);
//   if (clock.showRunOut(remaining, timer, lookingNext)) show what the coming phase shows.
class PhaseClock {
  public:
    // Counts the phase down and shows it; true when it ran out on an earlier frame and the watcher
    // switches now. The overrun of the old phase is taken off the new one's first step.
    bool tick(float& remaining, float dt, GameObject* timerObject);
    // On a frame that took the phase below zero: the timer reads 0:00 in the colour of the coming phase
    // (red when the watcher looks next), and the answer is true.
    bool showRunOut(float remaining, GameObject* timerObject, bool looksNext) const;

  private:
    float overrun_ = 0;  // time of the current phase gone before its countdown began (phaseOverrun)
};

}  // namespace hp
