/*
 * Animates panels opening and closing, and elements sliding between two points. Both tweens keep a
 * linear progress from 0 to 1 and a direction of +1, -1 or 0 for rest; starting one sets the
 * direction, and the UI system's advance() moves the progress until it reaches an end. Easing is
 * applied only when the value is read or written out, so a reversal continues from the same spot.
 * Enabled tweens register with the UI system; where none would drive them, they jump straight to
 * the end.
 */
#include "platform/ui/ui_tweens.h"

#include "platform/core/engine.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace hp {

namespace {
// The share of the whole animation that one frame covers: 1/60 s of 0.3 s is about 0.056, so 18
// frames finish it. A duration of 0 or less counts as a full step.
float stepOf(float duration, float dt) {
    return duration <= 0 ? 1.0f : dt / duration;
}
// Frame steps that add up to the duration end the tween on that frame, whatever the rounding.
constexpr float kEndSlack = 1e-4f;
bool reachedEnd(float progress, int direction) {
    return (direction > 0 && progress >= 1 - kEndSlack) || (direction < 0 && progress <= kEndSlack);
}
}  // namespace

// ---- toggle --------------------------------------------------------------------------------------------

bool UiToggleTween::isOpen() const {
    // An active panel at rest counts as open, a closing one does not. Only the object's own flag
    // is read, so a panel under an inactive parent can still be open.
    if (!attached() || !gameObject().activeSelf()) return false;
    return direction_ >= 0;
}

void UiToggleTween::toggle() {
    if (isOpen())
        close();
    else
        open();
}

void UiToggleTween::open() {
    GameObject& obj = gameObject();
    // A panel switched off from outside (or never used) starts from closed.
    if (!obj.activeSelf())
        progress_ = 0;
    else if (progress_ < 0)
        progress_ = 1;
    // A panel caught while closing keeps its progress: at 0.4 it grows again from 0.4.
    direction_ = +1;
    obj.setActive(true);
    // Without a running UI system (or under an inactive parent) nothing would animate it: jump to the end.
    if (!engine().system<UiSystem>() || !isActiveAndEnabled() || duration <= 0) finish();
}

void UiToggleTween::close() {
    GameObject& obj = gameObject();
    // Already switched off, so only the state is reset and nothing is animated.
    if (!obj.activeSelf()) {
        direction_ = 0;
        progress_ = 0;
        return;
    }
    // The first use on a visible panel shrinks it from fully open.
    if (progress_ < 0) progress_ = 1;
    direction_ = -1;
    if (!engine().system<UiSystem>() || !isActiveAndEnabled() || duration <= 0) finish();
}

void UiToggleTween::finish() {
    if (direction_ > 0) {
        progress_ = 1;
        direction_ = 0;
    } else if (direction_ < 0) {
        // The tween is at rest before setActive(false), so onDisable finds nothing left to settle.
        progress_ = 0;
        direction_ = 0;
        gameObject().setActive(false);
    }
}

void UiToggleTween::advance(float scaledDt, float unscaledDt) {
    if (direction_ == 0) return;
    const float dt = unscaledTime ? unscaledDt : scaledDt;
    // May overshoot, for example 0.95 + 0.1; finish() then sets the exact end value.
    progress_ += static_cast<float>(direction_) * stepOf(duration, dt);
    if (reachedEnd(progress_, direction_)) finish();
}

float UiToggleTween::scaleFactor() const {
    // A tween not used yet has progress below 0 and leaves the element's look unchanged.
    if (style == ToggleStyle::Alpha || progress_ < 0) return 1.0f;
    // At progress 0.25 the eased value is 0.0625 * 2.5 = 0.156, so with closedScale 0.5 the factor
    // is about 0.58.
    return lerp(closedScale, 1.0f, easeInOut(progress_));
}

float UiToggleTween::alphaFactor() const {
    if (style == ToggleStyle::Scale || progress_ < 0) return 1.0f;
    return easeInOut(progress_);
}

