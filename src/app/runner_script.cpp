/*
 * Reads a runner script from JSON into a flat list of actions, or into one message that names the
 * file and the JSON place of the first fault. The document is walked action by action: the timing
 * is checked first, then that one kind is named, then that the other keys go with that kind, and
 * last the values. A "play" action is replaced by the actions of the route it names, read by the
 * same function calling itself. The list is sorted by time at the end, unless some action is timed
 * from a scene.
 */
#include "app/runner_script.h"

#include <algorithm>

#include "platform/core/json_document.h"
#include "platform/ui/canvas.h"

namespace hp {

using nlohmann::json;

namespace {
// The key that names each kind of action in a script; the parser and its messages both read it here.
struct ActionKey {
    const char* key;
    ScriptAction::Kind kind;
};
// A new kind needs a row here, a case in the switch of readActions and a word in the message there
// that lists the kinds by hand.
constexpr ActionKey kActionKeys[] = {
    {"click", ScriptAction::Kind::Click},   {"press", ScriptAction::Kind::Press},
    {"hold", ScriptAction::Kind::Hold},     {"look", ScriptAction::Kind::Look},
    {"call", ScriptAction::Kind::Call},     {"teleport", ScriptAction::Kind::Teleport},
    {"walkto", ScriptAction::Kind::WalkTo}, {"lookat", ScriptAction::Kind::LookAt},
    {"pause", ScriptAction::Kind::Pause},   {"resume", ScriptAction::Kind::Resume},
    {"touch", ScriptAction::Kind::Touch},
};
// The keys that go with one kind of action besides its own.
struct ExtraKey {
    const char* key;
    ScriptAction::Kind owner;
};
// A key is listed under one kind only, because the check in readActions keeps a single owner for
// it. Keys missing here, other than the timing keys and "comment", are refused as unknown.
constexpr ExtraKey kExtraKeys[] = {
    {"value", ScriptAction::Kind::Hold},        {"for", ScriptAction::Kind::Hold},
    {"op", ScriptAction::Kind::Call},           {"arg", ScriptAction::Kind::Call},
    {"position", ScriptAction::Kind::Teleport}, {"yaw", ScriptAction::Kind::Teleport},
    {"finger", ScriptAction::Kind::Touch},      {"phase", ScriptAction::Kind::Touch},
    {"offset", ScriptAction::Kind::Touch},
};
const ActionKey& keyOf(ScriptAction::Kind kind) {
    for (const ActionKey& k : kActionKeys)
        if (k.kind == kind) return k;
    // Reached only for a kind without a row in the table; a reference has to refer to something.
    return kActionKeys[0];
}
const char* actionKey(ScriptAction::Kind kind) {
    for (const ActionKey& k : kActionKeys)
        if (k.kind == kind) return k.key;
    return "?";
}
}  // namespace

namespace {
// How deep routes may play one another ("play" inside a played route), so a chain cannot run away.
constexpr size_t kMaxPlayDepth = 8;

bool readPoint(const json& j, Vec3& out) {
    // `out` is written only once all three numbers are known to be good.
    if (!j.is_array() || j.size() != 3) return false;
    for (auto& v : j)
        if (!v.is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    return true;
}

// A plain file name: no folder, no step out of one, nothing a shell or a path would read specially.
bool isPlainFileName(const std::string& name) {
    // "." and ".." hold no separator, so the character check below would let them through.
    if (name.empty() || name == "." || name == "..") return false;
    // The cast matters where char is signed: the bytes of a UTF-8 letter would be negative there,
    // count as less than 0x20 and be refused.
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20; });
}

// The actions of one script document into `out`; a "play" action reads the route it names (beside
// `file`) and puts its actions in its place. `playing` holds the files being read, outermost first.
std::optional<std::string> readActions(json j, const std::string& file,
                                       std::vector<std::filesystem::path>& playing,
                                       std::vector<ScriptAction>& out) {
    // The start of each place named in a message: action 3 is "/3" in a bare list and "/actions/3"
    // in an object with "actions".
    std::vector<std::string> base;
    if (j.is_object() && j.contains("actions")) {
        // The list lives inside `j`, so it is copied out before `j` is overwritten.
        j = json(j["actions"]);
        base.push_back("actions");
    }
    if (!j.is_array()) return jsonFault(file, base, "script must be a list of actions");
    for (size_t i = 0; i < j.size(); ++i) {
        const json& a = j[i];
        // "file: /3: message", or "file: /3/key: message" for a fault in one key of action 3.
        std::vector<std::string> here = base;
        here.push_back(std::to_string(i));
        // Builds the front of a message: an empty key points at the action itself, any other at
        // that key inside it, whether or not the key is there.
        auto at = [&](const std::string& key) {
            std::vector<std::string> place = here;
            if (!key.empty()) place.push_back(key);
            return file + ": " + jsonPointer(place) + ": ";
        };
        const std::string where = at("");
        if (!a.is_object()) return where + "expected an object";
        // A route's actions are not shifted in time, so "at", or any other key that seems to place
        // the route, is refused instead of ignored.
        if (a.contains("play")) {
            for (auto& item : a.items())
                if (item.key() != "play" && item.key() != "comment")
                    return at(item.key()) +
                           "a \"play\" action takes only a route's file name (its actions keep their own "
                           "times)";
            const json& name = a["play"];
            if (!name.is_string() || !isPlainFileName(name.get<std::string>()))
                return at("play") + "\"play\" takes the file name of a route in the folder of this script";
            // Taken from the folder of the file being read, not the working directory.
            const std::filesystem::path route =
                std::filesystem::path(file).parent_path() / name.get<std::string>();
            std::error_code ec;
            // Two spellings of one file, or a link to it, must compare equal for the check below.
            // The weak form also accepts a path that does not exist, which leaves a missing route
            // to be reported by the read.
            const std::filesystem::path same = std::filesystem::weakly_canonical(route, ec);
            if (std::find(playing.begin(), playing.end(), same) != playing.end())
                return at("play") + "\"" + name.get<std::string>() +
                       "\" is already being played (a route cannot play itself)";
            // The outermost script counts too, so a limit of 8 allows the script and a chain of
            // seven routes below it.
            if (playing.size() >= kMaxPlayDepth)
                return at("play") + "routes play one another more than " + std::to_string(kMaxPlayDepth) +
                       " deep";
            std::string fault;
            auto doc = readJsonDocument(route, route.string(), fault);
            if (!doc) return at("play") + fault;
            // The list holds only the chain of files now open. Since the route is taken off again
            // afterwards, a script may play the same route twice in a row, but not from within
            // itself. A fault skips the pop, which does no harm because it ends the whole parse.
            playing.push_back(same);
            if (auto e = readActions(std::move(*doc), route.string(), playing, out)) return e;
            playing.pop_back();
            continue;
        }
        ScriptAction act{};
        // Either key alone selects scene timing, so an "after" without its "scene" gets a message
        // about the missing one rather than about "at".
        if (a.contains("scene") || a.contains("after")) {
            if (a.contains("at")) return where + "give either \"at\" or \"scene\" with \"after\", not both";
            if (!a.contains("scene") || !a["scene"].is_string() || a["scene"].get<std::string>().empty())
                return at("scene") + "\"scene\" must name the scene that \"after\" is timed from";
            if (!a.contains("after") || !a["after"].is_number() || a["after"].get<double>() < 0)
                return at("after") + "\"after\" must be seconds since the scene loaded (0 or more)";
            act.scene = a["scene"].get<std::string>();
            act.after = a["after"].get<double>();
        } else {
            if (!a.contains("at") || !a["at"].is_number() || a["at"].get<double>() < 0)
                return at("at") + "\"at\" must be a time in seconds (0 or more)";
            act.at = a["at"].get<double>();
        }
        // Counting finds both mistakes, no kind and more than one. With two kinds `act.kind` would
        // hold the later table row, but the action is refused before that is used.
        int kinds = 0;
        for (const ActionKey& k : kActionKeys)
            if (a.contains(k.key)) {
                ++kinds;
                act.kind = k.kind;
            }
        if (kinds != 1)
            return where +
                   "give exactly one of click, press, hold, look, call, teleport, walkto, lookat, pause, "
                   "resume, touch";
        // Every remaining key must be known and fit the kind, so a slip such as "fro" for "for" is
        // reported and not silently dropped.
        for (auto& item : a.items()) {
            // A plain name, not a structured binding: Clang 14 cannot capture those in a lambda.
            const std::string& key = item.key();
            static const char* kTiming[] = {"at", "scene", "after", "comment"};
            if (key == actionKey(act.kind) ||
                std::any_of(std::begin(kTiming), std::end(kTiming), [&](const char* k) { return key == k; }))
                continue;
            // A key of another kind of action would be ignored: "for" on a press does not hold it.
            const ActionKey* owner = nullptr;
            for (const ExtraKey& k : kExtraKeys)
                if (key == k.key) owner = &keyOf(k.owner);
            if (!owner) return at(key) + "unknown key \"" + key + "\"";
            if (owner->kind != act.kind)
                return at(key) + "\"" + key + "\" does not go with \"" + actionKey(act.kind) +
                       "\" (it belongs to \"" + owner->key + "\")";
        }
        // The key is there, since exactly one kind was counted above; a const json object may not
        // be indexed by a missing key.
        const json& v = a[actionKey(act.kind)];
        // Stores the text in `act.target` and returns nothing when it is good, or returns the
        // finished message. An empty string is refused like a value of the wrong type.
        auto needString = [&](const char* what) -> std::optional<std::string> {
            if (!v.is_string() || v.get<std::string>().empty())
                return at(actionKey(act.kind)) + "\"" + actionKey(act.kind) + "\" takes " + what;
            act.target = v.get<std::string>();
            return std::nullopt;
        };
        using K = ScriptAction::Kind;
        switch (act.kind) {
            case K::Click:
                if (auto e = needString("a button's object path")) return *e;
                break;
            case K::Press:
                if (auto e = needString("a virtual button or key name")) return *e;
                break;
            case K::Hold:
                if (auto e = needString("an axis or button name")) return *e;
                // Zero is refused along with negative times: a hold has to last.
                if (!a.contains("for") || !a["for"].is_number() || a["for"].get<double>() <= 0)
                    return at("for") + "\"hold\" needs \"for\": seconds (more than 0)";
                act.duration = a["for"].get<double>();
                if (a.contains("value")) {
                    // Without "value" the action keeps the default of ScriptAction.
                    if (!a["value"].is_number()) return at("value") + "\"value\" must be a number";
                    act.value = a["value"].get<float>();
                }
                break;
            case K::Look:
                if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
                    return at("look") + "\"look\" takes [dx, dy]";
                // The two deltas may have either sign and any size; only their number and type are
                // checked.
                act.look = {v[0].get<float>(), v[1].get<float>()};
                break;
            case K::Call:
                if (auto e = needString("\"Type.Operation\" or an object name with \"op\"")) return *e;
                // With "op" the target is taken as it is, dots included. Without it the target
                // must carry the operation itself.
                if (a.contains("op")) {
                    if (!a["op"].is_string()) return at("op") + "\"op\" must be an operation name";
                    act.op = a["op"].get<std::string>();
                } else {
                    auto dot = act.target.find('.');
                    // There must be text on both sides of the first dot: "Door.Open" passes,
                    // ".Open" and "Door." do not. The target is kept whole here, not split.
                    if (dot == std::string::npos || dot == 0 || dot + 1 == act.target.size())
                        return at("call") +
                               "\"call\" takes \"Type.Operation\", or an object name with \"op\"";
                }
                // Any JSON value is taken as it stands; nothing here knows what the operation
                // accepts.
                if (a.contains("arg")) act.arg = a["arg"];
                break;
            case K::Teleport:
                if (auto e = needString("an object name or path")) return *e;
                if (!a.contains("position") || !readPoint(a["position"], act.position))
                    return at("position") + "\"teleport\" needs \"position\": [x, y, z]";
                act.hasPoint = true;
                if (a.contains("yaw")) {
                    if (!a["yaw"].is_number()) return at("yaw") + "\"yaw\" must be degrees";
                    act.yaw = a["yaw"].get<float>();
                }
                break;
            case K::WalkTo:
            case K::LookAt:
                // A point and a name are told apart by the JSON type: an array goes into
                // `position` with `hasPoint` set, a string into `target` with `hasPoint` left
                // unset.
                if (v.is_array()) {
                    if (!readPoint(v, act.position))
                        return at(actionKey(act.kind)) + "expected [x, y, z] or an object name";
                    act.hasPoint = true;
                } else if (auto e = needString("[x, y, z] or an object name")) {
                    return *e;
                }
                break;
            case K::Touch: {
                const Vec2 screen = kUiReferenceResolution;
                // Reads two numbers and leaves `out` alone when they are not both there. The
                // ranges are left to the caller, since an offset may be negative and a screen
                // point may not.
                auto pair = [](const json& p, Vec2& out) {
                    if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
                        return false;
                    out = {p[0].get<float>(), p[1].get<float>()};
                    return true;
                };
                // A string names a UI element and may carry an offset from its middle. Anything
                // else must be a point, for which an offset is refused, since the point could
                // simply be moved.
                if (v.is_string() && !v.get<std::string>().empty()) {
                    act.target = v.get<std::string>();
                    if (a.contains("offset") && !pair(a["offset"], act.offset))
                        return at("offset") + "\"offset\" takes [dx, dy] from the element's middle";
                } else if (!pair(v, act.screen)) {
                    return at("touch") + "\"touch\" takes [x, y] on the screen, or a UI element's path";
                } else if (a.contains("offset")) {
                    return at("offset") + "\"offset\" goes with a UI element's path, not with [x, y]";
                } else if (act.screen.x < 0 || act.screen.x > screen.x || act.screen.y < 0 ||
                           act.screen.y > screen.y) {
                    // The edges themselves count as on the screen. The sizes in this text are
                    // written out by hand, so they must follow kUiReferenceResolution, which the
                    // check above uses.
                    return at("touch") + "[x, y] must lie on the screen: x from 0 to 1024, y from 0 to 576 " +
                           "(from the bottom left)";
                }
                if (a.contains("finger")) {
                    const json& f = a["finger"];
                    // The JSON number must be written as an integer: 1 passes, 1.0 does not. The
                    // upper bound is the one PlayRecorder keeps to when it numbers fingers, so its
                    // recordings read back.
                    if (!f.is_number_integer() || f.get<int>() < 0 || f.get<int>() > kMaxScriptFinger)
                        return at("finger") + "\"finger\" must be a whole number from 0 to " +
                               std::to_string(kMaxScriptFinger);
                    act.finger = f.get<int>();
                }
                if (a.contains("phase")) {
                    const json& ph = a["phase"];
                    // A phase that is not a string becomes an empty name and so ends in the same
                    // message as an unknown word.
                    const std::string name = ph.is_string() ? ph.get<std::string>() : "";
                    if (name == "down")
                        act.touchPhase = Touch::Phase::Began;
                    else if (name == "move")
                        act.touchPhase = Touch::Phase::Moved;
                    else if (name == "up")
                        act.touchPhase = Touch::Phase::Ended;
                    else
                        return at("phase") + "\"phase\" must be \"down\", \"move\" or \"up\"";
                }
                break;
            }
            // The value is not looked at: the key alone makes the action, and PlayRecorder writes
            // true for it.
            case K::Pause:
            case K::Resume:
                break;
        }
        // Added only after every check has passed. A fault in a later action still makes
        // parseRunnerScript return the message alone, without the actions gathered so far.
        out.push_back(std::move(act));
    }
    return std::nullopt;
}
}  // namespace

std::variant<std::vector<ScriptAction>, std::string> parseRunnerScript(const std::string& text,
                                                                       const std::string& file) {
    std::string fault;
    auto doc = parseJsonDocument(text, file, fault);
    if (!doc) return fault;
    std::vector<std::filesystem::path> playing;
    std::error_code ec;
    // The script itself is the first file on the chain, so a route that plays it again is refused
    // as a loop.
    playing.push_back(std::filesystem::weakly_canonical(file, ec));
    // Routes add to this same list, so the sort below mixes them with the script's own actions: a
    // script with actions at 0 and 5 that plays a route with one at 2 gives 0, 2, 5. Equal times
    // keep the order in which they were read.
    std::vector<ScriptAction> out;
    if (auto e = readActions(std::move(*doc), file, playing, out)) return *e;
    // A script of "at" actions is sorted by time. One with scene-timed actions keeps its order: each of
    // those waits for the actions before it (the player works out when each one is due).
    if (std::none_of(out.begin(), out.end(), [](const ScriptAction& a) { return !a.scene.empty(); }))
        std::stable_sort(out.begin(), out.end(), [](auto& x, auto& y) { return x.at < y.at; });
    return out;
}

}  // namespace hp
