// Plays a runner script into the game: each action is applied before the first frame whose start time
// (unscaled seconds since start) has reached the action's "at".
#pragma once

#include <string>
#include <vector>

#include "app/runner_script.h"

namespace hp {

class GameHost;

class ScriptPlayer {
  public:
    ScriptPlayer(GameHost& game, std::vector<ScriptAction> actions);
    // Feeds every action that is due at `now` and keeps held inputs going; call before each frame.
    void beforeFrame(double now);
    // Problems met while playing (a button that is not there); also logged.
    const std::vector<std::string>& problems() const { return problems_; }

  private:
    void apply(const ScriptAction& a);
    void problem(std::string what);
    GameHost& game_;
    std::vector<ScriptAction> actions_;
    size_t next_ = 0;
    struct Held {
        std::string name;
        bool button;
        double until;
    };
    std::vector<Held> held_;
    std::vector<std::string> problems_;
};

}  // namespace hp
