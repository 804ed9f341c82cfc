// The benchmark level: a 60 x 45 m hall with a floor, a ceiling, outer walls and a grid of pillars
// (300 static boxes), 30 trigger zones, 20 balls bouncing around without losing speed, and the player
// in the middle casting 15 rays of 2 m per frame.
#pragma once

#include <vector>

#include "platform/core/math.h"

namespace hp::bench {

struct LevelBox {
    Vec3 center;
    Vec3 halfExtents;
};

struct LevelBall {
    Vec3 position;
    Vec3 velocity;
    float radius;
};

struct LevelLayout {
    std::vector<LevelBox> walls;      // static solids
    std::vector<LevelBox> triggers;   // static trigger zones
    std::vector<LevelBall> balls;     // dynamic bodies, no gravity, fully elastic
    Vec3 player;                      // capsule centre (radius 0.4, height 1.8)
    std::vector<Vec3> rayDirections;  // the player's 15 rays
    float rayLength = 2.0f;
};

LevelLayout makeLevel();

}  // namespace hp::bench
