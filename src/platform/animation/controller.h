// Animator controllers: declared parameters and layers of states with transitions on parameter
// conditions. Each state shows a pose (local transform values and active flags of child paths) and/or
// plays a clip, so what a character or door is doing is visible. Read from JSON (controller_json.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/channels.h"
#include "platform/animation/clip.h"

namespace hp {

enum class ParameterType { Bool, Int, Float, Trigger };
std::string_view parameterTypeName(ParameterType t);

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Bool;
    bool defaultBool = false;  // Bool
    int defaultInt = 0;        // Int
    float defaultFloat = 0;    // Float
};

enum class ConditionMode { IsTrue, IsFalse, Greater, Less, Equals, NotEquals, TriggerSet };

struct TransitionCondition {
    int parameter = -1;  // index into AnimatorController::parameters
    ConditionMode mode = ConditionMode::IsTrue;
    float threshold = 0;  // Int and Float comparisons
};

struct AnimatorTransition {
    int destination = -1;  // state index in the same layer
    std::vector<TransitionCondition> conditions;
    float duration = 0.25f;            // blend time
    bool fixedDuration = true;         // seconds; otherwise a fraction of the source state's length
    std::optional<float> exitTime;     // normalized time of the source state from which it may fire
    float offset = 0;                  // normalized start time in the destination
    bool interruptible = false;        // other transitions may cut in while this one blends
    bool canTransitionToSelf = false;  // any-state transitions only
};

struct PoseValue {
    int channel = -1;
    ChannelValue value;
};

struct AnimatorState {
    std::string name;
    std::vector<PoseValue> pose;  // fixed values
    int clip = -1;                // index into AnimatorController::clips; its tracks override the pose
    float speed = 1;
    int speedParameter = -1;  // a Float or Int parameter multiplying the speed
    float length = 1;         // seconds, for normalized times of a state without a clip
    std::vector<AnimatorTransition> transitions;
};

struct AnimatorLayer {
    std::string name;
    float weight = 1;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyState;

    int findState(std::string_view stateName) const;  // -1 if absent
};

struct AnimatorController {
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimationClip> clips;
    std::vector<std::vector<int>> clipTrackChannels;  // per clip, the channel of each track
    ChannelSet channels;                              // everything any state drives
    std::vector<AnimatorLayer> layers;

    int findParameter(std::string_view parameterName) const;  // -1 if absent
    int findClip(std::string_view clipName) const;
    // Length in seconds used for normalized times: the clip's, else the state's own.
    float stateLength(const AnimatorState& s) const;
};

}  // namespace hp
