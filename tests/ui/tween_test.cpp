// The open-close toggle of panels and the position tween, in scaled and unscaled time.
#include <gtest/gtest.h>

#include "ui_test_world.h"

namespace hp::uitest {
namespace {

// Steps panel toggles and position tweens frame by frame and checks where they stand. Each frame
// is 1/60 s, so a duration in seconds becomes an exact frame count, and the tests look just
// before, at or after that count. A toggle changes its target state at once, while size, alpha and
// the final switch-off follow as frames run. With time scale 0 the frames still pass, which
// separates scaled from unscaled tweens. The fixture's panel starts closed, and its members are
// declared in the order they need each other: world, canvas, panel, tween.
struct TweenTest : ::testing::Test {
    UiWorld w;
    GameObject& canvas = w.canvas();
    GameObject& panel = makePanel();
    UiToggleTween& tween = *panel.getComponent<UiToggleTween>();

    GameObject& makePanel() {
        GameObject& p = w.image("Panel", canvas, {0.5f, 0.5f}, {400, 200});
        auto& t = p.addComponent<UiToggleTween>();
        t.duration = 0.5f;
        // Deactivating the panel is what makes it start closed; a panel left active counts as
        // open.
        p.setActive(false);
        return p;
    }
    // Reads the laid-out width, so it shows the tween's scaling and not just the 400 set on the
    // element.
    float width() { return w.ui->rectOf(panel)->width; }
};

TEST_F(TweenTest, ToggleOpensAClosedPanelAndClosesAnOpenOne) {
    EXPECT_FALSE(tween.isOpen());
    EXPECT_TRUE(ui::toggle(panel));
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_TRUE(tween.animating());
    w.frames(15);  // half of the way
    EXPECT_GT(width(), 0);
    EXPECT_LT(width(), 400);
    // 15 + 20 = 35 frames, past the 30 that 0.5 s needs.
    w.frames(20);
    EXPECT_FALSE(tween.animating());
    EXPECT_FLOAT_EQ(tween.progress(), 1);
    EXPECT_NEAR(width(), 400, 1e-3f);

    // The result is the new target state, so it is false although the panel stays active until the
    // closing tween ends.
    EXPECT_FALSE(ui::toggle(panel));
    EXPECT_TRUE(panel.activeSelf());  // still shown while it closes
    w.frames(15);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_LT(width(), 400);
    w.frames(20);
    EXPECT_FALSE(panel.activeSelf());  // switched off at the end
    EXPECT_FALSE(tween.isOpen());

    // And again: a second cycle starts from closed.
    ui::toggle(panel);
    w.frame();
    // One frame of 30 has run. A panel that kept its old open state would already be near 400
    // wide.
    EXPECT_LT(width(), 50);
}

TEST_F(TweenTest, ATweenEndsOnTheFrameItsDurationIsUp) {
    ui::toggle(panel);
    // 1/60 has no exact binary form, so a running sum of thirty steps can land just under 0.5.
    // Checking frames 29 and 30 catches a tween that would need a 31st.
    w.frames(29);
    EXPECT_TRUE(tween.animating());
    w.frame();  // 30 frames of 1/60 s make the 0.5 s
    EXPECT_FALSE(tween.animating());
    EXPECT_FLOAT_EQ(tween.progress(), 1);
    ui::toggle(panel);
    w.frames(29);
    EXPECT_TRUE(panel.activeSelf());
    w.frame();
    EXPECT_FALSE(panel.activeSelf());
}

TEST_F(TweenTest, AReversalMidwayContinuesFromWhereItIs) {
    ui::toggle(panel);
    w.frames(15);
    const float halfway = tween.progress();
    EXPECT_NEAR(halfway, 0.5f, 0.02f);
    ui::toggle(panel);  // close while opening
    w.frame();
    EXPECT_LT(tween.progress(), halfway);
    // Closing has now had 17 frames. From progress 0.5 about 15 are enough, whereas a close
    // restarted from fully open would need 30 and leave the panel active.
    w.frames(16);
    EXPECT_FALSE(panel.activeSelf());
}

TEST_F(TweenTest, AtTimeScaleZeroOnlyAnUnscaledToggleMoves) {
    w.engine.time().timeScale = 0;
    ui::toggle(panel);
    w.frames(60);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_FLOAT_EQ(tween.progress(), 0);  // scaled time stands still

    // The switch is made on a tween already under way, which must pick up real time without a new
    // toggle.
    tween.setUnscaledTime(true);
    w.frames(31);
    EXPECT_FLOAT_EQ(tween.progress(), 1);
    ui::toggle(panel);
    w.frames(31);
    EXPECT_FALSE(panel.activeSelf());
}

TEST_F(TweenTest, TheAlphaStyleFadesTheBranch) {
    tween.style = ToggleStyle::Alpha;
    GameObject& label = w.text("Label", panel, "Paused");
    ui::toggle(panel);
    // Opening starts transparent: the label is not visible until time has moved.
    EXPECT_TRUE(w.ui->visibleTexts().empty());
    EXPECT_NEAR(width(), 400, 1e-3f);  // no scaling in this style
    w.frames(15);
    auto node = w.ui->nodeOf(label);
    ASSERT_TRUE(node);
    // The bounds are wide so that the test holds for different easing curves. The label has no
    // tween of its own; its alpha comes from the panel.
    EXPECT_GT(node->alpha, 0.2f);
    EXPECT_LT(node->alpha, 0.8f);
    EXPECT_EQ(w.ui->visibleTexts(), std::vector<std::string>{"Paused"});
    w.frames(20);
    EXPECT_FLOAT_EQ(w.ui->nodeOf(label)->alpha, 1);
}

TEST_F(TweenTest, ActivePanelsStartOpenAndOperationsByNameWork) {
    GameObject& fade = w.image("FadePanel", canvas, {0.5f, 0.5f}, {1024, 576});
    auto& t = fade.addComponent<UiToggleTween>();
    t.style = ToggleStyle::Alpha;
    // Unlike the fixture's panel, this one was never deactivated.
    EXPECT_TRUE(t.isOpen());
    const Registry& reg = w.engine.registry();
    EXPECT_TRUE(reg.call(t, "SetUnscaledTime", true));
    EXPECT_TRUE(reg.call(t, "SetDuration", 1.0f));
    EXPECT_TRUE(t.unscaledTime);
    EXPECT_FLOAT_EQ(t.duration, 1.0f);
    w.engine.time().timeScale = 0;
    EXPECT_TRUE(reg.call(t, "Toggle", {}));
    w.frames(59);
    EXPECT_TRUE(fade.activeSelf());
    w.frame();  // one second of frames closes it, on the frame the second is up
    EXPECT_FALSE(fade.activeSelf());
}

TEST(ToggleWithoutSystem, JumpsToTheEndAndPanelsWithoutTweenSimplySwitch) {
    // Built without the UI system, so nothing would advance a tween; toggle must therefore finish
    // its work within the call.
    UiWorld w(false);
    GameObject& canvas = w.canvas();
    GameObject& panel = w.image("Panel", canvas, {0.5f, 0.5f}, {100, 100});
    auto& t = panel.addComponent<UiToggleTween>();
    panel.setActive(false);
    EXPECT_TRUE(ui::toggle(panel));
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_FLOAT_EQ(t.progress(), 1);
    EXPECT_FALSE(ui::toggle(panel));
    EXPECT_FALSE(panel.activeSelf());

    GameObject& plain = w.image("Plain", canvas, {0.5f, 0.5f}, {100, 100});
    // The plain image starts active, so the first toggle switches it off and returns false.
    EXPECT_FALSE(ui::toggle(plain));
    EXPECT_FALSE(plain.activeSelf());
    EXPECT_TRUE(ui::toggle(plain));
    EXPECT_TRUE(plain.activeSelf());
}

TEST_F(TweenTest, APanelUnderAnInactiveParentOpensAtOnce) {
    GameObject& holder = w.engine.createObject("Holder", &canvas);
    holder.setActive(false);
    panel.setParent(&holder, false);
    ui::toggle(panel);
    EXPECT_TRUE(panel.activeSelf());
    // No frame has run since the toggle. The panel is active itself but hidden by its parent, so
    // it goes straight to fully open.
    EXPECT_FLOAT_EQ(tween.progress(), 1);
    holder.setActive(true);
    EXPECT_NEAR(width(), 400, 1e-3f);
}

TEST(PositionTween, PlaysForwardAndInReverse) {
    UiWorld w;
    GameObject& canvas = w.canvas();
    GameObject& promo = w.image("CrossPromo", canvas, {0.5f, 0.5f}, {100, 100});
    auto& move = promo.addComponent<UiPositionTween>();
    move.from = {-600, 0};
    move.to = {0, 100};
    move.duration = 1.0f;
    auto& rt = *promo.getComponent<RectTransform>();

    move.playForward();
    // Starting places the element at from before any frame runs. The extra parentheses keep the
    // comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(rt.anchoredPosition, (Vec2{-600, 0}));
    w.frames(30);
    EXPECT_GT(rt.anchoredPosition.x, -600);
    EXPECT_LT(rt.anchoredPosition.x, 0);
    EXPECT_NEAR(rt.anchoredPosition.x, -300, 1);  // symmetric easing: half way at half time
    // 30 + 31 = 61 frames, one more than the second needs. The exact comparison requires the end
    // to be precisely to.
    w.frames(31);
    EXPECT_EQ(rt.anchoredPosition, (Vec2{0, 100}));
    EXPECT_FALSE(move.animating());
    // The canvas centre is at 576 / 2 = 288, and the offset of 100 gives 388.
    EXPECT_NEAR(w.ui->rectOf(promo)->center().y, 388, 1e-3f);

    move.playReverse();
    w.frames(61);
    EXPECT_EQ(rt.anchoredPosition, (Vec2{-600, 0}));

    // Scaled time stops it; the unscaled switch keeps it going.
    w.engine.time().timeScale = 0;
    move.playForward();
    w.frames(61);
    EXPECT_EQ(rt.anchoredPosition, (Vec2{-600, 0}));
    // Set on the waiting tween, which then runs without another playForward().
    move.unscaledTime = true;
    w.frames(61);
    EXPECT_EQ(rt.anchoredPosition, (Vec2{0, 100}));
    // Operations by name.
    EXPECT_TRUE(w.engine.registry().call(move, "PlayReverse", {}));
    // The time scale is still 0, so this reverse run relies on unscaledTime staying set.
    w.frames(61);
    EXPECT_EQ(rt.anchoredPosition, (Vec2{-600, 0}));
}

}  // namespace
}  // namespace hp::uitest
