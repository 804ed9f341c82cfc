/*
 * Turns clip JSON into AnimationClip values. parseAnimationClips walks an array and hands each
 * entry to parseAnimationClip, which reads the plain fields, then the tracks with their keys, then
 * the events, and only then the length, since that is derived from the latest key and event times
 * or checked against them. Problems go into the caller's fault list with a pointer to their place,
 * and reading goes on where it can, so one pass can report several. Success is judged by comparing
 * the fault count with its value on entry, and the caller's output is written only when nothing
 * was added.
 */
#include "platform/animation/clip_json.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/animation/json_read.h"

namespace hp {

namespace {

using json_read::equalsIgnoreCase;
using json_read::Json;
using json_read::Reader;

// Matches without regard to case, so "PINGPONG" also reads as PingPong. An unknown name leaves
// `out` as it was, and the fault makes the whole clip fail.
bool readWrap(Reader& r, const Json& v, const JsonPointer& pointer, WrapMode& out) {
    std::string s;
    if (!r.string(v, pointer, s)) return false;
    struct Name {
        const char* name;
        WrapMode mode;
    };
    static constexpr Name names[] = {{"once", WrapMode::Once},
                                     {"loop", WrapMode::Loop},
                                     {"pingPong", WrapMode::PingPong},
                                     {"clampForever", WrapMode::ClampForever}};
    for (const Name& n : names) {
        if (equalsIgnoreCase(s, n.name)) {
            out = n.mode;
            return true;
        }
    }
    r.fault(pointer, "unknown wrap mode '" + s + "' (expected once, loop, pingPong or clampForever)");
    return false;
}

// Must succeed before any key is read, because the property decides how a key's value is parsed
// and which key vector takes it.
bool readProperty(Reader& r, const Json& v, const JsonPointer& pointer, TrackProperty& out) {
    std::string s;
    if (!r.string(v, pointer, s)) return false;
    struct Name {
        const char* name;
        TrackProperty property;
    };
    static constexpr Name names[] = {{"position", TrackProperty::Position},
                                     {"rotation", TrackProperty::Rotation},
                                     {"eulerAngles", TrackProperty::EulerAngles},
                                     {"scale", TrackProperty::Scale},
                                     {"active", TrackProperty::Active}};
    for (const Name& n : names) {
        if (equalsIgnoreCase(s, n.name)) {
            out = n.property;
            return true;
        }
    }
    r.fault(pointer,
            "unknown property '" + s + "' (expected position, rotation, eulerAngles, scale or active)");
    return false;
}

bool readInterpolation(Reader& r, const Json& v, const JsonPointer& pointer, Interpolation& out) {
    std::string s;
    if (!r.string(v, pointer, s)) return false;
    if (equalsIgnoreCase(s, "linear")) {
        out = Interpolation::Linear;
    } else if (equalsIgnoreCase(s, "step")) {
        out = Interpolation::Step;
    } else if (equalsIgnoreCase(s, "smooth")) {
        out = Interpolation::Smooth;
    } else {
        r.fault(pointer, "unknown interpolation '" + s + "' (expected linear, step or smooth)");
        return false;
    }
    return true;
}

// One key: [time, value].
bool readKey(Reader& r, const Json& v, const JsonPointer& pointer, AnimationTrack& track, float& time) {
    if (!v.is_array() || v.size() != 2) {
        r.fault(pointer, "expected a key [time, value], found " + json_read::typeName(v));
        return false;
    }
    if (!r.number(v[0], jsonPointerChild(pointer, 0), time)) return false;
    if (time < 0) {
        r.fault(jsonPointerChild(pointer, 0), "key time must not be negative");
        return false;
    }
    JsonPointer valuePointer = jsonPointerChild(pointer, 1);
    // The property picks the one vector that is filled: position, Euler angle and scale keys share
    // vecKeys, rotations go to quatKeys and flags to boolKeys. A key is pushed only once both its
    // time and its value are read, so a bad key leaves the vectors unchanged.
    switch (track.property) {
        case TrackProperty::Position:
        case TrackProperty::EulerAngles:
        case TrackProperty::Scale: {
            Vec3 value;
            if (!r.vec3(v[1], valuePointer, value)) return false;
            track.vecKeys.push_back({time, value});
            return true;
        }
        case TrackProperty::Rotation: {
            Quat value;
            if (!r.rotation(v[1], valuePointer, value)) return false;
            track.quatKeys.push_back({time, value});
            return true;
        }
        case TrackProperty::Active: {
            bool value = true;
            if (!r.boolean(v[1], valuePointer, value)) return false;
            track.boolKeys.push_back({time, value});
            return true;
        }
    }
    return false;
}

bool readTrack(Reader& r, const Json& v, const JsonPointer& pointer, AnimationTrack& track) {
    std::size_t before = r.faultCount();
    r.object(v, pointer, {"path", "property", "interpolation", "keys"});  // unknown fields are reported
    // find on a non-object gives end(), so without this stop such a value would also be reported
    // as missing its fields.
    if (!v.is_object()) return false;
    auto path = v.find("path");
    if (path != v.end()) r.string(*path, jsonPointerChild(pointer, "path"), track.path);
    auto property = v.find("property");
    if (property == v.end()) {
        r.fault(pointer, "missing field 'property'");
        return false;
    }
    if (!readProperty(r, *property, jsonPointerChild(pointer, "property"), track.property)) return false;
    auto interp = v.find("interpolation");
    if (interp != v.end()) {
        readInterpolation(r, *interp, jsonPointerChild(pointer, "interpolation"), track.interpolation);
        if (track.property == TrackProperty::Active && track.interpolation != Interpolation::Step) {
            r.fault(jsonPointerChild(pointer, "interpolation"), "active flags only step");
        }
    }
    auto keys = v.find("keys");
    JsonPointer keysPointer = jsonPointerChild(pointer, "keys");
    if (keys == v.end()) {
        r.fault(pointer, "missing field 'keys'");
        return false;
    }
    if (!r.array(*keys, keysPointer)) return false;
    if (keys->empty()) r.fault(keysPointer, "a track needs at least one key");
    // Key times are never negative, so -1 lets any first key through.
    float previous = -1;
    for (std::size_t i = 0; i < keys->size(); ++i) {
        float time = 0;
        JsonPointer keyPointer = jsonPointerChild(keysPointer, i);
        // A bad key is skipped rather than ending the loop, so the later keys are still checked;
        // the fault it left makes the track fail at the end.
        if (!readKey(r, (*keys)[i], keyPointer, track, time)) continue;
        if (time < previous) {
            r.fault(jsonPointerChild(keyPointer, 0), "key times must not go down (" +
                                                         json_read::formatNumber(time) + " after " +
                                                         json_read::formatNumber(previous) + ")");
        }
        // Keeping the maximum compares each key with the latest time so far, not just with the one
        // before it. With times 0, 1, 0.5, 0.8 both 0.5 and 0.8 are reported against 1. Equal
        // times pass.
        previous = std::max(previous, time);
    }
    return r.faultCount() == before;
}

// The integer test comes before the general number test, which is true for integers as well: 2
// becomes an int and 2.5 a float. Null, arrays and objects are faults. An event without `arg`
// never gets here and keeps monostate.
bool readArgument(Reader& r, const Json& v, const JsonPointer& pointer, EventArgument& out) {
    if (v.is_boolean()) {
        out = v.get<bool>();
    } else if (v.is_number_integer()) {
        out = v.get<int>();
    } else if (v.is_number()) {
        out = v.get<float>();
    } else if (v.is_string()) {
        out = v.get<std::string>();
    } else {
        r.fault(pointer,
                "an event argument is a boolean, a number or a string, found " + json_read::typeName(v));
        return false;
    }
    return true;
}

// A missing time does not stop the read, so an event lacking both time and op gets both reported.
// The range checks sit behind && and so judge only a value that was read.
bool readEvent(Reader& r, const Json& v, const JsonPointer& pointer, AnimationEvent& event) {
    std::size_t before = r.faultCount();
    r.object(v, pointer, {"time", "op", "arg"});
    if (!v.is_object()) return false;
    auto time = v.find("time");
    if (time == v.end()) {
        r.fault(pointer, "missing field 'time'");
    } else if (r.number(*time, jsonPointerChild(pointer, "time"), event.time) && event.time < 0) {
        r.fault(jsonPointerChild(pointer, "time"), "event time must not be negative");
    }
    if (r.reqString(v, pointer, "op", event.op) && event.op.empty()) {
        r.fault(jsonPointerChild(pointer, "op"), "an event needs an operation name");
    }
    auto arg = v.find("arg");
    if (arg != v.end()) readArgument(r, *arg, jsonPointerChild(pointer, "arg"), event.argument);
    return r.faultCount() == before;
}

}  // namespace

bool parseAnimationClip(const nlohmann::json& json, AnimationClip& out, JsonFaults& faults,
                        const JsonPointer& pointer) {
    Reader r(faults);
    std::size_t before = r.faultCount();
    r.object(json, pointer, {"name", "length", "wrap", "speed", "tracks", "events"});
    if (!json.is_object()) return false;

    AnimationClip clip;
    if (r.reqString(json, pointer, "name", clip.name) && clip.name.empty()) {
        r.fault(jsonPointerChild(pointer, "name"), "a clip needs a name");
    }
    auto wrap = json.find("wrap");
    if (wrap != json.end()) readWrap(r, *wrap, jsonPointerChild(pointer, "wrap"), clip.wrap);
    if (r.optNumber(json, pointer, "speed", clip.speed) && clip.speed < 0) {
        r.fault(jsonPointerChild(pointer, "speed"), "speed must not be negative");
    }

    float lastTime = 0;
    auto tracks = json.find("tracks");
    if (tracks != json.end()) {
        JsonPointer tracksPointer = jsonPointerChild(pointer, "tracks");
        if (r.array(*tracks, tracksPointer)) {
            for (std::size_t i = 0; i < tracks->size(); ++i) {
                AnimationTrack track;
                if (readTrack(r, (*tracks)[i], jsonPointerChild(tracksPointer, i), track)) {
                    lastTime = std::max(lastTime, track.lastKeyTime());
                    clip.tracks.push_back(std::move(track));
                }
            }
        }
    }
    // Place of each kept event in the document. A rejected event is left out of clip.events, so an
    // index there can differ from the index in the JSON; this vector runs parallel to clip.events
    // until the sort.
    std::vector<JsonPointer> eventPointers;
    auto events = json.find("events");
    if (events != json.end()) {
        JsonPointer eventsPointer = jsonPointerChild(pointer, "events");
        if (r.array(*events, eventsPointer)) {
            for (std::size_t i = 0; i < events->size(); ++i) {
                AnimationEvent event;
                JsonPointer eventPointer = jsonPointerChild(eventsPointer, i);
                if (readEvent(r, (*events)[i], eventPointer, event)) {
                    lastTime = std::max(lastTime, event.time);
                    clip.events.push_back(std::move(event));
                    eventPointers.push_back(eventPointer);
                }
            }
        }
    }

    auto length = json.find("length");
    if (length == json.end()) {
        // Without a length the clip ends at its last key or event: keys up to 1 and an event at
        // 1.5 give 1.5. A clip with neither gets 0.
        clip.length = lastTime;
    } else if (r.number(*length, jsonPointerChild(pointer, "length"), clip.length)) {
        if (clip.length < 0) {
            r.fault(jsonPointerChild(pointer, "length"), "length must not be negative");
        } else {
            for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
                if (clip.tracks[i].lastKeyTime() > clip.length) {
                    r.fault(jsonPointerChild(jsonPointerChild(pointer, "tracks"), i),
                            "a key lies past the clip's length " + json_read::formatNumber(clip.length));
                }
            }
            for (std::size_t i = 0; i < clip.events.size(); ++i) {
                if (clip.events[i].time > clip.length) {
                    r.fault(jsonPointerChild(eventPointers[i], "time"),
                            "event time lies past the clip's length " + json_read::formatNumber(clip.length));
                }
            }
        }
    }
    // The clip keeps its events in time order, but the JSON may list them in any order. The sort
    // is stable, so events with equal times stay as listed: A at 0.5, B at 0.2 and C at 0.5 become
    // B, A, C. It has to follow the length check, which still matches events with eventPointers by
    // index.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });

    if (r.faultCount() != before) return false;
    out = std::move(clip);
    return true;
}

// One bad clip makes the whole array fail, though the others are still read for their faults. An
// empty array succeeds and gives an empty list.
bool parseAnimationClips(const nlohmann::json& json, std::vector<AnimationClip>& out, JsonFaults& faults,
                         const JsonPointer& pointer) {
    Reader r(faults);
    std::size_t before = r.faultCount();
    if (!r.array(json, pointer)) return false;
    std::vector<AnimationClip> clips;
    std::set<std::string> names;
    for (std::size_t i = 0; i < json.size(); ++i) {
        AnimationClip clip;
        JsonPointer clipPointer = jsonPointerChild(pointer, i);
        if (!parseAnimationClip(json[i], clip, faults, clipPointer)) continue;
        // Clips are looked up by name, so a second one with the same name could not be reached.
        // Only clips that were read without a fault enter the set.
        if (!names.insert(clip.name).second) {
            r.fault(jsonPointerChild(clipPointer, "name"), "duplicate clip name '" + clip.name + "'");
            continue;
        }
        clips.push_back(std::move(clip));
    }
    if (r.faultCount() != before) return false;
    out = std::move(clips);
    return true;
}

}  // namespace hp
