/*
 * Builds an AnimatorController from JSON in an order that lets each step look up what came before:
 * parameters, then clips, then layers, whose states and transitions refer to both by name. These
 * names become indices as they are read. Faults are gathered in the caller's list with pointers to
 * their place, and reading goes on where it can. Only when no fault was added are the clips'
 * tracks given channels and the result moved to the caller.
 */
#include "platform/animation/controller_json.h"

#include <nlohmann/json.hpp>
#include <set>

#include "platform/animation/clip_json.h"
#include "platform/animation/json_read.h"

namespace hp {

namespace {

using json_read::equalsIgnoreCase;
using json_read::Json;
using json_read::Reader;

// Holds the controller being filled, shared by all the steps, and the record of which clips are in
// use. The calls must come in this order: parameters, the clips put into `c_` by the caller, each
// layer, and finishChannels last. A condition that names a parameter not read yet would be
// reported as a fault.
class ControllerReader {
  public:
    ControllerReader(JsonFaults& faults, AnimatorController& c) : faults_(faults), r_(faults), c_(c) {}

    void parameters(const Json& v, const JsonPointer& pointer);
    void layer(const Json& v, const JsonPointer& pointer, AnimatorLayer& layer, bool topLevel);
    void finishChannels();
    Reader& reader() { return r_; }

  private:
    void parameter(const Json& v, const JsonPointer& pointer);
    void state(const Json& v, const JsonPointer& pointer, const AnimatorLayer& layer, AnimatorState& s);
    void pose(const Json& v, const JsonPointer& pointer, AnimatorState& s);
    bool transition(const Json& v, const JsonPointer& pointer, const AnimatorLayer& layer, bool anyState,
                    AnimatorTransition& t);
    bool condition(const Json& v, const JsonPointer& pointer, TransitionCondition& cond);
    void stateNames(const Json& states, const JsonPointer& pointer, AnimatorLayer& layer);

