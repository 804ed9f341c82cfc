// Plays a runner script into the game: each action is applied before the first frame whose start time
// (unscaled seconds since start) has reached the action's time. That is its "at"; or, for a scene-timed
// action, once every action before it in the script has been applied, no load is waiting (one they asked
// for, as a RESTART does, is waited for) and its scene is the one running, the start of the first frame of
// that scene's latest load plus its "after".
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/runner_script.h"

namespace hp {

class GameHost;

class ScriptPlayer {
  public:
    ScriptPlayer(GameHost& game, std::vector<ScriptAction> actions);
    ~ScriptPlayer();
    ScriptPlayer(const ScriptPlayer&) = delete;
    ScriptPlayer& operator=(const ScriptPlayer&) = delete;
    // Feeds every action that is due at `now` and keeps held inputs going; call before each frame.
    void beforeFrame(double now);
    // Problems met while playing, each naming its action by time ("at 8 s: no button ... to click", a
    // button that is not there, a walk to an object that is not); also logged.
    const std::vector<std::string>& problems() const { return problems_; }
    // Those of them that are faults of the script: it names what the running scene does not have (no such
    // button, object, component or operation). A button that is there but cannot be clicked now is not
    // one: a player may tap where nothing is shown, and the tap does nothing.
    const std::vector<std::string>& faults() const { return faults_; }
    // Actions not yet applied (a scene-timed action waits for its scene).
    size_t pending() const;
    // How many actions were not applied and when the first of them is due ("2 actions were not reached;
    // the first is due at 50 s"), or nothing when all were.
    std::optional<std::string> notReached() const;

  private:
    void apply(const ScriptAction& a, double due);
    // Notes that action `a` could not be applied (and logs it, unless that was done).
    void problem(const ScriptAction& a, const std::string& what, bool logged = false, bool fault = true);
    // When an action is due, or nothing while its scene has not loaded.
    std::optional<double> dueAt(size_t index) const;
    GameHost& game_;
    std::vector<ScriptAction> actions_;  // in script order
    std::vector<bool> applied_;
    size_t firstPending_ = 0;                    // the first action not yet applied
    std::map<std::string, double> sceneStarts_;  // scene name -> start of the first frame of its latest load
    std::optional<std::string> justLoaded_;
    std::function<void()> previousOnSceneLoaded_;
    struct Held {
        std::string name;
        bool button;
        double until;
    };
    std::vector<Held> held_;
    std::vector<std::string> problems_;
    std::vector<std::string> faults_;
};

}  // namespace hp
