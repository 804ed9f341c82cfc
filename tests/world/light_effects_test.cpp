// The lamp effects: the smooth pulse between the lamp's colour and another, and the random flicker.
#include "world/light_effects.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/render/light.h"
#include "world_fixture.h"

namespace hp::test {
namespace {

// Puts a Light and one effect on the same object, with the Light listed first. The effect's
// settings are the second colour and blinkFrequency, which the two effects treat differently: as a
// rate in lerpedLight and as a length of time in distortedLight.
json lamp(const std::string& name, const std::string& effect, const json& own, const json& distort,
          float frequency) {
    return objectAt(name, {0, 3, 0},
                    {{{"type", "Light"}, {"color", own}},
                     {{"type", effect}, {"distortColor", distort}, {"blinkFrequency", frequency}}});
}

// Reads the Light afresh each time and returns a copy, so a colour saved earlier does not change
// as the effect goes on.
Color colorOf(WorldFixture& f, const std::string& name) {
    return f.object(name).getComponent<Light>()->color;
}

// Differences of 1e-7 pass while 0.001 in a single channel fails. Alpha counts too, as the last
// pair differs in nothing else.
TEST(ColourEquality, ToleratesRoundingButNotVisibleDifferences) {
    EXPECT_TRUE(approximatelyEqual({0.3f, 0.6f, 0.9f, 1}, {0.3f + 1e-7f, 0.6f, 0.9f - 1e-7f, 1}));
    EXPECT_FALSE(approximatelyEqual({0.3f, 0.6f, 0.9f, 1}, {0.301f, 0.6f, 0.9f, 1}));
    EXPECT_FALSE(approximatelyEqual({0, 0, 0, 1}, {0, 0, 0, 0.99f}));
}

TEST(LerpedLight, PulsesFromTheLampsOwnColourToTheOtherAndBack) {
    WorldFixture f;
    f.load({{"objects", {lamp("Lamp", "lerpedLight", {0, 0, 0}, {1, 0.5, 0.25}, 1)}}});
    auto& pulse = f.component<lerpedLight>("Lamp");
    // The first frame lets the effect pick up the lamp's own colour as baseColor. The frame counts
    // below include it: 1 + 31 = 32 frames of 1/64 s make 0.5 s.
    f.run(1);
    EXPECT_TRUE(approximatelyEqual(pulse.baseColor, {0, 0, 0, 1}));
    f.run(31);  // half way: 0.5 s
    EXPECT_NEAR(colorOf(f, "Lamp").r, 0.5f, 0.02f);
    EXPECT_NEAR(colorOf(f, "Lamp").g, 0.25f, 0.01f);
    EXPECT_EQ(pulse.direction, 1);
    f.run(32);  // 1 s: at the other colour, turning
    EXPECT_TRUE(approximatelyEqual(colorOf(f, "Lamp"), {1, 0.5f, 0.25f, 1}));
    EXPECT_EQ(pulse.direction, -1);
    // 96 frames in all, or 1.5 s: half way back, so red is 0.5 again but with the direction
    // reversed.
    f.run(32);
    EXPECT_NEAR(colorOf(f, "Lamp").r, 0.5f, 0.02f);
    f.run(32);  // 2 s: back at its own colour, turning again
    EXPECT_TRUE(approximatelyEqual(colorOf(f, "Lamp"), {0, 0, 0, 1}));
    EXPECT_EQ(pulse.direction, 1);
    // 144 frames, or 2.25 s: a quarter into the second pulse, which shows that the cycle repeats
    // after the turn at its own colour.
    f.run(16);
    EXPECT_NEAR(colorOf(f, "Lamp").r, 0.25f, 0.02f);
}

TEST(LerpedLight, FrequencySetsTheHalfCycle) {
    WorldFixture f;
    f.load({{"objects", {lamp("Lamp", "lerpedLight", {0, 0, 0}, {1, 1, 1}, 4)}}});
    f.run(1);
    // 1 + 15 = 16 frames are 0.25 s, which is 1/4 for a frequency of 4. One pass from colour to
    // colour therefore takes 1/frequency seconds.
    f.run(15);  // 0.25 s at 4 per second
    EXPECT_TRUE(approximatelyEqual(colorOf(f, "Lamp"), Color::white()));
    EXPECT_EQ(f.component<lerpedLight>("Lamp").direction, -1);
}

// With both colours equal the lamp must not change in any frame. Over 192 frames, or 3 s, the
// direction stays 1 and lerper climbs to about 3 without being wrapped or clamped to 1.
TEST(LerpedLight, ALampAlreadyAtTheOtherColourStaysWhileTheBlendRunsOn) {
    WorldFixture f;
    f.load({{"objects", {lamp("Lamp", "lerpedLight", {0.2, 0.4, 0.6}, {0.2, 0.4, 0.6}, 1)}}});
    auto& pulse = f.component<lerpedLight>("Lamp");
    for (int i = 0; i < 192; ++i) {
        f.run(1);
        ASSERT_TRUE(approximatelyEqual(colorOf(f, "Lamp"), {0.2f, 0.4f, 0.6f, 1}));
    }
    EXPECT_EQ(pulse.direction, 1);
    EXPECT_NEAR(pulse.lerper, 3.0f, 2 * kDt);
}

TEST(LerpedLight, StandsStillWhileTheGameIsPaused) {
    WorldFixture f;
    f.load({{"objects", {lamp("Lamp", "lerpedLight", {0, 0, 0}, {1, 1, 1}, 1)}}});
    // Stops about a quarter of the way through the pulse, at 17/64 s, where any further progress
    // would alter the colour. The 64 frames after that would add a full second if the effect
    // ignored the time scale.
    f.run(17);
    const Color before = colorOf(f, "Lamp");
    f.engine().time().timeScale = 0;
    f.run(64);
    EXPECT_TRUE(approximatelyEqual(colorOf(f, "Lamp"), before));
}

TEST(DistortedLight, SwitchesBetweenHalfAndOneIntervalApartAlternatingColours) {
    // Here blinkFrequency is the longest gap in seconds: 1 gives gaps of 0.5 to 1 s and 0.5 gives
    // 0.25 to 0.5 s. The fixed seed keeps the random sequence the same on every run.
    for (float frequency : {1.0f, 0.5f}) {
        WorldFixture f(7);
        f.load({{"objects", {lamp("Lamp", "distortedLight", {1, 1, 1}, {0.1, 0.1, 0.1}, frequency)}}});
        std::vector<double> switches;
        std::vector<Color> colours;
        // Starts at the lamp's own white, so the first difference found is the first real switch.
        Color last = {1, 1, 1, 1};
        const int frames = static_cast<int>(40 / kDt);
        for (int i = 0; i < frames; ++i) {
            f.run(1);
            Color c = colorOf(f, "Lamp");
            if (!approximatelyEqual(c, last)) {
                switches.push_back(f.now());
                colours.push_back(c);
                last = c;
            }
        }
        // In 40 s, gaps of at most one second leave room for well over 30 switches, enough for the
        // spread checks below to mean something.
        ASSERT_GT(switches.size(), 30u);
        // The first switch waits a whole interval from zero.
        EXPECT_NEAR(switches[0], frequency, 1.5 * kDt);
        double shortest = 1e9, longest = 0;
        for (size_t i = 1; i < switches.size(); ++i) {
            const double gap = switches[i] - switches[i - 1];
            // A switch is seen only at a frame boundary, so a measured gap can be off by about a
            // frame; 1.5 frames of slack allow for that at both ends.
            EXPECT_GE(gap, frequency / 2 - 1.5 * kDt);
            EXPECT_LE(gap, frequency + 1.5 * kDt);
            shortest = std::min(shortest, gap);
            longest = std::max(longest, gap);
        }
        // The gaps are random, spread over most of the range.
        EXPECT_LT(shortest, frequency * 0.65);
        EXPECT_GT(longest, frequency * 0.85);
        for (size_t i = 0; i < colours.size(); ++i)
            EXPECT_TRUE(
                approximatelyEqual(colours[i], i % 2 == 0 ? Color{0.1f, 0.1f, 0.1f, 1} : Color::white()));
    }
}

// Samples the random interval once a second for 20 s. Exact float comparison is right here,
// because equal seeds must give identical values and not merely close ones; a different seed must
// give a different list.
TEST(DistortedLight, TheSameSeedFlickersTheSameWay) {
    auto run = [](std::uint64_t seed) {
        WorldFixture f(seed);
        f.load({{"objects", {lamp("Lamp", "distortedLight", {1, 1, 1}, {0, 0, 0}, 1)}}});
        std::vector<float> iterators;
        for (int i = 0; i < 20; ++i) {
            f.runSeconds(1);
            iterators.push_back(f.component<distortedLight>("Lamp").blinkIterator);
        }
        return iterators;
    };
    EXPECT_EQ(run(3), run(3));
    EXPECT_NE(run(3), run(4));
}

}  // namespace
}  // namespace hp::test
