// Triggers, layers and contact events of the physics world, with real Bullet.
#include <gtest/gtest.h>

#include <algorithm>

#include "backend_test_support.h"
#include "platform/physics/backend/world.h"

namespace hp::physics {
namespace {

// Builds small physics worlds, advances them in fixed steps and checks what they report about
// overlaps, impacts, sleep and motion. The event lists describe the latest step alone, so a test
// that wants totals must read them after each step and add them up. A kinematic body is placed by
// moveKinematic before the step that should see it there, while dynamic bodies are left to
// gravity, impulses and contacts. Each test makes its own world, so no state passes from one to
// another.
BodyId staticTrigger(World& w, Vec3 position, Vec3 halfExtents) {
    BodyDesc d;
    d.shape = Shape::box(halfExtents);
    d.position = position;
    d.trigger = true;
    return w.createBody(d);
}

// Kinematic, so gravity leaves the ball where it is put and moveKinematic alone shifts it. A
// static ball would not do here, since static pairs give no trigger events.
BodyId kinematicBall(World& w, Vec3 position, float radius = 0.25f) {
    BodyDesc d;
    d.motion = Motion::Kinematic;
    d.shape = Shape::sphere(radius);
    d.position = position;
    return w.createBody(d);
}

TEST(PhysicsWorldTriggers, EnterOnceStayEachStepLeaveOnce) {
    World w;
    BodyId trigger = staticTrigger(w, {0, 0, 0}, {1, 1, 1});
    BodyId ball = kinematicBall(w, {-3, 0, 0});
    std::vector<TriggerPhase> seen;
    for (int i = 0; i < 60; ++i) {
        // The ball goes from x = -3 to 2.9 in steps of 0.1. With radius 0.25 against a half extent
        // of 1 it overlaps while |x| < 1.25, so it enters near x = -1.2 and has left by x = 1.3.
        w.moveKinematic(ball, {-3.0f + 0.1f * static_cast<float>(i), 0, 0}, {});
        w.step(kStep);
        for (const TriggerEvent& e : w.triggerEvents()) {
            // The order of the two ids in an event is not fixed, so both are accepted.
            ASSERT_TRUE((e.a == trigger && e.b == ball) || (e.a == ball && e.b == trigger));
            // Folds a run of Stay into one entry but keeps every Enter and Leave. A repeated Enter
            // would therefore make the list longer than three and fail the test.
            if (seen.empty() || seen.back() != e.phase || e.phase != TriggerPhase::Stay)
                seen.push_back(e.phase);
        }
    }
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], TriggerPhase::Enter);
    EXPECT_EQ(seen[1], TriggerPhase::Stay);
    EXPECT_EQ(seen[2], TriggerPhase::Leave);
}

TEST(PhysicsWorldTriggers, StayIsReportedEveryStepWhileInside) {
    World w;
    BodyId trigger = staticTrigger(w, {0, 0, 0}, {1, 1, 1});
    BodyId ball = kinematicBall(w, {0, 0, 0});
    w.step(kStep);
    EXPECT_EQ(countEvents(w, TriggerPhase::Enter, trigger, ball), 1);
    for (int i = 0; i < 10; ++i) {
        w.step(kStep);
        EXPECT_EQ(countEvents(w, TriggerPhase::Stay, trigger, ball), 1) << "step " << i;
        // The total is checked too, so an Enter repeated beside the Stay would fail.
        EXPECT_EQ(w.triggerEvents().size(), 1u);
    }
}

TEST(PhysicsWorldTriggers, BoundingBoxOverlapAloneIsNotAnEnter) {
    World w;
    // A 45-degree turned box: the ball sits in its bounding box's corner but outside the box itself.
    BodyDesc d;
    d.shape = Shape::box({1, 1, 1});
    // Turned by 45 degrees, the box reaches about 1.41 along x and z, but its face on the diagonal
    // is still 1 from the centre. The ball at (1.2, 1.2) is about 1.70 out on that diagonal, which
    // leaves a gap of about 0.6 after its radius of 0.1.
    d.rotation = Quat::axisAngle({0, 1, 0}, 45);
    d.trigger = true;
    BodyId trigger = w.createBody(d);
    BodyId ball = kinematicBall(w, {1.2f, 0, 1.2f}, 0.1f);
    for (int i = 0; i < 3; ++i) w.step(kStep);
    EXPECT_EQ(countEvents(w, TriggerPhase::Enter, trigger, ball), 0);
    // Now about 0.71 from the centre on the same diagonal, so inside the face at 1.
    w.moveKinematic(ball, {0.5f, 0, 0.5f}, {});
    w.step(kStep);
    EXPECT_EQ(countEvents(w, TriggerPhase::Enter, trigger, ball), 1);
}

