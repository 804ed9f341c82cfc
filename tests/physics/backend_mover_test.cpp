// The capsule mover against real Bullet geometry: sliding, steps, slopes, flags.
#include <gtest/gtest.h>

#include "backend_test_support.h"
#include "platform/physics/backend/world.h"

namespace hp::physics {
namespace {

// A fresh world for each test: a static floor with its top at y = 0 and a capsule mover whose
// position is its centre. Height 2 puts that centre at y = 1 when it stands, which is where the
// expected heights below come from.
struct Level {
    World world;
    BodyId floor = kNoBody;
    BodyId player = kNoBody;

    Level() {
        BodyDesc d;
        d.shape = Shape::box({20, 0.5f, 20});
        d.position = {0, -0.5f, 0};
        floor = world.createBody(d);
        MoverDesc m;
        // Starts 2 cm above standing height, so the capsule neither touches nor overlaps the floor
        // until a move brings it down.
        m.position = {0, 1.02f, 0};
        m.radius = 0.5f;
        m.height = 2.0f;
        m.stepOffset = 0.3f;
        m.slopeLimit = 45;
        player = world.createMover(m);
    }
    BodyId box(Vec3 position, Vec3 halfExtents, Quat rotation = {}) {
        BodyDesc d;
        d.shape = Shape::box(halfExtents);
        d.position = position;
        d.rotation = rotation;
        return world.createBody(d);
    }
    Vec3 position() const { return world.pose(player).position; }
    // Walks with a velocity plus a little stick-to-ground, like the first-person controller.
    unsigned walk(Vec3 velocity, int steps) {
        unsigned flags = 0;
        for (int i = 0; i < steps; ++i) {
            // move() takes a displacement, hence the scaling by kStep. The flags are overwritten
            // on each pass, so callers see only what the last move touched, not what was hit along
            // the way.
            flags = world.move(player, (velocity + Vec3{0, -2.0f, 0}) * kStep).flags;
            world.step(kStep);
        }
        return flags;
    }
};

TEST(PhysicsMover, GroundedOnAFloor) {
    Level level;
    // No move has run yet and the capsule still hangs 2 cm up, so it can't count as grounded.
    EXPECT_FALSE(level.world.moverGrounded(level.player));
    unsigned flags = level.walk({0, 0, 0}, 5);
    EXPECT_EQ(flags, kMoverBelow);
    EXPECT_TRUE(level.world.moverGrounded(level.player));
    EXPECT_NEAR(level.position().y, 1.0f, 0.03f);
    // A move straight up leaves the ground.
    MoveResult up = level.world.move(level.player, {0, 0.5f, 0});
    EXPECT_EQ(up.flags, kMoverNone);
    EXPECT_FALSE(level.world.moverGrounded(level.player));
    EXPECT_NEAR(up.moved.y, 0.5f, 1e-3f);
}

TEST(PhysicsMover, FallsUntilItLands) {
    Level level;
    level.world.setPose(level.player, {0, 4, 0}, {});
    int airborne = 0;
    for (int i = 0; i < 100 && !level.world.moverGrounded(level.player); ++i) {
        level.world.move(level.player, {0, -0.1f, 0});
        ++airborne;
    }
    EXPECT_TRUE(level.world.moverGrounded(level.player));
    // The drop from y = 4 to y = 1 is 3 m at 0.1 m a move, about 30 moves; 29 leaves room for the
    // contact tolerance. Landing much earlier would mean the floor was felt from too far away.
    EXPECT_GE(airborne, 29);
    EXPECT_NEAR(level.position().y, 1.0f, 0.03f);
}

TEST(PhysicsMover, SlidesAlongAWall) {
    Level level;
    BodyId wall = level.box({0, 1.5f, 2}, {10, 1.5f, 0.5f});  // face at z = 1.5
    // Walk diagonally into the wall: the forward part is stopped, the sideways part keeps going.
    unsigned flags = level.walk({2, 0, 2}, 100);
    Vec3 p = level.position();
    // The wall face at 1.5 less the radius of 0.5 leaves the centre at z = 1.
    EXPECT_NEAR(p.z, 1.0f, 0.03f);
    EXPECT_GT(p.x, 3.5f);
    EXPECT_TRUE(flags & kMoverSides);
    EXPECT_TRUE(flags & kMoverBelow);
    // The wall shows up among the contacts with a normal facing the mover.
    MoveResult last = level.world.move(level.player, {0.02f, 0, 0.05f});
    bool sawWall = false;
    for (const MoverContact& c : last.contacts) {
        if (c.other != wall) continue;
        sawWall = true;
        EXPECT_NEAR(c.normal.z, -1.0f, 0.01f);
        EXPECT_NEAR(c.point.z, 1.5f, 0.02f);
        // The direction is that of the requested move, normalised, not of the slide that results:
        // 0.05 / sqrt(0.02² + 0.05²) is about 0.93.
        EXPECT_NEAR(c.moveDirection.z, 0.93f, 0.01f);
    }
    EXPECT_TRUE(sawWall);
}

// One platform height and whether the mover should get onto it, given the step offset of 0.3 set
// in Level.
struct StepCase {
    const char* name;
    float stepHeight;
    bool climbs;
};

class PhysicsMoverSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(PhysicsMoverSteps, ClimbsOnlyStepsBelowTheStepOffset) {
    Level level;
    const float h = GetParam().stepHeight;
    level.box({0, h * 0.5f, 4}, {3, h * 0.5f, 2});  // a platform starting at z = 2
    unsigned flags = level.walk({0, 0, 2}, 150);
    Vec3 p = level.position();
    if (GetParam().climbs) {
        EXPECT_GT(p.z, 3.0f);
        // Standing on the platform lifts the centre by its full height, so a 0.25 step gives y =
        // 1.25.
        EXPECT_NEAR(p.y, 1.0f + h, 0.04f);
        EXPECT_TRUE(flags & kMoverBelow);
    } else {
        EXPECT_LT(p.z, 2.0f);
        EXPECT_NEAR(p.y, 1.0f, 0.04f);
        EXPECT_TRUE(flags & kMoverSides);
    }
}

// The heights lie on both sides of the 0.3 offset, with 0.25 and 0.4 closest to it.
INSTANTIATE_TEST_SUITE_P(Cases, PhysicsMoverSteps,
                         ::testing::Values(StepCase{"LowKerb", 0.15f, true},
                                           StepCase{"StairStep", 0.25f, true},
                                           StepCase{"JustTooHigh", 0.4f, false},
                                           StepCase{"Crate", 0.8f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SlopeCase {
    const char* name;
    float degrees;
    bool climbs;
};

class PhysicsMoverSlopes : public ::testing::TestWithParam<SlopeCase> {};

TEST_P(PhysicsMoverSlopes, RefusesSlopesAboveTheLimit) {
    Level level;
    // A long ramp rising toward +z, its foot near z = 2.
    const float a = GetParam().degrees;
    // std::sin and std::cos need radians, while Quat::axisAngle below is given the angle in
    // degrees.
    const float rad = a * kDegToRad;
    const float halfLength = 6, halfThick = 0.5f;
    // Places the box so that the lower edge of its top face lies at y = 0, z = 2: from there go
    // half the length up the slope, then half the thickness down into the box. At 20 degrees the
    // centre comes to about y = 1.58, z = 7.81.
    Vec3 centre{0, std::sin(rad) * halfLength - std::cos(rad) * halfThick,
                2 + std::cos(rad) * halfLength + std::sin(rad) * halfThick};
    // The angle is negative because a positive turn about +x would tip the +z end down.
    level.box(centre, {3, halfThick, halfLength}, Quat::axisAngle({1, 0, 0}, -a));
    level.walk({0, 0, 2.5f}, 150);
    Vec3 p = level.position();
    if (GetParam().climbs) {
        EXPECT_GT(p.y, 2.0f) << "z " << p.z;
    } else {
        // On the flat the centre is at y = 1, so a refused slope may lift the mover by less than
        // 0.25 in the whole walk.
        EXPECT_LT(p.y, 1.25f) << "z " << p.z;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PhysicsMoverSlopes,
                         ::testing::Values(SlopeCase{"Gentle20", 20, true}, SlopeCase{"Walkable35", 35, true},
                                           SlopeCase{"Steep55", 55, false}, SlopeCase{"Steep70", 70, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsMover, HitsTheCeilingWhenJumping) {
    Level level;
    // Settles the capsule on the floor first, so that its top is at y = 2 and the gap to the
    // ceiling is a known 0.5.
    level.walk({}, 3);
    level.box({0, 3.0f, 0}, {5, 0.5f, 5});  // ceiling underside at y = 2.5
    MoveResult r = level.world.move(level.player, {0, 1.0f, 0});
    EXPECT_TRUE(r.flags & kMoverAbove);
    // Only half of the 1 m jump fits under the ceiling, which leaves the centre at 1 + 0.5.
    EXPECT_NEAR(level.position().y, 1.5f, 0.03f);
    EXPECT_FALSE(r.contacts.empty());
    EXPECT_NEAR(r.contacts.front().normal.y, -1.0f, 0.01f);
}

TEST(PhysicsMover, CollisionFlagsTable) {
    struct Case {
        const char* name;
        Vec3 move;
        unsigned expected;
    };
    const Case cases[] = {
        {"StandStill", {0, -0.05f, 0}, kMoverBelow},
        {"IntoWall", {0, -0.05f, 0.3f}, kMoverBelow | kMoverSides},
        {"JumpIntoWall", {0, 0.1f, 0.3f}, kMoverSides},
        {"JumpUnderCeiling", {0, 1.5f, 0}, kMoverAbove},
        {"FreeAir", {0, 0.1f, 0}, kMoverNone},
    };
    for (const Case& c : cases) {
        // Each case gets its own level, so no case starts from where the last one ended.
        Level level;
        level.box({0, 1.5f, 1.5f}, {5, 1.5f, 0.5f});  // wall face at z = 1
        level.box({0, 3.5f, 0}, {5, 0.5f, 5});        // ceiling underside at y = 3
        level.walk({}, 3);
        // Get close to the wall first.
        level.world.move(level.player, {0, -0.02f, 0.45f});
        unsigned flags = level.world.move(level.player, c.move).flags;
        // Compares the whole mask, so an extra flag fails as much as a missing one.
        EXPECT_EQ(flags, c.expected) << c.name;
    }
}

TEST(PhysicsMover, TriggersSeeTheMover) {
    Level level;
    BodyDesc d;
    d.shape = Shape::box({1, 1, 1});
    d.position = {0, 1, 5};
    d.trigger = true;
    BodyId zone = level.world.createBody(d);
    int enters = 0, leaves = 0;
    for (int i = 0; i < 200; ++i) {
        // 200 moves of 0.05 carry the mover 10 m. With its radius of 0.5 it overlaps the zone,
        // which spans z = 4 to 6, from about z = 3.5 to 6.5, so it both enters and leaves within
        // the loop.
        level.world.move(level.player, Vec3{0, -0.04f, 0.05f});
        level.world.step(kStep);
        for (const TriggerEvent& e : level.world.triggerEvents()) {
            // The zone may be on either side of the pair, so both ids are checked.
            if (e.a != zone && e.b != zone) continue;
            enters += e.phase == TriggerPhase::Enter;
            leaves += e.phase == TriggerPhase::Leave;
        }
    }
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(leaves, 1);
    // A trigger never blocks the mover.
    EXPECT_GT(level.position().z, 9.0f);
}

TEST(PhysicsMover, BlockedByDynamicBodiesAndReportsThem) {
    Level level;
    BodyDesc d;
    d.motion = Motion::Dynamic;
    d.shape = Shape::box({0.5f, 0.5f, 0.5f});
    d.position = {0, 0.5f, 2};
    d.mass = 20;
    BodyId crate = level.world.createBody(d);
    // Lets the crate settle on the floor before the mover reaches it.
    for (int i = 0; i < 20; ++i) level.world.step(kStep);
    bool hitCrate = false;
    for (int i = 0; i < 60; ++i) {
        MoveResult r = level.world.move(level.player, {0, -0.04f, 0.04f});
        // Gathers over all the moves, since a contact in any one of them is enough.
        for (const MoverContact& c : r.contacts) hitCrate |= c.other == crate;
        level.world.step(kStep);
    }
    EXPECT_TRUE(hitCrate);
    // Unblocked, 60 moves of 0.04 would reach z = 2.4. The crate's near face at 1.5 less the
    // radius stops the centre at about 1.0, so the bound also shows that the crate isn't shoved
    // along.
    EXPECT_LT(level.position().z, 1.1f);
}

TEST(PhysicsMover, PushedOutOfABodyItStartsIn) {
    Level level;
    level.box({0.9f, 1, 0}, {0.5f, 1, 2});  // overlaps the capsule by 0.1
    // The walk has no sideways velocity, so any change in x comes from resolving the overlap.
    // Clearing 0.1 takes the centre to about x = -0.1, and the check allows 2 cm less.
    level.walk({}, 3);
    EXPECT_LT(level.position().x, -0.08f);
}

}  // namespace
}  // namespace hp::physics
