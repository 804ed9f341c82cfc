/*
 * Loads the player's settings from the preference store, holds them within their ranges and writes
 * them back. Bindings are stored as numbers, each a key name's place in one fixed list, so that
 * list's order is part of the saved format. Reading starts from the defaults and replaces only
 * what the store holds; writing leaves out bindings that still match the defaults and were never
 * stored. The lookups at the end work on the bindings in memory and do not touch the store.
 */
#include "common/player_settings.h"

#include <algorithm>

#include "platform/store/prefs_store.h"

namespace hp {

namespace {

// The order decides the stored codes, which count from 1: A to Z are 1 to 26, 0 to 9 are 27 to 36,
// F1 to F12 are 37 to 48, and Space is 49. Add new names at the end only; one inserted earlier
// would shift every later code and change what players have saved.
std::vector<std::string> makeBindableKeys() {
    std::vector<std::string> keys;
    for (char c = 'A'; c <= 'Z'; ++c) keys.emplace_back(1, c);
    for (char c = '0'; c <= '9'; ++c) keys.emplace_back(1, c);
    for (int f = 1; f <= 12; ++f) {
        // Appended piece by piece: GCC 12 at -O3 raises a false -Wrestrict alarm on a literal added
        // to a temporary string (GCC bug 105651).
        std::string key = "F";
        key += std::to_string(f);
        keys.push_back(std::move(key));
    }
    for (const char* k : {"Space",          "Escape",     "Tab",         "Return",
                          "Backspace",      "Left Shift", "Right Shift", "Left Ctrl",
                          "Right Ctrl",     "Left Alt",   "Right Alt",   "Up",
                          "Down",           "Left",       "Right",       "CapsLock",
                          "Mouse1",         "Mouse2",     "Mouse3",      "Mouse4",
                          "Mouse5",         "Pad A",      "Pad B",       "Pad X",
                          "Pad Y",          "Pad LB",     "Pad RB",      "Pad LT",
                          "Pad RT",         "Pad Start",  "Pad back",    "Pad leftstick",
                          "Pad rightstick", "Pad dpup",   "Pad dpdown",  "Pad dpleft",
                          "Pad dpright"})
        keys.emplace_back(k);
    return keys;
}

int held(int v, int lo, int hi) {
    return std::clamp(v, lo, hi);
}

// Gives for example "Bind.Jump.Key" and "Bind.Jump.Pad". The action's name is part of the store
// key, so renaming an action loses the bindings saved under the old name.
std::string keyStoreName(const ActionBinding& b, bool pad) {
    return "Bind." + b.action + (pad ? ".Pad" : ".Key");
}

// A stored binding: 0 clears it, a known number names the key, anything else keeps the default.
void readBinding(const PrefsStore& prefs, const std::string& storeKey, std::string& into) {
    // Without this test a missing entry could not be told from a stored 0, which means the player
    // cleared the key.
    if (!prefs.hasKey(storeKey)) return;
    const int code = prefs.getInt(storeKey);
    const auto& keys = bindableKeys();
    if (code == 0)
        into.clear();
    else if (code >= 1 && static_cast<size_t>(code) <= keys.size())
        into = keys[static_cast<size_t>(code - 1)];
}

}  // namespace

const std::vector<std::string>& bindableKeys() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<std::string> keys = makeBindableKeys();
    return keys;
}

std::optional<int> bindableKeyCode(std::string_view name) {
    const auto& keys = bindableKeys();
    auto it = std::find(keys.begin(), keys.end(), name);
    if (it == keys.end()) return std::nullopt;
    // One more than the index, which leaves 0 free to mean no key.
    return static_cast<int>(it - keys.begin()) + 1;
}

bool isPadKey(std::string_view name) {
    // The space belongs to the test: "Pad A" passes, "P" does not.
    return name.starts_with("Pad ");
}

// Each row is the action, its label, the key, the pad button and the fixed keys. The fixed ones
// are neither read from the store nor written to it, so the arrow keys, for instance, go on moving
// the player whatever is rebound. An empty string means nothing is bound.
std::vector<ActionBinding> PlayerSettings::defaultBindings() {
    return {
        {"MoveForward", "Forward", "W", "", {"Up"}},
        {"MoveBack", "Back", "S", "", {"Down"}},
        {"MoveLeft", "Left", "A", "", {"Left"}},
        {"MoveRight", "Right", "D", "", {"Right"}},
        {"Fire1", "Use", "E", "Pad X", {"Mouse1"}},
        {"Fire2", "Examine", "F", "Pad B", {"Mouse3"}},
        {"Jump", "Jump", "Space", "Pad A", {}},
        {"Run", "Run", "Left Shift", "Pad RB", {"Right Shift"}},
        {"Throw", "Throw", "T", "Pad RT", {"Mouse2"}},
        {"Escape", "Pause", "Escape", "Pad Start", {}},
        {"I", "Inventory", "I", "Pad Y", {}},
        {"K", "Screenshot", "K", "", {}},
    };
}

