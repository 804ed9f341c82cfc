// Timed input actions of a runner script: a JSON list of {"at": seconds, <action>: ...}.
//   {"at": 1, "click": "MyUI/IntroPanel/PlayButton"}         pointer down, up and click on a button
//   {"at": 2, "press": "Fire1"}                               a virtual button or key: down, then up
//   {"at": 2, "hold": "Vertical", "value": 1, "for": 1.5}     an axis value (or a button) held a while
//   {"at": 3, "look": [dx, dy]}                               a look delta ("Mouse X", "Mouse Y")
//   {"at": 4, "call": "GameManager.AnotherObjectiveDone"}    a registered operation on the first
//   {"at": 4, "call": "Player", "op": "Damage", "arg": 10}    component of a type, or on an object
//   {"at": 5, "teleport": "Player", "position": [x, y, z], "yaw": 90}
//   {"at": 6, "walkto": [x, y, z]} or {"walkto": "ObjectName"}    steer the player along the navmesh
//   {"at": 7, "lookat": [x, y, z]} or {"lookat": "ObjectName"}    turn the view toward a point
//   {"at": 8, "pause": true}, {"at": 9, "resume": true}       app focus lost and back
//   {"at": 10, "touch": [x, y], "finger": 0, "phase": "down"}  a finger on the screen (1024 x 576 units,
//                                                            origin bottom left): "down", "move", "up";
//   {"at": 10, "touch": "MyUI/Controls/MovementPad", "offset": [0, 70]}   or at a UI element's middle
//   {"play": "Level1-win.json"}                              the actions of a route in this script's folder,
//                                                            in this place, each with its own time
// Instead of "at", an action may say {"scene": "Level2", "after": 6, ...}: once the actions before it
// have been applied and Level2 is running, 6 s after its latest load began (the start of its first
// frame), so one script can cross scene loads, the same scene more than once.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/math.h"
#include "platform/input/input.h"

namespace hp {

struct ScriptAction {
    enum class Kind { Click, Press, Hold, Look, Call, Teleport, WalkTo, LookAt, Pause, Resume, Touch } kind;
    double at = 0;       // seconds since start, when `scene` is empty
    std::string scene;   // else: timed from the latest load of this scene ...
    double after = 0;    // ... by this many seconds
    std::string target;  // button path, input name, call target, object name
    std::string op;
    nlohmann::json arg;  // null when absent
    float value = 1;
    double duration = 0;
    Vec3 position;
    bool hasPoint = false;  // walkto/lookat/teleport given as a point
    std::optional<float> yaw;
    Vec2 look;
    // touch: where on the screen (the UI's reference units, origin bottom left; or `target`'s middle,
    // when it names a UI element, moved by `offset`), which finger, and whether it touches down there,
    // moves there or lifts there.
    Vec2 screen;
    Vec2 offset;
    int finger = 0;
    Touch::Phase touchPhase = Touch::Phase::Moved;
};

// Fingers a script may use: "finger" 0 to kMaxScriptFinger.
inline constexpr int kMaxScriptFinger = 9;

// The actions sorted by "at" (scene-timed ones first, in their given order), or a message
// "file: /3/for: what is wrong" naming the file, the action (and its key) and the fault. A "play" reads
// the route beside `file` (a fault in it names that route's file).
std::variant<std::vector<ScriptAction>, std::string> parseRunnerScript(const std::string& text,
                                                                       const std::string& file = "script");

}  // namespace hp
