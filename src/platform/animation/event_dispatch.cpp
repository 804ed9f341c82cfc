/*
 * Delivers a fired animation event to its target object as a message, converting the argument on
 * the way and logging an operation that nothing handled.
 */
#include "platform/animation/event_dispatch.h"

#include "platform/core/engine.h"

namespace hp {

namespace {

Arg toArg(const EventArgument& a) {
    return std::visit(
        [](const auto& v) -> Arg {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
                return Arg{};
            } else {
                // The type held by the variant picks the Arg constructor.
                return Arg{v};
            }
        },
        a);
}

}  // namespace

void sendAnimationEvent(GameObject& target, const FiredEvent& event, std::string_view who,
                        std::set<std::string, std::less<>>& warned) {
    int handled = target.sendMessage(event.op, toArg(event.argument));
    // insert runs only for unhandled events, and its second is true just the first time a name
    // goes in.
    if (handled == 0 && warned.insert("event:" + event.op).second) {
        target.engine().log().warn(std::string(who) + ": event '" + event.op + "' of clip '" + event.clip +
                                   "' has no receiver");
    }
}

}  // namespace hp
