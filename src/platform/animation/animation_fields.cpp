/*
 * Turns the animation fields of scene files into runtime values, and those values into short Json
 * for reports. Decoding records faults in the DecodeContext, at the place in the field where they
 * belong. Encoding gives a summary, such as clip names or a controller's name, not the full data.
 */
#include "platform/animation/animation_fields.h"

#include "platform/animation/clip_json.h"
#include "platform/animation/controller_json.h"
#include "platform/animation/controller_library.h"
#include "platform/animation/json_read.h"

namespace hp {

void reportJsonFaults(DecodeContext& ctx, const JsonFaults& faults) {
    for (const JsonFault& f : faults) {
        PointerScope at(ctx, f.pointer);
        ctx.fail(f.message);
    }
}

void addShownField(ClassInfo& info, std::string name, std::function<Json(const Component&)> read) {
    FieldInfo f;
    f.typeName = "shown";
    // The name is captured by value because the field outlives this call. The capture must also
    // come before the move into f.name below, or the message would lose the name.
    f.assign = [name](Component&, const Json&, DecodeContext& ctx) {
        ctx.fail("'" + name + "' shows the running state and cannot be set");
    };
    f.read = std::move(read);
    // Running state belongs to one component, so a clone takes nothing over.
    f.copy = [](const Component&, Component&, const CloneMap&) {};
    f.name = std::move(name);
    info.fields.push_back(std::move(f));
}

void Codec<AnimationUpdateMode>::decode(const Json& j, DecodeContext& ctx, AnimationUpdateMode& out) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (json_read::equalsIgnoreCase(s, "Normal")) {
            out = AnimationUpdateMode::Normal;
        } else if (json_read::equalsIgnoreCase(s, "UnscaledTime")) {
            out = AnimationUpdateMode::UnscaledTime;
        } else {
            ctx.fail("unknown update mode '" + s + "' (expected \"Normal\" or \"UnscaledTime\")");
        }
    } else if (j.is_number_integer() && (j.get<int>() == 0 || j.get<int>() == 1)) {
        // The test above keeps the cast within the two enumerators; a fraction or a float such as
        // 1.0 ends in the fault below.
        out = static_cast<AnimationUpdateMode>(j.get<int>());
    } else {
        ctx.fail("expected \"Normal\" or \"UnscaledTime\"");
    }
}

Json Codec<AnimationUpdateMode>::encode(AnimationUpdateMode m) {
    return m == AnimationUpdateMode::UnscaledTime ? "UnscaledTime" : "Normal";
}

void Codec<std::vector<AnimationClip>>::decode(const Json& j, DecodeContext& ctx,
                                               std::vector<AnimationClip>& out) {
    JsonFaults faults;
    std::vector<AnimationClip> clips;
    // Parses into a local list, so a faulty field leaves the output as it was.
    if (parseAnimationClips(j, clips, faults)) {
        out = std::move(clips);
    } else {
        reportJsonFaults(ctx, faults);
    }
}

Json Codec<std::vector<AnimationClip>>::encode(const std::vector<AnimationClip>& clips) {
    Json names = Json::array();
    for (const AnimationClip& c : clips) names.push_back(c.name);
    return names;
}

void Codec<AnimatorControllerSource>::decode(const Json& j, DecodeContext& ctx,
                                             AnimatorControllerSource& out) {
    if (j.is_null()) {
        out = {};
        return;
    }
    if (j.is_string()) {
        std::string name = j.get<std::string>();
        // Checked before the name becomes part of a file path.
        if (!isValidControllerName(name)) return ctx.fail("'" + name + "' is not a controller name");
        out.name = name;
        // Cleared first because Animator::runtime() prefers the pointer to the name: an older
        // controller left here would win over the new name when reading is put off.
        out.controller = nullptr;
        std::string assets = ctx.assetsDir();
        if (assets.empty()) return;  // read later, through the animation system, by name
        std::vector<std::string> faults;
        out.controller = loadAnimatorControllerFile(animatorControllerPath(assets, name), faults);
        for (const std::string& f : faults) ctx.fail("controller '" + name + "': " + f);
        return;
    }
    if (j.is_object()) {
        auto controller = std::make_shared<AnimatorController>();
        JsonFaults faults;
        if (!parseAnimatorController(j, *controller, faults)) return reportJsonFaults(ctx, faults);
        // encode() looks at the name first, so it must be empty for an inline controller to be
        // reported as "inline".
        out.name.clear();
        out.controller = std::move(controller);
        return;
    }
    ctx.fail("expected a controller name (a file in assets/animators) or a controller object");
}

Json Codec<AnimatorControllerSource>::encode(const AnimatorControllerSource& s) {
    if (!s.name.empty()) return s.name;
    if (s.controller) return "inline";
    return nullptr;
}

}  // namespace hp
