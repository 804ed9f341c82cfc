// Triggers nothing simulates (zones, pickups, the sight volumes that ride on characters), with real
// Bullet: they sit outside the dynamics step, so these check that moving, switching and re-adding them
// still reports what they overlap, including bodies that have gone to sleep.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "backend_test_support.h"
#include "platform/physics/backend/world.h"

namespace hp::physics {
namespace {

// A floor with a crate resting on it, stepped until the crate sleeps.
struct SleepingCrate {
    World w;
    BodyId crate;

    SleepingCrate() {
        addFloor(w, 10);
        BodyDesc d;
        d.motion = Motion::Dynamic;
        d.shape = Shape::box({0.4f, 0.4f, 0.4f});
        d.position = {0, 0.45f, 0};
        crate = w.createBody(d);
        for (int i = 0; i < 300 && !w.sleeping(crate); ++i) w.step(kStep);
    }

    BodyId trigger(Motion motion, Vec3 position) {
        BodyDesc d;
        d.motion = motion;
        d.shape = Shape::box({1, 1, 1});
        d.position = position;
        d.trigger = true;
        return w.createBody(d);
    }
};

struct Sweep {
    const char* name;
    Motion motion;
    bool byPose;  // placed with setPose rather than moved with moveKinematic
};

class PhysicsUnsimulatedTriggerSweep : public ::testing::TestWithParam<Sweep> {};

// A sight volume carried over a sleeping crate: enter when it reaches the crate, a stay for every step
// over it (also while the volume stands still), leave once when it has passed.
TEST_P(PhysicsUnsimulatedTriggerSweep, OverASleepingCrateEntersStaysAndLeaves) {
    SleepingCrate scene;
    ASSERT_TRUE(scene.w.sleeping(scene.crate));
    BodyId volume = scene.trigger(GetParam().motion, {-4, 1, 0});
    auto place = [&](float x) {
        if (GetParam().byPose)
            scene.w.setPose(volume, {x, 1, 0}, {});
        else
            scene.w.moveKinematic(volume, {x, 1, 0}, {});
    };
    int enters = 0, stays = 0, leaves = 0;
    auto step = [&] {
        scene.w.step(kStep);
        enters += countEvents(scene.w, TriggerPhase::Enter, volume, scene.crate);
        stays += countEvents(scene.w, TriggerPhase::Stay, volume, scene.crate);
        leaves += countEvents(scene.w, TriggerPhase::Leave, volume, scene.crate);
    };
    for (int i = 0; i <= 40; ++i) {  // -4 to 0: reaches the crate at about -1.4
        place(-4.0f + 0.1f * static_cast<float>(i));
        step();
    }
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(leaves, 0);
    const int staysWhileMoving = stays;
    EXPECT_GT(staysWhileMoving, 10);
    for (int i = 0; i < 20; ++i) step();  // standing still over the crate
    EXPECT_EQ(stays, staysWhileMoving + 20);
    EXPECT_TRUE(scene.w.sleeping(scene.crate)) << "a trigger never wakes what it overlaps";
    for (int i = 1; i <= 40; ++i) {
        place(0.1f * static_cast<float>(i));
        step();
    }
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(leaves, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, PhysicsUnsimulatedTriggerSweep,
                         ::testing::Values(Sweep{"KinematicMoved", Motion::Kinematic, false},
                                           Sweep{"KinematicPlaced", Motion::Kinematic, true},
                                           Sweep{"StaticPlaced", Motion::Static, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A zone that appears, or is switched back on, round a crate already asleep there tells of it.
TEST(PhysicsUnsimulatedTriggers, AZoneMadeOrSwitchedOnRoundASleepingCrateEnters) {
    for (Motion motion : {Motion::Static, Motion::Kinematic}) {
        SleepingCrate scene;
        ASSERT_TRUE(scene.w.sleeping(scene.crate));
        BodyId zone = scene.trigger(motion, {0, 0.5f, 0});
        scene.w.step(kStep);
        EXPECT_EQ(countEvents(scene.w, TriggerPhase::Enter, zone, scene.crate), 1);
        scene.w.setEnabled(zone, false);
        scene.w.step(kStep);
        EXPECT_TRUE(scene.w.triggerEvents().empty());
        scene.w.setEnabled(zone, true);
        scene.w.step(kStep);
        EXPECT_EQ(countEvents(scene.w, TriggerPhase::Enter, zone, scene.crate), 1);
        scene.w.step(kStep);
        EXPECT_EQ(countEvents(scene.w, TriggerPhase::Stay, zone, scene.crate), 1);
    }
}

// Sight volumes moved and then switched off, switched off and on, made static or destroyed before the
// step comes (a character despawned, hidden or stopped in the same frame): the step neither trips over
// them nor loses the ones still there.
TEST(PhysicsUnsimulatedTriggers, VolumesMovedThenSwitchedOrDestroyedBeforeTheStep) {
    SleepingCrate scene;
    World& w = scene.w;
    const BodyId off = scene.trigger(Motion::Kinematic, {-4, 1.4f, 0});
    const BodyId back = scene.trigger(Motion::Kinematic, {4, 1.4f, 0});
    const BodyId gone = scene.trigger(Motion::Kinematic, {0, 1.4f, 4});
    const BodyId stilled = scene.trigger(Motion::Kinematic, {0, 1.4f, -4});
    w.step(kStep);
    EXPECT_TRUE(w.triggerEvents().empty());
    for (BodyId volume : {off, back, gone, stilled}) w.moveKinematic(volume, {0, 1.4f, 0}, {});
    w.setEnabled(off, false);
    w.setEnabled(back, false);
    w.setEnabled(back, true);
    w.destroyBody(gone);
    w.setMotion(stilled, Motion::Static, 1);
    w.step(kStep);
    EXPECT_EQ(countEvents(w, TriggerPhase::Enter, back, scene.crate), 1);
    EXPECT_EQ(countEvents(w, TriggerPhase::Enter, stilled, scene.crate), 1);
    EXPECT_EQ(countEvents(w, TriggerPhase::Enter, back, stilled), 1);
    EXPECT_EQ(w.triggerEvents().size(), 3u);
    w.step(kStep);
    EXPECT_EQ(countEvents(w, TriggerPhase::Stay, back, scene.crate), 1);
    EXPECT_EQ(countEvents(w, TriggerPhase::Stay, stilled, scene.crate), 1);
    w.setEnabled(off, true);
    w.step(kStep);
    EXPECT_EQ(countEvents(w, TriggerPhase::Enter, off, scene.crate), 1);
}

// Switching a body between trigger and solid, simulated and not, or between the two trigger tests keeps
// where it is, its material and the bodies it never touches.
TEST(PhysicsUnsimulatedTriggers, SwitchingKindKeepsPoseAndIgnoredBodies) {
    World w;
    w.setGravity({0, 0, 0});
    BodyDesc d;
    d.motion = Motion::Kinematic;
    d.shape = Shape::sphere(0.5f);
    d.position = {1, 2, 3};
    d.rotation = Quat::axisAngle({0, 1, 0}, 30);
    d.trigger = true;
    BodyId volume = w.createBody(d);
    BodyDesc partner;
    partner.motion = Motion::Kinematic;
    partner.shape = Shape::sphere(0.3f);
    partner.position = {1, 2, 3.2f};
    BodyId body = w.createBody(partner);
    w.ignoreCollision(volume, body, true);

    auto quiet = [&](const char* after) {
        for (int i = 0; i < 3; ++i) {
            w.step(kStep);
            EXPECT_EQ(countEvents(w, TriggerPhase::Enter, volume, body), 0) << after;
        }
        const Pose pose = w.pose(volume);
        EXPECT_NEAR(pose.position.x, 1, 1e-5f) << after;
        EXPECT_NEAR(pose.position.z, 3, 1e-5f) << after;
        EXPECT_NEAR(std::fabs(pose.rotation.y), std::fabs(d.rotation.y), 1e-5f) << after;
    };
    quiet("made");
    w.setTriggerTest(TriggerTest::ContactManifolds);
    quiet("contact manifolds");
    w.setTriggerTest(TriggerTest::Overlap);
    quiet("overlap test again");
    w.setMotion(volume, Motion::Dynamic, 2.0f);
    quiet("simulated");
    w.setMotion(volume, Motion::Kinematic, 2.0f);
    w.setTrigger(volume, false);
    w.setTrigger(volume, true);
    quiet("solid and back");

    w.ignoreCollision(volume, body, false);
    w.step(kStep);
    EXPECT_EQ(countEvents(w, TriggerPhase::Enter, volume, body), 1);
    // The switches left no stale velocity: a kinematic trigger has none, a dynamic one starts still.
    EXPECT_NEAR(w.linearVelocity(volume).length(), 0.0f, 1e-6f);
    w.setMotion(volume, Motion::Dynamic, 1.0f);
    w.setGravity({0, -9.81f, 0});
    w.setUseGravity(volume, true);
    for (int i = 0; i < 25; ++i) w.step(kStep);
    EXPECT_LT(w.pose(volume).position.y, 1.0f) << "a trigger made dynamic falls";
}

// Rays and overlaps find a trigger where it was last moved to, before any step, and only when they ask
// for triggers.
TEST(PhysicsUnsimulatedTriggers, QueriesSeeAMovedTriggerWhereItIsOnlyWhenAsked) {
    for (Motion motion : {Motion::Static, Motion::Kinematic}) {
        World w;
        BodyDesc d;
        d.motion = motion;
        d.shape = Shape::box({0.5f, 0.5f, 0.5f});
        d.position = {0, 0, 10};
        d.trigger = true;
        BodyId volume = w.createBody(d);
        w.step(kStep);
        if (motion == Motion::Kinematic)
            w.moveKinematic(volume, {0, 0, 3}, {});
        else
            w.setPose(volume, {0, 0, 3}, {});
        QueryFilter withTriggers;
        withTriggers.hitTriggers = true;
        const auto hit = w.raycast({0, 0, 0}, {0, 0, 1}, 20, withTriggers);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->body, volume);
        EXPECT_NEAR(hit->distance, 2.5f, 1e-3f);
        EXPECT_FALSE(w.raycast({0, 0, 0}, {0, 0, 1}, 20, QueryFilter{}).has_value());
        EXPECT_EQ(w.overlapSphere({0, 0, 3}, 0.2f, withTriggers), std::vector<BodyId>{volume});
        EXPECT_TRUE(w.overlapSphere({0, 0, 10}, 0.2f, withTriggers).empty());
        EXPECT_TRUE(w.overlapSphere({0, 0, 3}, 0.2f, QueryFilter{}).empty());
    }
}

}  // namespace
}  // namespace hp::physics
