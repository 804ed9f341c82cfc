// The runner's walkto and lookat: steer the player as a person would, by feeding the movement pad and
// the look axes, along a navmesh path, until within 0.5 units or stuck.
#pragma once

#include <optional>
#include <string>

#include "app/runner_script.h"

namespace hp {

class Engine;

class Steering {
public:
    explicit Steering(Engine& engine) : engine_(engine) {}
    void begin(const ScriptAction& action);
    // Called before each frame while a walk or a turn is under way.
    void beforeFrame();
    bool busy() const { return active_.has_value(); }

private:
    Engine& engine_;
    std::optional<ScriptAction> active_;
};

}  // namespace hp
