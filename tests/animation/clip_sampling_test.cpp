/*
 * Checks how a parsed clip behaves in playback: the values its tracks give at a time, how running
 * time maps to clip time under each wrap mode, and which events a time step passes. Most clips
 * come from JSON through clipFromJson, so these tests rely on the parser's sorting and defaults
 * too. The event tests feed forEachEventPassed a start and an end time and compare the calls it
 * makes, as a player advancing frame by frame would depend on them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace hp {
namespace {

using animation_test::clipFromJson;

TEST(ClipSampling, KeysInterpolateLinearlySteppedOrSmoothly) {
    AnimationClip c = clipFromJson(R"({"name": "Move", "length": 2, "tracks": [
        {"property": "position", "keys": [[0, [0, 0, 0]], [1, [10, 0, 0]], [2, [10, 4, 0]]]},
        {"path": "A", "property": "position", "interpolation": "step", "keys": [[0, [0, 0, 0]], [1, [10, 0, 0]]]},
        {"path": "B", "property": "position", "interpolation": "smooth", "keys": [[0, [0, 0, 0]], [1, [10, 0, 0]]]}
    ]})");
    const AnimationTrack& linear = c.tracks[0];
    EXPECT_FLOAT_EQ(linear.sample(-1).vec.x, 0);  // before the first key: the first value
    // A quarter of the way from 0 to 10 gives 2.5. The next line lies halfway between the second
    // and third key, where y runs from 0 to 4, and gives 2.
    EXPECT_FLOAT_EQ(linear.sample(0.25f).vec.x, 2.5f);
    EXPECT_FLOAT_EQ(linear.sample(1.5f).vec.y, 2);
    EXPECT_FLOAT_EQ(linear.sample(5).vec.y, 4);  // after the last: the last value
    // A stepped track holds the earlier key until the next key's time is reached, and that time
    // already belongs to the new key.
    EXPECT_FLOAT_EQ(c.tracks[1].sample(0.99f).vec.x, 0);
    EXPECT_FLOAT_EQ(c.tracks[1].sample(1).vec.x, 10);
    EXPECT_FLOAT_EQ(c.tracks[2].sample(0.5f).vec.x, 5);
    // Compared with the linear values 2.5 and 7.5 only, so the exact easing curve may change as
    // long as it starts and ends slowly.
    EXPECT_LT(c.tracks[2].sample(0.25f).vec.x, 2.5f);  // eases in
    EXPECT_GT(c.tracks[2].sample(0.75f).vec.x, 7.5f);  // and out
}

TEST(ClipSampling, RotationsSlerpAndEulerTracksTurnAllTheWay) {
    AnimationClip c = clipFromJson(R"({"name": "Turn", "length": 1, "tracks": [
        {"property": "rotation", "keys": [[0, [0, 0, 0]], [1, [0, 90, 0]]]},
        {"path": "Fan", "property": "eulerAngles", "keys": [[0, [0, 0, 0]], [1, [0, 360, 0]]]}
    ]})");
    EXPECT_NEAR(c.tracks[0].sample(0.5f).rotation.eulerAngles().y, 45, 1e-3);
    // 0 and 360 degrees are the same orientation, so blending quaternions would not turn at all.
    // The angles must be interpolated first and converted afterwards: half of 360 is 180.
    EXPECT_NEAR(c.tracks[1].sample(0.5f).rotation.eulerAngles().y, 180, 1e-3);
    EXPECT_NEAR(c.tracks[1].sample(0.25f).rotation.eulerAngles().y, 90, 1e-3);
}

TEST(ClipSampling, ActiveFlagsStep) {
    AnimationClip c = clipFromJson(R"({"name": "Blink", "tracks": [
        {"property": "active", "keys": [[0, false], [0.5, true], [1, false]]}]})");
    EXPECT_FALSE(c.tracks[0].sample(0.49f).active);
    EXPECT_TRUE(c.tracks[0].sample(0.5f).active);
    EXPECT_TRUE(c.tracks[0].sample(0.99f).active);
    EXPECT_FALSE(c.tracks[0].sample(1).active);
}

// For a clip of length 2: the playback time since the start, the time within the clip it must map
// to, and whether playback is over by then.
struct WrapCase {
    WrapMode wrap;
    double elapsed;
    float clipTime;
    bool ends;
};

TEST(ClipSampling, WrapModesMapPlaybackTimeToClipTime) {
    // Once ends exactly at the length, not after it. Loop takes off whole lengths: 4.25 - 4 =
    // 0.25. Ping-pong repeats every 4: at 2.5 it is 0.5 into the way back, so 2 - 0.5 = 1.5, and
    // at 4.5 it is 0.5 into a new round.
    const WrapCase cases[] = {
        {WrapMode::Once, 0.5, 0.5f, false},       {WrapMode::Once, 2.5, 2.0f, true},
        {WrapMode::Once, 2.0, 2.0f, true},        {WrapMode::Loop, 2.5, 0.5f, false},
        {WrapMode::Loop, 4.25, 0.25f, false},     {WrapMode::PingPong, 1.5, 1.5f, false},
        {WrapMode::PingPong, 2.5, 1.5f, false},   {WrapMode::PingPong, 4.5, 0.5f, false},
        {WrapMode::ClampForever, 9, 2.0f, false},
    };
    for (const WrapCase& c : cases) {
        AnimationClip clip;
        clip.length = 2;
        clip.wrap = c.wrap;
        EXPECT_FLOAT_EQ(clip.timeAt(c.elapsed), c.clipTime)
            << static_cast<int>(c.wrap) << " at " << c.elapsed;
        EXPECT_EQ(clip.endsAt(c.elapsed), c.ends) << static_cast<int>(c.wrap) << " at " << c.elapsed;
    }
}

// A step from one playback time to another and the events it must pass, in order. The end of the
// step counts as passed, the start only with includeFrom, so adjoining steps share no event.
struct PassCase {
    const char* name;
    WrapMode wrap;
    double from, to;
    bool includeFrom;
    std::vector<std::string> fired;
};

TEST(ClipEvents, EachKeyTimeIsPassedOnceWhateverTheFrames) {
    // Events at 0, 0.5 and at the very end (1) of a one-second clip.
    const PassCase cases[] = {
        {"first step includes the start", WrapMode::Once, 0, 0.25, true, {"start"}},
        {"later steps exclude where they begin", WrapMode::Once, 0.25, 0.5, false, {"half"}},
        {"a step ending on the key passes it", WrapMode::Once, 0.4, 0.5, false, {"half"}},
        {"the next step does not pass it again", WrapMode::Once, 0.5, 0.75, false, {}},
        {"a long step passes everything in order", WrapMode::Once, 0, 3, true, {"start", "half", "end"}},
        {"a clamped clip passes its events once", WrapMode::ClampForever, 0.9, 5, false, {"end"}},
        {"a loop passes each cycle",
         WrapMode::Loop,
         0.75,
         2.6,
         false,
         {"end", "start", "half", "end", "start", "half"}},
        {"a loop boundary hit exactly", WrapMode::Loop, 0.75, 1.0, false, {"end", "start"}},
        {"and the step after it", WrapMode::Loop, 1.0, 1.25, false, {}},
        {"ping-pong passes forward then backward, turning once",
         WrapMode::PingPong,
         0.25,
         2.25,
         false,
         {"half", "end", "half", "start"}},
    };
    for (const PassCase& c : cases) {
        AnimationClip clip = clipFromJson(R"({"name": "E", "length": 1, "events": [
            {"time": 0.5, "op": "half"}, {"time": 0, "op": "start"}, {"time": 1, "op": "end"}]})");
        // Set after parsing, so that all rows share one JSON text.
        clip.wrap = c.wrap;
        std::vector<std::string> fired;
        clip.forEachEventPassed(c.from, c.to, c.includeFrom,
                                [&](const AnimationEvent& e) { fired.push_back(e.op); });
        EXPECT_EQ(fired, c.fired) << c.name;
    }
}

TEST(ClipEvents, AVeryLongStepOverATinyLoopStaysBounded) {
    AnimationClip clip = clipFromJson(R"({"name": "Tiny", "length": 0.001, "wrap": "loop",
        "events": [{"time": 0.0005, "op": "tick"}]})");
    int ticks = 0;
    // The step spans 1e6 / 0.001, a billion cycles. Calling back for each would stall a frame, so
    // the number of calls must stay capped; the limits below leave room for the exact cap.
    clip.forEachEventPassed(0, 1e6, true, [&](const AnimationEvent&) { ++ticks; });
    EXPECT_GT(ticks, 1000);
    EXPECT_LE(ticks, 10001);
}

}  // namespace
}  // namespace hp
