// Plain input events the window produces for the input module; no SDL types.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/math.h"

namespace hp {

struct InputEvent {
    enum class Type {
        KeyDown,  // name: key name as SDL spells it ("W", "Space", "Escape", "Left Shift", "F11")
        KeyUp,
        MouseMove,        // position (window pixels, top left origin), delta
        MouseButtonDown,  // button: 1 left, 2 middle, 3 right
        MouseButtonUp,
        MouseWheel,  // delta.y: positive away from the user
        TouchDown,   // finger, position in window pixels
        TouchMove,   // finger, position, delta
        TouchUp,
        ControllerAdded,  // controller, name: the controller's name
        ControllerRemoved,
        ControllerButtonDown,  // controller, name: "a", "b", "x", "y", "back", "start", "leftshoulder",
                               // "dpup", ...
        ControllerButtonUp,
        ControllerAxis,  // controller, name: "leftx", "lefty", "rightx", "righty", "lefttrigger", ...; value
                         // -1..1
        FocusGained,
        FocusLost,
        Resized,  // position: new window size in pixels
        Quit,
    };
    Type type = Type::Quit;
    std::string name;
    bool repeat = false;  // key held down, repeated by the system
    Vec2 position;
    Vec2 delta;
    int button = 0;
    std::int64_t finger = 0;
    int controller = 0;
    float value = 0;
};

}  // namespace hp
