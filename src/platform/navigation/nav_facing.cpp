/*
 * Works out ground headings and turns a character toward its velocity by a capped angle per call.
 */
#include "platform/navigation/nav_facing.h"

#include <cmath>

namespace hp {

float headingDegrees(Vec3 direction) {
    return std::atan2(direction.x, direction.z) * kRadToDeg;
}

Quat turnTowardsMotion(Quat current, Vec3 velocity, float angularSpeedDegrees, float dt) {
    const Vec3 flat{velocity.x, 0, velocity.z};
    if (flat.length() < kMinFacingSpeed) return current;
    const Vec3 facing = current * Vec3::forward();
    const float heading = headingDegrees(facing);
    const float turn = deltaAngle(heading, headingDegrees(flat));
    const float maxTurn = std::fabs(angularSpeedDegrees) * dt;
    // The sign of turn is kept when it is capped: at 120 degrees per second and a dt of 0.05, a
    // turn of -90 becomes -6.
    const float step = std::fabs(turn) <= maxTurn ? turn : std::copysign(maxTurn, turn);
    // Walking characters stand upright: the result keeps only the heading.
    return Quat::axisAngle(Vec3::up(), heading + step);
}

}  // namespace hp
