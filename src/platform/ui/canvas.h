// The root of a piece of screen UI. Its elements are laid out in canvas units: the reference resolution
// (1024 x 576) scaled with the screen, matching width and height half and half, so a HUD keeps its look on
// screens of another shape. Canvases draw by sort order (higher on top), then in the order they appeared.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"
#include "platform/ui/ui_rect.h"

namespace hp {

inline constexpr Vec2 kUiReferenceResolution{1024, 576};

class Canvas : public Component {
  public:
    Vec2 referenceResolution = kUiReferenceResolution;
    // 0 follows the width only, 1 the height only; in between the two are blended (logarithmically).
    float matchWidthOrHeight = 0.5f;
    // Off: one canvas unit is one pixel.
    bool scaleWithScreenSize = true;
    int sortOrder = 0;

    // Pixels per canvas unit on a screen of `screenPixels`.
    float scaleFactor(Vec2 screenPixels) const;
    // The canvas size in canvas units on that screen.
    Vec2 size(Vec2 screenPixels) const;
    CanvasRect rect(Vec2 screenPixels) const {
        Vec2 s = size(screenPixels);
        return {0, 0, s.x, s.y};
    }

    void onEnable() override;
    void onDisable() override;
    static void reflect(ClassBuilder<Canvas>& c);
};

}  // namespace hp
