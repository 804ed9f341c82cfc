// The constant argument of an operation called by name (event lists, messages, the runner's `call`).
#pragma once

#include <string>
#include <variant>

namespace hp {

class GameObject;

enum class ArgKind { None, Bool, Int, Float, String, Object };

using Arg = std::variant<std::monostate, bool, int, float, std::string, GameObject*>;

inline ArgKind argKind(const Arg& a) {
    return static_cast<ArgKind>(a.index());
}
const char* argKindName(ArgKind k);

}  // namespace hp
