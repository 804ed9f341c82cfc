// Touch pads: axes from finger drags and mouse drags, pass-through of the input layer's axes (keyboard,
// the runner's hold), reset, release, enable and disable, and the set of pads found by name.
#include <gtest/gtest.h>

#include "ui_test_world.h"

namespace hp::uitest {
namespace {

struct TouchPadTest : ::testing::Test {
    UiWorld w;
    GameObject& canvas = w.canvas();
    GameObject& controls = w.element("Controls", canvas, {0.5f, 0.5f}, {1024, 576});
    TouchControls& tc = controls.addComponent<TouchControls>();
    // Movement pad on the left half, look area on the right half, aim pad over the look area (hidden).
    GameObject& moveObj = pad("MovementPad", TouchPadKind::Movement, {0, 0}, {0.5f, 1});
    GameObject& lookObj = pad("LookPad", TouchPadKind::Look, {0.5f, 0}, {1, 1});
    GameObject& aimObj = pad("AimPad", TouchPadKind::Aim, {0.5f, 0}, {1, 1});
    TouchPad& move = *moveObj.getComponent<TouchPad>();
    TouchPad& look = *lookObj.getComponent<TouchPad>();
    TouchPad& aim = *aimObj.getComponent<TouchPad>();
    Input& in = w.engine.input();

    TouchPadTest() { aimObj.setActive(false); }

