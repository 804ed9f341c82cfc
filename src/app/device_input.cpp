/*
 * Window events go in at handle and come out as button presses, pointer and touch calls on Input,
 * and axis values. Buttons change at once, as events arrive through keyChanged; sticks and held
 * movement keys are only remembered, and update turns them into axes, so it must run after the
 * frame's events. keys_ holds which physical keys are down, and actionHolds_ counts how many of
 * them hold each action.
 */
#include "app/device_input.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/ui_system.h"

namespace hp {

void DeviceInput::setSettings(PlayerSettings settings) {
    if (settings.bindings != settings_.bindings) {
        // Keys held under the old bindings let go of their old actions.
        for (auto& [action, count] : actionHolds_)
            if (count > 0) input_.releaseButton(action);
        actionHolds_.clear();
        // With this emptied, the later release of a key still held looks like no change to
        // keyChanged and is ignored, so it cannot lower a count under the new bindings.
        keys_.clear();
    }
    settings_ = std::move(settings);
}

Vec2 DeviceInput::toCanvas(Vec2 p) const {
    return UiSystem::screenToInput(p, {width_, height_});
}

bool DeviceInput::held(const std::string& action) const {
    auto it = actionHolds_.find(action);
    return it != actionHolds_.end() && it->second > 0;
}

void DeviceInput::keyChanged(const std::string& key, bool down) {
    bool was = keys_[key];
    // Drops reports that change nothing, which the counts below depend on: a trigger sends many
    // axis events while it stays pressed, and each would otherwise count as another key.
    if (was == down) return;
    keys_[key] = down;
    if (down) input_.noteKeyPressed(key);
    navigation(key, down);
    for (auto& b : settings_.bindings) {
        auto keys = settings_.keysFor(b.action);
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) continue;
        // Two keys may share an action. The first press takes the count to 1 and presses the
        // button, the second only to 2; letting one go leaves 1, and the button is released when
        // the last one brings it to 0.
        int& count = actionHolds_[b.action];
        if (down && ++count == 1) input_.pressButton(b.action);
        if (!down && count > 0 && --count == 0) input_.releaseButton(b.action);
    }
    // The ladder's let-go reads the Space key itself, whatever jumps.
    if (key == "Space") down ? input_.pressButton("Space") : input_.releaseButton("Space");
}

void DeviceInput::navigation(const std::string& key, bool down) {
    namespace n = ui_nav;
    const char* nav = nullptr;
    if (key == "Up" || key == "Pad dpup") nav = n::kUp;
    if (key == "Down" || key == "Pad dpdown") nav = n::kDown;
    if (key == "Left" || key == "Pad dpleft") nav = n::kLeft;
    if (key == "Right" || key == "Pad dpright") nav = n::kRight;
    if (key == "Tab") nav = keys_["Left Shift"] || keys_["Right Shift"] ? n::kPrevious : n::kNext;
    if (key == "Return" || key == "Keypad Enter" || key == "Pad A") nav = n::kSubmit;
    if (key == "Escape" || key == "Pad B") nav = n::kCancel;
    if (!nav) return;
    if (down)
        input_.pressButton(nav);
    else {
        // Shift may come up before Tab, and the release then picks kNext for a press that was
        // kPrevious. So kPrevious is let go here along with whichever button was chosen.
        input_.releaseButton(n::kPrevious);
        input_.releaseButton(nav);
    }
}

void DeviceInput::stickNavigation(float x, float y) {
    // The stick steps the menu focus once per push past half way, like a d-pad press.
    auto step = [&](float v, int& state, const char* negative, const char* positive) {
        // A push through 0.3, 0.7 and 0.9 gives one press, at 0.7. Going straight from 0.7 to -0.8
        // releases the positive button before pressing the negative one.
        int now = v > 0.5f ? 1 : v < -0.5f ? -1 : 0;
        if (now == state) return;
        if (state != 0) input_.releaseButton(state > 0 ? positive : negative);
        if (now != 0) input_.pressButton(now > 0 ? positive : negative);
        state = now;
    };
    step(x, stickNavX_, ui_nav::kLeft, ui_nav::kRight);
    step(y, stickNavY_, ui_nav::kDown, ui_nav::kUp);
}

