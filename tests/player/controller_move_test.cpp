// Moving on the ground: walking speed, the ramp, jumping, footsteps on the step cycle, the camera bob,
// and pushing loose bodies.
#include <cmath>

#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "player_course.h"

namespace hp::test {
namespace {

// Shared set-up for the crate tests. PlayerCourse supplies the scene, the controller and the input
// helpers, and each test places the player itself before it measures.
class Moving : public PlayerCourse {
  protected:
    // From three metres behind the course's crate, two seconds' walk straight at it.
    void walkTwoSecondsIntoTheCrate() {
        // Yaw 0 faces +z and the crate stands at z -14. At 5 units per second the 3 m approach
        // takes at most 0.6 s, which leaves well over a second of the walk for pushing.
        teleport({-10, 0.92f, -17}, 0);
        settle(5);
        hold("Vertical", 1);
        game.seconds(2);
    }
};

// Lists the matching clips in report order and keeps duplicates, which the check for repeated
// footsteps depends on.
std::vector<std::string> clipsStartingWith(const nlohmann::json& report, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& s : report["sounds"]) {
        const std::string clip = s["clip"];
        // rfind with position 0 can only match at the start, so this is a prefix test that does
        // not search the rest of the name.
        if (clip.rfind(prefix, 0) == 0) out.push_back(clip);
    }
    return out;
}

TEST_F(Moving, ThePadMovesThePlayerAtWalkingSpeedInTheDirectionItFaces) {
    struct Case {
        float yaw, h, v;
        Vec3 direction;
    };
    // The expected direction is the pad vector turned by the yaw. At 180 the player's right is -x
    // and forward is -z, so pushing both gives the unit diagonal (-0.7071, 0, -0.7071), no faster
    // than a single axis.
    const Case cases[] = {
        {0, 0, 1, {0, 0, 1}},
        {90, 0, 1, {1, 0, 0}},
        {0, 1, 0, {1, 0, 0}},
        {0, -0.3f, 0, {-1, 0, 0}},  // a light push still walks at full speed
        {180, 1, 1, {-0.7071f, 0, -0.7071f}},
    };
    for (const Case& c : cases) {
        teleport({0, 0.92f, -12}, c.yaw);
        settle(5);
        hold("Horizontal", c.h);
        hold("Vertical", c.v);
        // The measurement starts only after five frames of walking, so getting under way does not
        // shorten the distance: 0.5 s at 5 units per second is 2.5.
        game.frames(5);
        const Vec3 a = position();
        game.seconds(0.5f);
        const Vec3 d = position() - a;
        // A held axis stays held, so both are released before the next case sets its own.
        release("Horizontal");
        release("Vertical");
        EXPECT_NEAR(Vec2(d.x, d.z).length(), 2.5f, 0.1f) << c.yaw << " " << c.h << " " << c.v;
        // Both vectors have length 1, so their dot product is the cosine of the angle between
        // them. A tolerance of 0.001 allows about 2.6 degrees.
        EXPECT_NEAR(dot(Vec3{d.x, 0, d.z}.normalized(), c.direction), 1, 1e-3f);
    }
}

TEST_F(Moving, WithoutInputThePlayerStandsStill) {
    const Vec3 a = position();
    game.seconds(1);
    EXPECT_NEAR(distance(a, position()), 0, 1e-4f);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_FALSE(fpc->moving());
    // Standing still does not mean a zero move vector: the controller keeps pressing down by the
    // stick force while it is grounded.
    EXPECT_FLOAT_EQ(fpc->m_MoveDir.y, -fpc->m_StickToGroundForce);
}

TEST_F(Moving, WalksUpTheRamp) {
    teleport({-12, 0.92f, -1}, 0);
    settle(5);
    hold("Vertical", 1);
    game.seconds(1.5f);
    // 0.92 is the height of the player's position on flat floor, so this asks for a climb of more
    // than 1.2.
    EXPECT_GT(position().y, 0.92f + 1.2f);
    EXPECT_TRUE(cc->isGrounded());
}

TEST_F(Moving, JumpingRisesLandsAndSounds) {
    teleport({0, 0.92f, -14});
    settle(10);
    const float y0 = position().y;
    input().tapButton("Jump");
    game.frames(2);
    EXPECT_TRUE(fpc->m_Jumping);
    float top = y0;
    // Forty frames cover the whole jump: at speed 5 against twice the gravity the top comes after
    // about 0.25 s, or 15 frames.
    for (int i = 0; i < 40; ++i) {
        game.frames(1);
        top = std::max(top, position().y);
    }
    // Height is speed squared over twice the acceleration: 25 / 39.24, about 0.64.
    EXPECT_NEAR(top - y0, 25.0f / (2 * 9.81f * 2), 0.08f);
    game.seconds(1);
    EXPECT_FALSE(fpc->m_Jumping);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(position().y, y0, 0.02f);
    const auto report = game.game().report({});
    EXPECT_EQ(soundCount(report, "Audio/Jump"), 1);
    // At least one, not exactly one, because the landing at the start of the game may be in the
    // report as well.
    EXPECT_GE(soundCount(report, "Audio/Land"), 1);
}

TEST_F(Moving, AJumpIsNotTakenOnALadder) {
    teleport({11.0f, 0.92f, -6}, 90);
    settle(10);
    ASSERT_TRUE(fpc->m_onLadder);
    input().tapButton("Jump");
    game.frames(3);
    // Both flags must be down, so a press that was merely kept for later would fail here too.
    EXPECT_FALSE(fpc->m_Jump);
    EXPECT_FALSE(fpc->m_Jumping);
}

TEST_F(Moving, FootstepsFollowTheStepCycleAndNeverRepeatAClip) {
    teleport({2, 0.92f, -19}, 0);
    settle(5);
    hold("Vertical", 1);
    game.seconds(4);
    const auto steps = clipsStartingWith(game.game().report({}), "Audio/FootstepConcrete");
    // Each second at walking speed adds (5 + 5) to the cycle; a step every 5: two a second.
    EXPECT_GE(steps.size(), 7u);
    // Four seconds at two steps a second make eight, with one either way for where the cycle stood
    // at the start.
    EXPECT_LE(steps.size(), 9u);
    for (size_t i = 1; i < steps.size(); ++i) EXPECT_NE(steps[i], steps[i - 1]) << i;
    EXPECT_GT(fpc->m_StepCycle, 35);
    // With the interval as both expected value and tolerance, this accepts a next step from 0 to
    // two intervals ahead, but never one already passed by more than rounding.
    EXPECT_NEAR(fpc->m_NextStep - fpc->m_StepCycle, fpc->m_StepInterval, fpc->m_StepInterval);
}

TEST_F(Moving, RunningLengthensTheStride) {
    fpc->SetRunButton(true);
    teleport({2, 0.92f, -19}, 0);
    settle(5);
    hold("Vertical", 1);
    // Read before any frame runs with the pad pushed, so the difference covers exactly the second
    // that follows.
    const float c0 = fpc->m_StepCycle;
    game.seconds(1);
    // (velocity 10 + speed 10 x 0.7) per second.
    EXPECT_NEAR(fpc->m_StepCycle - c0, 17, 0.6f);
}

TEST_F(Moving, TheCameraBobsWhileWalkingAndRestsWhenStill) {
    Transform& cam = fpc->m_Camera->transform();
    hold("Vertical", 1);
    // The seeds lie far outside the camera's range around 0.7, so the first frame replaces both.
    float low = 10, high = -10;
    for (int i = 0; i < 120; ++i) {
        game.frames(1);
        low = std::min(low, cam.localPosition().y);
        high = std::max(high, cam.localPosition().y);
    }
    EXPECT_GT(high - low, 0.05f);
    release("Vertical");
    game.frames(10);
    EXPECT_NEAR(cam.localPosition().y, fpc->m_OriginalCameraPosition.y, 1e-4f);
    // The same walk with the bob switched off must leave the camera at its resting height, which
    // shows that the movement above came from the bob.
    fpc->m_UseHeadBob = false;
    hold("Vertical", 1);
    game.seconds(0.5f);
    EXPECT_NEAR(cam.localPosition().y, fpc->m_OriginalCameraPosition.y, 1e-4f);
}

TEST_F(Moving, ALandingDipsTheCameraAndItComesBack) {
    Transform& cam = fpc->m_Camera->transform();
    const float rest = fpc->m_OriginalCameraPosition.y;
    // About 1.6 above standing height. The pad is untouched, so no walking bob mixes with the dip,
    // and 90 frames cover both the fall and the recovery.
    teleport({0, 2.5f, -14});
    float low = rest;
    for (int i = 0; i < 90; ++i) {
        game.frames(1);
        low = std::min(low, cam.localPosition().y);
    }
    // The dip reaches its depth after BobDuration and is gone after twice that.
    EXPECT_NEAR(rest - low, fpc->m_JumpBob.BobAmount, 0.02f);
    EXPECT_FALSE(fpc->m_JumpBob.active());
    EXPECT_NEAR(cam.localPosition().y, rest, 1e-4f);
}

TEST_F(Moving, WalkingIntoTheCratePushesIt) {
    GameObject& crate = game.object("Crate");
    const Vec3 c0 = crate.transform().position();
    walkTwoSecondsIntoTheCrate();
    EXPECT_GT(crate.transform().position().z, c0.z + 0.5f);
}

// The Crate prefab the levels push: light and on skids, it slides along without tumbling.
TEST_F(Moving, WalkingIntoTheCratePrefabSlidesItUpright) {
    load([](nlohmann::json& scene) {
        for (auto& o : scene["objects"])
            if (o["name"] == "Crate")
                o = {{"prefab", "Crate"}, {"name", "Crate"}, {"position", {-10, 0.4, -14}}};
    });
    // Looked up after the load, so that it refers to the prefab's object and not to the crate it
    // replaced.
    GameObject& crate = game.object("Crate");
    const Vec3 c0 = crate.transform().position();
    walkTwoSecondsIntoTheCrate();
    EXPECT_GT(crate.transform().position().z, c0.z + 0.5f);
    EXPECT_NEAR(crate.transform().position().y, c0.y, 0.05f);
    // The dot product is the cosine of the crate's lean: above 0.95 means less than about 18
    // degrees.
    EXPECT_GT(dot(crate.transform().up(), Vec3{0, 1, 0}), 0.95f);
}

TEST_F(Moving, StandingOnTheCrateDoesNotPushIt) {
    GameObject& crate = game.object("Crate");
    // The crate's top is at 1.0, and the player's position rests 0.92 above whatever it stands on.
    teleport({-10, 1.0f + 0.92f, -14}, 0);
    // The crate may shift a little as the player lands on it, so its reference position is taken
    // only after this.
    settle(30);
    const Vec3 c0 = crate.transform().position();
    game.seconds(1);
    EXPECT_NEAR(distance(crate.transform().position(), c0), 0, 0.01f);
}

}  // namespace
}  // namespace hp::test
