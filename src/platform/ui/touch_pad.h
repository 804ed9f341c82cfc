// The touch-control layer: on-screen pads that turn fingers (or a held mouse button) into axes.
// A movement pad reports "Horizontal" and "Vertical" (finger travel from where it touched down, full at
// `range`); a look area or aim pad reports "Mouse X" and "Mouse Y" (finger motion this frame times
// `sensitivity`). With no finger on it a pad passes the input layer's axes of the same names through, so
// WASD, arrows, the mouse and the runner's `hold` drive the same pads on desktop.
// Each pad is its own controller: reset, release touches, enable, disable and a disable-all flag.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace hp {

enum class TouchPadKind : int { Movement = 0, Look = 1, Aim = 2 };

// One finger (or the pointer, id UiContact::kPointer) as the UI sees it this frame, in canvas units.
struct UiContact {
    static constexpr int kPointer = -1;
    int id = kPointer;
    Vec2 position;
    bool began = false;
    bool ended = false;
};

class TouchPad : public Component {
  public:
    TouchPadKind kind = TouchPadKind::Movement;
    float range = 60;          // movement: finger travel (canvas units) for a full axis
    float sensitivity = 0.1f;  // look and aim: axis units per canvas unit of finger motion
    bool passThroughInput = true;
    // Look areas: add finger motion to the input layer's "Mouse X" / "Mouse Y" (seen from the next frame),
    // where the first-person view reads its look.
    bool feedInput = false;
    // While set the pad reports nothing and takes no finger.
    bool disableAll = false;

    // Zeroes the axes; a finger still down starts again from where it is.
    void reset();
    // Lets go of the finger on the pad; it has to touch down again to steer.
    void releaseTouches();
    void enable() { setEnabled(true); }
    void disable() { setEnabled(false); }
    void setDisableAll(bool on);

    // Enabled, on an active object, not under the disable-all flag.
    bool usable() const;
    bool touching() const { return touchId_ != kNoTouch; }
    // The axis by name: "Horizontal"/"Vertical" for a movement pad, "Mouse X"/"Mouse Y" for look and
    // aim pads; any other name reads 0.
    float axis(std::string_view name) const;
    bool reportsAxis(std::string_view name) const;
    std::string_view horizontalAxisName() const;
    std::string_view verticalAxisName() const;

    // --- the UI system ---------------------------------------------------------------------------------
    // A finger touched down on the pad. False when the pad is not taking fingers.
    bool capture(const UiContact& contact);
    // Follows the captured finger through this frame's contacts (in this pad's canvas units).
    void update(const std::vector<UiContact>& contacts);

    void onDisable() override;
    void onEnable() override;
    static void reflect(ClassBuilder<TouchPad>& c);

  private:
    static constexpr int kNoTouch = -1000;
    int touchId_ = kNoTouch;
    Vec2 origin_, last_;
    Vec2 value_;
};

// The HUD's set of pads, found by name among its children (inactive ones too).
class TouchControls : public Component {
  public:
    std::string movementPadName = "MovementPad";
    std::string lookPadName = "LookPad";
    std::string aimPadName = "AimPad";

    TouchPad* movementPad() const { return pad(movementPadName); }
    TouchPad* lookPad() const { return pad(lookPadName); }
    TouchPad* aimPad() const { return pad(aimPadName); }
    TouchPad* pad(std::string_view name) const;

    // "Horizontal"/"Vertical" from the movement pad; "Mouse X"/"Mouse Y" from the aim pad while it is
    // usable, otherwise from the look pad.
    float axis(std::string_view name) const;

    void reset();
    void releaseTouches();
    void enable();
    void disable();
    void setDisableAll(bool on);

    static void reflect(ClassBuilder<TouchControls>& c);

  private:
    std::vector<TouchPad*> pads() const;
};

}  // namespace hp
