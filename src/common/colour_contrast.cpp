/*
 * Turns sRGB channels into linear light, weighs them into a luminance and compares two of these.
 * Alpha plays no part in the ratio, so flatten a see-through colour with blendOver first.
 */
#include "common/colour_contrast.h"

#include <algorithm>
#include <cmath>

namespace hp {

float linearChannel(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float relativeLuminance(Color c) {
    return 0.2126f * linearChannel(c.r) + 0.7152f * linearChannel(c.g) + 0.0722f * linearChannel(c.b);
}

float contrastRatio(Color a, Color b) {
    const float la = relativeLuminance(a), lb = relativeLuminance(b);
    // Taking max over min makes the order of the arguments irrelevant.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Color blendOver(Color top, Color bottom) {
    const float a = std::clamp(top.a, 0.0f, 1.0f);
    return {top.r * a + bottom.r * (1 - a), top.g * a + bottom.g * (1 - a), top.b * a + bottom.b * (1 - a),
            1};
}

}  // namespace hp
