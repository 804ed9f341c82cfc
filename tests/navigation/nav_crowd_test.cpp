/*
 * Checks how NavCrowd walks agents over a navigation mesh built from a floor with a wall across
 * its middle. The usual course is to add an agent, give it a destination, step the crowd with
 * fixed-length updates and read back its position, velocity and path state. A path is searched for
 * in the update after the request, so several tests look at the answers both before and after that
 * step. Some tests make a crowd of their own on the fixture's mesh to control its capacity or to
 * start each case empty.
 */
#include "platform/navigation/nav_crowd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "test_levels.h"

namespace hp {
namespace {

// Frame counts below read as time at this step: 60 * 30 frames are 30 s.
constexpr float kDt = 1.0f / 60.0f;

// Height is left out, so an agent's y on the mesh does not count against reaching a point given at
// y = 0.
float flatDistance(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

class NavCrowdTest : public ::testing::Test {
  protected:
    void SetUp() override {
        build_ = NavMesh::build(test::floorWithWall());
        // A fatal failure here keeps the test body from running, so the tests can use the mesh and
        // the crowd without checking them again.
        ASSERT_TRUE(build_.mesh) << build_.error;
        crowd_ = std::make_unique<NavCrowd>(*build_.mesh);
    }

    // Steps until the agent has arrived; returns the number of frames, or -1 after `maxFrames`.
    int walkUntilArrived(NavAgentId id, int maxFrames = 60 * 30) {
        // Steps before it asks, so a destination set just before the call has its path searched
        // first. The count starts at 1, which is why callers test for more than 0.
        for (int frame = 1; frame <= maxFrames; ++frame) {
            crowd_->update(kDt);
            if (crowd_->hasArrived(id)) return frame;
        }
        return -1;
    }

    // Declared before the crowd, so it is destroyed after it and the mesh outlives the crowd built
    // on it.
    NavMeshBuild build_;
    std::unique_ptr<NavCrowd> crowd_;
};

struct RouteCase {
    float stoppingDistance;
    bool autoBraking;
};

TEST_F(NavCrowdTest, AgentWalksARouteAroundTheWallArrivingAtEachPoint) {
    // The wall lies along z = 0. From the start at z = -5, the legs to the first, third and last
    // points change sides and must go around it; the other two stay on one side.
    const std::vector<Vec3> route{{0, 0, 5}, {-8, 0, 6}, {-3, 0, -6}, {7, 0, -2}, {4, 0, 8}};
    for (const RouteCase c :
         {RouteCase{0, true}, RouteCase{0, false}, RouteCase{0.5f, true}, RouteCase{1.5f, false}}) {
        SCOPED_TRACE(testing::Message() << "stop " << c.stoppingDistance << " braking " << c.autoBraking);
        NavAgentParams params;
        params.speed = 3;
        params.stoppingDistance = c.stoppingDistance;
        params.autoBraking = c.autoBraking;
        const NavAgentId id = crowd_->addAgent({2, 0, -5}, params);
        ASSERT_NE(id, kNoNavAgent);
        for (const Vec3 point : route) {
            ASSERT_TRUE(crowd_->setDestination(id, point));
            ASSERT_GT(walkUntilArrived(id), 0) << "never reached " << point.x << ", " << point.z;
            // With a stopping distance of 1.5 the agent may halt up to 1.55 m away. With 0 the
            // crowd's own arrival tolerance sets the limit.
            EXPECT_LE(flatDistance(crowd_->position(id), point),
                      std::max(c.stoppingDistance, NavCrowd::kArriveTolerance) + 0.05f);
            EXPECT_LE(crowd_->remainingDistance(id),
                      std::max(c.stoppingDistance, NavCrowd::kArriveTolerance));
            // Arriving does not drop the path; only the remaining distance and the arrival flag
            // tell that the walk is over.
            EXPECT_TRUE(crowd_->hasPath(id));
            // An arrived agent stays put.
            const Vec3 there = crowd_->position(id);
            for (int i = 0; i < 30; ++i) crowd_->update(kDt);
            EXPECT_LT(distance(crowd_->position(id), there), 0.05f);
        }
        // Removed so that the next case's agent does not meet this one on the way.
        crowd_->removeAgent(id);
    }
}

TEST_F(NavCrowdTest, RemainingDistanceFollowsThePathAndShrinks) {
    const NavAgentId id = crowd_->addAgent({1, 0, -5});
    // Without a destination there is nothing left to walk, which reads as 0 and not as infinity.
    EXPECT_EQ(crowd_->remainingDistance(id), 0.0f);
    ASSERT_TRUE(crowd_->setDestination(id, {-1, 0, 5}));
    EXPECT_TRUE(crowd_->pathPending(id));
    // Infinite while the path is unknown, so a comparison with a stopping distance cannot take a
    // pending search for an arrival.
    EXPECT_TRUE(std::isinf(crowd_->remainingDistance(id)));
    crowd_->update(kDt);
    EXPECT_FALSE(crowd_->pathPending(id));
    // Along the path around the wall, not straight through it.
    const float pathAround = pathLength(build_.mesh->findPath(crowd_->position(id), {-1, 0, 5}));
    EXPECT_NEAR(crowd_->remainingDistance(id), pathAround, 0.3f);
    // The straight line from (1, -5) to (-1, 5) is about 10.2 m, so more than 12 m can only be the
    // way around.
    EXPECT_GT(crowd_->remainingDistance(id), 12.0f);

    float last = crowd_->remainingDistance(id);
    for (int second = 0; second < 3; ++second) {
        // Each pass is 30 frames, half a second. At 3.5 m/s three passes cover at most 5.25 m, so
        // the agent is still walking at the last comparison.
        for (int i = 0; i < 30; ++i) crowd_->update(kDt);
        const float now = crowd_->remainingDistance(id);
        EXPECT_LT(now, last - 0.5f);
        last = now;
    }
}

TEST_F(NavCrowdTest, SpeedAndAccelerationLimitsHold) {
    NavAgentParams params;
    params.speed = 2;
    params.acceleration = 4;
    const NavAgentId id = crowd_->addAgent({-8, 0, 5}, params);
    ASSERT_TRUE(crowd_->setDestination(id, {8, 0, 5}));
    float lastSpeed = 0, topSpeed = 0;
    for (int i = 0; i < 120; ++i) {
        crowd_->update(kDt);
        const float speed = crowd_->velocity(id).length();
        EXPECT_LE(speed, params.speed + 0.01f);
        // One step may add 4 / 60, about 0.067 m/s. Slowing down gives a negative difference, so
        // this bounds only the gain in speed.
        EXPECT_LE(speed - lastSpeed, params.acceleration * kDt + 0.01f);
        lastSpeed = speed;
        topSpeed = std::max(topSpeed, speed);
    }
    // Rules out an agent that keeps the limits by hardly moving. Reaching 2 m/s at 4 m/s² takes
    // half a second of the 2 s run.
    EXPECT_GT(topSpeed, params.speed - 0.05f);
}

TEST_F(NavCrowdTest, HoldBrakesToAStandstillAndReleaseWalksOn) {
    NavAgentParams params;
    params.speed = 3;
    const NavAgentId id = crowd_->addAgent({-8, 0, 5}, params);
    ASSERT_TRUE(crowd_->setDestination(id, {8, 0, 5}));
    for (int i = 0; i < 60; ++i) crowd_->update(kDt);
    ASSERT_GT(crowd_->velocity(id).length(), 2.5f);

    crowd_->setStopped(id, true);
    EXPECT_TRUE(crowd_->isStopped(id));
    for (int i = 0; i < 60; ++i) crowd_->update(kDt);
    EXPECT_LT(crowd_->velocity(id).length(), 0.01f);
    const Vec3 held = crowd_->position(id);
    // Two more seconds on hold show that the agent does not creep once it stands.
    for (int i = 0; i < 120; ++i) crowd_->update(kDt);
    EXPECT_LT(distance(crowd_->position(id), held), 0.01f);
    // Holding keeps the path and is not an arrival, so the release below needs no new destination.
    EXPECT_TRUE(crowd_->hasPath(id));
    EXPECT_FALSE(crowd_->hasArrived(id));

    crowd_->setStopped(id, false);
    ASSERT_GT(walkUntilArrived(id), 0);
    EXPECT_LT(flatDistance(crowd_->position(id), {8, 0, 5}), 0.1f);
}

TEST_F(NavCrowdTest, BrakingSlowsAheadOfTheGoalAndNoBrakingDoesNot) {
    struct Run {
        bool autoBraking;
        float speedNearGoal = 0;
        int frames = 0;
    };
    std::vector<Run> runs{{true}, {false}};
    for (Run& run : runs) {
        NavAgentParams params;
        params.speed = 3;
        params.acceleration = 8;
        params.autoBraking = run.autoBraking;
        const NavAgentId id = crowd_->addAgent({-8, 0, 5}, params);
        ASSERT_TRUE(crowd_->setDestination(id, {6, 0, 5}));
        for (run.frames = 1; run.frames < 600 && !crowd_->hasArrived(id); ++run.frames) {
            crowd_->update(kDt);
            // Zero means not sampled yet, so only the first frame within 0.3 m is kept. While the
            // path is pending the distance is infinite and cannot trigger the sample.
            if (run.speedNearGoal == 0 && crowd_->remainingDistance(id) < 0.3f) {
                run.speedNearGoal = crowd_->velocity(id).length();
            }
        }
        EXPECT_TRUE(crowd_->hasArrived(id));
        crowd_->removeAgent(id);
    }
    // Braking from 3 m/s at 8 m/s² leaves about 2.2 m/s 0.3 m out; no braking keeps full speed.
    EXPECT_LT(runs[0].speedNearGoal, 2.4f);
    EXPECT_GT(runs[1].speedNearGoal, 2.9f);
    EXPECT_LT(runs[1].frames, runs[0].frames);
}

TEST_F(NavCrowdTest, DestinationsOffTheMeshAreRefusedAndTheOldOneKept) {
    const NavAgentId id = crowd_->addAgent({-8, 0, 5});
    ASSERT_TRUE(crowd_->setDestination(id, {8, 0, 5}));
    // The refusal shows only in the return value; the agent goes on towards x = 8.
    EXPECT_FALSE(crowd_->setDestination(id, {50, 0, 5}));
    ASSERT_TRUE(crowd_->destination(id));
    EXPECT_NEAR(crowd_->destination(id)->x, 8, 0.01f);
    ASSERT_GT(walkUntilArrived(id), 0);
}

TEST_F(NavCrowdTest, SettingTheSameDestinationEveryFrameDoesNotRestartThePath) {
    const NavAgentId id = crowd_->addAgent({1, 0, -5});
    int pendingFrames = 0;
    for (int i = 0; i < 60 * 20 && !crowd_->hasArrived(id); ++i) {
        ASSERT_TRUE(crowd_->setDestination(id, {-1, 0, 5}));
        // Read between the request and the step, where a new search shows as pending. Only the
        // first frame may count; if repeating the same point restarted the search, the count would
        // grow with every frame.
        if (crowd_->pathPending(id)) ++pendingFrames;
        crowd_->update(kDt);
    }
    EXPECT_TRUE(crowd_->hasArrived(id));
    EXPECT_EQ(pendingFrames, 1);
}

TEST_F(NavCrowdTest, ChasingADriftingTargetStaysOutsideTheStoppingDistance) {
    for (const bool braking : {true, false}) {
        SCOPED_TRACE(braking);
        NavAgentParams params;
        params.stoppingDistance = 1.8f;
        params.autoBraking = braking;
        const NavAgentId id = crowd_->addAgent({-8, 0, 5}, params);
        Vec3 target{2, 0, 5};
        // Larger than the 10 m the agent starts from its target, so the first frame replaces it.
        float closest = 100;
        for (int i = 0; i < 60 * 8; ++i) {
            target.z += 0.001f;  // the target shifts a little every frame, so it is asked for anew
            ASSERT_TRUE(crowd_->setDestination(id, target));
            crowd_->update(kDt);
            closest = std::min(closest, flatDistance(crowd_->position(id), target));
        }
        // The two limits work together: never nearer than 1.65 m during the chase, and within 1.9
        // m at its end. The target drifts 0.48 m in the 8 s, so an agent that stopped following
        // would fall behind.
        EXPECT_GT(closest, params.stoppingDistance - 0.15f);
        EXPECT_LT(flatDistance(crowd_->position(id), target), params.stoppingDistance + 0.1f);
        crowd_->removeAgent(id);
    }
}

TEST_F(NavCrowdTest, WarpMovesAtOnceAndKeepsTheDestination) {
    const NavAgentId id = crowd_->addAgent({1, 0, -5});
    ASSERT_TRUE(crowd_->setDestination(id, {-1, 0, 5}));
    // One step gives the agent a path from its old spot, which the warp then has to replace.
    crowd_->update(kDt);
    ASSERT_TRUE(crowd_->warp(id, {-1, 0, 3}));
    EXPECT_LT(flatDistance(crowd_->position(id), {-1, 0, 3}), 0.01f);
    EXPECT_EQ(crowd_->velocity(id), Vec3{});
    EXPECT_FALSE(crowd_->warp(id, {60, 0, 3}));
    // A refused warp leaves the agent where the last good one put it.
    EXPECT_LT(flatDistance(crowd_->position(id), {-1, 0, 3}), 0.01f);
    const int frames = walkUntilArrived(id);
    ASSERT_GT(frames, 0);
    // From the old spot the way is over 12 m, more than 3.4 s at that speed, so the limit of 2 s
    // tells the two apart.
    EXPECT_LT(frames, 60 * 2);  // 2 m at 3.5 m/s, not the long way round from the old spot
}

TEST_F(NavCrowdTest, NudgeKeepsPathAndSpeedAndStopsAtWalls) {
    const NavAgentId id = crowd_->addAgent({-8, 0, 2});
    ASSERT_TRUE(crowd_->setDestination(id, {8, 0, 2}));
    for (int i = 0; i < 60; ++i) crowd_->update(kDt);
    const float speed = crowd_->velocity(id).length();
    ASSERT_GT(speed, 3.0f);
    const Vec3 before = crowd_->position(id);
    ASSERT_TRUE(crowd_->nudge(id, before + Vec3{0, 0, 0.1f}));
    EXPECT_NEAR(crowd_->position(id).z, before.z + 0.1f, 0.01f);
    // Compared exactly, as a nudge shifts the position and must leave the velocity alone.
    EXPECT_EQ(crowd_->velocity(id).length(), speed);
    EXPECT_FALSE(crowd_->pathPending(id));
    EXPECT_TRUE(crowd_->hasPath(id));
    // Shoved against the wall, it stops at the edge of the mesh, an agent radius (give or take a cell)
    // from the wall's face at z = 0.2.
    Vec3 p = crowd_->position(id);
    // First moved clear to z = 1, so that the next nudge starts from open floor and runs into the
    // wall.
    ASSERT_TRUE(crowd_->nudge(id, {p.x, p.y, 1.0f}));
    EXPECT_NEAR(crowd_->position(id).z, 1.0f, 0.01f);
    p = crowd_->position(id);
    // The goal z = 0.1 lies inside the wall. The call still succeeds, and the agent ends as far
    // along as the mesh lets it, between z = 0.5 and 0.81.
    ASSERT_TRUE(crowd_->nudge(id, {p.x, p.y, 0.1f}));
    EXPECT_GT(crowd_->position(id).z, 0.2f + 0.4f - 0.1f);
    EXPECT_LE(crowd_->position(id).z, 0.2f + 0.4f + 0.2f + 0.01f);
    EXPECT_GT(walkUntilArrived(id), 0);
}

TEST_F(NavCrowdTest, ResetPathLetsTheAgentHalt) {
    const NavAgentId id = crowd_->addAgent({-8, 0, 5});
    ASSERT_TRUE(crowd_->setDestination(id, {8, 0, 5}));
    for (int i = 0; i < 30; ++i) crowd_->update(kDt);
    crowd_->resetPath(id);
    EXPECT_FALSE(crowd_->hasPath(id));
    // Path and destination go at once, while the speed fades over the next steps.
    EXPECT_FALSE(crowd_->destination(id));
    for (int i = 0; i < 60; ++i) crowd_->update(kDt);
    EXPECT_LT(crowd_->velocity(id).length(), 0.01f);
    EXPECT_EQ(crowd_->remainingDistance(id), 0.0f);
}

TEST_F(NavCrowdTest, AgentsPassingEachOtherKeepApart) {
    NavAgentParams params;
    params.radius = 0.4f;
    const NavAgentId a = crowd_->addAgent({-6, 0, 5}, params);
    // Both walk the line z = 5 towards each other, so without avoidance they would meet head on.
    const NavAgentId b = crowd_->addAgent({6, 0, 5}, params);
    ASSERT_TRUE(crowd_->setDestination(a, {6, 0, 5}));
    ASSERT_TRUE(crowd_->setDestination(b, {-6, 0, 5}));
    float closest = 100;
    for (int i = 0; i < 60 * 10; ++i) {
        crowd_->update(kDt);
        closest = std::min(closest, flatDistance(crowd_->position(a), crowd_->position(b)));
    }
    // Two radii of 0.4 touch at 0.8 m between centres, so a slight overlap in passing is allowed.
    EXPECT_GT(closest, 0.6f);
    EXPECT_TRUE(crowd_->hasArrived(a));
    EXPECT_TRUE(crowd_->hasArrived(b));
}

TEST_F(NavCrowdTest, EveryAvoidanceQualityPassesAndArrives) {
    // 1 to 4 steer around the other agent; 0 leaves it to the crowd's pushing apart, which still gets
    // both through. Out-of-range values count as the nearest quality.
    const struct {
        int quality;
        float keepApart;
    } cases[] = {{-3, 0.2f}, {0, 0.2f}, {1, 0.6f}, {2, 0.6f}, {3, 0.6f}, {4, 0.6f}, {9, 0.6f}};
    for (const auto& c : cases) {
        // A crowd for each case, so no agent is left over from the one before.
        NavCrowd crowd(*build_.mesh);
        NavAgentParams params;
        params.radius = 0.4f;
        params.avoidanceQuality = c.quality;
        const NavAgentId a = crowd.addAgent({-6, 0, 5}, params);
        // Walking straight, the two would pass 0.2 m apart, so even the lowest limit needs some
        // pushing aside.
        const NavAgentId b = crowd.addAgent({6, 0, 5.2f}, params);
        ASSERT_TRUE(crowd.setDestination(a, {6, 0, 5}));
        ASSERT_TRUE(crowd.setDestination(b, {-6, 0, 5.2f}));
        float closest = 100;
        for (int i = 0; i < 60 * 12; ++i) {
            crowd.update(kDt);
            closest = std::min(closest, flatDistance(crowd.position(a), crowd.position(b)));
        }
        EXPECT_GT(closest, c.keepApart) << "quality " << c.quality;
        EXPECT_TRUE(crowd.hasArrived(a)) << "quality " << c.quality;
        EXPECT_TRUE(crowd.hasArrived(b)) << "quality " << c.quality;
    }
}

TEST_F(NavCrowdTest, AgentOffTheMeshStaysUntilWarpedOn) {
    const NavAgentId id = crowd_->addAgent({40, 0, 40});
    // Being off the mesh is no failure to add: the id is valid, and only isOnNavMesh tells the
    // difference.
    ASSERT_NE(id, kNoNavAgent);
    EXPECT_FALSE(crowd_->isOnNavMesh(id));
    crowd_->setDestination(id, {0, 0, 5});
    for (int i = 0; i < 30; ++i) crowd_->update(kDt);
    // Compared exactly, as the steps must not move the agent at all, even with a destination asked
    // for.
    EXPECT_EQ(crowd_->position(id), (Vec3{40, 0, 40}));
    ASSERT_TRUE(crowd_->warp(id, {-5, 0, 5}));
    EXPECT_TRUE(crowd_->isOnNavMesh(id));
    EXPECT_GT(walkUntilArrived(id), 0);
}

TEST_F(NavCrowdTest, ValuesThatAreNotNumbersNeitherMoveNorPoisonTheAgent) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    NavAgentParams params;
    params.speed = nan;
    params.acceleration = nan;
    params.stoppingDistance = nan;
    params.radius = nan;
    const NavAgentId id = crowd_->addAgent({-8, 0, 5}, params);
    // A refused call returns false and leaves the agent usable, as the walk below shows.
    EXPECT_FALSE(crowd_->setDestination(id, {nan, 0, 5}));
    EXPECT_FALSE(crowd_->warp(id, {0, nan, 0}));
    EXPECT_FALSE(crowd_->nudge(id, {nan, 0, 0}));
    ASSERT_TRUE(crowd_->setDestination(id, {8, 0, 5}));
    ASSERT_GT(walkUntilArrived(id), 0);  // on the default speed
    const Vec3 p = crowd_->position(id);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_LT(flatDistance(p, {8, 0, 5}), 0.1f);
    // Even a start position of NaN must not come back out of the crowd.
    const NavAgentId lost = crowd_->addAgent({nan, nan, nan});
    EXPECT_TRUE(std::isfinite(crowd_->position(lost).x));
}

TEST_F(NavCrowdTest, AnswersBetweenStepsFollowEachCallAtOnce) {
    const NavAgentId id = crowd_->addAgent({-8, 0, 5});
    ASSERT_TRUE(crowd_->setDestination(id, {8, 0, 5}));
    for (int i = 0; i < 60; ++i) crowd_->update(kDt);
    ASSERT_GT(crowd_->velocity(id).length(), 3.0f);
    ASSERT_FALSE(crowd_->pathPending(id));

    // A new destination mid-walk: searched for until the next step.
    ASSERT_TRUE(crowd_->setDestination(id, {-8, 0, 6}));
    EXPECT_TRUE(crowd_->pathPending(id));
    // The old path no longer counts as soon as the new destination is set, though the agent is
    // still moving.
    EXPECT_FALSE(crowd_->hasPath(id));
    EXPECT_TRUE(std::isinf(crowd_->remainingDistance(id)));
    crowd_->update(kDt);
    EXPECT_FALSE(crowd_->pathPending(id));
    EXPECT_TRUE(crowd_->hasPath(id));

    // Dropped: no path and nothing left to walk, still moving until it slows.
    crowd_->resetPath(id);
    EXPECT_FALSE(crowd_->pathPending(id));
    EXPECT_FALSE(crowd_->hasPath(id));
    EXPECT_EQ(crowd_->remainingDistance(id), 0.0f);

    // Sent off and warped before the next step: at the new spot, at rest, its path searched again.
    ASSERT_TRUE(crowd_->setDestination(id, {8, 0, 5}));
    // The warp keeps the destination set just before it, and the search now starts from the new
    // spot.
    ASSERT_TRUE(crowd_->warp(id, {2, 0, 6}));
    EXPECT_LT(flatDistance(crowd_->position(id), {2, 0, 6}), 0.01f);
    EXPECT_EQ(crowd_->velocity(id), Vec3{});
    EXPECT_TRUE(crowd_->pathPending(id));
    EXPECT_TRUE(crowd_->isOnNavMesh(id));
    crowd_->update(kDt);
    // From (2, 6) to (8, 5) is about 6.08 m; the 10 m or more from the old place would not fit.
    EXPECT_NEAR(crowd_->remainingDistance(id), 6.0f, 0.2f);
}

TEST_F(NavCrowdTest, SpeedChangedMidWalkTakesHoldAtTheNextSteps) {
    NavAgentParams params;
    params.speed = 3;
    const NavAgentId id = crowd_->addAgent({-8, 0, 5}, params);
    ASSERT_TRUE(crowd_->setDestination(id, {8, 0, 5}));
    // First the speed it already has, then slower, then faster again. A second at each covers at
    // most 6 of the 16 m, so the goal is not reached and does not slow the agent.
    for (const float speed : {3.0f, 1.0f, 2.0f}) {
        params.speed = speed;
        // The destination is not set again, so the change has to act on the walk under way.
        crowd_->setParams(id, params);
        for (int i = 0; i < 60; ++i) crowd_->update(kDt);
        EXPECT_NEAR(crowd_->velocity(id).length(), speed, 0.05f) << "speed " << speed;
    }
}

TEST_F(NavCrowdTest, AReusedSlotStartsAfresh) {
    // With room for one agent, the second has to take the slot of the first.
    NavCrowd one(*build_.mesh, 1);
    const NavAgentId first = one.addAgent({-8, 0, 5});
    ASSERT_TRUE(one.setDestination(first, {8, 0, 5}));
    for (int i = 0; i < 60; ++i) one.update(kDt);
    // No step follows, so the agent is removed while held, still moving and with a path: state
    // that must not pass to the next one.
    one.setStopped(first, true);
    ASSERT_GT(one.velocity(first).length(), 1.0f);
    one.removeAgent(first);

    const NavAgentId second = one.addAgent({-3, 0, -6});
    ASSERT_EQ(second, first);
    EXPECT_LT(flatDistance(one.position(second), {-3, 0, -6}), 0.01f);
    EXPECT_EQ(one.velocity(second), Vec3{});
    EXPECT_FALSE(one.pathPending(second));
    EXPECT_FALSE(one.hasPath(second));
    EXPECT_FALSE(one.destination(second));
    EXPECT_FALSE(one.isStopped(second));
    // Nothing left to walk is not an arrival; without a destination the agent has not arrived
    // anywhere.
    EXPECT_FALSE(one.hasArrived(second));
    EXPECT_EQ(one.remainingDistance(second), 0.0f);
    // Half a second of steps would show a leftover destination or speed as movement.
    for (int i = 0; i < 30; ++i) one.update(kDt);
    EXPECT_LT(flatDistance(one.position(second), {-3, 0, -6}), 0.01f);
    ASSERT_TRUE(one.setDestination(second, {7, 0, -2}));
    // The fixture's walking helper steps its own crowd, so this one is stepped here, for at most
    // 10 s.
    for (int i = 0; i < 60 * 10 && !one.hasArrived(second); ++i) one.update(kDt);
    EXPECT_TRUE(one.hasArrived(second));
}

TEST_F(NavCrowdTest, FullCrowdAndUnknownAgentsAreReported) {
    EXPECT_THROW(NavCrowd(*build_.mesh, 0), std::invalid_argument);
    EXPECT_THROW(NavCrowd(*build_.mesh, NavCrowd::kMaxCapacity + 1), std::invalid_argument);
    NavCrowd small(*build_.mesh, 2);
    EXPECT_NE(small.addAgent({-5, 0, 5}), kNoNavAgent);
    const NavAgentId second = small.addAgent({5, 0, 5});
    EXPECT_NE(second, kNoNavAgent);
    // A full crowd answers with kNoNavAgent, whereas a bad capacity or an unknown id throws.
    EXPECT_EQ(small.addAgent({0, 0, 5}), kNoNavAgent);
    EXPECT_EQ(small.agentCount(), 2);
    small.removeAgent(second);
    EXPECT_FALSE(small.hasAgent(second));
    // A removed id is as unknown as one never given out; hasAgent is the way to ask without an
    // exception.
    EXPECT_THROW(small.position(second), std::invalid_argument);
    EXPECT_THROW(small.setDestination(7, {0, 0, 0}), std::invalid_argument);
    // The removal freed a slot, so the agent refused before now fits.
    EXPECT_NE(small.addAgent({0, 0, 5}), kNoNavAgent);
}

}  // namespace
}  // namespace hp
