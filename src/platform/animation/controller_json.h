// Reading animator controllers from JSON (a shared file under assets/animators/, or a document the
// caller holds). The shape, in short (docs/animation.md has every field):
//
//   {"parameters": [{"name": "isChasing", "type": "bool"}, {"name": "CamHit", "type": "trigger"}],
//    "clips": [ ...clips as in clip_json.h... ],
//    "layers": [{"name": "Base", "defaultState": "Idle",
//                "states": [{"name": "Idle", "pose": {"Head": {"rotation": [0, 0, 0]}}},
//                           {"name": "Chase", "pose": {"Body": {"rotation": [20, 0, 0]}},
//                            "transitions": [{"to": "Idle", "conditions": [{"param": "isChasing",
//                                                                          "equals": false}]}]}],
//                "anyState": [{"to": "Hit", "conditions": [{"param": "CamHit"}], "duration": 0.1}]}]}
//
// A controller with one layer may put "defaultState", "states" and "anyState" at the top instead.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "platform/animation/controller.h"
#include "platform/animation/json_fault.h"

namespace hp {

// Returns true (and fills `out`) only when there was no fault; faults point below `pointer`.
bool parseAnimatorController(const nlohmann::json& json, AnimatorController& out, JsonFaults& faults,
                             const JsonPointer& pointer = {});

}  // namespace hp
