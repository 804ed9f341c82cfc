// Turning a walking character to face where it is going, at a limited turn rate, about the vertical only.
#pragma once

#include "platform/core/math.h"

namespace hp {

// Below this horizontal speed (metres per second) a character keeps its facing.
inline constexpr float kMinFacingSpeed = 0.1f;

// Heading in degrees of a direction on the ground: 0 along +Z, 90 along +X.
float headingDegrees(Vec3 direction);

// An upright rotation whose heading is that of `current` turned toward the horizontal direction of
// `velocity` by at most `angularSpeedDegrees` × `dt`. A slow or vertical velocity leaves `current` as it is.
Quat turnTowardsMotion(Quat current, Vec3 velocity, float angularSpeedDegrees, float dt);

}  // namespace hp
