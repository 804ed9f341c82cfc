// An image element: a coloured rectangle, or a texture (by asset path) tinted by the colour. Timer images
// fill partly: horizontally, vertically or radially by `fillAmount`.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace hp {

enum class FillMethod : int { None = 0, Horizontal = 1, Vertical = 2, Radial360 = 3 };

class UiImage : public Component {
  public:
    Color color = Color::white();
    std::string sprite;  // texture asset path ("Textures/star.png"); empty: a plain colour rectangle
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1.0f;  // 0..1
    // Horizontal: 0 from the left, 1 from the right. Vertical: 0 from the bottom, 1 from the top.
    // Radial360: the start of the sweep, 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;  // radial sweep direction
    bool preserveAspect = false;
    bool raycastTarget = true;  // catches touches (and blocks what is under it)

    float clampedFill() const { return clamp01(fillAmount); }
    void SetFillAmount(float v) { fillAmount = v; }

    static void reflect(ClassBuilder<UiImage>& c);
};

}  // namespace hp
