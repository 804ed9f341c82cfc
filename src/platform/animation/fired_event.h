// An animation event passed during an update, to be sent to the animated object by name.
#pragma once

#include <string>

#include "platform/animation/clip.h"

namespace hp {

struct FiredEvent {
    std::string op;
    EventArgument argument;
    std::string clip;  // the clip it belongs to, for the log
    float time = 0;    // the event's own time in its clip
};

}  // namespace hp
