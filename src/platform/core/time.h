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
    float fixedDeltaTime = 0.02f;     // the physics step
    std::int64_t frameCount = 0;
    bool inPhysicsStep = false;  // true while physics-step hooks run
};

}  // namespace hp
