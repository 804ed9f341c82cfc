// A text element: a run of text drawn inside the element's rectangle (DejaVu Sans through the renderer).
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace hp {

// Where the text sits inside its rectangle; the values are the ones scene files use.
enum class TextAnchor : int {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

class UiText : public Component {
  public:
    std::string text;
    float fontSize = 14;  // canvas units
    Color color = Color::black();
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;  // break lines at spaces to fit the width
    // Best fit: the largest size from minSize to maxSize that fits the rectangle (needs the renderer's
    // text measure; without one fontSize is used).
    bool bestFit = false;
    float minSize = 10;
    float maxSize = 40;
    float lineSpacing = 1.0f;
    // Texts let touches through unless asked to catch them.
    bool raycastTarget = false;

    void SetText(std::string t) { text = std::move(t); }

    static void reflect(ClassBuilder<UiText>& c);
};

}  // namespace hp
