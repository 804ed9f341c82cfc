// Field types of the animation components as scene files set them:
//   "clips":      [ clip, ... ]                       (see clip_json.h)
//   "controller": "Door"                              (assets/animators/Door.json)
//              or { ...a controller object... }       (see controller_json.h)
//   "updateMode": "Normal" | "UnscaledTime"           (or 0 | 1)
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/clip.h"
#include "platform/animation/controller.h"
#include "platform/animation/json_fault.h"
#include "platform/core/reflect.h"

namespace hp {

// Which frame time drives an animation: the scaled game time, or unscaled time for panels that must
// move while the game is paused.
enum class AnimationUpdateMode { Normal = 0, UnscaledTime = 1 };

// An animator's controller: a shared one named by its file, or one written inline in the scene.
struct AnimatorControllerSource {
    std::string name;  // file name under assets/animators/ without ".json"; "" for inline or none
    std::shared_ptr<const AnimatorController> controller;  // read at scene load (or later, by name)
};

// Adds a field that reports show but scenes may not set (a scene that sets it gets a fault).
void addShownField(ClassInfo& info, std::string name, std::function<Json(const Component&)> read);

// Reports parser faults through a scene decoding context, each at its own place below the field.
void reportJsonFaults(DecodeContext& ctx, const JsonFaults& faults);

template <>
struct Codec<AnimationUpdateMode> : PlainRemap<AnimationUpdateMode> {
    static std::string name() { return "updateMode"; }
    static void decode(const Json& j, DecodeContext& ctx, AnimationUpdateMode& out);
    static Json encode(AnimationUpdateMode m);
};

template <>
struct Codec<std::vector<AnimationClip>> : PlainRemap<std::vector<AnimationClip>> {
    static std::string name() { return "list<clip>"; }
    static void decode(const Json& j, DecodeContext& ctx, std::vector<AnimationClip>& out);
    static Json encode(const std::vector<AnimationClip>& clips);  // the clip names
};

template <>
struct Codec<AnimatorControllerSource> : PlainRemap<AnimatorControllerSource> {
    static std::string name() { return "controller"; }
    static void decode(const Json& j, DecodeContext& ctx, AnimatorControllerSource& out);
    static Json encode(const AnimatorControllerSource& s);  // the name, "inline" or null
};

}  // namespace hp
