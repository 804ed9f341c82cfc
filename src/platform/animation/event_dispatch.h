// Sending an animation event to the animated object: its operation by name, with its argument.
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "platform/animation/fired_event.h"

namespace hp {

class GameObject;

// Calls the event's operation on every component of `target` that has it. An event nobody handles is
// logged once per operation name (`warned` remembers which).
void sendAnimationEvent(GameObject& target, const FiredEvent& event, std::string_view who,
                        std::set<std::string, std::less<>>& warned);

}  // namespace hp
