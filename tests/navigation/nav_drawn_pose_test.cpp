// Agents between navigation steps: drawn ahead to the frame's own time so they glide at any frame rate,
// while the steps themselves (what physics and the physics-step hooks see) stay the same at every frame
// rate, and an object someone else moved or turned between steps is left where it was put.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/script.h"
#include "platform/core/transform.h"
#include "platform/navigation/nav_facing.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/navigation_system.h"
#include "platform/navigation/register_navigation_types.h"
#include "test_levels.h"

namespace hp {
namespace {

struct StepPoses {
    std::vector<Vec3> positions;
    std::vector<float> headings;
};

// Writes down where its object is and which way it faces at every physics step, and sends the agent on
// to `turnTo` at step `turnAtStep` (as the game's waypoint triggers do, during a step).
class StepRecorder : public Script, public StepPoses {
  public:
    std::size_t turnAtStep = 0;
    Vec3 turnTo;
    void onPhysicsStep() override {
        positions.push_back(transform().position());
        headings.push_back(headingDegrees(transform().forward()));
        if (positions.size() == turnAtStep) gameObject().getComponent<NavMeshAgent>()->setDestination(turnTo);
    }
};

// An empty 20 x 20 floor and one agent walking across it, turning on the way.
struct Walk {
    Engine engine;
    NavigationSystem* nav = nullptr;
    GameObject* teacher = nullptr;
    NavMeshAgent* agent = nullptr;
    StepRecorder* steps = nullptr;

    Walk() {
        registerNavigationTypes(engine.registry());
        nav = &engine.addSystem(
            std::make_unique<NavigationSystem>([](Engine&, NavGeometry& g) { g = test::emptyFloor(); }));
        teacher = &engine.createObject("Teacher");
        teacher->transform().setPosition({-8, 0, -8});
        agent = &teacher->addComponent<NavMeshAgent>();
        agent->speed = 2;
        agent->acceleration = 40;
        agent->angularSpeed = 90;
        agent->autoBraking = false;
        steps = &teacher->addComponent<StepRecorder>();
        EXPECT_TRUE(nav->rebuild());
        EXPECT_TRUE(agent->setDestination({8, 0, 8}));
    }
    Vec3 position() const { return teacher->transform().position(); }
    void frame(float dt) { engine.runFrame(dt); }
};

float flatDistance(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

TEST(NavDrawnPose, AWalkingAgentMovesEvenlyEveryFrameAtAnyFrameRate) {
    for (const float fps : {30.0f, 60.0f, 144.0f, 240.0f}) {
        SCOPED_TRACE(fps);
        Walk walk;
        const float dt = 1.0f / fps;
        while (walk.engine.time().time < 1.0) walk.frame(dt);  // up to speed and facing the way
        Vec3 last = walk.position();
        for (int i = 0; i < static_cast<int>(fps); ++i) {
            walk.frame(dt);
            const float moved = flatDistance(walk.position(), last);
            // 2 m/s: as far every frame, never standing for a frame and then catching up.
            EXPECT_NEAR(moved, 2.0f * dt, 0.1f * 2.0f * dt) << "frame " << i;
            last = walk.position();
        }
    }
}

TEST(NavDrawnPose, EveryPhysicsStepSeesTheSamePoseAtEveryFrameRate) {
    auto stepsAt = [](float fps) {
        Walk walk;
        walk.steps->turnAtStep = 100;  // two seconds in, a sharp turn
        walk.steps->turnTo = {8, 0, -8};
        while (walk.engine.time().time < 5.0) walk.frame(1.0f / fps);
        return StepPoses(*walk.steps);
    };
    const StepPoses at60 = stepsAt(60);
    ASSERT_GE(at60.positions.size(), 245u);
    EXPECT_GT(at60.positions[244].x, at60.positions[100].x + 3);  // walked on after the turn
    for (const float fps : {30.0f, 144.0f}) {
        SCOPED_TRACE(fps);
        const StepPoses other = stepsAt(fps);
        ASSERT_GE(other.positions.size(), 245u);
        for (std::size_t k = 0; k < 245; ++k) {
            EXPECT_LT(distance(other.positions[k], at60.positions[k]), 1e-4f) << "step " << k;
            EXPECT_LT(std::fabs(deltaAngle(other.headings[k], at60.headings[k])), 0.01f) << "step " << k;
        }
    }
}

// Moved and turned by a script in a frame without a physics step (144 fps): the drawn pose does not put
// it back, and the next step walks on from where it was put.
TEST(NavDrawnPose, AnAgentMovedBetweenStepsStaysWhereItWasPut) {
    Walk walk;
    const float dt = 1.0f / 144;
    while (walk.engine.time().time < 1.0) walk.frame(dt);
    // Up to the frame before one that has no physics step.
    const double step = walk.engine.time().fixedDeltaTime;
    while (walk.engine.time().fixedStepLag + dt + 1e-6 >= step) walk.frame(dt);
    const Vec3 put = walk.position() + Vec3{0, 0, 3};
    const Quat turned = Quat::axisAngle(Vec3::up(), 180);
    walk.teacher->transform().setPosition(put);
    walk.teacher->transform().setRotation(turned);
    const auto stepsBefore = walk.engine.time().fixedStepCount;
    walk.frame(dt);
    ASSERT_EQ(walk.engine.time().fixedStepCount, stepsBefore);
    EXPECT_EQ(walk.position(), put);
    EXPECT_EQ(walk.teacher->transform().rotation(), turned);
    for (int i = 0; i < 36; ++i) walk.frame(dt);  // a quarter of a second
    EXPECT_LT(flatDistance(walk.position(), put), 0.6f);
    EXPECT_GT(flatDistance(walk.position(), put), 0.2f);  // and walking on from there
}

}  // namespace
}  // namespace hp
