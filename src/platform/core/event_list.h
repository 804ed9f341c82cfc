// A designer-wired list of calls: target object, operation name, optional constant argument.
// Invoking it runs the calls in order, within the caller's step; an empty list does nothing.
#pragma once

#include <string>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/reflect_value.h"

namespace hp {

class GameObject;

struct EventCall {
    Ref<GameObject> target;
    std::string component;  // optional: the component type that receives the call
    std::string op;
    Arg arg;
};

class EventList {
  public:
    std::vector<EventCall> calls;

    void invoke() const;
    bool empty() const { return calls.empty(); }
    size_t size() const { return calls.size(); }
    void add(GameObject& target, std::string op, Arg arg = {}, std::string component = {});
};

// Calls `op` on `target`: on the named component type if given, otherwise on the first component that
// has it, or the object's own operations ("SetActive"). Returns false when nothing took the call.
bool callOperation(GameObject& target, std::string_view component, std::string_view op, const Arg& arg);

}  // namespace hp