    GameObject& pad(std::string name, TouchPadKind kind, Vec2 anchorMin, Vec2 anchorMax) {
        GameObject& o = w.engine.createObject(std::move(name), &controls);
        auto& rt = o.addComponent<RectTransform>();
        rt.anchorMin = anchorMin;
        rt.anchorMax = anchorMax;
        rt.sizeDelta = {0, 0};
        auto& p = o.addComponent<TouchPad>();
        p.kind = kind;
        p.range = 60;
        p.sensitivity = 0.1f;
        return o;
    }
    void touch(int id, Vec2 p, Touch::Phase phase, Vec2 delta = {}) {
        in.setTouches({Touch{id, p, delta, phase}});
        w.frame();
    }
};

TEST_F(TouchPadTest, AFingerDragOnTheMovementPadGivesHorizontalAndVertical) {
    touch(1, {200, 200}, Touch::Phase::Began);
    EXPECT_TRUE(move.touching());
    EXPECT_FLOAT_EQ(move.axis("Horizontal"), 0);
    touch(1, {230, 170}, Touch::Phase::Moved);
    EXPECT_NEAR(move.axis("Horizontal"), 0.5f, 1e-5f);
    EXPECT_NEAR(move.axis("Vertical"), -0.5f, 1e-5f);
    EXPECT_NEAR(tc.axis("Horizontal"), 0.5f, 1e-5f);
    // Past the range the axis holds at 1.
    touch(1, {400, 290}, Touch::Phase::Moved);
    EXPECT_FLOAT_EQ(move.axis("Horizontal"), 1);
    EXPECT_FLOAT_EQ(move.axis("Vertical"), 1);
    // The finger may leave the pad's area and still steer; lifting it ends it.
    touch(1, {700, 200}, Touch::Phase::Moved);
    EXPECT_FLOAT_EQ(move.axis("Horizontal"), 1);
    touch(1, {700, 200}, Touch::Phase::Ended);
    EXPECT_FALSE(move.touching());
    EXPECT_FLOAT_EQ(move.axis("Horizontal"), 0);
    // A movement pad reports no look axes.
    EXPECT_FLOAT_EQ(move.axis("Mouse X"), 0);
}

TEST_F(TouchPadTest, KeyboardAxesPassThroughWhenNoFingerIsOnThePad) {
    in.setAxis("Horizontal", 1);
    in.setAxis("Vertical", -1);
    EXPECT_FLOAT_EQ(move.axis("Horizontal"), 1);
    EXPECT_FLOAT_EQ(tc.axis("Vertical"), -1);
    // A finger on the pad takes over.
    touch(2, {200, 200}, Touch::Phase::Began);
    touch(2, {212, 200}, Touch::Phase::Moved);
    EXPECT_NEAR(move.axis("Horizontal"), 0.2f, 1e-5f);
    touch(2, {212, 200}, Touch::Phase::Ended);
    EXPECT_FLOAT_EQ(move.axis("Horizontal"), 1);
    in.clearAxis("Horizontal");
    EXPECT_FLOAT_EQ(move.axis("Horizontal"), 0);
    move.passThroughInput = false;
    EXPECT_FLOAT_EQ(move.axis("Vertical"), 0);
}

TEST_F(TouchPadTest, AMouseDragWorksLikeAFinger) {
    w.pointerDown({100, 100});
    EXPECT_TRUE(move.touching());
    w.pointerMove({100, 130});
    EXPECT_NEAR(move.axis("Vertical"), 0.5f, 1e-5f);
    w.pointerUp({100, 130});
    EXPECT_FALSE(move.touching());
}

TEST_F(TouchPadTest, TheLookAreaReportsFingerMotionAndFeedsTheInputLayer) {
    look.feedInput = true;
    touch(3, {700, 300}, Touch::Phase::Began);
    EXPECT_TRUE(look.touching());
    EXPECT_FALSE(move.touching());
    touch(3, {720, 290}, Touch::Phase::Moved);
    EXPECT_NEAR(look.axis("Mouse X"), 2.0f, 1e-5f);
    EXPECT_NEAR(look.axis("Mouse Y"), -1.0f, 1e-5f);
    EXPECT_NEAR(tc.axis("Mouse X"), 2.0f, 1e-5f);
    w.frame();  // the fed motion shows in the input layer's axes the frame after
    EXPECT_NEAR(in.getAxis("Mouse X"), 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(look.axis("Mouse X"), 0);  // the finger did not move since
    w.frame();
    EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 0);
}

TEST_F(TouchPadTest, WhileAimingTheAimPadAnswersForTheLookAxes) {
    aimObj.setActive(true);
    lookObj.setActive(false);
    EXPECT_EQ(tc.aimPad(), &aim);
    EXPECT_EQ(tc.lookPad(), &look);
    touch(4, {800, 300}, Touch::Phase::Began);
    EXPECT_TRUE(aim.touching());
    touch(4, {790, 330}, Touch::Phase::Moved);
    EXPECT_NEAR(tc.axis("Mouse X"), -1.0f, 1e-5f);
    EXPECT_NEAR(tc.axis("Mouse Y"), 3.0f, 1e-5f);
    // With no finger the mouse's own motion passes through (desktop aiming).
    touch(4, {790, 330}, Touch::Phase::Ended);
    in.addAxisDelta("Mouse X", 0.75f);
    w.frame();
    EXPECT_NEAR(tc.axis("Mouse X"), 0.75f, 1e-5f);
}

TEST_F(TouchPadTest, ResetZeroesTheAxesAndReleaseLetsGoOfTheFinger) {
    touch(5, {200, 200}, Touch::Phase::Began);
    touch(5, {230, 200}, Touch::Phase::Moved);
    EXPECT_NEAR(move.axis("Horizontal"), 0.5f, 1e-5f);
    move.reset();
    EXPECT_FLOAT_EQ(move.axis("Horizontal"), 0);
    EXPECT_TRUE(move.touching());
    touch(5, {236, 200}, Touch::Phase::Moved);  // measured from where the finger was at the reset
    EXPECT_NEAR(move.axis("Horizontal"), 0.1f, 1e-5f);

    move.releaseTouches();
    EXPECT_FALSE(move.touching());
    touch(5, {260, 200}, Touch::Phase::Moved);
    EXPECT_FLOAT_EQ(move.axis("Horizontal"), 0);
    EXPECT_FALSE(move.touching());
    // A new touch steers again.
    touch(5, {260, 200}, Touch::Phase::Ended);
    touch(6, {100, 100}, Touch::Phase::Began);
    EXPECT_TRUE(move.touching());
}

TEST_F(TouchPadTest, DisabledPadsReportNothingAndTakeNoFinger) {
    in.setAxis("Horizontal", 1);
    move.reset();
    move.disable();
    EXPECT_FLOAT_EQ(move.axis("Horizontal"), 0);
    EXPECT_FLOAT_EQ(tc.axis("Horizontal"), 0);
    touch(7, {200, 200}, Touch::Phase::Began);
    EXPECT_FALSE(move.touching());
    touch(7, {200, 200}, Touch::Phase::Ended);
    move.enable();
    EXPECT_FLOAT_EQ(move.axis("Horizontal"), 1);

    // The disable-all flag: same, and a finger already down is let go.
    in.clearAxis("Horizontal");
    touch(8, {200, 200}, Touch::Phase::Began);
    EXPECT_TRUE(move.touching());
    move.setDisableAll(true);
    EXPECT_FALSE(move.touching());
    touch(8, {240, 200}, Touch::Phase::Moved);
    EXPECT_FLOAT_EQ(move.axis("Horizontal"), 0);
    touch(8, {240, 200}, Touch::Phase::Ended);
    touch(9, {200, 200}, Touch::Phase::Began);
    EXPECT_FALSE(move.touching());
    move.setDisableAll(false);
    touch(9, {200, 200}, Touch::Phase::Ended);
    touch(10, {200, 200}, Touch::Phase::Began);
    EXPECT_TRUE(move.touching());

    // The whole set at once, and by name as scenes call them.
    tc.disable();
    EXPECT_FALSE(move.enabled());
    EXPECT_FALSE(look.enabled());
    EXPECT_TRUE(w.engine.registry().call(tc, "Enable", {}));
    EXPECT_TRUE(move.enabled());
    EXPECT_TRUE(w.engine.registry().call(move, "SetDisableAll", true));
    EXPECT_TRUE(move.disableAll);
}

TEST_F(TouchPadTest, AButtonOverAPadTakesTheTouchInstead) {
    GameObject& jump = w.button("Jump", controls, {0, 0}, {100, 100}, {100, 100});
    touch(11, {100, 100}, Touch::Phase::Began);
    EXPECT_FALSE(move.touching());
    EXPECT_TRUE(jump.getComponent<UiButton>()->pressed());
    // A second finger beside it still steers.
    in.setTouches({Touch{11, {100, 100}, {}, Touch::Phase::Stationary},
                   Touch{12, {300, 300}, {}, Touch::Phase::Began}});
    w.frame();
    EXPECT_TRUE(move.touching());
    EXPECT_TRUE(jump.getComponent<UiButton>()->pressed());
}

}  // namespace
}  // namespace hp::uitest

