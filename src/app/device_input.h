// Turns the window's events into the game's input, with the player's bindings and look settings
// (PlayerSettings, read from the store): keys, mouse buttons and pad buttons press the virtual buttons
// of their actions ("Fire1", "Jump", ...), the movement keys and the left stick feed "Horizontal" and
// "Vertical", mouse motion (while the pointer is locked) and the right stick feed "Mouse X"/"Mouse Y",
// touches go to the input layer finger by finger. Arrows, Tab, Enter and Escape, and the pad's d-pad, left
// stick, A and B also press the menu navigation buttons (ui_nav). Every event marks the device the
// player is using (Input::lastDevice).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "common/player_settings.h"
#include "platform/input/input.h"
#include "platform/window/input_event.h"

namespace hp {

class DeviceInput {
  public:
    DeviceInput(Input& input, PlayerSettings settings) : input_(input), settings_(std::move(settings)) {}
    void setWindowSize(float width, float height) {
        width_ = width;
        height_ = height;
    }
    // New bindings or look settings; keys held now stay held until they are let go.
    void setSettings(PlayerSettings settings);
    const PlayerSettings& settings() const { return settings_; }
    void handle(const InputEvent& e);
    // Called once per frame after the events, with the coming frame's time: sticks and held keys become
    // axis values (the look stick turns by time).
    void update(float dt);

    // The pad's button name as bindings spell it ("a" -> "Pad A").
    static std::string padKey(const std::string& sdlName);

  private:
    Vec2 toCanvas(Vec2 windowPixels) const;
    void keyChanged(const std::string& key, bool down);
    void navigation(const std::string& key, bool down);
    void stickNavigation(float x, float y);
    bool held(const std::string& action) const;
    Input& input_;
    PlayerSettings settings_;
    float width_ = 1024, height_ = 576;
    std::map<std::string, bool> keys_;
    std::map<std::string, int> actionHolds_;  // action -> keys holding it
    float stickX_ = 0, stickY_ = 0, lookX_ = 0, lookY_ = 0;
    // What the keys and stick last wrote to the movement axes: while they are idle the axes are left to
    // whoever else holds them (a runner script's "hold"), and let go once when the player lets go.
    float movedX_ = 0, movedY_ = 0;
    int stickNavX_ = 0, stickNavY_ = 0;
};

}  // namespace hp
