/*
 * Derives a canvas's pixels per unit from the screen and divides the screen by it to get the
 * canvas size, while enabling and disabling keep the UiSystem's tracking in step.
 */
#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/ui/ui_system.h"

namespace hp {

float Canvas::scaleFactor(Vec2 screenPixels) const {
    // Sizes of zero or less give 1, which keeps the logarithms defined and the division in size()
    // valid.
    if (!scaleWithScreenSize || referenceResolution.x <= 0 || referenceResolution.y <= 0 ||
        screenPixels.x <= 0 || screenPixels.y <= 0)
        return 1.0f;
    // Blending logarithms treats doubling and halving evenly: 2048 x 576 against 1024 x 576 gives
    // 1 and 0, so a match of 0.5 yields 2^0.5, about 1.41.
    const float logWidth = std::log2(screenPixels.x / referenceResolution.x);
    const float logHeight = std::log2(screenPixels.y / referenceResolution.y);
    const float match = clamp01(matchWidthOrHeight);
    return std::exp2(lerp(logWidth, logHeight, match));
}

Vec2 Canvas::size(Vec2 screenPixels) const {
    const float s = scaleFactor(screenPixels);
    return {screenPixels.x / s, screenPixels.y / s};
}

void Canvas::onEnable() {
    if (auto* ui = engine().system<UiSystem>()) ui->track(*this);
}

void Canvas::onDisable() {
    if (auto* ui = engine().system<UiSystem>()) ui->untrack(*this);
}

void Canvas::reflect(ClassBuilder<Canvas>& c) {
    c.field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("scaleWithScreenSize", &Canvas::scaleWithScreenSize)
        .field("sortOrder", &Canvas::sortOrder);
}

}  // namespace hp