TEST(PhysicsWorldTriggers, StaticPairsNeverCount) {
    World w;
    staticTrigger(w, {0, 0, 0}, {1, 1, 1});
    BodyDesc wall;
    wall.shape = Shape::box({0.5f, 0.5f, 0.5f});
    w.createBody(wall);                         // a static solid inside a static trigger
    staticTrigger(w, {0.5f, 0, 0}, {1, 1, 1});  // two static triggers overlapping
    for (int i = 0; i < 5; ++i) {
        w.step(kStep);
        EXPECT_TRUE(w.triggerEvents().empty());
    }
}

TEST(PhysicsWorldTriggers, DynamicBodyFallingThroughTriggerEntersAndLeaves) {
    World w;
    BodyId trigger = staticTrigger(w, {0, 0, 0}, {2, 0.5f, 2});
    BodyDesc d;
    d.motion = Motion::Dynamic;
    d.shape = Shape::sphere(0.2f);
    // Starts clear of the zone: the stone touches it at y = 0.5 + 0.2 = 0.7 and is out again below
    // -0.7.
    d.position = {0, 2, 0};
    BodyId stone = w.createBody(d);
    int enters = 0, leaves = 0;
    for (int i = 0; i < 150; ++i) {
        w.step(kStep);
        enters += countEvents(w, TriggerPhase::Enter, trigger, stone);
        leaves += countEvents(w, TriggerPhase::Leave, trigger, stone);
    }
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(leaves, 1);
    EXPECT_LT(w.pose(stone).position.y, -2.0f);
}

TEST(PhysicsWorldTriggers, ACrateSleepingInAZoneStaysInIt) {
    World w;
    addFloor(w, 5);
    BodyId zone = staticTrigger(w, {0, 0.5f, 0}, {1.5f, 1, 1.5f});
    BodyDesc d;
    d.motion = Motion::Dynamic;
    d.shape = Shape::box({0.4f, 0.4f, 0.4f});
    // The crate's underside is at 1.1 and the zone's top at 1.5, so they overlap from the start
    // and the single Enter comes without any crossing.
    d.position = {0, 1.5f, 0};
    BodyId crate = w.createBody(d);
    int enters = 0, leaves = 0, staysWhileAsleep = 0;
    for (int i = 0; i < 400; ++i) {
        w.step(kStep);
        enters += countEvents(w, TriggerPhase::Enter, zone, crate);
        leaves += countEvents(w, TriggerPhase::Leave, zone, crate);
        // Counts Stay only in steps where the crate sleeps. A world that reported overlaps for
        // awake bodies alone would leave this at zero.
        if (w.sleeping(crate)) staysWhileAsleep += countEvents(w, TriggerPhase::Stay, zone, crate);
    }
    EXPECT_TRUE(w.sleeping(crate));
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(leaves, 0);
    EXPECT_GT(staysWhileAsleep, 100);
}

// One way of taking a body out of an overlap: which of the two goes, and whether it is destroyed
// or just disabled. None of these may produce a Leave, which is kept for bodies that move apart.
struct SilentRemoval {
    const char* name;
    bool destroy;      // destroy rather than disable
    bool removeOther;  // remove the trigger rather than the moving body
};

class PhysicsWorldSilentRemoval : public ::testing::TestWithParam<SilentRemoval> {};

