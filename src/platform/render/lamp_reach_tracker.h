// Keeps every point lamp's reach box (lamp_reach.h) up to date with the level's static solid boxes, as
// the physics layer has them. Worked out when a lamp first shows, again when it moves or its range
// changes, and for the lamps near a static box that moved (a door on its hinge) or when colliders come
// and go. Run only for frames that are drawn, so headless runs pay nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/render/lamp_reach.h"

namespace hp {

class Component;
class Engine;
class Light;

class LampReachTracker {
  public:
    void update(Engine& engine, std::span<Light* const> lights);
    // Forget the level's walls (before a scene unloads); the next update reads them afresh.
    void reset();

    // The static boxes last read (for tests and the debug view).
    const std::vector<StaticBox>& walls() const { return walls_; }
    // Lamps worked out again by the last update.
    int lastRecomputed() const { return lastRecomputed_; }

    // Every this many drawn frames the walls are read again and compared, which catches a collider
    // switched on or off where it stands.
    static constexpr int kRecheckFrames = 60;
    // Drawn frames the walls are read again after a static box moved (the physics layer takes up a
    // moved static box within a few of its steps).
    static constexpr int kSettleFrames = 30;

  private:
    struct Watched {
        std::weak_ptr<const Component> collider;
        std::uint64_t change = 0;
    };
    // Reads the walls; true when they differ from the ones held (and where: dirty_, or everything_).
    bool read(Engine& engine);
    // True when the walls changed since the last update.
    bool wallsChanged(Engine& engine);

    std::vector<StaticBox> walls_;
    std::vector<Watched> watched_;
    std::size_t colliders_ = static_cast<std::size_t>(-1);
    std::uint64_t generation_ = 1;    // bumped whenever walls_ changes
    std::vector<WorldBounds> dirty_;  // where the walls changed in the last bump
    bool everything_ = true;          // the last bump may have changed any lamp
    bool haveRead_ = false;
    int framesToRecheck_ = kRecheckFrames;
    int settleFrames_ = 0;
    int lastRecomputed_ = 0;
};

}  // namespace hp
