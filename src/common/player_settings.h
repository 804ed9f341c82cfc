// The player's settings: volumes, look, pad dead zone, key and pad bindings, graphics quality, window
// mode, captions, the sight display and frame statistics. They live in the prefs store as whole numbers
// (written the moment they change, so they survive a crash) and are read back whole with `read`.
//
// Bindings are stored per action as the number of a key name in a fixed table (`bindableKeys`); the
// table only grows at its end, so stored numbers keep their meaning.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hp {

class PrefsStore;

// One action the player can rebind: a keyboard (or mouse) key and a pad button, plus fixed extra keys
// (arrows for movement, the mouse buttons) that always work as well.
struct ActionBinding {
    std::string action;  // the input button it presses ("Fire1") or a movement direction ("MoveForward")
    std::string label;   // as the settings screen and the key hints name it ("Use")
    std::string key;     // "E"; empty: none
    std::string pad;     // "Pad X"; empty: none
    std::vector<std::string> fixed;
    bool operator==(const ActionBinding&) const = default;
};

// How one device (the mouse, the pad's look stick) turns the view.
struct LookSettings {
    int sensitivity = 5;  // steps 1..20
    bool invertY = false;
    bool operator==(const LookSettings&) const = default;
};

struct PlayerSettings {
    int masterVolume = 100;  // percent
    int musicVolume = 80;
    int effectsVolume = 100;
    LookSettings mouse;    // step 5 turns 0.1 look units per pixel
    LookSettings pad;      // step 5 turns 180 look units a second at full stick
    int padDeadZone = 15;  // percent of the stick's travel
    int graphics = 1;      // 0 low, 1 high (the menu's "Graphics" key)
    bool fullScreen = false;
    bool captions = false;
    bool sightPattern = false;  // stripes on the sight volumes on top of their outline and brightness
    bool frameStats = false;
    std::vector<ActionBinding> bindings = defaultBindings();

    static std::vector<ActionBinding> defaultBindings();
    // Every setting from the store; absent keys read as the defaults above, values out of range are held
    // to their range.
    static PlayerSettings read(const PrefsStore& prefs);
    // Writes every setting (the store commits each write at once).
    void write(PrefsStore& prefs) const;

    float mouseLookPerPixel() const { return 0.02f * static_cast<float>(mouse.sensitivity); }
    // The pad turns by time, not by frame, so its look speed is the same at any frame rate (3 units a
    // frame at 60 fps for step 5, as it always felt).
    float padLookPerSecond() const { return 36.0f * static_cast<float>(pad.sensitivity); }
    float deadZone() const { return static_cast<float>(padDeadZone) / 100.0f; }

    const ActionBinding* binding(std::string_view action) const;
    ActionBinding* binding(std::string_view action);
    // Every key and pad button that presses `action`, bound and fixed.
    std::vector<std::string> keysFor(std::string_view action) const;
    // The actions (labels) other than `action` that `key` also presses; empty when it is free.
    std::vector<std::string> conflicts(std::string_view action, std::string_view key) const;
};

// Store keys of the settings (the bindings add "Bind.<action>.Key" and "Bind.<action>.Pad").
namespace settings_keys {
inline constexpr const char* kMasterVolume = "Settings.MasterVolume";
inline constexpr const char* kMusicVolume = "Settings.MusicVolume";
inline constexpr const char* kEffectsVolume = "Settings.EffectsVolume";
inline constexpr const char* kMouseSensitivity = "Settings.MouseSensitivity";
inline constexpr const char* kMouseInvertY = "Settings.MouseInvertY";
inline constexpr const char* kPadSensitivity = "Settings.PadSensitivity";
inline constexpr const char* kPadInvertY = "Settings.PadInvertY";
// The two keys of one device's look settings.
struct LookKeys {
    const char* sensitivity;
    const char* invertY;
};
inline constexpr LookKeys kMouseLook{kMouseSensitivity, kMouseInvertY};
inline constexpr LookKeys kPadLook{kPadSensitivity, kPadInvertY};
inline constexpr const char* kPadDeadZone = "Settings.PadDeadZone";
inline constexpr const char* kGraphics = "Graphics";
inline constexpr const char* kFullScreen = "Settings.FullScreen";
inline constexpr const char* kCaptions = "Settings.Captions";
inline constexpr const char* kSightPattern = "Settings.SightPattern";
inline constexpr const char* kFrameStats = "Settings.FrameStats";
}  // namespace settings_keys

// The key names a binding may use, in their stored order.
const std::vector<std::string>& bindableKeys();
// The stored number of a key name (1-based; 0 is "none"), or nothing when it cannot be bound.
std::optional<int> bindableKeyCode(std::string_view name);
bool isPadKey(std::string_view name);

}  // namespace hp
