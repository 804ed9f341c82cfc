/*
 * Shows and edits the player's settings, keeping no copy of its own: a step or rebind loads the
 * whole set from the prefs store, changes one value, saves the set and redraws the rows. Row names
 * in the scene decide which setting or action a row shows. Rebinding spans frames: Rebind fills
 * listening_, then onUpdate waits for a fitting key, Escape or the timeout. Menu navigation is
 * held meanwhile, and released one update after the listening ends there.
 */
#include "frontend/settings_screen.h"

#include <algorithm>

#include "common/player_settings.h"
#include "frontend/main_menu_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/host/services_system.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"

namespace hp {

namespace {

// Measured in unscaled time, so the wait also runs out while game time is stopped.
constexpr double kListenSeconds = 5.0;

std::string onOff(bool on) {
    return on ? "On" : "Off";
}

void setText(GameObject* o, const std::string& text) {
    if (!o) return;
    if (auto* t = o->getComponent<UiText>()) t->SetText(text);
}

// One entry gives "A", two give "A and B", three give "A, B and C".
std::string joined(const std::vector<std::string>& list) {
    std::string out;
    for (size_t i = 0; i < list.size(); ++i)
        out += (i == 0 ? "" : i + 1 == list.size() ? " and " : ", ") + list[i];
    return out;
}

}  // namespace

// Takes the same names as applyStep, so a new setting needs a branch in both. An unknown name
// gives empty text.
std::string SettingsScreen::valueText(const PlayerSettings& s, const std::string& n) {
    auto percent = [](int v) { return std::to_string(v) + "%"; };
    if (n == "MasterVolume") return percent(s.masterVolume);
    if (n == "MusicVolume") return percent(s.musicVolume);
    if (n == "EffectsVolume") return percent(s.effectsVolume);
    if (n == "MouseSensitivity") return std::to_string(s.mouse.sensitivity);
    if (n == "MouseInvertY") return onOff(s.mouse.invertY);
    if (n == "PadSensitivity") return std::to_string(s.pad.sensitivity);
    if (n == "PadInvertY") return onOff(s.pad.invertY);
    if (n == "PadDeadZone") return percent(s.padDeadZone);
    if (n == "Graphics") return s.graphics == 0 ? "Low" : "High";
    if (n == "FullScreen") return s.fullScreen ? "Full screen" : "Window";
    if (n == "Captions") return onOff(s.captions);
    if (n == "SightPattern") return s.sightPattern ? "Striped" : "Plain";
    if (n == "FrameStats") return onOff(s.frameStats);
    return {};
}

// Only the numeric settings use the sign of d; for the two-way ones, plus and minus both flip the
// value. Returns false for an unknown name, and Step then saves nothing.
bool SettingsScreen::applyStep(PlayerSettings& s, const std::string& n, int d) {
    // A volume of 95 stepped up by 10 is held at 100, and a sensitivity of 1 stepped down stays at
    // 1.
    auto step = [d](int& v, int by, int lo, int hi) { v = std::clamp(v + d * by, lo, hi); };
    if (n == "MasterVolume")
        step(s.masterVolume, 10, 0, 100);
    else if (n == "MusicVolume")
        step(s.musicVolume, 10, 0, 100);
    else if (n == "EffectsVolume")
        step(s.effectsVolume, 10, 0, 100);
    else if (n == "MouseSensitivity")
        step(s.mouse.sensitivity, 1, 1, 20);
    else if (n == "MouseInvertY")
        s.mouse.invertY = !s.mouse.invertY;
    else if (n == "PadSensitivity")
        step(s.pad.sensitivity, 1, 1, 20);
    else if (n == "PadInvertY")
        s.pad.invertY = !s.pad.invertY;
    else if (n == "PadDeadZone")
        step(s.padDeadZone, 5, 0, 60);
    else if (n == "Graphics")
        s.graphics = s.graphics == 0 ? 1 : 0;
    else if (n == "FullScreen")
        s.fullScreen = !s.fullScreen;
    else if (n == "Captions")
        s.captions = !s.captions;
    else if (n == "SightPattern")
        s.sightPattern = !s.sightPattern;
    else if (n == "FrameStats")
        s.frameStats = !s.frameStats;
    else
        return false;
    return true;
}

// Read afresh on each call, so a quality change made through the menu's own buttons is picked up
// too.
PlayerSettings SettingsScreen::load() const {
    return PlayerSettings::read(services(*this).prefs());
}

void SettingsScreen::save(const PlayerSettings& s) {
    // Has to be read before the write, or the comparison below would never find a difference.
    const int graphicsBefore = load().graphics;
    s.write(services(*this).prefs());
    // The menu's own quality buttons show the choice as well.
    if (s.graphics != graphicsBefore)
        if (auto* menu = engine().findComponent<MainMenuController>())
            s.graphics == 0 ? menu->LowQ() : menu->HighQ();
}

void SettingsScreen::click() {
    if (buttonPress.empty()) return;
    if (auto* source = gameObject().getComponent<AudioSource>()) source->playOneShot(buttonPress);
}

void SettingsScreen::Open() {
    gameObject().setActive(true);
    ShowPage("General");
    // Comes after ShowPage has ended any listening, so no old prompt or clash message is left on
    // show.
    setStatus("");
    click();
}

void SettingsScreen::Close() {
    // Played before the object is switched off, because the audio source sits on that same object.
    click();
    gameObject().setActive(false);
}

// Any name other than "Controls" shows the general page. Changing page also drops a rebind in
// progress and gives navigation back at once.
void SettingsScreen::ShowPage(std::string page) {
    if (GameObject* g = generalPage.get()) g->setActive(page != "Controls");
    if (GameObject* c = controlsPage.get()) c->setActive(page == "Controls");
    listening_.reset();
    holdNavigation(false);
    refresh();
}

void SettingsScreen::Step(std::string what) {
    // The text is a setting name plus one sign: "MusicVolume-" takes 80 down to 70. Fewer than two
    // characters leaves no name, and a last character other than '-' counts as up.
    if (what.size() < 2) return;
    const int direction = what.back() == '-' ? -1 : 1;
    const std::string setting = what.substr(0, what.size() - 1);
    PlayerSettings s = load();
    if (!applyStep(s, setting, direction)) {
        engine().log().info("SettingsScreen: no setting \"" + setting + "\"");
        return;
    }
    save(s);
    click();
    refresh();
}

void SettingsScreen::Rebind(std::string what) {
    // Splits "Fire1.Pad" into action and device. The last dot is used, so an action name may
    // itself contain dots; any ending other than "Pad" means the keyboard key.
    const auto dot = what.rfind('.');
    if (dot == std::string::npos) return;
    const std::string action = what.substr(0, dot);
    const PlayerSettings s = load();
    const ActionBinding* b = s.binding(action);
    if (!b) {
        engine().log().info("SettingsScreen: no action \"" + action + "\" to bind");
        return;
    }
    const bool pad = what.substr(dot + 1) == "Pad";
    // Keeps the time for the timeout and the frame number so that onUpdate can pass over the press
    // that opened the prompt.
    listening_ = Listening{action, pad, engine().time().unscaledTime, engine().time().frameCount};
    // Without the hold, the key being chosen could also move through or press the menu.
    holdNavigation(true);
    click();
    setStatus(std::string(pad ? "Press a pad button for " : "Press a key for ") + b->label +
              " (Escape cancels)");
    refresh();
}

void SettingsScreen::holdNavigation(bool on) {
    if (auto* ui = engine().system<UiSystem>()) ui->holdNavigation(on);
}

void SettingsScreen::setStatus(const std::string& text) {
    statusText_ = text;
    setText(status.get(), text);
}

void SettingsScreen::onUpdate() {
    if (releaseHold_) {
        // The key that was bound has had its frame; menus may use keys again.
        releaseHold_ = false;
        holdNavigation(false);
    }
    if (!listening_) return;
    // A copy, because listening_ is reset further down while the action name is still needed.
    const Listening l = *listening_;
    if (engine().time().unscaledTime - l.since > kListenSeconds) {
        listening_.reset();
        releaseHold_ = true;
        setStatus("");
        refresh();
        return;
    }
    if (engine().time().frameCount == l.frame) return;  // the press that started listening
    // The first fitting key of the frame wins and ends the loop.
    for (const std::string& key : engine().input().keysPressed()) {
        // Tested before the device filter, so Escape cancels a pad rebind as well and cannot
        // itself be bound here.
        if (key == "Escape") {
            listening_.reset();
            // Left to the next update, so the menus do not react to this same key press.
            releaseHold_ = true;
            setStatus("");
            refresh();
            return;
        }
        // A key from the other device, or one outside the bindable table, is passed over and
        // listening goes on.
        if (isPadKey(key) != l.pad || !bindableKeyCode(key)) continue;
        PlayerSettings s = load();
        ActionBinding* b = s.binding(l.action);
        if (!b) break;
        (l.pad ? b->pad : b->key) = key;
        save(s);
        listening_.reset();
        releaseHold_ = true;
        // Checked on the copy that already holds the new key. A clash is reported but not refused:
        // the binding has been saved by now.
        const auto clashes = s.conflicts(l.action, key);
        setStatus(clashes.empty() ? b->label + ": " + key
                                  : key + " is also bound to " + joined(clashes) + " - both happen on it");
        // Runs after listening_ is reset, so the row shows the new key instead of the dots.
        refresh();
        return;
    }
}

void SettingsScreen::refresh() {
    const PlayerSettings s = load();
    // Each row is named after its setting, and its "Value" child receives the text.
    if (GameObject* page = generalPage.get())
        for (auto& row : page->children()) setText(row->findChild("Value"), valueText(s, row->name()));
    if (GameObject* page = controlsPage.get())
        for (auto& row : page->children()) {
            // Children of the page that are not named after an action, such as a heading, are left
            // alone.
            const ActionBinding* b = s.binding(row->name());
            if (!b) continue;
            // The one slot being rebound shows "..."; an empty binding shows "-".
            auto shown = [&](bool pad) {
                if (listening_ && listening_->action == b->action && listening_->pad == pad)
                    return std::string("...");
                const std::string& key = pad ? b->pad : b->key;
                return key.empty() ? std::string("-") : key;
            };
            setText(row->findChild("Key/Label"), shown(false));
            setText(row->findChild("Pad/Label"), shown(true));
            // While a key is awaited the labels keep their last marks; the refresh that follows
            // the end of listening works them out again.
            if (!listening_) {
                const auto clashes = s.conflicts(b->action, b->key);
                if (GameObject* label = row->findChild("Label"))
                    if (auto* t = label->getComponent<UiText>())
                        t->SetText(b->label + (clashes.empty() ? "" : " (!)"));
            }
        }
}

void SettingsScreen::onDisable() {
    if (listening_) holdNavigation(false);
    listening_.reset();
    releaseHold_ = false;
}

void SettingsScreen::reflect(ClassBuilder<SettingsScreen>& c) {
    // The scene's buttons reach these operations by name, and the text wired to Step or Rebind
    // must have the form those methods split.
    c.field("generalPage", &SettingsScreen::generalPage)
        .field("controlsPage", &SettingsScreen::controlsPage)
        .field("status", &SettingsScreen::status)
        .field("buttonPress", &SettingsScreen::buttonPress)
        .op("Open", &SettingsScreen::Open)
        .op("Close", &SettingsScreen::Close)
        .op("ShowPage", &SettingsScreen::ShowPage)
        .op("Step", &SettingsScreen::Step)
        .op("Rebind", &SettingsScreen::Rebind);
}

}  // namespace hp
