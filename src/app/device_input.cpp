#include "app/device_input.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/ui/ui_system.h"

namespace hp {

ControlSettings ControlSettings::defaults() {
    ControlSettings s;
    s.buttons = {{"Fire1", {"E", "Mouse1", "Pad X"}},
                 {"Fire2", {"F", "Mouse3", "Pad B"}},
                 {"Jump", {"Space", "Pad A"}},
                 {"Run", {"Left Shift", "Right Shift", "Pad RB"}},
                 {"Throw", {"T", "Mouse2", "Pad RT"}},
                 {"Escape", {"Escape", "Pad Start"}},
                 {"I", {"I", "Pad Y"}},
                 {"K", {"K"}},
                 {"Space", {"Space"}}};
    return s;
}

ControlSettings ControlSettings::load(const std::filesystem::path& file, std::string* problem) {
    ControlSettings s = defaults();
    std::ifstream in(file);
    if (!in) {
        nlohmann::json j;
        j["buttons"] = s.buttons;
        j["mouseSensitivity"] = s.mouseSensitivity;
        j["stickLookSpeed"] = s.stickLookSpeed;
        j["fullscreen"] = s.fullscreen;
        std::ofstream(file) << j.dump(2) << "\n";
        return s;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    auto j = nlohmann::json::parse(ss.str(), nullptr, false);
    auto bad = [&](const std::string& what) {
        if (problem) *problem = file.string() + ": " + what + "; using the default controls";
        return defaults();
    };
    if (!j.is_object()) return bad("not a JSON object");
    if (j.contains("buttons")) {
        if (!j["buttons"].is_object()) return bad("\"buttons\" must map a button to a list of keys");
        for (auto& [button, keys] : j["buttons"].items()) {
            if (!keys.is_array()) return bad("\"buttons/" + button + "\" must be a list of keys");
            std::vector<std::string> list;
            for (auto& k : keys) {
                if (!k.is_string()) return bad("\"buttons/" + button + "\" must hold key names");
                list.push_back(k.get<std::string>());
            }
            s.buttons[button] = list;
        }
    }
    if (j.contains("mouseSensitivity")) {
        if (!j["mouseSensitivity"].is_number() || j["mouseSensitivity"].get<float>() <= 0)
            return bad("\"mouseSensitivity\" must be a positive number");
        s.mouseSensitivity = j["mouseSensitivity"].get<float>();
    }
    if (j.contains("stickLookSpeed") && j["stickLookSpeed"].is_number())
        s.stickLookSpeed = j["stickLookSpeed"].get<float>();
    if (j.contains("fullscreen") && j["fullscreen"].is_boolean()) s.fullscreen = j["fullscreen"].get<bool>();
    return s;
}

Vec2 DeviceInput::toCanvas(Vec2 p) const {
    return UiSystem::screenToInput(p, {width_, height_});
}

void DeviceInput::keyChanged(const std::string& key, bool down) {
    bool was = keys_[key];
    if (was == down) return;
    keys_[key] = down;
    for (auto& [button, keys] : settings_.buttons)
        for (auto& k : keys)
            if (k == key) {
                if (down)
                    input_.pressButton(button);
                else
                    input_.releaseButton(button);
            }
}

void DeviceInput::handle(const InputEvent& e) {
    using T = InputEvent::Type;
    switch (e.type) {
        case T::KeyDown:
            if (!e.repeat) keyChanged(e.name, true);
            break;
        case T::KeyUp:
            keyChanged(e.name, false);
            break;
        case T::MouseMove:
            input_.setPointer(toCanvas(e.position));
            if (input_.pointerLocked()) {
                input_.addAxisDelta("Mouse X", e.delta.x * settings_.mouseSensitivity);
                input_.addAxisDelta("Mouse Y", -e.delta.y * settings_.mouseSensitivity);
            }
            break;
        case T::MouseButtonDown:
        case T::MouseButtonUp: {
            bool down = e.type == T::MouseButtonDown;
            if (e.button == 1) input_.pointerButton(down);
            keyChanged("Mouse" + std::to_string(e.button), down);
            break;
        }
        case T::TouchDown:
        case T::TouchMove:
        case T::TouchUp: {
            int id = static_cast<int>(e.finger);
            auto it =
                std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == id; });
            if (it == touches_.end()) {
                touches_.push_back({id, toCanvas(e.position), {}, Touch::Phase::Began});
                it = touches_.end() - 1;
            }
            Vec2 p = toCanvas(e.position);
            it->delta = p - it->position;
            it->position = p;
            it->phase = e.type == T::TouchDown ? Touch::Phase::Began
                        : e.type == T::TouchUp ? Touch::Phase::Ended
                                               : Touch::Phase::Moved;
            input_.setTouches(touches_);
            std::erase_if(touches_, [](const Touch& t) { return t.phase == Touch::Phase::Ended; });
            break;
        }
        case T::ControllerButtonDown:
            keyChanged(padKey(e.name), true);
            break;
        case T::ControllerButtonUp:
            keyChanged(padKey(e.name), false);
            break;
        case T::ControllerAxis:
            if (e.name == "leftx")
                stickX_ = e.value;
            else if (e.name == "lefty")
                stickY_ = -e.value;
            else if (e.name == "rightx")
                lookX_ = e.value;
            else if (e.name == "righty")
                lookY_ = -e.value;
            else if (e.name == "righttrigger")
                keyChanged("Pad RT", e.value > 0.5f);
            break;
        case T::FocusLost:
            keys_.clear();
            input_.releaseAll();
            break;
        case T::Resized:
            setWindowSize(e.position.x, e.position.y);
            break;
        default:
            break;
    }
}

std::string DeviceInput::padKey(const std::string& sdlName) {
    if (sdlName == "a") return "Pad A";
    if (sdlName == "b") return "Pad B";
    if (sdlName == "x") return "Pad X";
    if (sdlName == "y") return "Pad Y";
    if (sdlName == "start") return "Pad Start";
    if (sdlName == "rightshoulder") return "Pad RB";
    if (sdlName == "leftshoulder") return "Pad LB";
    return "Pad " + sdlName;
}

void DeviceInput::update() {
    auto held = [&](std::initializer_list<const char*> names) {
        for (auto* n : names)
            if (keys_[n]) return true;
        return false;
    };
    float h = (held({"D", "Right"}) ? 1.0f : 0.0f) - (held({"A", "Left"}) ? 1.0f : 0.0f);
    float v = (held({"W", "Up"}) ? 1.0f : 0.0f) - (held({"S", "Down"}) ? 1.0f : 0.0f);
    auto dead = [](float x) { return std::fabs(x) < 0.15f ? 0.0f : x; };
    input_.setAxis("Horizontal", std::clamp(h + dead(stickX_), -1.0f, 1.0f));
    input_.setAxis("Vertical", std::clamp(v + dead(stickY_), -1.0f, 1.0f));
    if (dead(lookX_) != 0) input_.addAxisDelta("Mouse X", dead(lookX_) * settings_.stickLookSpeed);
    if (dead(lookY_) != 0) input_.addAxisDelta("Mouse Y", dead(lookY_) * settings_.stickLookSpeed);
}

}  // namespace hp
