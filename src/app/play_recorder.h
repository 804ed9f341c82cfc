// `hallpass --record FILE`: the player's own play written down as a runner script (docs/runner.md) that
// plays back to the same outcome. Frame by frame it reads what the input layer latched (every button and
// key held, the movement axes, the look deltas, the fingers on the screen) and the clicks of the pointer
// on buttons (and the runner's), and writes them as "press", "hold", "look", "touch" and "click" actions
// timed by "at" (each time half a frame before the frame it belongs to, so the replay applies it before
// that very frame). Played with the same --scene, --dt and --seed, the replay feeds every frame the same
// input.
//
// What the game itself makes of the input is left out, as the replay makes it again: the look a finger
// on the look area feeds, the virtual button ("Fire1") an on-screen button holds under a finger, and the
// click a finger's lift makes; the fingers are recorded, and they do all of that again.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace hp {

class GameHost;

class PlayRecorder {
  public:
    // Starts listening to `game`'s clicks; `startScene` and `dt` go into the script's comment.
    PlayRecorder(GameHost& game, std::string startScene, double dt, std::uint64_t seed);
    ~PlayRecorder();
    PlayRecorder(const PlayRecorder&) = delete;
    PlayRecorder& operator=(const PlayRecorder&) = delete;

    // Around every frame: right before it runs (after the devices, the script and the steering fed it,
    // with the time it starts at), and after it ran.
    void beforeFrame(double frameStart);
    void afterFrame();
    // App focus lost and back (the window), written as "pause" and "resume".
    void paused(bool on);

    // The script so far: {"comment": ..., "actions": [...]}.
    nlohmann::json script() const;
    // Writes the script; false with `problem` saying why.
    bool write(const std::string& path, std::string& problem) const;

  private:
    struct Frame {
        double start = 0;
        std::set<std::string> buttons;
        float horizontal = 0, vertical = 0;
        float lookX = 0, lookY = 0;
        std::vector<std::string> clicks;
        std::vector<bool> pauses;  // true pause, false resume
        struct Finger {
            int finger;
            Vec2 position;
            const char* phase;  // "down", "move", "up"
        };
        std::vector<Finger> touches;
    };
    // The fingers the frame latched, numbered from 0 as they touch down.
    void recordTouches(Frame& f);
    // When the actions of frame `i` are due: half way from the frame before (0 for the first).
    double dueOf(std::size_t i) const;

    GameHost& game_;
    std::string startScene_;
    double dt_;
    std::uint64_t seed_;
    std::vector<Frame> frames_;
    std::vector<std::string> pendingClicks_;
    std::vector<bool> pendingPauses_;
    bool inFrame_ = false;
    std::map<int, int> fingers_;  // the input layer's finger id -> the script's finger number
    // What the frame just run fed for the next one itself: look deltas, and virtual buttons held by
    // on-screen buttons under fingers.
    Vec2 lookFedInFrame_;
    std::set<std::string> heldByFingers_;
};

}  // namespace hp
