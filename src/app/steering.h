// The runner's walkto and lookat: steer the player as a person would, by feeding the movement pad and
// the look axes. A walk follows a navmesh path (asked again every frame) until the player is
// within 0.5 units of the goal, or gives up when the player has not moved for a second. A walk to a loose
// body (a crate) stops just short of it, as a person walking up to a crate does: it does not shove it. A
// walk faces the way it goes and looks ahead: the view levels as it sets off (a lookat down at a key does
// not carry on into the walk), also when the player is already there. A turn feeds look deltas until the
// view points at the goal (within half a degree) or three seconds have passed; the view then stays there
// until something else turns it, so a click or a press after a lookat acts on what it aimed at.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/runner_script.h"
#include "platform/core/math.h"

namespace hp {

class Engine;
class GameObject;

class Steering {
  public:
    static constexpr float kArriveDistance = 0.5f;
    // Turning, checks and give-ups go by time, so a script steers the same at any frame rate (8 degrees a
    // frame at 60 fps).
    static constexpr float kMaxTurnPerSecond = 480;  // degrees
    static constexpr float kStuckCheckSeconds = 1;
    static constexpr float kStuckDistance = 0.1f;
    static constexpr float kMaxTurnSeconds = 3;
    // How far short of a loose body a walk to it stops, beyond what the next frame may carry the player.
    static constexpr float kStopShortOfLooseGoal = 0.05f;

    explicit Steering(Engine& engine) : engine_(engine) {}
    // Logs and returns what is wrong when the action cannot begin (no such goal, no player).
    std::optional<std::string> begin(const ScriptAction& action);
    // Called before each frame while a walk or a turn is under way.
    void beforeFrame();
    bool busy() const { return walk_.has_value() || turn_.has_value(); }

  private:
    struct Goal {
        std::string objectName;  // empty: a fixed point
        Vec3 point;
    };
    struct Walk {
        Goal goal;
        std::vector<Vec3> path;
        float secondsSinceCheck = 0;
        Vec3 checkPosition;
    };
    struct Turn {
        Goal goal;
        float seconds = 0;
        bool level = false;  // a walk's: the pitch goes back to level, the walk turns the yaw
    };

    GameObject* player() const;
    std::optional<Vec3> goalPosition(const Goal& goal) const;
    std::string describe(const Goal& goal) const;
    void stepWalk();
    // Whether the player, heading along `direction`, would touch the walk's goal within the next frame
    // and the goal is a body the player pushes.
    bool aboutToTouchLooseGoal(GameObject& player, const Goal& goal, Vec3 direction) const;
    void stepTurn();
    void endWalk();
    // The coming frame's length: the runner's frames are all alike, so the last one's.
    float frameSeconds() const;
    // Feeds look deltas that turn the view toward `target` by at most kMaxTurnPerSecond; returns the
    // larger of the remaining yaw and pitch errors in degrees.
    float turnToward(Vec3 target, bool pitchToo);
    // Feeds a vertical look delta that pitches the view toward `pitch` (degrees, positive down) by at
    // most kMaxTurnPerSecond; returns the remaining error in degrees.
    float pitchToward(float pitch);

    Engine& engine_;
    std::optional<Walk> walk_;
    std::optional<Turn> turn_;
};

}  // namespace hp
