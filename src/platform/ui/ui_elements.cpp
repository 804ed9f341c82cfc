// Reflection and small behaviour of the plain elements: text, image, canvas group, button.
#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"

namespace hp {

// Registers the fields and operations of text, image, canvas group and button under string names,
// and holds the state rules of the last two. A group keeps its alpha within 0 to 1 and can lock
// the buttons below it, which usable() and currentTint() find by walking up the parents. A button
// counts its presses, and pointerDown, pointerUp and cancelPress share that count so that its
// virtual input button is pressed once and released once however many pointers hold it.
void UiText::reflect(ClassBuilder<UiText>& c) {
    c.field("text", &UiText::text)
        .field("fontSize", &UiText::fontSize)
        .field("color", &UiText::color)
        .field("alignment", &UiText::alignment)
        .field("wrap", &UiText::wrap)
        .field("bestFit", &UiText::bestFit)
        .field("minSize", &UiText::minSize)
        .field("maxSize", &UiText::maxSize)
        .field("lineSpacing", &UiText::lineSpacing)
        .field("raycastTarget", &UiText::raycastTarget)
        .op("SetText", &UiText::SetText);
}

void UiImage::reflect(ClassBuilder<UiImage>& c) {
    c.field("color", &UiImage::color)
        .field("sprite", &UiImage::sprite)
        .field("fillMethod", &UiImage::fillMethod)
        .field("fillAmount", &UiImage::fillAmount)
        .field("fillOrigin", &UiImage::fillOrigin)
        .field("fillClockwise", &UiImage::fillClockwise)
        .field("preserveAspect", &UiImage::preserveAspect)
        .field("raycastTarget", &UiImage::raycastTarget)
        .op("SetFillAmount", &UiImage::SetFillAmount);
}

namespace {
float clampAlpha(float a) {
    // NaN would pass through std::clamp unchanged, so it is turned into 0 first.
    return std::isnan(a) ? 0.0f : std::clamp(a, 0.0f, 1.0f);
}
}  // namespace

void CanvasGroup::setAlpha(float a) {
    alpha_ = clampAlpha(a);
}
float CanvasGroup::alpha() const {
    // Clamped on reading too, since reflection binds the raw field.
    return clampAlpha(alpha_);
}

void CanvasGroup::reflect(ClassBuilder<CanvasGroup>& c) {
    c.field("alpha", &CanvasGroup::alpha_)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .op("SetAlpha", &CanvasGroup::SetAlpha);
    // A scene value out of range is kept in range as it is written.
    for (auto& f : c.info().fields)
        if (f.name == "alpha") {
            // The lambda captures the original decoder before replacing it, runs it, then clamps
            // the result: 1.5 is stored as 1. The field must already be registered for the loop to
            // find it.
            f.assign = [decode = f.assign](Component& comp, const Json& j, DecodeContext& ctx) {
                decode(comp, j, ctx);
                auto& group = static_cast<CanvasGroup&>(comp);
                group.setAlpha(group.alpha_);
            };
        }
}

// Starts at the object itself. One enabled locking group at any height is enough, and groups
// nearer the button can't override it; a disabled group is ignored.
bool groupsAllowInteraction(const GameObject& obj) {
    for (const GameObject* o = &obj; o; o = o->parent())
        for (auto* g : o->getComponents<CanvasGroup>())
            if (g->enabled() && !g->interactable) return false;
    return true;
}

bool UiButton::usable() const {
    // attached() is tested before gameObject() is used.
    return interactable && attached() && isActiveAndEnabled() && groupsAllowInteraction(gameObject());
}

Color UiButton::currentTint() const {
    // The lock wins over a press, so a button locked while held shows the disabled tint.
    if (!interactable || !groupsAllowInteraction(gameObject())) return disabledColor;
    return pressed() ? pressedColor : normalColor;
}

void UiButton::pointerDown() {
    // With two pointers the count goes 0, 1, 2 and only the first step presses the virtual button;
    // the event fires for both.
    if (pressCount_++ == 0 && !virtualButton.empty()) engine().input().pressButton(virtualButton);
    onPointerDown.invoke();
}

void UiButton::pointerUp() {
    // Only the step from 1 to 0 releases. An up with no press on record leaves the count at 0 but
    // still fires the event.
    if (pressCount_ > 0 && --pressCount_ == 0 && !virtualButton.empty())
        engine().input().releaseButton(virtualButton);
    onPointerUp.invoke();
}

void UiButton::click() {
    // Leaves the press count and the virtual button alone, so it needs no pointerDown before it.
    onClick.invoke();
}

void UiButton::cancelPress() {
    // One release is enough even at a count of 2, because only one press was sent.
    if (pressCount_ > 0 && !virtualButton.empty()) engine().input().releaseButton(virtualButton);
    pressCount_ = 0;
}

void UiButton::onDisable() {
    if (auto* ui = engine().system<UiSystem>()) ui->forgetPresses(*this);
    // Without this the virtual button would stay held after its button is gone.
    cancelPress();
}

void UiButton::reflect(ClassBuilder<UiButton>& c) {
    c.field("interactable", &UiButton::interactable)
        .field("normalColor", &UiButton::normalColor)
        .field("pressedColor", &UiButton::pressedColor)
        .field("disabledColor", &UiButton::disabledColor)
        .field("onClick", &UiButton::onClick)
        .field("onPointerDown", &UiButton::onPointerDown)
        .field("onPointerUp", &UiButton::onPointerUp)
        .field("virtualButton", &UiButton::virtualButton)
        .field("cancelButton", &UiButton::cancelButton)
        .op("SetInteractable", &UiButton::SetInteractable);
}

}  // namespace hp