    JsonFaults& faults_;
    Reader r_;
    AnimatorController& c_;
    // Per clip, whether some state plays it. It may be shorter than c_.clips while states are
    // being read, because the listed clips are added without touching it.
    std::vector<bool> clipUsed_;
};

bool readParameterType(Reader& r, const Json& v, const JsonPointer& pointer, ParameterType& out) {
    std::string s;
    if (!r.string(v, pointer, s)) return false;
    if (equalsIgnoreCase(s, "bool")) {
        out = ParameterType::Bool;
    } else if (equalsIgnoreCase(s, "int") || equalsIgnoreCase(s, "integer")) {
        out = ParameterType::Int;
    } else if (equalsIgnoreCase(s, "float")) {
        out = ParameterType::Float;
    } else if (equalsIgnoreCase(s, "trigger")) {
        out = ParameterType::Trigger;
    } else {
        r.fault(pointer, "unknown parameter type '" + s + "' (expected bool, int, float or trigger)");
        return false;
    }
    return true;
}

void ControllerReader::parameters(const Json& v, const JsonPointer& pointer) {
    if (!r_.array(v, pointer)) return;
    for (std::size_t i = 0; i < v.size(); ++i) parameter(v[i], jsonPointerChild(pointer, i));
}

// Adds the parameter only if its name, type and default were good. One that is rejected is not in
// the list, so conditions that name it are reported as well.
void ControllerReader::parameter(const Json& v, const JsonPointer& pointer) {
    r_.object(v, pointer, {"name", "type", "default"});
    if (!v.is_object()) return;
    AnimatorParameter p;
    bool good = r_.reqString(v, pointer, "name", p.name);
    if (good && p.name.empty()) {
        r_.fault(jsonPointerChild(pointer, "name"), "a parameter needs a name");
        good = false;
    }
    auto type = v.find("type");
    if (type == v.end()) {
        r_.fault(pointer, "missing field 'type'");
        return;
    }
    if (!readParameterType(r_, *type, jsonPointerChild(pointer, "type"), p.type)) return;
    auto def = v.find("default");
    if (def != v.end()) {
        JsonPointer defPointer = jsonPointerChild(pointer, "default");
        switch (p.type) {
            case ParameterType::Bool:
                // The read stands before `good` in the &&, so a bad default is reported even when
                // the name was already bad.
                good = r_.boolean(*def, defPointer, p.defaultBool) && good;
                break;
            case ParameterType::Int:
                good = r_.integer(*def, defPointer, p.defaultInt) && good;
                break;
            case ParameterType::Float:
                good = r_.number(*def, defPointer, p.defaultFloat) && good;
                break;
            case ParameterType::Trigger:
                r_.fault(defPointer, "a trigger has no default (it starts unset)");
                good = false;
                break;
        }
    }
    if (!good) return;
    if (c_.findParameter(p.name) >= 0) {
        r_.fault(jsonPointerChild(pointer, "name"), "duplicate parameter name '" + p.name + "'");
        return;
    }
    c_.parameters.push_back(std::move(p));
}

void ControllerReader::stateNames(const Json& states, const JsonPointer& pointer, AnimatorLayer& layer) {
    // Names first, so transitions may lead to states listed after them.
    std::set<std::string> seen;
    for (std::size_t i = 0; i < states.size(); ++i) {
        AnimatorState s;
        const Json& st = states[i];
        JsonPointer statePointer = jsonPointerChild(pointer, i);
        if (st.is_object()) {
            auto name = st.find("name");
            if (name == st.end()) {
                r_.fault(statePointer, "missing field 'name'");
            } else if (r_.string(*name, jsonPointerChild(statePointer, "name"), s.name)) {
                if (s.name.empty()) {
                    r_.fault(jsonPointerChild(statePointer, "name"), "a state needs a name");
                } else if (!seen.insert(s.name).second) {
                    r_.fault(jsonPointerChild(statePointer, "name"), "duplicate state name '" + s.name + "'");
                }
            }
        }
        // Pushed even when the entry is broken, so that layer.states[i] always belongs to
        // states[i]; layer() relies on this when it fills them in. An entry that is not an object
        // is left for state() to deal with.
        layer.states.push_back(std::move(s));
    }
}

// With `topLevel` the layer is the controller object itself: its fields were checked by
// parseAnimatorController and its `name` is the controller's, so neither name nor weight is read
// here and the weight stays 1.
void ControllerReader::layer(const Json& v, const JsonPointer& pointer, AnimatorLayer& layer, bool topLevel) {
    if (!topLevel) {
        r_.object(v, pointer, {"name", "weight", "defaultState", "states", "anyState"});
        if (!v.is_object()) return;
        r_.optString(v, pointer, "name", layer.name);
        if (r_.optNumber(v, pointer, "weight", layer.weight) && (layer.weight < 0 || layer.weight > 1)) {
            r_.fault(jsonPointerChild(pointer, "weight"), "a layer's weight lies between 0 and 1");
        }
    }
    auto states = v.find("states");
    JsonPointer statesPointer = jsonPointerChild(pointer, "states");
    if (states == v.end()) {
        r_.fault(pointer, "missing field 'states'");
        return;
    }
    if (!r_.array(*states, statesPointer)) return;
    if (states->empty()) {
        r_.fault(statesPointer, "a layer needs at least one state");
        return;
    }
    // Creates all the states before any is filled in. The vector does not grow afterwards, so the
    // reference to layer.states[i] passed below stays valid while transitions search the same
    // layer.
    stateNames(*states, statesPointer, layer);
    for (std::size_t i = 0; i < states->size(); ++i) {
        state((*states)[i], jsonPointerChild(statesPointer, i), layer, layer.states[i]);
    }

    // Without a defaultState, or with an empty one, index 0 stays, so the first listed state is
    // the default.
    std::string def;
    if (r_.optString(v, pointer, "defaultState", def) && !def.empty()) {
        layer.defaultState = layer.findState(def);
        if (layer.defaultState < 0) {
            r_.fault(jsonPointerChild(pointer, "defaultState"), "no state named '" + def + "' in this layer");
            layer.defaultState = 0;
        }
    }

    auto any = v.find("anyState");
    if (any != v.end()) {
        JsonPointer anyPointer = jsonPointerChild(pointer, "anyState");
        if (r_.array(*any, anyPointer)) {
            for (std::size_t i = 0; i < any->size(); ++i) {
                AnimatorTransition t;
                if (transition((*any)[i], jsonPointerChild(anyPointer, i), layer, true, t)) {
                    layer.anyState.push_back(std::move(t));
                }
            }
        }
    }
}

void ControllerReader::state(const Json& v, const JsonPointer& pointer, const AnimatorLayer& layer,
                             AnimatorState& s) {
    r_.object(v, pointer, {"name", "pose", "clip", "speed", "speedParameter", "length", "transitions"});
    if (!v.is_object()) return;
    auto poseIt = v.find("pose");
    if (poseIt != v.end()) pose(*poseIt, jsonPointerChild(pointer, "pose"), s);

    auto clip = v.find("clip");
    if (clip != v.end()) {
        JsonPointer clipPointer = jsonPointerChild(pointer, "clip");
        // A name must be among the clips already in the controller: the listed ones and the inline
        // clips of states read earlier, also those in earlier layers.
        if (clip->is_string()) {
            std::string name = clip->get<std::string>();
            s.clip = c_.findClip(name);
            if (s.clip < 0) r_.fault(clipPointer, "no clip named '" + name + "' in this controller's clips");
        } else if (clip->is_object()) {
            // Copied because the JSON is const and a missing name has to be filled in: an unnamed
            // inline clip of the state "Open" is then called "Open".
            Json inlineClip = *clip;
            if (!inlineClip.contains("name")) inlineClip["name"] = s.name;
            AnimationClip parsed;
            if (parseAnimationClip(inlineClip, parsed, faults_, clipPointer)) {
                c_.clips.push_back(std::move(parsed));
                clipUsed_.push_back(false);
                s.clip = static_cast<int>(c_.clips.size()) - 1;
            }
        } else {
            r_.fault(clipPointer,
                     "expected a clip name or a clip object, found " + json_read::typeName(*clip));
        }
        if (s.clip >= 0) {
            // With three listed clips, none used yet, a first inline clip gets index 3 while the
            // push above left only one entry, so the vector must grow to 4 before slot 3 is set.
            // Entries added here start as unused.
            if (clipUsed_.size() < c_.clips.size()) clipUsed_.resize(c_.clips.size(), false);
            clipUsed_[static_cast<std::size_t>(s.clip)] = true;
        }
    }

    if (r_.optNumber(v, pointer, "speed", s.speed) && s.speed < 0) {
        r_.fault(jsonPointerChild(pointer, "speed"), "speed must not be negative");
    }
    if (r_.optNumber(v, pointer, "length", s.length) && s.length < 0) {
        r_.fault(jsonPointerChild(pointer, "length"), "length must not be negative");
    }
    std::string speedParameter;
    if (r_.optString(v, pointer, "speedParameter", speedParameter) && !speedParameter.empty()) {
        s.speedParameter = c_.findParameter(speedParameter);
        if (s.speedParameter < 0) {
            r_.fault(jsonPointerChild(pointer, "speedParameter"), "no parameter '" + speedParameter + "'");
        } else {
            // Only a number can multiply the speed, so a bool or a trigger is refused and the
            // index goes back to -1, meaning none.
            ParameterType t = c_.parameters[static_cast<std::size_t>(s.speedParameter)].type;
            if (t != ParameterType::Float && t != ParameterType::Int) {
                r_.fault(jsonPointerChild(pointer, "speedParameter"),
                         "a speed parameter is a float or an int, '" + speedParameter + "' is a " +
                             std::string(parameterTypeName(t)));
                s.speedParameter = -1;
            }
        }
    }

    auto transitions = v.find("transitions");
    if (transitions != v.end()) {
        JsonPointer tPointer = jsonPointerChild(pointer, "transitions");
        if (r_.array(*transitions, tPointer)) {
            for (std::size_t i = 0; i < transitions->size(); ++i) {
                AnimatorTransition t;
                if (transition((*transitions)[i], jsonPointerChild(tPointer, i), layer, false, t)) {
                    s.transitions.push_back(std::move(t));
                }
            }
        }
    }
}

// Each key is a path and each field below it one channel, so an entry "Door" with a position and
// an active flag gives two pose values. A bad entry or field is skipped and the rest is still
// read.
void ControllerReader::pose(const Json& v, const JsonPointer& pointer, AnimatorState& s) {
    if (!v.is_object()) {  // every key is a path
        r_.fault(pointer, "expected an object of paths, found " + json_read::typeName(v));
        return;
    }
    for (auto it = v.begin(); it != v.end(); ++it) {
        JsonPointer entryPointer = jsonPointerChild(pointer, it.key());
        const Json& entry = it.value();
        if (!entry.is_object()) {
            r_.fault(entryPointer, "expected an object of position, rotation, scale and active, found " +
                                       json_read::typeName(entry));
            continue;
        }
        if (entry.empty()) r_.fault(entryPointer, "an empty pose entry sets nothing");
        for (auto f = entry.begin(); f != entry.end(); ++f) {
            JsonPointer fieldPointer = jsonPointerChild(entryPointer, f.key());
            ChannelValue value;
            ChannelProperty property;
            bool good = false;
            if (f.key() == "position") {
                property = ChannelProperty::Position;
                good = r_.vec3(f.value(), fieldPointer, value.vec);
            } else if (f.key() == "scale") {
                property = ChannelProperty::Scale;
                good = r_.vec3(f.value(), fieldPointer, value.vec);
            } else if (f.key() == "rotation") {
                property = ChannelProperty::Rotation;
                good = r_.rotation(f.value(), fieldPointer, value.rotation);
            } else if (f.key() == "active") {
                property = ChannelProperty::Active;
                good = r_.boolean(f.value(), fieldPointer, value.active);
            } else {
                r_.fault(fieldPointer,
                         "unknown field '" + f.key() + "' (expected position, rotation, scale or active)");
            }
            // The channel is registered here, while the states are read; the channels of clips
            // follow in finishChannels. A value that could not be read registers nothing.
            if (good) s.pose.push_back({c_.channels.add(it.key(), property), value});
        }
    }
}

// Looks up the parameter first, because its type decides which comparisons are allowed and how the
// value is parsed. The comparison field turns into a mode and, for numbers, a threshold.
bool ControllerReader::condition(const Json& v, const JsonPointer& pointer, TransitionCondition& cond) {
    std::size_t before = r_.faultCount();
    r_.object(v, pointer, {"param", "equals", "notEquals", "greater", "less"});
    if (!v.is_object()) return false;
    std::string name;
    if (!r_.reqString(v, pointer, "param", name)) return false;
    cond.parameter = c_.findParameter(name);
    if (cond.parameter < 0) {
        r_.fault(jsonPointerChild(pointer, "param"), "no parameter '" + name + "'");
        return false;
    }
    const AnimatorParameter& p = c_.parameters[static_cast<std::size_t>(cond.parameter)];
    const char* ops[] = {"equals", "notEquals", "greater", "less"};
    const char* op = nullptr;
    // Finds the one comparison given. `op` stays null when there is none, which is right for a
    // trigger, means "is true" for a bool and is a fault for a number.
    for (const char* o : ops) {
        if (!v.contains(o)) continue;
        if (op != nullptr) {
            r_.fault(pointer,
                     std::string("a condition has one comparison, found '") + op + "' and '" + o + "'");
            return false;
        }
        op = o;
    }
    JsonPointer opPointer = op ? jsonPointerChild(pointer, op) : pointer;
    std::string opName = op ? op : "";
    switch (p.type) {
        case ParameterType::Trigger:
            if (op) r_.fault(opPointer, "'" + name + "' is a trigger: its condition has no comparison");
            cond.mode = ConditionMode::TriggerSet;
            break;
        case ParameterType::Bool: {
            if (!op) {
                cond.mode = ConditionMode::IsTrue;
                break;
            }
            bool value = true;
            if (opName != "equals" && opName != "notEquals") {
                r_.fault(opPointer, "'" + name + "' is a bool: compare it with equals or notEquals");
                break;
            }
            if (!r_.boolean(v[op], opPointer, value)) break;
            // notEquals on a bool is turned round into equals: notEquals true gives IsFalse and
            // notEquals false gives IsTrue, so bools need no further modes.
            if (opName == "notEquals") value = !value;
            cond.mode = value ? ConditionMode::IsTrue : ConditionMode::IsFalse;
            break;
        }
        case ParameterType::Int:
        case ParameterType::Float: {
            if (!op) {
                r_.fault(pointer, "'" + name + "' is a " + std::string(parameterTypeName(p.type)) +
                                      ": give equals, notEquals, greater or less");
                break;
            }
            if (p.type == ParameterType::Int) {
                int value = 0;
                if (!r_.integer(v[op], opPointer, value)) break;
                cond.threshold = static_cast<float>(value);
            } else if (!r_.number(v[op], opPointer, cond.threshold)) {
                break;
            }
            cond.mode = opName == "equals"      ? ConditionMode::Equals
                        : opName == "notEquals" ? ConditionMode::NotEquals
                        : opName == "greater"   ? ConditionMode::Greater
                                                : ConditionMode::Less;
            break;
        }
    }
    return r_.faultCount() == before;
}

// Serves a state's own transitions and the any-state ones of a layer, told apart by `anyState`.
// `layer` must already hold all its state names, as `to` becomes an index into its states. Returns
// true only if no fault was added; the callers drop the transition otherwise.
bool ControllerReader::transition(const Json& v, const JsonPointer& pointer, const AnimatorLayer& layer,
                                  bool anyState, AnimatorTransition& t) {
    std::size_t before = r_.faultCount();
    r_.object(v, pointer,
              {"to", "conditions", "duration", "normalizedDuration", "exitTime", "offset", "interruptible",
               "canTransitionToSelf"});
    if (!v.is_object()) return false;
    std::string to;
    if (r_.reqString(v, pointer, "to", to)) {
        t.destination = layer.findState(to);
        if (t.destination < 0)
            r_.fault(jsonPointerChild(pointer, "to"), "no state named '" + to + "' in this layer");
    }
    auto conditions = v.find("conditions");
    if (conditions != v.end()) {
        JsonPointer cPointer = jsonPointerChild(pointer, "conditions");
        if (r_.array(*conditions, cPointer)) {
            for (std::size_t i = 0; i < conditions->size(); ++i) {
                TransitionCondition cond;
                if (condition((*conditions)[i], jsonPointerChild(cPointer, i), cond))
                    t.conditions.push_back(cond);
            }
        }
    }
    // Two JSON fields share one member: `duration` is in seconds, while `normalizedDuration` is a
    // fraction of the source state's length, marked by fixedDuration = false. With a source of 2
    // seconds, a normalizedDuration of 0.25 means half a second. With neither given, the default
    // of 0.25 seconds stays.
    bool hasDuration = v.contains("duration");
    bool hasNormalized = v.contains("normalizedDuration");
    if (hasDuration && hasNormalized) {
        r_.fault(pointer, "give either 'duration' (seconds) or 'normalizedDuration', not both");
    } else if (hasNormalized) {
        t.fixedDuration = false;
        r_.optNumber(v, pointer, "normalizedDuration", t.duration);
    } else {
        r_.optNumber(v, pointer, "duration", t.duration);
    }
    // When no duration was read the default 0.25 stands, so this reports only a value from the
    // JSON, and the pointer names the field that gave it.
    if (t.duration < 0) {
        r_.fault(jsonPointerChild(pointer, hasNormalized ? "normalizedDuration" : "duration"),
                 "a duration must not be negative");
    }
    auto exit = v.find("exitTime");
    if (exit != v.end()) {
        float e = 0;
        if (r_.number(*exit, jsonPointerChild(pointer, "exitTime"), e)) {
            // Only negative times are refused; a value above 1 is accepted, unlike for `offset`
            // below.
            if (e < 0) r_.fault(jsonPointerChild(pointer, "exitTime"), "an exit time must not be negative");
            t.exitTime = e;
        }
    }
    if (r_.optNumber(v, pointer, "offset", t.offset) && (t.offset < 0 || t.offset > 1)) {
        r_.fault(jsonPointerChild(pointer, "offset"), "an offset is a normalized time between 0 and 1");
    }
    r_.optBoolean(v, pointer, "interruptible", t.interruptible);
    // The field is refused by its mere presence, so even `false` is a fault on a state's own
    // transition.
    if (v.contains("canTransitionToSelf") && !anyState) {
        r_.fault(jsonPointerChild(pointer, "canTransitionToSelf"), "only any-state transitions have this");
    }
    r_.optBoolean(v, pointer, "canTransitionToSelf", t.canTransitionToSelf);
    // With neither conditions nor an exit time, nothing would say when the transition may fire. A
    // missing field is reported at the transition and an empty list at the list itself. A
    // `conditions` value that is no array was already handled by the array check above and is not
    // reported a second time here.
    if (conditions == v.end() && !t.exitTime) {
        r_.fault(pointer, "a transition needs conditions or an exit time");
    } else if (conditions != v.end() && conditions->is_array() && conditions->empty() && !t.exitTime) {
        r_.fault(jsonPointerChild(pointer, "conditions"), "a transition needs conditions or an exit time");
    }
    return r_.faultCount() == before;
}

// Gives a channel to each track of the clips that a state plays. Tracks of unused clips get -1, so
// a listed clip that no state plays adds no channels; its list still has one entry per track, such
// as -1, -1 for two tracks. This has to run once all layers are read, when clipUsed_ is complete.
void ControllerReader::finishChannels() {
    c_.clipTrackChannels.assign(c_.clips.size(), {});
    clipUsed_.resize(c_.clips.size(), false);
    for (std::size_t i = 0; i < c_.clips.size(); ++i) {
        for (const AnimationTrack& t : c_.clips[i].tracks) {
            c_.clipTrackChannels[i].push_back(clipUsed_[i] ? c_.channels.add(t.path, channelOf(t.property))
                                                           : -1);
        }
    }
}

}  // namespace

bool parseAnimatorController(const nlohmann::json& json, AnimatorController& out, JsonFaults& faults,
                             const JsonPointer& pointer) {
    std::size_t before = faults.size();
    AnimatorController c;
    ControllerReader cr(faults, c);
    Reader& r = cr.reader();
    r.object(json, pointer, {"name", "parameters", "clips", "layers", "defaultState", "states", "anyState"});
    if (!json.is_object()) return false;
    r.optString(json, pointer, "name", c.name);

    auto parameters = json.find("parameters");
    if (parameters != json.end()) cr.parameters(*parameters, jsonPointerChild(pointer, "parameters"));
    auto clips = json.find("clips");
    // The result can be ignored: a failure leaves its faults in the shared list, and the check
    // near the end sees them. c.clips then stays empty, so states that name a listed clip are
    // reported too.
    if (clips != json.end()) parseAnimationClips(*clips, c.clips, faults, jsonPointerChild(pointer, "clips"));

    auto layers = json.find("layers");
    bool topStates = json.contains("states");
    // Even a lone `defaultState` or `anyState` beside `layers` counts as mixing, since at the top
    // they belong to the form with one layer.
    if (layers != json.end() && (topStates || json.contains("anyState") || json.contains("defaultState"))) {
        r.fault(pointer, "give either 'layers' or one layer's 'states' at the top, not both");
    } else if (layers != json.end()) {
        JsonPointer layersPointer = jsonPointerChild(pointer, "layers");
        if (r.array(*layers, layersPointer)) {
            if (layers->empty()) r.fault(layersPointer, "a controller needs at least one layer");
            for (std::size_t i = 0; i < layers->size(); ++i) {
                AnimatorLayer layer;
                // Default names that a `name` in the layer replaces: the first layer is "Base
                // Layer", the second "Layer 1".
                layer.name = i == 0 ? "Base Layer" : "Layer " + std::to_string(i);
                cr.layer((*layers)[i], jsonPointerChild(layersPointer, i), layer, false);
                c.layers.push_back(std::move(layer));
            }
        }
    } else if (topStates) {
        AnimatorLayer layer;
        layer.name = "Base Layer";
        cr.layer(json, pointer, layer, true);
        c.layers.push_back(std::move(layer));
    } else {
        r.fault(pointer, "missing field 'layers' (or 'states' for a controller with one layer)");
    }
    if (faults.size() != before) return false;
    cr.finishChannels();
    out = std::move(c);
    return true;
}

}  // namespace hp