void DeviceInput::handle(const InputEvent& e) {
    using T = InputEvent::Type;
    switch (e.type) {
        case T::KeyDown:
            input_.setLastDevice(InputDevice::KeyboardMouse);
            // Repeats still mark the keyboard as the device in use, but do not press anything
            // again.
            if (!e.repeat) keyChanged(e.name, true);
            break;
        case T::KeyUp:
            keyChanged(e.name, false);
            break;
        case T::MouseMove:
            input_.setPointer(toCanvas(e.position));
            if (e.delta.x != 0 || e.delta.y != 0) input_.setLastDevice(InputDevice::KeyboardMouse);
            if (input_.pointerLocked()) {
                // Mouse motion is already a distance, so unlike the look stick in update it is not
                // multiplied by the frame time.
                const float perPixel = settings_.mouseLookPerPixel();
                input_.addAxisDelta("Mouse X", e.delta.x * perPixel);
                input_.addAxisDelta("Mouse Y",
                                    (settings_.mouse.invertY ? 1.0f : -1.0f) * e.delta.y * perPixel);
            }
            break;
        case T::MouseButtonDown:
        case T::MouseButtonUp: {
            bool down = e.type == T::MouseButtonDown;
            if (down) input_.setLastDevice(InputDevice::KeyboardMouse);
            // Button 1 does two jobs: it works the pointer, and as "Mouse1" it can be bound to an
            // action like a key.
            if (e.button == 1) input_.pointerButton(down);
            keyChanged("Mouse" + std::to_string(e.button), down);
            break;
        }
        case T::TouchDown:
        case T::TouchMove:
        case T::TouchUp:
            input_.setLastDevice(InputDevice::Touch);
            input_.touch(static_cast<int>(e.finger), toCanvas(e.position),
                         e.type == T::TouchDown ? Touch::Phase::Began
                         : e.type == T::TouchUp ? Touch::Phase::Ended
                                                : Touch::Phase::Moved);
            break;
        case T::ControllerButtonDown:
            input_.setLastDevice(InputDevice::Gamepad);
            keyChanged(padKey(e.name), true);
            break;
        case T::ControllerButtonUp:
            keyChanged(padKey(e.name), false);
            break;
        case T::ControllerAxis:
            // The floor of 0.2 keeps a resting stick's small drift from claiming the player
            // switched to the pad, even with a tiny dead zone.
            if (std::fabs(e.value) > std::max(settings_.deadZone(), 0.2f))
                input_.setLastDevice(InputDevice::Gamepad);
            // Both vertical axes are negated as they are stored, so up is positive for movement,
            // menu steps and look alike. Triggers count as keys that are down past half their
            // travel.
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
            else if (e.name == "lefttrigger")
                keyChanged("Pad LT", e.value > 0.5f);
            if (e.name == "leftx" || e.name == "lefty") stickNavigation(stickX_, stickY_);
            break;
        case T::FocusLost:
            // Releases that happen while another window has the focus may never arrive, so
            // everything is let go now. movedX_ and movedY_ are kept on purpose for update: if
            // they are not zero, it writes a final 0 to the movement axes.
            keys_.clear();
            actionHolds_.clear();
            stickX_ = stickY_ = lookX_ = lookY_ = 0;
            stickNavX_ = stickNavY_ = 0;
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
    // Other names pass through with only the prefix, which is the form navigation expects: "dpup"
    // becomes "Pad dpup".
    return "Pad " + sdlName;
}

void DeviceInput::update(float dt) {
    float h = (held("MoveRight") ? 1.0f : 0.0f) - (held("MoveLeft") ? 1.0f : 0.0f);
    float v = (held("MoveForward") ? 1.0f : 0.0f) - (held("MoveBack") ? 1.0f : 0.0f);
    const float zone = settings_.deadZone();
    // Past the dead zone the stick's travel is rescaled to start from 0, so slow walking stays possible.
    auto dead = [zone](float x) {
        // With a zone of 0.2, a stick at 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, and full travel still
        // gives 1. A zone of 1 or more silences the stick and avoids dividing by zero.
        const float a = std::fabs(x);
        if (a <= zone || zone >= 1) return 0.0f;
        return std::copysign((a - zone) / (1 - zone), x);
    };
    // Keys and stick add up, so opposite directions cancel, and the clamp keeps both together from
    // going faster than one.
    const float x = std::clamp(h + dead(stickX_), -1.0f, 1.0f);
    const float y = std::clamp(v + dead(stickY_), -1.0f, 1.0f);
    if (x != 0 || movedX_ != 0) input_.setAxis("Horizontal", x);
    if (y != 0 || movedY_ != 0) input_.setAxis("Vertical", y);
    movedX_ = x;
    movedY_ = y;
    // Scaled by the frame's time, so a held stick turns at the same speed at any frame rate.
    const float look = settings_.padLookPerSecond() * dt;
    if (dead(lookX_) != 0) input_.addAxisDelta("Mouse X", dead(lookX_) * look);
    if (dead(lookY_) != 0)
        input_.addAxisDelta("Mouse Y", (settings_.pad.invertY ? -1.0f : 1.0f) * dead(lookY_) * look);
}

}  // namespace hp
