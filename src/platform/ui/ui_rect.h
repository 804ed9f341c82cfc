// Rectangles of the UI in canvas units: origin at the bottom left of the canvas, y up.
#pragma once

#include "platform/core/math.h"

namespace hp {

struct CanvasRect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const CanvasRect&) const = default;
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges count as inside on the left and bottom, not on the right and top, so neighbours never share a
    // point.
    constexpr bool contains(Vec2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
};

}  // namespace hp
