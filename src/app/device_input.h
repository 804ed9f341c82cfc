// Turns the window's events into the game's input: the desktop defaults (WASD or arrows feed the movement
// axes, the mouse looks while the pointer is locked, E or left click = "Fire1", F or right click = "Fire2",
// Space = "Jump", Shift = "Run", hold T or the middle button = "Throw", Escape, I, K), gamepads, touches.
// Bindings and look sensitivity come from controls.json in the data folder (written with the defaults when
// missing).
#pragma once

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/window/input_event.h"

namespace hp {

struct ControlSettings {
    std::map<std::string, std::vector<std::string>> buttons;  // virtual button or key -> keys that press it
    float mouseSensitivity = 0.1f;                            // look units per pixel of mouse motion
    float stickLookSpeed = 3.0f;                              // look units per frame at full stick
    bool fullscreen = false;

    static ControlSettings defaults();
    // Reads the file; a missing file is written with the defaults, a broken one is reported and the
    // defaults are used (the file is left as it is for the player to mend).
    static ControlSettings load(const std::filesystem::path& file, std::string* problem);
};

class DeviceInput {
  public:
    DeviceInput(Input& input, ControlSettings settings) : input_(input), settings_(std::move(settings)) {}
    void setWindowSize(float width, float height) {
        width_ = width;
        height_ = height;
    }
    void handle(const InputEvent& e);
    // Called once per frame after the events: sticks and held keys become axis values.
    void update();

  private:
    Vec2 toCanvas(Vec2 windowPixels) const;
    void keyChanged(const std::string& key, bool down);
    static std::string padKey(const std::string& sdlName);
    Input& input_;
    ControlSettings settings_;
    float width_ = 1024, height_ = 576;
    std::map<std::string, bool> keys_;
    float stickX_ = 0, stickY_ = 0, lookX_ = 0, lookY_ = 0;
    std::vector<Touch> touches_;
};

}  // namespace hp
