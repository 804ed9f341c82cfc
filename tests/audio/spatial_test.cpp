/*
 * Checks the pure functions that turn distance, blend and direction into a gain for the left and
 * right ear. distanceAttenuation gives the falloff alone; spatialGains mixes it with the flat
 * volume and adds panning. No engine or mixer is involved.
 */
#include "platform/audio/spatial.h"

#include <gtest/gtest.h>

namespace hp {
namespace {

TEST(AudioSpatial, LogarithmicRolloffBetweenMinAndMax) {
    struct Case {
        float distance, expected;
    };
    // The gain is min / distance with the distance held between 2 and 20: 2 / 8 = 0.25, and 100
    // counts as 20, giving 0.1.
    const Case cases[] = {{0.0f, 1.0f},  {2.0f, 1.0f},  {4.0f, 0.5f},
                          {8.0f, 0.25f}, {20.0f, 0.1f}, {100.0f, 0.1f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(distanceAttenuation(c.distance, 2.0f, 20.0f), c.expected) << c.distance;
    // A max below min behaves as max == min: always full volume.
    EXPECT_FLOAT_EQ(distanceAttenuation(50.0f, 5.0f, 1.0f), 1.0f);
}

TEST(AudioSpatial, BlendMixesFlatAndPlacedVolume) {
    ListenerPose at0;
    const Vec3 far{0, 0, 10};  // straight ahead: no pan
    auto flat = spatialGains(0.8f, 0.0f, far, at0, 1, 500);
    EXPECT_FLOAT_EQ(flat.left, 0.8f);
    EXPECT_FLOAT_EQ(flat.right, 0.8f);
    auto placed = spatialGains(0.8f, 1.0f, far, at0, 1, 500);
    EXPECT_FLOAT_EQ(placed.left, 0.08f);
    EXPECT_FLOAT_EQ(placed.right, 0.08f);
    auto half = spatialGains(1.0f, 0.5f, far, at0, 1, 500);
    // Half flat and half placed: 0.5 * 1 + 0.5 * 0.1 = 0.55.
    EXPECT_FLOAT_EQ(half.left, 0.55f);
}

TEST(AudioSpatial, SoundToTheRightIsLouderOnTheRight) {
    // The second vector points to the listener's right. The source is 1 away, equal to
    // minDistance, so only panning changes the gains.
    ListenerPose listener{{5, 0, 0}, {1, 0, 0}};
    auto g = spatialGains(1.0f, 1.0f, {6, 0, 0}, listener, 1, 500);
    EXPECT_FLOAT_EQ(g.right, 1.0f);
    EXPECT_NEAR(g.left, 1.0f - kMaxPan, 1e-6f);
    ListenerPose turned{{5, 0, 0}, {-1, 0, 0}};  // facing the other way
    auto h = spatialGains(1.0f, 1.0f, {6, 0, 0}, turned, 1, 500);
    EXPECT_FLOAT_EQ(h.left, 1.0f);
    EXPECT_LT(h.right, h.left);
}

}  // namespace
}  // namespace hp
