// Reading clips from scene, prefab and controller JSON.
//
//   {"name": "Open", "length": 1, "wrap": "once", "speed": 1,
//    "tracks": [{"path": "DoorPivot", "property": "rotation", "interpolation": "smooth",
//                "keys": [[0, [0, 0, 0]], [1, [0, 90, 0]]]}],
//    "events": [{"time": 0.5, "op": "Release", "arg": 2}]}
//
// See docs/animation.md for every field.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>
#include <vector>

#include "platform/animation/clip.h"
#include "platform/animation/json_fault.h"

namespace hp {

// Reads one clip. Faults carry pointers below `pointer` (the clip's own place in the document).
// Returns true (and fills `out`) only when there was no fault.
bool parseAnimationClip(const nlohmann::json& json, AnimationClip& out, JsonFaults& faults,
                        const JsonPointer& pointer = {});

// Reads an array of clips with distinct names.
bool parseAnimationClips(const nlohmann::json& json, std::vector<AnimationClip>& out, JsonFaults& faults,
                         const JsonPointer& pointer = {});

}  // namespace hp