void UiToggleTween::onEnable() {
    // With no UI system yet, nothing is registered here; its one-time scan finds the tween later.
    if (auto* ui = engine().system<UiSystem>()) ui->track(*this);
}

void UiToggleTween::onDisable() {
    if (auto* ui = engine().system<UiSystem>()) ui->untrack(*this);
    // Switched off mid-way by something else: settle, so the next open starts clean.
    if (direction_ < 0) {
        direction_ = 0;
        progress_ = 0;
    } else if (direction_ > 0) {
        // An interrupted opening counts as finished. Calling open() on a switched-off object still
        // starts from 0.
        direction_ = 0;
        progress_ = 1;
    }
}

void UiToggleTween::reflect(ClassBuilder<UiToggleTween>& c) {
    c.field("duration", &UiToggleTween::duration)
        .field("style", &UiToggleTween::style)
        .field("unscaledTime", &UiToggleTween::unscaledTime)
        .field("closedScale", &UiToggleTween::closedScale)
        .op("Toggle", &UiToggleTween::toggle)
        .op("Open", &UiToggleTween::open)
        .op("Close", &UiToggleTween::close)
        .op("SetDuration", &UiToggleTween::setDuration)
        .op("SetUnscaledTime", &UiToggleTween::setUnscaledTime);
}

bool ui::toggle(GameObject& panel) {
    if (auto* tween = panel.getComponent<UiToggleTween>()) {
        tween->toggle();
        // Read after the toggle: a panel that has begun to close gives false although its object
        // is still active.
        return tween->isOpen();
    }
    panel.setActive(!panel.activeSelf());
    return panel.activeSelf();
}

// ---- position ------------------------------------------------------------------------------------------

void UiPositionTween::start(int direction) {
    // Progress is kept, so playing forward again from the far end does not replay the move.
    direction_ = direction;
    if (!engine().system<UiSystem>() || !isActiveAndEnabled() || duration <= 0) {
        progress_ = direction > 0 ? 1.0f : 0.0f;
        direction_ = 0;
    }
    // Places the element at once, without waiting for the next frame.
    apply();
}

void UiPositionTween::playForward() {
    start(+1);
}
void UiPositionTween::playReverse() {
    start(-1);
}

void UiPositionTween::advance(float scaledDt, float unscaledDt) {
    if (direction_ == 0) return;
    const float dt = unscaledTime ? unscaledDt : scaledDt;
    progress_ = clamp01(progress_ + static_cast<float>(direction_) * stepOf(duration, dt));
    if (reachedEnd(progress_, direction_)) {
        // Snaps to the exact end, since the slack may stop the tween just short of it.
        progress_ = direction_ > 0 ? 1.0f : 0.0f;
        direction_ = 0;
    }
    apply();
}

// Without a RectTransform nothing moves, though progress still runs. From x = 0 to 100, progress
// 0.25 puts the element at about 15.6.
void UiPositionTween::apply() {
    if (auto* rt = gameObject().getComponent<RectTransform>()) {
        const float t = easeInOut(progress_);
        rt->anchoredPosition = {lerp(from.x, to.x, t), lerp(from.y, to.y, t)};
    }
}

void UiPositionTween::onEnable() {
    if (auto* ui = engine().system<UiSystem>()) ui->track(*this);
}

void UiPositionTween::onDisable() {
    // Unlike the toggle, progress and direction are left alone, so a move cut off by disabling
    // goes on once the component is enabled again.
    if (auto* ui = engine().system<UiSystem>()) ui->untrack(*this);
}

void UiPositionTween::reflect(ClassBuilder<UiPositionTween>& c) {
    c.field("from", &UiPositionTween::from)
        .field("to", &UiPositionTween::to)
        .field("duration", &UiPositionTween::duration)
        .field("unscaledTime", &UiPositionTween::unscaledTime)
        .op("PlayForward", &UiPositionTween::playForward)
        .op("PlayReverse", &UiPositionTween::playReverse);
}

}  // namespace hp
