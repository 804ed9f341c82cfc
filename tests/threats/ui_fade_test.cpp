// The UI fader: one second for a full fade in game time, held while the time scale is 0.
#include <gtest/gtest.h>

#include "platform/ui/canvas_group.h"
#include "player/grim_ui_fade.h"
#include "threat_scene.h"

namespace hp::test {
namespace {

json fadedText(float alpha) {
    return {{"name", "Note"},
            {"components",
             {{{"type", "Canvas"}}, {{"type", "CanvasGroup"}, {"alpha", alpha}}, {{"type", "Grim_UIFade"}}}}};
}

// One frame runs before the test body, so the frame counts below begin after the fader's first
// frame.
struct Fade : ThreatFixture {
    explicit Fade(float alpha) {
        load(threatScene(json::array({fadedText(alpha)})));
        frames(1);
    }
    Grim_UIFade& fader() { return component<Grim_UIFade>("Note"); }
    float alpha() { return component<CanvasGroup>("Note").alpha(); }
};

TEST(UIFade, AFadeFromZeroReachesHalfAfterThirtyFramesAtSixtyFramesPerSecond) {
    Fade f(0);
    f.fader().FadeIn();
    EXPECT_TRUE(f.fader().TextIn);
    EXPECT_FALSE(f.fader().TextOut);
    // Thirty steps of 1/60 add 0.5; the next sixty would reach 1.5, but the group stops at 1.
    f.frames(30);
    EXPECT_NEAR(f.alpha(), 0.5f, 1e-4f);
    f.frames(60);
    EXPECT_FLOAT_EQ(f.alpha(), 1);
    EXPECT_TRUE(f.fader().TextIn);  // the request stays set; the group holds at 1
}

TEST(UIFade, NothingFadesAtTimeScaleZero) {
    Fade f(0);
    f.fader().FadeIn();
    f.engine().time().timeScale = 0;
    f.frames(60);
    EXPECT_FLOAT_EQ(f.alpha(), 0);
}

TEST(UIFade, FadeOutRightAfterAnOpaqueFadeInStartsAtOnceAndTakesTheFullSecond) {
    Fade f(1);
    f.fader().FadeIn();
    f.frames(10);
    EXPECT_FLOAT_EQ(f.alpha(), 1);
    // FadeOut has to drop the pending fade-in as well, or the two requests would cancel out and
    // alpha would stay at 1.
    f.fader().FadeOut();
    f.frames(1);
    EXPECT_NEAR(f.alpha(), 1 - 1.0f / 60, 1e-5f);
    f.frames(50);
    EXPECT_NEAR(f.alpha(), 1 - 51.0f / 60, 1e-4f);
    // That makes 71 frames of fading, past the 60 needed, so alpha rests at 0.
    f.frames(20);
    EXPECT_FLOAT_EQ(f.alpha(), 0);
}

// Starting at 0.3 keeps alpha away from both limits, so a drift either way would show.
TEST(UIFade, BothFlagsSetCancelOut) {
    Fade f(0.3f);
    f.fader().TextIn = true;
    f.fader().TextOut = true;
    f.frames(30);
    EXPECT_NEAR(f.alpha(), 0.3f, 1e-5f);
}

}  // namespace
}  // namespace hp::test
