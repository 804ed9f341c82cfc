// Ladders: trigger volumes tagged "Ladder". Climbing up or down by where the camera looks, no falling
// damage while on one, letting go with Space, and the climbing sounds.
#include <cmath>

#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "player_course.h"

namespace hp::test {
namespace {

// In front of the ladder at the foot of the 5.5 ledge, facing it (east).
constexpr Vec3 kAtLadderFoot{11.0f, 0.92f, -6};

class Ladders : public PlayerCourse {
  protected:
    void SetUp() override {
        PlayerCourse::SetUp();
        settle(180);  // the tilt of the first landing wears off: the camera looks level
        teleport(kAtLadderFoot, 90);
        settle(10);
    }
    // Pitches the camera by `degrees` (positive looks down) through the look axis.
    void pitch(float degrees) {
        input().addAxisDelta("Mouse Y", -degrees / fpc->m_MouseLook.YSensitivity);
        game.frames(1);
    }
    Transform& camera() { return fpc->m_Camera->transform(); }
};

TEST_F(Ladders, StandingInTheVolumePutsThePlayerOnTheLadder) {
    EXPECT_TRUE(fpc->m_onLadder);
    EXPECT_FALSE(fpc->applyDam);
    EXPECT_EQ(fpc->LadderObject.get(), &game.object("Ladder"));
    auto* body = player().getComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->useGravity);
    EXPECT_TRUE(body->isKinematic);
}

TEST_F(Ladders, PushingForwardClimbsUpWhileLookingLevel) {
    const float y0 = position().y;
    hold("Vertical", 1);
    game.seconds(1);
    // climbSpeed 3 units per second; the forward part presses the player against the ledge.
    EXPECT_NEAR(position().y - y0, 3, 0.15f);
    EXPECT_GT(fpc->CamRot, fpc->climbDownThreshold);
    EXPECT_TRUE(fpc->m_onLadder);
}

TEST_F(Ladders, PushingForwardClimbsDownWhileLookingLow) {
    hold("Vertical", 1);
    game.seconds(1);
    const float high = position().y;
    release("Vertical");
    struct Case {
        float pitchDegrees;
        bool down;
    };
    // Camera-forward heights: sin 20° = 0.34 (up), sin 30° = 0.5 (down).
    for (const Case c : {Case{20, false}, Case{30, true}}) {
        pitch(c.pitchDegrees);
        const float y0 = position().y;
        hold("Vertical", 1);
        game.seconds(0.25f);
        release("Vertical");
        const float dy = position().y - y0;
        if (c.down)
            EXPECT_LT(dy, -0.5f) << c.pitchDegrees;
        else
            EXPECT_GT(dy, 0.5f) << c.pitchDegrees;
        pitch(-c.pitchDegrees);
    }
    EXPECT_GT(high, 2);
}

TEST_F(Ladders, ExactlyAtTheThresholdClimbsDown) {
    hold("Vertical", 1);
    game.seconds(1);
    release("Vertical");
    pitch(25);
    game.frames(1);
    // Put the threshold exactly at the camera's forward height.
    fpc->climbDownThreshold = camera().forward().y;
    const float y0 = position().y;
    hold("Vertical", 1);
    game.seconds(0.25f);
    EXPECT_FLOAT_EQ(fpc->CamRot, fpc->climbDownThreshold);
    EXPECT_LT(position().y, y0 - 0.5f);
}

TEST_F(Ladders, ClimbingOffTheTopRestoresFallsAndGravity) {
    hold("Vertical", 1);
    int frames = 0;
    while (fpc->m_onLadder && frames < 300) {
        game.frames(1);
        ++frames;
    }
    release("Vertical");
    game.frames(30);
    // Over the top of the 5.5 ledge and onto it, out of the volume.
    EXPECT_NEAR(position().y, 5.5f + 0.91f, 0.02f);
    EXPECT_GT(position().x, 12);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_FALSE(fpc->m_onLadder);
    EXPECT_TRUE(fpc->applyDam);
    EXPECT_TRUE(fpc->useLadder);
    EXPECT_EQ(fpc->LadderObject.get(), nullptr);
    auto* body = player().getComponent<Rigidbody>();
    EXPECT_TRUE(body->useGravity);
    EXPECT_TRUE(body->isKinematic);
    EXPECT_FLOAT_EQ(health->Health, 100);
}

TEST_F(Ladders, LettingGoWithSpaceFallsWithoutDamageUntilTheVolumeIsLeft) {
    // Low enough that this fall would hurt anywhere else.
    fpc->normalFDTreshold = 2;
    fpc->fallDamageMultiplier = 2;
    hold("Vertical", 1);
    game.seconds(1.2f);
    release("Vertical");
    ASSERT_GT(position().y, 4);
    input().pressButton("Space");
    game.frames(2);
    input().releaseButton("Space");
    EXPECT_FALSE(fpc->m_onLadder);
    EXPECT_FALSE(fpc->useLadder);
    EXPECT_EQ(fpc->LadderObject.get(), nullptr);
    game.seconds(1.5f);
    // Down at the foot of the ladder again, still in its volume: not taken back, no damage.
    EXPECT_LT(position().y, 1);
    EXPECT_GT(fpc->fallDistance, 3);
    EXPECT_FALSE(fpc->m_onLadder);
    EXPECT_FALSE(fpc->applyDam);
    EXPECT_FLOAT_EQ(health->Health, 100);
    // Walking out of the volume makes ladders usable again, and falls hurt again.
    teleport({8, 0.92f, -6}, 270);
    game.frames(5);
    EXPECT_TRUE(fpc->useLadder);
    EXPECT_TRUE(fpc->applyDam);
}

TEST_F(Ladders, ClimbingAtFullPushRattlesTheRungsNoFasterThanTheClimbRate) {
    hold("Vertical", 1);
    game.seconds(1.6f);
    const nlohmann::json report = game.game().report({});
    std::vector<double> times;
    for (const auto& s : report["sounds"]) {
        const std::string clip = s["clip"];
        if (clip == "Audio/Ladder1" || clip == "Audio/Ladder2") times.push_back(s["at"].get<double>());
    }
    ASSERT_GE(times.size(), 2u);
    for (size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], fpc->climbRate - 1e-3);
}

TEST_F(Ladders, AHalfPushClimbsSilently) {
    hold("Vertical", 0.5f);
    game.seconds(1);
    EXPECT_GT(position().y, 1.5f);
    const nlohmann::json report = game.game().report({});
    EXPECT_EQ(soundCount(report, "Audio/Ladder1") + soundCount(report, "Audio/Ladder2"), 0);
}

}  // namespace
}  // namespace hp::test