namespace hp::uitest {
namespace {

TEST(TouchPadUnits, FingerTravelIsMeasuredInTheUnitsOfTheOutermostCanvas) {
    UiWorld w;
    w.ui->setScreenSize({2048, 576});
    GameObject& outer = w.canvas();
    GameObject& inner = w.engine.createObject("Inner", &outer);
    inner.addComponent<Canvas>().referenceResolution = {512, 288};  // laid out as part of the outer one
    GameObject& padObj = w.engine.createObject("MovementPad", &inner);
    auto& rt = padObj.addComponent<RectTransform>();
    rt.anchorMin = {0, 0};
    rt.anchorMax = {0.5f, 1};
    rt.sizeDelta = {0, 0};
    auto& pad = padObj.addComponent<TouchPad>();
    pad.range = 60;
    const Vec2 size = outer.getComponent<Canvas>()->size({2048, 576});

    w.engine.input().setTouches({Touch{1, {100, 100}, {}, Touch::Phase::Began}});
    w.frame();
    ASSERT_TRUE(pad.touching());
    w.engine.input().setTouches({Touch{1, {130, 100}, {}, Touch::Phase::Moved}});
    w.frame();
    // 30 input units across are 30 * canvas width / 1024 canvas units.
    EXPECT_NEAR(pad.axis("Horizontal"), 30 * size.x / 1024 / 60, 1e-4f);
}

}  // namespace
}  // namespace hp::uitest
