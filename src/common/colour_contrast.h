// Luminance contrast as the usual accessibility rule reckons it: relative luminance of sRGB colours and
// the ratio (lighter + 0.05) / (darker + 0.05), from 1 (the same) to 21 (black on white). 3 is the least
// for large shapes a player must tell apart without colour.
#pragma once

#include "platform/core/math.h"

namespace hp {

inline constexpr float kReadableContrast = 3.0f;

// One sRGB channel (0..1) to linear light.
float linearChannel(float srgb);
// Relative luminance 0..1 of an sRGB colour (alpha ignored).
float relativeLuminance(Color c);
float contrastRatio(Color a, Color b);
// `top` drawn over `bottom` with top's alpha.
Color blendOver(Color top, Color bottom);

}  // namespace hp
