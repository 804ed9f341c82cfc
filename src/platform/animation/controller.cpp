/*
 * Looks up states, parameters and clips of a controller by name with linear searches that return
 * the first match or -1, and gives the printable name of a parameter type and the length behind a
 * state's normalized times.
 */
#include "platform/animation/controller.h"

namespace hp {

std::string_view parameterTypeName(ParameterType t) {
    switch (t) {
        case ParameterType::Bool:
            return "bool";
        case ParameterType::Int:
            return "int";
        case ParameterType::Float:
            return "float";
        case ParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

int AnimatorLayer::findState(std::string_view stateName) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == stateName) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::findParameter(std::string_view parameterName) const {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == parameterName) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::findClip(std::string_view clipName) const {
    for (std::size_t i = 0; i < clips.size(); ++i) {
        if (clips[i].name == clipName) return static_cast<int>(i);
    }
    return -1;
}

// Neither the state's speed nor the clip's own enters here, so a state with a clip of 2 seconds
// gives 2 at any speed.
float AnimatorController::stateLength(const AnimatorState& s) const {
    if (s.clip >= 0) return clips[static_cast<std::size_t>(s.clip)].length;
    return s.length;
}

}  // namespace hp
