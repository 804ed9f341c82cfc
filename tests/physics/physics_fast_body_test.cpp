// Small bodies thrown fast (eggs, stones) against thin targets: a step of 50 Hz carries an egg at
// 24 m/s about half a metre, more than a board, a cardboard cut-out or a camera housing is thick.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "physics_test_support.h"

namespace hp::testing {
namespace {

struct FastThrowCase {
    std::string name;
    float frameTime;
    bool kinematicTarget;  // a walking guard's body, moved by the game
    Vec3 targetSize;
};

class PhysicsFastThrow : public ::testing::TestWithParam<FastThrowCase> {};

TEST_P(PhysicsFastThrow, ThinTargetStopsASmallFastBody) {
    const FastThrowCase& tc = GetParam();
    PhysicsEngine p;
    GameObject& board = p.object("Board", {4.1f, 1, 0});
    p.box(board, tc.targetSize);
    if (tc.kinematicTarget) board.addComponent<Rigidbody>().isKinematic = true;

    // An egg as the throwing arm makes it: a unit sphere scaled to a shell of 9 x 12 x 9 cm.
    GameObject& egg = p.object("Egg", {0, 1, 0});
    egg.transform().setLocalScale({0.09f, 0.12f, 0.09f});
    auto& shell = egg.addComponent<SphereCollider>();
    shell.setEnabled(false);
    auto& body = egg.addComponent<Rigidbody>();
    body.mass = 0.1f;
    body.useGravity = false;
    body.setVelocity({24, 0, 0});
    auto& journal = egg.addComponent<PhysicsJournal>();

    const int frames = static_cast<int>(std::ceil(0.6f / tc.frameTime));
    for (int i = 0; i < frames; ++i) {
        if (i * tc.frameTime >= 0.1f) shell.setEnabled(true);
        p.engine.runFrame(tc.frameTime);
    }

    const float faceX = 4.1f - tc.targetSize.x * 0.5f;
    EXPECT_LT(egg.transform().position().x, faceX) << "the egg went through the board";
    EXPECT_EQ(journal.count("collide Board"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    FrameRates, PhysicsFastThrow,
    ::testing::Values(FastThrowCase{"Board30fps", 1.0f / 30, false, {0.05f, 2, 2}},
                      FastThrowCase{"Board60fps", 1.0f / 60, false, {0.05f, 2, 2}},
                      FastThrowCase{"Board144fps", 1.0f / 144, false, {0.05f, 2, 2}},
                      FastThrowCase{"KinematicPanel30fps", 1.0f / 30, true, {0.05f, 2, 2}},
                      FastThrowCase{"KinematicPanel144fps", 1.0f / 144, true, {0.05f, 2, 2}},
                      FastThrowCase{"SmallHousing60fps", 1.0f / 60, false, {0.1f, 0.3f, 0.3f}}),
    [](const auto& info) { return info.param.name; });

// An egg that glances off a walking student's capsule (0.3 m) is stopped or turned aside by the swept
// contact within the step; the student must still hear the hit, whatever the frame rate.
TEST(PhysicsFastThrow, GlancingHitOnAGuardIsReported) {
    for (float frameTime : {1.0f / 30, 1.0f / 60, 1.0f / 144}) {
        for (float startX : {0.0f, 0.2f}) {
            for (float offset : {0.0f, 0.1f, 0.2f, 0.26f, 0.3f, 0.34f}) {
                PhysicsEngine p;
                GameObject& kid = p.object("Kid", {4.1f, 0, offset});
                auto& capsule = kid.addComponent<CapsuleCollider>();
                capsule.radius = 0.3f;
                capsule.height = 1.65f;
                capsule.center = {0, 0.83f, 0};
                kid.addComponent<Rigidbody>().isKinematic = true;
                GameObject& egg = p.object("Egg", {startX, 1, 0});
                egg.transform().setLocalScale({0.09f, 0.12f, 0.09f});
                egg.addComponent<SphereCollider>();
                auto& body = egg.addComponent<Rigidbody>();
                body.mass = 0.1f;
                body.setVelocity({24, 1, 0});
                auto& journal = egg.addComponent<PhysicsJournal>();
                for (int i = 0; i * frameTime < 0.6f; ++i) p.engine.runFrame(frameTime);
                EXPECT_GE(journal.count("collide Kid"), 1) << "frame " << frameTime << " s, thrown from x "
                                                           << startX << ", " << offset << " m off the axis";
            }
        }
    }
}

}  // namespace
}  // namespace hp::testing
