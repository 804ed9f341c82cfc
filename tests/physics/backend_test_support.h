// What the backend tests share: the game's physics step, a floor, and a count of one pair's trigger events.
#pragma once

#include <algorithm>

#include "platform/physics/backend/world.h"

namespace hp::physics {

inline constexpr float kStep = 0.02f;

// A static slab a metre thick whose top is the ground at y = 0, reaching `halfSize` each way.
inline BodyId addFloor(World& w, float halfSize) {
    BodyDesc floor;
    floor.shape = Shape::box({halfSize, 0.5f, halfSize});
    floor.position = {0, -0.5f, 0};
    return w.createBody(floor);
}

// True when the event is about the pair a-b, whichever side it names first.
inline bool samePair(const TriggerEvent& e, BodyId a, BodyId b) {
    return (e.a == a && e.b == b) || (e.a == b && e.b == a);
}

// This step's events of `phase` between a and b.
inline int countEvents(const World& w, TriggerPhase phase, BodyId a, BodyId b) {
    return static_cast<int>(
        std::count_if(w.triggerEvents().begin(), w.triggerEvents().end(),
                      [&](const TriggerEvent& e) { return e.phase == phase && samePair(e, a, b); }));
}

}  // namespace hp::physics
