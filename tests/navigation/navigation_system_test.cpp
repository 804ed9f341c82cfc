#include "platform/navigation/navigation_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/navigation/nav_crowd.h"
#include "platform/navigation/nav_facing.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_scene_geometry.h"
#include "platform/navigation/register_navigation_types.h"

namespace hp {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Stands in for the physics module's box collider: the navmesh reads colliders only by their registered
// type name and fields.
class SceneBoxCollider : public Component {
  public:
    Vec3 size{1, 1, 1};
    Vec3 center;
    bool isTrigger = false;
    bool walkable = false;
    // The strings are what the build looks up, so they have to match the physics collider's field
    // names even if the members here are renamed.
    static void reflect(ClassBuilder<SceneBoxCollider>& c) {
        c.field("size", &SceneBoxCollider::size)
            .field("center", &SceneBoxCollider::center)
            .field("isTrigger", &SceneBoxCollider::isTrigger)
            .field("walkable", &SceneBoxCollider::walkable);
    }
};

// Needs no fields: its presence on an object, under the registered name "Rigidbody", is what marks
// a collider as movable and keeps it out of the mesh.
class SceneRigidBody : public Component {};

float flatDistance(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

class NavigationSystemTest : public ::testing::Test {
  protected:
    // The types are registered before any object is made. No mesh is built here, so a test is free
    // to place its level first and then call rebuild().
    NavigationSystemTest() {
        registerNavigationTypes(engine.registry());
        engine.registry().add<SceneBoxCollider>("BoxCollider");
        engine.registry().add<SceneRigidBody>("Rigidbody");
        nav = &engine.addSystem(std::make_unique<NavigationSystem>());
    }

    // `size` is the full extent, not half of it: a floor 0.2 thick centred at y = -0.1 has its top
    // at 0. The collider is returned so that a test can change it before the build, for example
    // into a trigger.
    SceneBoxCollider& box(const std::string& name, Vec3 position, Vec3 size, bool walkable = false) {
        GameObject& o = engine.createObject(name);
        o.transform().setPosition(position);
        auto& c = o.addComponent<SceneBoxCollider>();
        c.size = size;
        c.walkable = walkable;
        return c;
    }

    // A 20 x 20 floor (top at y = 0) with a 12 m wall across it at z = 0.
    void floorWithWall() {
        box("Floor", {0, -0.1f, 0}, {20, 0.2f, 20}, true);
        // Spans x from -6 to 6, which leaves 4 m of floor free at each end for a way round.
        box("Wall", {0, 1.5f, 0}, {12, 3, 0.4f});
    }

    NavMeshAgent& agentAt(const std::string& name, Vec3 position) {
        GameObject& o = engine.createObject(name);
        o.transform().setPosition(position);
        return o.addComponent<NavMeshAgent>();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(kDt);
    }

    // Runs frames until the agent has its path and is within its stopping distance; -1 if it never is.
    int walk(NavMeshAgent& agent, int maxFrames = 60 * 30) {
        // A frame is run before the first check, and a pending path never counts as arrival: an
        // agent without a path reports a remaining distance of 0, which would otherwise look like
        // success. The minimum of 0.05 spares agents with no stopping distance from having to hit
        // the point exactly.
        for (int frame = 1; frame <= maxFrames; ++frame) {
            engine.runFrame(kDt);
            if (!agent.pathPending() && agent.remainingDistance() <= std::max(agent.stoppingDistance, 0.05f))
                return frame;
        }
        return -1;
    }

    int navigationLogLines() {
        int n = 0;
        for (const std::string& line : engine.log().lines())
            n += line.find("Navigation:") != std::string::npos;
        return n;
    }

    Engine engine;
    // Owned by the engine; this is only a shortcut to it.
    NavigationSystem* nav = nullptr;
};

TEST_F(NavigationSystemTest, PatrolAroundTheWallReachesEveryWaypointWithinStoppingDistance) {
    floorWithWall();
    NavMeshAgent& agent = agentAt("Teacher", {2, 0, -5});
    agent.speed = 3;
    agent.stoppingDistance = 0.6f;
    // Without braking the agent is still moving when it gets the next waypoint, as on a patrol.
    agent.autoBraking = false;
    ASSERT_TRUE(nav->rebuild());
    // The wall lies between the first and second waypoint pairs, so the route crosses sides on the
    // way to the first and third waypoints, and again when the second lap begins.
    const std::vector<Vec3> route{{0, 0, 5}, {-8, 0, 7}, {-2, 0, -7}, {8, 0, -3}};
    for (int lap = 0; lap < 2; ++lap) {
        for (const Vec3 point : route) {
            ASSERT_TRUE(agent.setDestination(point));
            ASSERT_GT(walk(agent), 0) << "never reached " << point.x << ", " << point.z;
            EXPECT_LE(flatDistance(agent.transform().position(), point), agent.stoppingDistance + 0.05f);
            // Coming within the stopping distance does not drop the path.
            EXPECT_TRUE(agent.hasPath());
            EXPECT_NEAR(agent.transform().position().y, 0, 0.15f);
        }
    }
}

TEST_F(NavigationSystemTest, RemainingDistanceShrinksAsTheAgentWalks) {
    floorWithWall();
    NavMeshAgent& agent = agentAt("Teacher", {1, 0, -5});
    ASSERT_TRUE(nav->rebuild());
    EXPECT_EQ(agent.remainingDistance(), 0.0f);
    EXPECT_FALSE(agent.hasPath());
    ASSERT_TRUE(agent.setDestination({-1, 0, 5}));
    EXPECT_TRUE(agent.pathPending());
    // The search runs at the next navigation step, which comes with the next physics step: at 60 fps
    // the first one falls in the second frame.
    frames(1);
    // One frame of 0.0167 s is shorter than a physics step of 0.02 s; after two frames, 0.0333 s
    // have passed and one step has run.
    EXPECT_EQ(engine.time().fixedStepCount, 0);
    frames(1);
    ASSERT_EQ(engine.time().fixedStepCount, 1);
    EXPECT_FALSE(agent.pathPending());
    // Searched afresh from where the agent stands now, so the agent's own figure is compared with
    // the length of the whole way round and not with the straight distance.
    const float around = pathLength(nav->findPath(agent.transform().position(), {-1, 0, 5}));
    EXPECT_NEAR(agent.remainingDistance(), around, 0.3f);
    float last = agent.remainingDistance();
    for (int i = 0; i < 4; ++i) {
        frames(20);
        // From rest at acceleration 8 the first 20 frames cover a little under half a metre
        // (8 / 2 * 0.35^2 = 0.49 by the end of frame 21); afterwards 20 frames at 3.5 m/s are 1.17 m.
        EXPECT_LT(agent.remainingDistance(), last - (i == 0 ? 0.4f : 0.5f)) << "interval " << i;
        last = agent.remainingDistance();
    }
}

TEST_F(NavigationSystemTest, AgentFacesWhereItWalksTurningAtItsAngularSpeed) {
    floorWithWall();
    NavMeshAgent& agent = agentAt("Student", {-8, 0, 5});
    // Slow enough that the half turn takes two seconds and can be caught part way.
    agent.angularSpeed = 90;
    agent.transform().setRotation(Quat::axisAngle(Vec3::up(), -90));  // facing -X, walking +X
    ASSERT_TRUE(nav->rebuild());
    ASSERT_TRUE(agent.setDestination({8, 0, 5}));
    frames(30);  // half a second: at most 45 degrees of the 180 turn
    const float heading = headingDegrees(agent.transform().forward());
    // The sign is dropped because a turn of exactly 180 degrees may go either way round.
    EXPECT_NEAR(std::fabs(deltaAngle(heading, -90)), 45, 3);
    // Two and a half seconds in all, where the full turn needs two.
    frames(120);
    EXPECT_NEAR(deltaAngle(headingDegrees(agent.transform().forward()), 90), 0, 2);
}

TEST_F(NavigationSystemTest, HoldStopsTheAgentAndReleaseLetsItGoOn) {
    floorWithWall();
    NavMeshAgent& agent = agentAt("Guard", {-8, 0, 5});
    ASSERT_TRUE(nav->rebuild());
    ASSERT_TRUE(agent.setDestination({8, 0, 5}));
    frames(40);
    agent.setStopped(true);
    // The first second is for coming to a halt; the position noted after it must then hold for
    // another second.
    frames(60);
    const Vec3 held = agent.transform().position();
    EXPECT_LT(agent.velocity().length(), 0.01f);
    frames(60);
    EXPECT_LT(distance(agent.transform().position(), held), 0.01f);
    // Holding keeps the path, which is why the release further down needs no new setDestination().
    EXPECT_TRUE(agent.hasPath());
    // Released by name, as event lists and the runner call it.
    ASSERT_TRUE(engine.registry().call(agent, "SetStopped", Arg{false}));
    EXPECT_FALSE(agent.isStopped());
    ASSERT_GT(walk(agent), 0);
    EXPECT_LT(flatDistance(agent.transform().position(), {8, 0, 5}), 0.1f);
}

TEST_F(NavigationSystemTest, SceneWithoutWalkableGeometryLogsOnceAndAgentsStayPut) {
    box("Wall", {0, 1.5f, 0}, {12, 3, 0.4f});
    box("Floor", {0, -0.1f, 0}, {20, 0.2f, 20}, false);  // a floor nobody marked walkable
    NavMeshAgent& a = agentAt("Teacher", {1, 0, -5});
    NavMeshAgent& b = agentAt("Guard", {-3, 0, 4});
    EXPECT_FALSE(nav->rebuild());
    EXPECT_EQ(nav->navMesh(), nullptr);
    // Refused because a build has been tried and failed. Before any build the same call is
    // accepted and waits, as DestinationAskedBeforeTheBuildIsWalkedOnceTheMeshExists shows.
    EXPECT_FALSE(a.setDestination({0, 0, 5}));
    frames(60);
    // An agent that turns up after the failed build must stay put as well, and must not cause a
    // second log line.
    NavMeshAgent& late = agentAt("Student", {4, 0, 4});
    late.setDestination({-4, 0, 4});
    frames(60);
    EXPECT_EQ(a.transform().position(), (Vec3{1, 0, -5}));
    EXPECT_EQ(b.transform().position(), (Vec3{-3, 0, 4}));
    EXPECT_EQ(late.transform().position(), (Vec3{4, 0, 4}));
    EXPECT_EQ(a.velocity(), Vec3{});
    EXPECT_FALSE(a.hasPath());
    // One line for the scene, not one for each of the three agents.
    EXPECT_EQ(navigationLogLines(), 1);
    EXPECT_TRUE(nav->findPath({1, 0, -5}, {0, 0, 5}).empty());
}

// The failed build is worth a warning only when there are agents it leaves standing; here there
// are none.
TEST_F(NavigationSystemTest, SceneWithoutAgentsOrFloorsSaysNothing) {
    EXPECT_FALSE(nav->rebuild());
    frames(10);
    EXPECT_EQ(navigationLogLines(), 0);
}

TEST_F(NavigationSystemTest, DestinationAskedBeforeTheBuildIsWalkedOnceTheMeshExists) {
    floorWithWall();
    NavMeshAgent& agent = agentAt("Teacher", {-8, 0, 5});
    ASSERT_TRUE(agent.setDestination({8, 0, 5}));
    // With no mesh to search, the request is kept as pending until rebuild() provides one.
    EXPECT_TRUE(agent.pathPending());
    ASSERT_TRUE(nav->rebuild());
    ASSERT_GT(walk(agent), 0);
    EXPECT_LT(flatDistance(agent.transform().position(), {8, 0, 5}), 0.1f);
}

TEST_F(NavigationSystemTest, BaseOffsetLiftsTheObjectAboveTheMesh) {
    floorWithWall();
    NavMeshAgent& agent = agentAt("Teacher", {-8, 1, 5});
    agent.baseOffset = 1;
    ASSERT_TRUE(nav->rebuild());
    // The destination is given at the object's own height, 1 m above the floor, and still has to
    // be matched to the mesh below it.
    ASSERT_TRUE(agent.setDestination({-4, 1, 5}));
    ASSERT_GT(walk(agent), 0);
    EXPECT_NEAR(agent.transform().position().y, 1, 0.15f);
}

TEST_F(NavigationSystemTest, MovingTheObjectElsewhereMovesTheAgentWithIt) {
    floorWithWall();
    NavMeshAgent& agent = agentAt("Teacher", {1, 0, -5});
    ASSERT_TRUE(nav->rebuild());
    ASSERT_TRUE(agent.setDestination({-1, 0, 5}));
    frames(10);
    // From here the goal is 2 m away on the same side of the wall, well under a second's walk.
    // From the old spot it would be nearly 16 m round the wall, more than four seconds at 3.5 m/s,
    // so the two-second limit tells which start was used.
    agent.transform().setPosition({-1, 0, 3});  // a teleport
    const int frames = walk(agent);
    ASSERT_GT(frames, 0);
    EXPECT_LT(frames, 60 * 2);  // from the new spot, not round the wall from the old one
}

TEST_F(NavigationSystemTest, SmallPushesEveryFrameNeitherStopNorRestartTheAgent) {
    floorWithWall();
    NavMeshAgent& agent = agentAt("Student", {-8, 0, 5});
    agent.speed = 2;
    ASSERT_TRUE(nav->rebuild());
    ASSERT_TRUE(agent.setDestination({8, 0, 5}));
    // Something else (physics settling a body) shifts the object a few millimetres every frame.
    int frame = 0;
    float topSpeed = 0;
    for (; frame < 60 * 20; ++frame) {
        Transform& t = agent.transform();
        // The sideways shifts cancel out but the downward ones add up: 4 mm a frame over an
        // eight-second walk would be 1.9 m. The height check at the end therefore fails unless the
        // agent keeps putting its object back on the mesh.
        t.setPosition(t.position() + Vec3{0, -0.004f, (frame % 2 ? 0.003f : -0.003f)});
        engine.runFrame(kDt);
        topSpeed = std::max(topSpeed, agent.velocity().length());
        if (!agent.pathPending() && agent.remainingDistance() <= 0.05f) break;
    }
    EXPECT_LT(frame, 60 * 9);  // 16 m at 2 m/s
    // An agent restarted from rest by every push would not get near its 2 m/s.
    EXPECT_GT(topSpeed, 1.9f);
    EXPECT_NEAR(agent.transform().position().y, 0, 0.15f);
}

TEST_F(NavigationSystemTest, WarpPlacesTheObjectOnTheMeshAtOnce) {
    floorWithWall();
    NavMeshAgent& agent = agentAt("Teacher", {1, 0, -5});
    agent.baseOffset = 0.5f;
    ASSERT_TRUE(nav->rebuild());
    ASSERT_TRUE(agent.warp({5, 0.5f, 5}));
    // No frame has run since the call, so warp() itself must have moved the object.
    EXPECT_LT(flatDistance(agent.transform().position(), {5, 0, 5}), 0.01f);
    EXPECT_NEAR(agent.transform().position().y, 0.5f, 0.15f);
    // No floor is near this point. A refused warp has to leave the object where the last one put
    // it.
    EXPECT_FALSE(agent.warp({50, 0, 5}));
    EXPECT_LT(flatDistance(agent.transform().position(), {5, 0, 5}), 0.01f);
}

TEST_F(NavigationSystemTest, SwitchedOffAgentStaysAndForgetsItsPath) {
    floorWithWall();
    NavMeshAgent& agent = agentAt("Student", {-8, 0, 5});
    ASSERT_TRUE(nav->rebuild());
    ASSERT_TRUE(agent.setDestination({8, 0, 5}));
    frames(30);
    agent.setEnabled(false);
    // Compared exactly further down: an agent that is switched off must not touch its object at
    // all.
    const Vec3 there = agent.transform().position();
    frames(60);
    EXPECT_EQ(agent.transform().position(), there);
    EXPECT_FALSE(agent.hasPath());
    EXPECT_EQ(agent.velocity(), Vec3{});
    agent.setEnabled(true);
    // Switching on again does not bring back the old destination; the agent waits for a new one.
    frames(30);
    EXPECT_LT(distance(agent.transform().position(), there), 0.01f);
    ASSERT_TRUE(agent.setDestination({8, 0, 5}));
    ASSERT_GT(walk(agent), 0);
}

TEST_F(NavigationSystemTest, OnlyStaticSolidCollidersShapeTheMesh) {
    box("Floor", {0, -0.1f, 0}, {20, 0.2f, 20}, true);
    // Two real walls at z = 0 leave a 4 m gap, which a trigger, a pushable crate and a door left out of
    // the build fill side by side. None of them may block.
    box("WallLeft", {-6, 1.5f, 0}, {8, 3, 0.4f});
    // With the left wall this closes the whole width of the floor except x from -2 to 2. The
    // trigger fills -2 to -0.5, the crate -0.5 to 0.5 and the door 0.5 to 2, so if one of them
    // counted, the straight line through its middle would be blocked.
    box("WallRight", {6, 1.5f, 0}, {8, 3, 0.4f});
    box("Trigger", {-1.25f, 1.5f, 0}, {1.5f, 3, 0.4f}).isTrigger = true;
    SceneBoxCollider& crate = box("Crate", {0, 1.5f, 0}, {1, 3, 0.4f});
    crate.gameObject().addComponent<SceneRigidBody>();
    GameObject& door = engine.createObject("Door");
    // The modifier sits on the parent while the collider is on the child, so leaving an object out
    // of the build has to cover what hangs below it.
    door.addComponent<NavMeshModifier>();
    GameObject& leaf = engine.createObject("Leaf", &door);
    leaf.transform().setPosition({1.25f, 1.5f, 0});
    leaf.addComponent<SceneBoxCollider>().size = {1.5f, 3, 0.4f};
    ASSERT_TRUE(nav->rebuild());
    for (const float x : {-1.25f, 0.0f, 1.25f}) {
        SCOPED_TRACE(x);
        const std::vector<Vec3> path = nav->findPath({x, 0, -5}, {x, 0, 5});
        // Two points, start and end, mean that the path has no corner.
        EXPECT_EQ(path.size(), 2u);
        EXPECT_NEAR(pathLength(path), 10, 0.05f);  // straight through
    }

    // Once the door is part of the build, walking through its place means going round it.
    door.getComponent<NavMeshModifier>()->ignoreFromBuild = false;
    ASSERT_TRUE(nav->rebuild());
    // The door's edge is at x = 0.5 and an agent 0.4 m in radius must pass near 0.1, some 1.15 m
    // aside: 2 * sqrt(25 + 1.15 * 1.15) is about 10.26. Brushing the edge itself would give only
    // 10.11.
    EXPECT_GT(pathLength(nav->findPath({1.25f, 0, -5}, {1.25f, 0, 5})), 10.15f);
}

TEST_F(NavigationSystemTest, TurnedAndScaledCollidersAreReadInTheWorld) {
    box("Floor", {0, -0.1f, 0}, {20, 0.2f, 20}, true);
    SceneBoxCollider& wall = box("Wall", {0, 1.5f, 0}, {6, 1, 0.2f});
    wall.transform().setLocalScale({2, 3, 2});                      // 12 x 3 x 0.4 in the world
    wall.transform().setRotation(Quat::axisAngle(Vec3::up(), 90));  // now along z
    ASSERT_TRUE(nav->rebuild());
    const std::vector<Vec3> path = nav->findPath({-5, 0, 0}, {5, 0, 0});
    ASSERT_GE(path.size(), 3u);
    // Past the wall's end at z = 6 each half is sqrt(25 + 36) = 7.8 m, about 15.6 in all. Had
    // scale or turn been ignored, the way would be much nearer the straight 10 m.
    EXPECT_GT(pathLength(path), 2 * std::sqrt(25.0f + 36.0f) - 0.5f);
}

// Uses its own engine because the fixture adds the system in its constructor, and here the agent
// has to exist first. The system must pick up agents that are already there when it joins.
TEST(NavigationSystemJoiningLate, AgentsSwitchedOnBeforeTheSystemExistedAreMovedToo) {
    Engine engine;
    registerNavigationTypes(engine.registry());
    engine.registry().add<SceneBoxCollider>("BoxCollider");
    GameObject& floor = engine.createObject("Floor");
    floor.transform().setPosition({0, -0.1f, 0});
    auto& collider = floor.addComponent<SceneBoxCollider>();
    collider.size = {20, 0.2f, 20};
    collider.walkable = true;
    GameObject& teacher = engine.createObject("Teacher");
    auto& agent = teacher.addComponent<NavMeshAgent>();
    auto& nav = engine.addSystem(std::make_unique<NavigationSystem>());
    ASSERT_TRUE(nav.rebuild());
    ASSERT_TRUE(agent.setDestination({5, 0, 5}));
    for (int i = 0; i < 60 * 5; ++i) engine.runFrame(kDt);
    EXPECT_LT(flatDistance(teacher.transform().position(), {5, 0, 5}), 0.1f);
}

TEST_F(NavigationSystemTest, TwoHundredAgentsAllWalk) {
    // A 60 x 60 hall with a 20 x 10 grid of agents, each sent to the mirror point across the hall.
    box("Floor", {0, -0.1f, 0}, {60, 0.2f, 60}, true);
    std::vector<NavMeshAgent*> agents;
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 20; ++col) {
            // Columns run from x = -19 to 19 and rows from z = -25 to -7, 2 m apart, so agents
            // with a radius of 0.4 start clear of each other.
            NavMeshAgent& a = agentAt(
                "Student" + std::to_string(agents.size()),
                {-19.0f + 2.0f * static_cast<float>(col), 0, -25.0f + 2.0f * static_cast<float>(row)});
            a.radius = 0.4f;
            // Cycles through the values 0 to 4, so every avoidance quality is used by 40 agents.
            a.avoidanceQuality = static_cast<int>(agents.size() % 5);
            agents.push_back(&a);
        }
    ASSERT_TRUE(nav->rebuild());
    ASSERT_EQ(nav->crowd()->agentCount(), 200);
    std::vector<Vec3> start;
    for (NavMeshAgent* a : agents) {
        start.push_back(a->transform().position());
        const Vec3 p = a->transform().position();
        // Negating x and z sends each agent to the far half of the hall, and the columns have to
        // cross each other on the way.
        ASSERT_TRUE(a->setDestination({-p.x, 0, -p.z}));
    }
    frames(60 * 3);
    for (std::size_t i = 0; i < agents.size(); ++i) {
        // Three seconds are too short for arriving; the check is that each agent got away from its
        // start and, below, that it is still moving and not stuck in the crowd.
        EXPECT_GT(flatDistance(agents[i]->transform().position(), start[i]), 2.0f)
            << agents[i]->gameObject().name() << " did not move";
        EXPECT_GT(std::hypot(agents[i]->velocity().x, agents[i]->velocity().z), 0.1f)
            << agents[i]->gameObject().name() << " stands";
    }
    // An agent the crowd had no room for would have left a line here.
    EXPECT_EQ(navigationLogLines(), 0);
}

TEST_F(NavigationSystemTest, AgentFieldsAreSettableByName) {
    // Scenes set these fields by name, so renaming one in the registration would break saved
    // levels even though the C++ still compiles.
    const ClassInfo* info = engine.registry().find("NavMeshAgent");
    ASSERT_NE(info, nullptr);
    for (const char* field : {"speed", "acceleration", "angularSpeed", "stoppingDistance", "autoBraking",
                              "radius", "height", "baseOffset", "isStopped"}) {
        EXPECT_NE(info->field(field), nullptr) << field;
    }
    NavMeshAgent& agent = agentAt("Teacher", {0, 0, 0});
    // The least a decode needs: it notes a failure and resolves no objects, which is enough for
    // plain numbers and booleans.
    struct NullContext : DecodeContext {
        void fail(std::string) override { failed = true; }
        GameObject* resolveObject(const std::string&) override { return nullptr; }
        void push(std::string) override {}
        void pop() override {}
        bool failed = false;
    } ctx;
    info->field("speed")->assign(agent, Json(1.25), ctx);
    info->field("autoBraking")->assign(agent, Json(false), ctx);
    EXPECT_FALSE(ctx.failed);
    // Exact comparison works because 1.25 has an exact float value.
    EXPECT_EQ(agent.speed, 1.25f);
    EXPECT_FALSE(agent.autoBraking);
}

}  // namespace
}  // namespace hp
