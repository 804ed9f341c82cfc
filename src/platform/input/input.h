// Input state read by the scripts: virtual buttons ("Fire1", "Fire2", "Jump"), keys ("I", "K", "Space",
// "Escape", ...), axes ("Horizontal", "Vertical", "Mouse X", "Mouse Y"), the pointer and touches.
// Devices (the window) and the runner's script feed it between frames; the engine latches what arrived at
// the start of each frame, so "went down this frame" and "released this frame" hold for exactly one frame.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace hp {

// Where the player's last input came from; the HUD shows touch controls only for touch.
enum class InputDevice { KeyboardMouse, Gamepad, Touch };

// Menu navigation buttons the devices press (arrows/Tab/Enter/Escape, the pad's d-pad, stick, A and B);
// the UI's focus navigation reads them while the pointer is free.
namespace ui_nav {
inline constexpr const char* kUp = "UiUp";
inline constexpr const char* kDown = "UiDown";
inline constexpr const char* kLeft = "UiLeft";
inline constexpr const char* kRight = "UiRight";
inline constexpr const char* kNext = "UiNext";  // Tab: the next button in reading order
inline constexpr const char* kPrevious = "UiPrevious";
inline constexpr const char* kSubmit = "UiSubmit";
inline constexpr const char* kCancel = "UiCancel";
}  // namespace ui_nav

struct Touch {
    int id = 0;
    Vec2 position;  // in canvas reference units (1024 x 576), origin bottom-left
    Vec2 delta;
    enum class Phase { Began, Moved, Stationary, Ended } phase = Phase::Began;
};

class Input {
  public:
    // --- feeding ----------------------------------------------------------------------------------
    void pressButton(std::string_view name);
    void releaseButton(std::string_view name);
    // A button that goes down this frame and up the next (the runner's "press").
    void tapButton(std::string_view name);
    // Held axis value (keys, sticks, the runner's "hold"). Cleared with clearAxis.
    void setAxis(std::string_view name, float value);
    void clearAxis(std::string_view name) { setAxis(name, 0); }
    // Motion this frame (mouse look); summed until the next frame starts.
    void addAxisDelta(std::string_view name, float delta);
    void setPointer(Vec2 position) { pendingPointer_ = position; }
    void pointerButton(bool down);
    // Every finger at once, replacing those fed so far.
    void setTouches(std::vector<Touch> touches) {
        pendingTouches_ = std::move(touches);
        laterTouches_.clear();
    }
    // One finger, as a device (or the runner's "touch") reports it: down, moved or lifted at `position`.
    // Fingers are told apart by id, so several feeders each keep their own. A finger that touched down
    // since the last frame shows as began in the next frame wherever it moved meanwhile; if it was also
    // lifted, the lift shows the frame after. So no tap is lost, however short. A lift of a finger that
    // is not down does nothing; a move of one touches it down.
    void touch(int id, Vec2 position, Touch::Phase phase);

    // Called by the engine at the start of each frame.
    void beginFrame();

    // --- reading ------------------------------------------------------------------------------------
    bool getButton(std::string_view name) const;
    bool getButtonDown(std::string_view name) const;
    bool getButtonUp(std::string_view name) const;
    float getAxis(std::string_view name) const;
    // Motion fed since this frame started, which the next frame reads (a look area's finger feeds it
    // while the frame runs).
    float pendingAxisDelta(std::string_view name) const;
    // Names of the buttons and keys held this frame, sorted (a play recorder reads them).
    std::vector<std::string> heldButtons() const;
    bool getKey(std::string_view key) const { return getButton(key); }
    bool getKeyDown(std::string_view key) const { return getButtonDown(key); }
    bool getKeyUp(std::string_view key) const { return getButtonUp(key); }

    Vec2 pointerPosition() const { return pointer_; }
    bool pointerHeld() const { return pointerHeld_; }
    bool pointerWentDown() const { return pointerDown_; }
    bool pointerWentUp() const { return pointerUp_; }
    const std::vector<Touch>& touches() const { return touches_; }

    bool pointerLocked() const { return pointerLocked_; }
    void setPointerLocked(bool on) { pointerLocked_ = on; }
    bool pointerVisible() const { return pointerVisible_; }
    void setPointerVisible(bool on) { pointerVisible_ = on; }

    // The device of the latest input event; devices set it as events arrive.
    InputDevice lastDevice() const { return lastDevice_; }
    void setLastDevice(InputDevice d) { lastDevice_ = d; }

    // Raw key, mouse-button and pad-button names that went down ("E", "Mouse1", "Pad A"), whatever they
    // are bound to; the settings screen's rebinding listens to them. Latched like buttons: the names of
    // one frame are readable for exactly that frame.
    void noteKeyPressed(std::string_view name) { pendingKeys_.emplace_back(name); }
    const std::vector<std::string>& keysPressed() const { return keysPressed_; }

    // Forgets every held button and axis, and every finger (focus loss: the screen sends no lift for a
    // finger held as the game goes to the background). A finger forgotten is gone, not lifted, so the
    // button under it is not clicked and the pad under it lets go.
    void releaseAll();

  private:
    struct ButtonState {
        bool held = false, down = false, up = false;
    };
    struct Event {
        std::string name;
        bool down;
    };
    std::map<std::string, ButtonState, std::less<>> buttons_;
    std::vector<Event> pending_;
    std::vector<Event> deferred_;
    std::map<std::string, float, std::less<>> axes_;
    std::map<std::string, float, std::less<>> pendingDeltas_;
    std::map<std::string, float, std::less<>> deltas_;
    Vec2 pointer_, pendingPointer_;
    bool pointerHeld_ = false, pointerDown_ = false, pointerUp_ = false;
    std::vector<bool> pendingPointerButtons_;
    std::vector<Touch> touches_, pendingTouches_;
    // Touch reports that must wait for the next frame: the lift of a finger whose touch-down no frame
    // has seen yet, and whatever comes after it for that finger.
    struct TouchReport {
        int id;
        Vec2 position;
        Touch::Phase phase;
    };
    std::vector<TouchReport> laterTouches_;
    bool pointerLocked_ = false, pointerVisible_ = true;
    InputDevice lastDevice_ = InputDevice::KeyboardMouse;
    std::vector<std::string> pendingKeys_, keysPressed_;
};

}  // namespace hp
