// Frame time. Scaled time stops when the time scale is 0; unscaled and real time never do.
#pragma once

#include <cstdint>

namespace hp {

struct Time {
    float deltaTime = 0;          // scaled time of this frame
    float unscaledDeltaTime = 0;  // wall time of this frame (the runner's fixed --dt)
    float timeScale = 1;
    double time = 0;                  // scaled seconds since start
    double unscaledTime = 0;          // unscaled seconds since start
    double realtimeSinceStartup = 0;  // real seconds since start (equals unscaledTime under the runner)
    // Scaled seconds since the running scene loaded: the level's own clock, which stands still while the
    // game is paused and does not count the time spent in the menus before the level.
    double sceneTime = 0;
    float fixedDeltaTime = 0.02f;  // the physics step
    // Physics steps taken since start (during a step: counting that step), and the scaled time this frame
    // has gone past the last one (under one step, except after a frame so long that steps were dropped).
    // Systems that keep their own finer fixed clock line it up with these.
    std::int64_t fixedStepCount = 0;
    double fixedStepLag = 0;
    std::int64_t frameCount = 0;
    bool inPhysicsStep = false;  // true while physics-step hooks run
};

}  // namespace hp