TEST_P(PhysicsWorldSilentRemoval, GivesNoLeave) {
    World w;
    BodyId trigger = staticTrigger(w, {0, 0, 0}, {1, 1, 1});
    BodyId ball = kinematicBall(w, {0, 0, 0});
    w.step(kStep);
    ASSERT_EQ(countEvents(w, TriggerPhase::Enter, trigger, ball), 1);
    BodyId gone = GetParam().removeOther ? trigger : ball;
    if (GetParam().destroy)
        w.destroyBody(gone);
    else
        w.setEnabled(gone, false);
    // Several steps, so that a Leave arriving late is caught as well.
    for (int i = 0; i < 3; ++i) {
        w.step(kStep);
        EXPECT_TRUE(w.triggerEvents().empty());
    }
    if (!GetParam().destroy) {
        // Switching it back on while still inside is a fresh enter.
        w.setEnabled(gone, true);
        // Neither body has moved, so this Enter shows that disabling made the world forget the old
        // overlap. Otherwise a Stay would come here.
        w.step(kStep);
        EXPECT_EQ(countEvents(w, TriggerPhase::Enter, trigger, ball), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PhysicsWorldSilentRemoval,
                         ::testing::Values(SilentRemoval{"DisableMover", false, false},
                                           SilentRemoval{"DisableTrigger", false, true},
                                           SilentRemoval{"DestroyMover", true, false},
                                           SilentRemoval{"DestroyTrigger", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsWorldTriggers, LayersThatDoNotCollideNeverOverlap) {
    World w;
    w.setLayersCollide(3, 9, false);
    BodyId trigger = staticTrigger(w, {0, 0, 0}, {1, 1, 1});
    w.setLayer(trigger, 3);
    BodyId ball = kinematicBall(w, {0, 0, 0});
    w.setLayer(ball, 9);
    w.step(kStep);
    EXPECT_TRUE(w.triggerEvents().empty());
    // Only the pair 3 and 9 was switched off, so layer 4 meets the trigger. The ball stays put,
    // and the layer change alone has to bring the Enter.
    w.setLayer(ball, 4);
    w.step(kStep);
    EXPECT_EQ(countEvents(w, TriggerPhase::Enter, trigger, ball), 1);
}

TEST(PhysicsWorldContacts, BouncingStoneReportsEveryBounce) {
    World w;
    BodyDesc floor;
    floor.shape = Shape::box({5, 0.5f, 5});
    floor.position = {0, -0.5f, 0};
    floor.restitution = 0.8f;
    BodyId ground = w.createBody(floor);
    BodyDesc d;
    d.motion = Motion::Dynamic;
    d.shape = Shape::sphere(0.1f);
    d.position = {0, 1.5f, 0};
    d.restitution = 0.8f;
    d.mass = 0.3f;
    BodyId stone = w.createBody(d);

    // Count the bounces from the stone's own motion: each time its falling velocity turns upward.
    int bounces = 0, contactEvents = 0;
    float lastVy = 0;
    for (int i = 0; i < 200; ++i) {
        w.step(kStep);
        float vy = w.linearVelocity(stone).y;
        // The margin of 0.05 on both sides of zero keeps the tiny velocity changes of a stone
        // coming to rest from counting as bounces.
        if (lastVy < -0.05f && vy > 0.05f) ++bounces;
        lastVy = vy;
        for (const ContactEvent& e : w.contactEvents()) {
            EXPECT_TRUE((e.a == stone && e.b == ground) || (e.a == ground && e.b == stone));
            EXPECT_FALSE(e.points.empty());
            ++contactEvents;
            // The stone was falling into the ground when the contact began.
            float approach = e.a == stone ? e.relativeVelocity.y : -e.relativeVelocity.y;
            EXPECT_LT(approach, 0.0f);
        }
    }
    EXPECT_GE(bounces, 4);
    EXPECT_EQ(contactEvents, bounces);  // and none while it finally rests
}

TEST(PhysicsWorldContacts, RestingBodyReportsOnce) {
    World w;
    addFloor(w, 5);
    BodyDesc d;
    d.motion = Motion::Dynamic;
    d.shape = Shape::box({0.5f, 0.5f, 0.5f});
    d.position = {0, 0.6f, 0};
    w.createBody(d);
    int events = 0;
    for (int i = 0; i < 300; ++i) {
        w.step(kStep);
        // Sums over the whole run: the box drops 0.1, lands and lies there, and the lasting
        // contact must add nothing after its first report.
        events += static_cast<int>(w.contactEvents().size());
    }
    EXPECT_EQ(events, 1);
}

TEST(PhysicsWorldBodies, GravitySwitchAndKinematicPush) {
    World w;
    BodyDesc d;
    d.motion = Motion::Dynamic;
    d.shape = Shape::sphere(0.5f);
    d.useGravity = false;
    BodyId floating = w.createBody(d);
    for (int i = 0; i < 50; ++i) w.step(kStep);
    EXPECT_NEAR(w.pose(floating).position.y, 0.0f, 1e-4f);
    w.setUseGravity(floating, true);
    for (int i = 0; i < 50; ++i) w.step(kStep);
    // The 50 steps make up one second, hence the factor 1.0. Stepwise integration falls slightly
    // further than the formula, about 5.0 instead of 4.9, which the tolerance allows for.
    EXPECT_NEAR(w.pose(floating).position.y, -0.5f * 9.81f * 1.0f, 0.3f);

    // A kinematic paddle moving into a resting ball pushes it.
    World w2;
    // Without gravity the ball stays level with the paddle, and only the paddle can set it moving.
    w2.setGravity({0, 0, 0});
    BodyDesc ball;
    ball.motion = Motion::Dynamic;
    ball.shape = Shape::sphere(0.5f);
    ball.position = {2, 0, 0};
    BodyId target = w2.createBody(ball);
    BodyDesc paddle;
    paddle.motion = Motion::Kinematic;
    paddle.shape = Shape::box({0.2f, 1, 1});
    BodyId pusher = w2.createBody(paddle);
    for (int i = 1; i <= 50; ++i) {
        // Small moves of 0.06 let the paddle meet the ball instead of jumping past it. They touch
        // when the paddle's centre reaches 2 - 0.5 - 0.2 = 1.3, at about the 22nd move, and it
        // goes on to x = 3.
        w2.moveKinematic(pusher, {0.06f * static_cast<float>(i), 0, 0}, {});
        w2.step(kStep);
    }
    EXPECT_GT(w2.pose(target).position.x, 2.5f);
    EXPECT_GT(w2.linearVelocity(target).x, 0.5f);
}

// Crates that rest on one another sleep as one island and wake as one: shoving the bottom crate of a
// sleeping stack brings the top one down, while a crate standing apart sleeps on.
TEST(PhysicsWorldBodies, ASleepingStackWakesTogetherAndALoneCrateSleepsOn) {
    World w;
    addFloor(w, 10);
    BodyDesc d;
    d.motion = Motion::Dynamic;
    d.shape = Shape::box({0.4f, 0.4f, 0.4f});
    d.position = {0, 0.4f, 0};
    const BodyId bottom = w.createBody(d);
    // Exactly one crate height (0.8) above the bottom one, so the two touch from the start and
    // settle without a drop.
    d.position = {0, 1.2f, 0};
    const BodyId top = w.createBody(d);
    d.position = {5, 0.4f, 0};
    const BodyId apart = w.createBody(d);
    for (int i = 0; i < 400; ++i) w.step(kStep);
    ASSERT_TRUE(w.sleeping(bottom));
    ASSERT_TRUE(w.sleeping(top));
    ASSERT_TRUE(w.sleeping(apart));
    EXPECT_NEAR(w.pose(top).position.y, 1.2f, 0.05f);

    // Bullet does not wake a sleeping body for an impulse by itself, so the world has to do it for
    // this shove to have an effect.
    w.applyImpulse(bottom, {6, 0, 0});
    w.step(kStep);
    EXPECT_FALSE(w.sleeping(top)) << "woken with the crate it rests on";
    for (int i = 0; i < 100; ++i) w.step(kStep);
    // A full crate width, so nothing of the bottom crate is left under the place where the top one
    // stood.
    EXPECT_GT(w.pose(bottom).position.x, 0.8f);
    EXPECT_LT(w.pose(top).position.y, 1.0f) << "fell once the crate below slid away";
    EXPECT_TRUE(w.sleeping(apart));
    EXPECT_NEAR(w.pose(apart).position.x, 5.0f, 1e-4f);
}

}  // namespace
}  // namespace hp::physics