PlayerSettings PlayerSettings::read(const PrefsStore& prefs) {
    namespace k = settings_keys;
    // Starts out with the defaults, which serve below as the fallback for missing entries.
    PlayerSettings s;
    // Out-of-range values are pulled to the nearest limit, not rejected: a stored 250 becomes 100.
    s.masterVolume = held(prefs.getInt(k::kMasterVolume, s.masterVolume), 0, 100);
    s.musicVolume = held(prefs.getInt(k::kMusicVolume, s.musicVolume), 0, 100);
    s.effectsVolume = held(prefs.getInt(k::kEffectsVolume, s.effectsVolume), 0, 100);
    auto readLook = [&](const k::LookKeys& keys, LookSettings& look) {
        // The lower limit is 1, not 0, so a stored 0 cannot stop the look altogether.
        look.sensitivity = held(prefs.getInt(keys.sensitivity, look.sensitivity), 1, 20);
        look.invertY = prefs.getInt(keys.invertY, 0) != 0;
    };
    readLook(k::kMouseLook, s.mouse);
    readLook(k::kPadLook, s.pad);
    s.padDeadZone = held(prefs.getInt(k::kPadDeadZone, s.padDeadZone), 0, 60);
    // Only 0 selects 0; a missing entry or any other number gives 1.
    s.graphics = prefs.getInt(k::kGraphics, 1) == 0 ? 0 : 1;
    s.fullScreen = prefs.getInt(k::kFullScreen, 0) != 0;
    s.captions = prefs.getInt(k::kCaptions, 0) != 0;
    s.sightPattern = prefs.getInt(k::kSightPattern, 0) != 0;
    s.frameStats = prefs.getInt(k::kFrameStats, 0) != 0;
    for (auto& b : s.bindings) {
        readBinding(prefs, keyStoreName(b, false), b.key);
        readBinding(prefs, keyStoreName(b, true), b.pad);
    }
    return s;
}

void PlayerSettings::write(PrefsStore& prefs) const {
    namespace k = settings_keys;
    auto put = [&](const char* key, int value) {
        // Skips the store when the value is already there. A missing entry is written even if it
        // equals the default.
        if (!prefs.hasKey(key) || prefs.getInt(key) != value) prefs.setInt(key, value);
    };
    put(k::kMasterVolume, masterVolume);
    put(k::kMusicVolume, musicVolume);
    put(k::kEffectsVolume, effectsVolume);
    for (const auto& [keys, look] : {std::pair{k::kMouseLook, mouse}, std::pair{k::kPadLook, pad}}) {
        put(keys.sensitivity, look.sensitivity);
        put(keys.invertY, look.invertY ? 1 : 0);
    }
    put(k::kPadDeadZone, padDeadZone);
    put(k::kGraphics, graphics);
    put(k::kFullScreen, fullScreen ? 1 : 0);
    put(k::kCaptions, captions ? 1 : 0);
    put(k::kSightPattern, sightPattern ? 1 : 0);
    put(k::kFrameStats, frameStats ? 1 : 0);
    const PlayerSettings defaults;
    for (auto& b : bindings) {
        // Null for an action that has no default row; such a binding is then always stored.
        const ActionBinding* d = defaults.binding(b.action);
        // An empty key and a name not in bindableKeys both become 0, which reads back as unbound.
        auto code = [](const std::string& key) { return key.empty() ? 0 : bindableKeyCode(key).value_or(0); };
        // Only changed bindings are stored, so a later change of a default reaches players who kept it.
        if (!d || d->key != b.key || prefs.hasKey(keyStoreName(b, false)))
            put(keyStoreName(b, false).c_str(), code(b.key));
        // The hasKey test matters when a player returns to the default: the old code is still
        // stored and has to be overwritten, or the next read would bring it back.
        if (!d || d->pad != b.pad || prefs.hasKey(keyStoreName(b, true)))
            put(keyStoreName(b, true).c_str(), code(b.pad));
    }
}

// The pointer leads into bindings, so it must not outlive this object or a change to the list's
// size.
const ActionBinding* PlayerSettings::binding(std::string_view action) const {
    for (auto& b : bindings)
        if (b.action == action) return &b;
    return nullptr;
}

ActionBinding* PlayerSettings::binding(std::string_view action) {
    for (auto& b : bindings)
        if (b.action == action) return &b;
    return nullptr;
}

// The player's key comes first, then the pad button, then the fixed keys: by default "Fire1" gives
// E, Pad X, Mouse1. An unknown action gives an empty list.
std::vector<std::string> PlayerSettings::keysFor(std::string_view action) const {
    std::vector<std::string> out;
    if (const ActionBinding* b = binding(action)) {
        if (!b->key.empty()) out.push_back(b->key);
        if (!b->pad.empty()) out.push_back(b->pad);
        out.insert(out.end(), b->fixed.begin(), b->fixed.end());
    }
    return out;
}

std::vector<std::string> PlayerSettings::conflicts(std::string_view action, std::string_view key) const {
    std::vector<std::string> out;
    // Unbound slots hold an empty string, so without this an empty key would clash with each of
    // them.
    if (key.empty()) return out;
    for (auto& b : bindings) {
        if (b.action == action) continue;
        // Fixed keys count too: by default, giving "Up" to Jump reports "Forward". The result
        // holds labels, not action names, and a binding appears once even if several of its keys
        // match.
        if (b.key == key || b.pad == key || std::find(b.fixed.begin(), b.fixed.end(), key) != b.fixed.end())
            out.push_back(b.label);
    }
    return out;
}

}  // namespace hp
