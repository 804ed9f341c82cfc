// The UI tween facility: the open-close toggle of panels, title cards and fade panels, and a position
// tween played forward or in reverse. Both run in scaled game time unless switched to unscaled time
// (panels shown while the time scale is 0 must use unscaled time, or they never move).
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace hp {

class GameObject;

enum class ToggleStyle : int { Scale = 0, Alpha = 1, ScaleAndAlpha = 2 };

// Open: activates its object and grows (and/or fades in) to full size; close: shrinks (and/or fades out)
// and deactivates the object at the end. A toggle on a closed or closing panel opens it, on an open or
// opening panel closes it; a reversal mid-way continues from where the animation is.
class UiToggleTween : public Component {
  public:
    float duration = 0.3f;  // seconds
    ToggleStyle style = ToggleStyle::Scale;
    bool unscaledTime = false;
    float closedScale = 0.0f;  // scale at the closed end (the open end is the object's own scale)

    void toggle();
    void open();
    void close();
    void setDuration(float seconds) { duration = seconds; }
    void setUnscaledTime(bool on) { unscaledTime = on; }

    bool isOpen() const;  // open or opening
    bool animating() const { return direction_ != 0; }
    float progress() const { return progress_; }  // 0 closed .. 1 open, linear in time
    // What the element looks like now (eased): multiplies into its scale and alpha.
    float scaleFactor() const;
    float alphaFactor() const;

    // One step of the animation by this frame's times; the UI system calls it.
    void advance(float scaledDt, float unscaledDt);

    void onEnable() override;
    void onDisable() override;
    static void reflect(ClassBuilder<UiToggleTween>& c);

  private:
    void finish();
    float progress_ = -1;  // < 0: not used yet (taken from the object's active flag)
    int direction_ = 0;    // +1 opening, -1 closing, 0 at rest
};

// Moves the element's anchored position between two points.
class UiPositionTween : public Component {
  public:
    Vec2 from;
    Vec2 to;
    float duration = 0.5f;
    bool unscaledTime = false;

    void playForward();
    void playReverse();
    bool animating() const { return direction_ != 0; }
    float progress() const { return progress_; }

    void advance(float scaledDt, float unscaledDt);

    void onEnable() override;
    void onDisable() override;
    static void reflect(ClassBuilder<UiPositionTween>& c);

  private:
    void apply();
    void start(int direction);
    float progress_ = 0;
    int direction_ = 0;
};

// Smooth start and end.
inline float easeInOut(float t) {
    t = clamp01(t);
    return t * t * (3 - 2 * t);
}

namespace ui {
// Plays the open-close toggle of `panel` (its UiToggleTween). A panel without one is simply switched on
// or off. Returns true when the panel is open (or opening) afterwards.
bool toggle(GameObject& panel);
}  // namespace ui

}  // namespace hp
