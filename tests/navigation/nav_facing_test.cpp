#include "platform/navigation/nav_facing.h"

#include <gtest/gtest.h>

namespace hp {
namespace {

float headingOf(Quat q) {
    return headingDegrees(q * Vec3::forward());
}

TEST(NavFacing, TurnsTowardTheMotionAtMostTheTurnRate) {
    struct Case {
        float startHeading;
        Vec3 velocity;
        float rate, dt;
        float expectedHeading;
    };
    const Case cases[] = {
        {0, {1, 0, 0}, 90, 0.5f, 45},       // part way toward +X
        {0, {1, 0, 0}, 360, 0.5f, 90},      // enough rate: exactly onto the heading
        {0, {-1, 0, 0}, 60, 0.5f, -30},     // the short way round, to the left
        {170, {0, 0, -1}, 100, 0.1f, 180},  // across the ±180 seam
        {-170, {0, 0, -1}, 100, 0.05f, -175},
        {30, {0.05f, 0, 0.02f}, 90, 1, 30},  // too slow to count as motion
        {30, {0, -5, 0}, 90, 1, 30},         // straight down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.startHeading << " rate " << c.rate);
        const Quat start = Quat::axisAngle(Vec3::up(), c.startHeading);
        const Quat turned = turnTowardsMotion(start, c.velocity, c.rate, c.dt);
        EXPECT_NEAR(deltaAngle(headingOf(turned), c.expectedHeading), 0, 0.01f);
        // Stays upright.
        EXPECT_NEAR((turned * Vec3::up()).y, 1, 1e-5f);
    }
}

TEST(NavFacing, AWalkingCharacterIsStoodUpright) {
    const Quat tipped = Quat::axisAngle(Vec3::up(), 30) * Quat::axisAngle(Vec3::right(), 20);
    const Quat turned = turnTowardsMotion(tipped, {0, 0, 2}, 360, 1);
    EXPECT_NEAR((turned * Vec3::up()).y, 1, 1e-5f);
    EXPECT_NEAR(deltaAngle(headingOf(turned), 0), 0, 0.01f);
    // Standing still changes nothing.
    EXPECT_EQ(turnTowardsMotion(tipped, {}, 360, 1), tipped);
}

}  // namespace
}  // namespace hp
