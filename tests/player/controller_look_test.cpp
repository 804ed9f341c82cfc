// Looking: the input layer's look axes scaled by the sensitivities, or the touch layer's aim axes as
// they are while a throw is aimed; the pitch clamp and smoothing.
#include <cmath>

#include "platform/render/camera.h"
#include "platform/ui/touch_pad.h"
#include "player_course.h"

namespace hp::test {
namespace {

class Look : public PlayerCourse {
  protected:
    float yaw() {
        const Vec3 f = player().transform().forward();
        return std::atan2(f.x, f.z) * kRadToDeg;
    }
    // Positive when the camera looks down (against its holder, which a landing may tilt).
    float pitch() {
        const Vec3 f = fpc->m_Camera->transform().localRotation() * Vec3::forward();
        return -std::asin(std::clamp(f.y, -1.0f, 1.0f)) * kRadToDeg;
    }
    void look(float dx, float dy) {
        input().addAxisDelta("Mouse X", dx);
        input().addAxisDelta("Mouse Y", dy);
        game.frames(1);
    }
};

TEST_F(Look, AimingIgnoresTheSensitivities) {
    struct Case {
        bool aiming;
        float dx, dy, yaw, pitch;
    };
    // Default sensitivities are 2: the normal look turns twice as far per unit of input.
    const Case cases[] = {
        {false, 10, 0, 20, 0}, {true, 10, 0, 10, 0},   {false, 0, -5, 0, 10},
        {true, 0, -5, 0, 5},   {false, -4, 3, -8, -6}, {true, -4, 3, -4, -3},
    };
    for (const Case& c : cases) {
        ThrowButtonScript::isAiming = c.aiming;
        const float yaw0 = yaw(), pitch0 = pitch();
        look(c.dx, c.dy);
        EXPECT_NEAR(deltaAngle(yaw0, yaw()), c.yaw, 1e-3f) << "aiming " << c.aiming << " dx " << c.dx;
        EXPECT_NEAR(pitch() - pitch0, c.pitch, 1e-3f) << "aiming " << c.aiming << " dy " << c.dy;
        look(0, 0);
    }
}

TEST_F(Look, OtherSensitivitiesScaleTheNormalLookOnly) {
    fpc->m_MouseLook.XSensitivity = 3;
    fpc->m_MouseLook.YSensitivity = 0.5f;
    float y0 = yaw(), p0 = pitch();
    look(2, -4);
    EXPECT_NEAR(deltaAngle(y0, yaw()), 6, 1e-3f);
    EXPECT_NEAR(pitch() - p0, 2, 1e-3f);
    ThrowButtonScript::isAiming = true;
    y0 = yaw();
    p0 = pitch();
    look(2, -4);
    EXPECT_NEAR(deltaAngle(y0, yaw()), 2, 1e-3f);
    EXPECT_NEAR(pitch() - p0, 4, 1e-3f);
}

TEST_F(Look, WhileAimingTheAimPadSteersTheView) {
    // The aim pad shows while aiming; its axes are what the view turns by.
    GameObject& aim = game.object("HUD/TouchControls/AimPad");
    aim.setActive(true);
    auto* pad = aim.getComponent<TouchPad>();
    ASSERT_NE(pad, nullptr);
    pad->passThroughInput = false;  // no finger on it: it reports nothing
    ThrowButtonScript::isAiming = true;
    const float y0 = yaw();
    look(10, 0);
    EXPECT_NEAR(deltaAngle(y0, yaw()), 0, 1e-4f);
    pad->passThroughInput = true;
    look(10, 0);
    EXPECT_NEAR(deltaAngle(y0, yaw()), 10, 1e-3f);
}

TEST_F(Look, PitchIsHeldBetweenTheLimits) {
    for (int i = 0; i < 10; ++i) look(0, -10);
    EXPECT_NEAR(pitch(), 90, 0.05f);
    for (int i = 0; i < 20; ++i) look(0, 10);
    EXPECT_NEAR(pitch(), -90, 0.05f);
    fpc->m_MouseLook.MaximumX = 45;
    for (int i = 0; i < 20; ++i) look(0, -10);
    EXPECT_NEAR(pitch(), 45, 0.05f);
    fpc->m_MouseLook.clampVerticalRotation = false;
    look(0, -30);
    // 45 + 60 degrees goes over the top: the camera looks down and behind.
    EXPECT_NEAR(pitch(), 75, 0.1f);
    EXPECT_LT((fpc->m_Camera->transform().localRotation() * Vec3::forward()).z, 0);
}

TEST_F(Look, SmoothLookApproachesItsTarget) {
    fpc->m_MouseLook.smooth = true;
    const float y0 = yaw();
    look(20, 0);
    const float first = deltaAngle(y0, yaw());
    // smoothTime 5 at 1/60 s: a twelfth of the way in the first frame.
    EXPECT_NEAR(first, 40.0f * 5 / 60, 0.05f);
    game.seconds(3);
    EXPECT_NEAR(deltaAngle(y0, yaw()), 40, 0.05f);
}

TEST_F(Look, TheMainCameraIsThePlayersCamera) {
    ASSERT_NE(fpc->m_Camera.get(), nullptr);
    EXPECT_EQ(&fpc->m_Camera->gameObject(), player().findChild("CamHolder/Camera"));
    EXPECT_EQ(fpc->m_OriginalCameraPosition, (Vec3{0, 0.7f, 0}));
}

TEST_F(Look, ALevelsOtherMainCameraIsNotTakenForThePlayers) {
    load([](nlohmann::json& scene) {
        scene["objects"].insert(scene["objects"].begin(), nlohmann::json::parse(R"({"name": "Main Camera",
            "tag": "MainCamera", "components": [{"type": "Camera"}, {"type": "AudioSource"}]})"));
    });
    ASSERT_NE(fpc->m_Camera.get(), nullptr);
    EXPECT_EQ(&fpc->m_Camera->gameObject(), player().findChild("CamHolder/Camera"));
}

TEST_F(Look, LockingTheCursorFollowsEscapeAndClicks) {
    fpc->m_MouseLook.lockCursor = true;
    game.frames(2);
    EXPECT_TRUE(input().pointerLocked());
    EXPECT_FALSE(input().pointerVisible());
    input().tapButton("Escape");
    game.frames(3);
    EXPECT_FALSE(input().pointerLocked());
    EXPECT_TRUE(input().pointerVisible());
    input().pointerButton(true);
    game.frames(2);
    input().pointerButton(false);
    game.frames(2);
    EXPECT_TRUE(input().pointerLocked());
}

}  // namespace
}  // namespace hp::test
