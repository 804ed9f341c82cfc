// The settings screen, on the object that carries it (a full-screen panel, the "SettingsScreen" prefab),
// opened from the main menu's settings panel and from the level's pause panel. Two pages:
// - "General": one row per setting ("MasterVolume", "MusicVolume", "EffectsVolume", "MouseSensitivity",
//   "MouseInvertY", "PadSensitivity", "PadInvertY", "PadDeadZone", "Graphics", "FullScreen",
//   "Captions", "SightPattern", "FrameStats"), each with "Label", "Less", "Value" and "More";
// - "Controls": one row per action of the bindings ("Fire1", ...), each with "Label" and two buttons,
//   "Key" and "Pad", whose "Label" shows the bound key. Pressing one listens for the next key (or pad
//   button); Escape, or five seconds without one, cancels. A key that another action uses as well is
//   bound all the same and the clash is shown on the "Status" line.
// Every change is written to the store at once (PlayerSettings), so it is in effect at once and kept.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

struct PlayerSettings;

class SettingsScreen : public Script {
  public:
    Ref<GameObject> generalPage;
    Ref<GameObject> controlsPage;
    Ref<GameObject> status;   // a UiText
    std::string buttonPress;  // click clip, played on the object's own audio source

    void Open();
    void Close();
    // "General" or "Controls".
    void ShowPage(std::string page);
    // "<Setting>+" or "<Setting>-": one step up or down (a switch flips either way).
    void Step(std::string what);
    // "<Action>.Key" or "<Action>.Pad": listen for the new key.
    void Rebind(std::string what);

    // What the rows show now, by setting name ("80%", "On", "High").
    static std::string valueText(const PlayerSettings& s, const std::string& setting);
    // Applies one step to `s`; false for an unknown setting.
    static bool applyStep(PlayerSettings& s, const std::string& setting, int direction);
    bool listening() const { return listening_.has_value(); }

    void onUpdate() override;
    void onDisable() override;
    static void reflect(ClassBuilder<SettingsScreen>& c);

  private:
    struct Listening {
        std::string action;
        bool pad = false;
        double since = 0;
        std::int64_t frame = 0;
    };
    PlayerSettings load() const;
    void save(const PlayerSettings& s);
    void refresh();
    void setStatus(const std::string& text);
    void holdNavigation(bool on);
    void click();
    std::optional<Listening> listening_;
    bool releaseHold_ = false;
    std::string statusText_;
};

}  // namespace hp
