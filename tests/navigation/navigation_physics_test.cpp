// The navmesh made from the physics module's own static colliders.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_scene_geometry.h"
#include "platform/navigation/physics_geometry.h"
#include "platform/navigation/register_navigation_types.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/register_physics.h"
#include "platform/physics/rigidbody.h"

namespace hp {
namespace {

constexpr float kDt = 1.0f / 60.0f;

float flatDistance(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

class NavigationPhysicsTest : public ::testing::Test {
  protected:
    NavigationPhysicsTest() {
        registerPhysicsTypes(engine.registry());
        registerNavigationTypes(engine.registry());
        engine.addSystem(std::make_unique<PhysicsSystem>());
        nav = &engine.addSystem(std::make_unique<NavigationSystem>(physicsGeometrySource()));
    }

    BoxCollider& box(const std::string& name, Vec3 position, Vec3 size, bool walkable = false) {
        GameObject& o = engine.createObject(name);
        o.transform().setPosition(position);
        auto& c = o.addComponent<BoxCollider>();
        c.size = size;
        c.walkable = walkable;
        return c;
    }

    // A 20 x 20 floor; walls at z = 0 leave a 4 m gap filled by a pushable crate, a trigger and a door
    // that is left out of the build. A capsule pillar stands in the open at (5, 5).
    void hall() {
        box("Floor", {0, -0.1f, 0}, {20, 0.2f, 20}, true);
        box("WallLeft", {-6, 1.5f, 0}, {8, 3, 0.4f});
        box("WallRight", {6, 1.5f, 0}, {8, 3, 0.4f});
        BoxCollider& crate = box("Crate", {0, 1.5f, 0}, {1, 3, 0.4f});
        crate.gameObject().addComponent<Rigidbody>().useGravity = false;
        box("Trigger", {-1.25f, 1.5f, 0}, {1.5f, 3, 0.4f}).isTrigger = true;
        BoxCollider& door = box("Door", {1.25f, 1.5f, 0}, {1.5f, 3, 0.4f});
        door.gameObject().addComponent<NavMeshModifier>();
        GameObject& pillar = engine.createObject("Pillar");
        pillar.transform().setPosition({5, 1.5f, 5});
        auto& capsule = pillar.addComponent<CapsuleCollider>();
        capsule.radius = 0.6f;
        capsule.height = 3;
    }

    Engine engine;
    NavigationSystem* nav = nullptr;
};

TEST_F(NavigationPhysicsTest, StaticCollidersShapeTheMeshAndMovingOnesDoNot) {
    hall();
    ASSERT_TRUE(nav->rebuild()) << nav->lastBuildError();
    for (const float x : {-1.25f, 0.0f, 1.25f}) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(pathLength(nav->findPath({x, 0, -5}, {x, 0, 5})), 10, 0.05f);
    }
    EXPECT_GT(pathLength(nav->findPath({-5, 0, -5}, {-5, 0, 5})), 10.5f);  // round the left wall's gap end
    // The pillar is an obstacle: the floor under it is not on the mesh.
    const auto nearPillar = nav->navMesh()->nearestPoint({5, 0, 5});
    ASSERT_TRUE(nearPillar);
    EXPECT_GT(flatDistance(*nearPillar, {5, 0, 5}), 0.6f + 0.4f - 0.15f);
}

TEST_F(NavigationPhysicsTest, AnAgentsOwnColliderLeavesNoHoleAndItWalksTheHall) {
    hall();
    GameObject& teacher = engine.createObject("Teacher");
    teacher.transform().setPosition({-5, 0, -5});
    auto& body = teacher.addComponent<CapsuleCollider>();
    body.center = {0, 1, 0};
    auto& agent = teacher.addComponent<NavMeshAgent>();
    ASSERT_TRUE(nav->rebuild());
    const auto underFoot = nav->navMesh()->nearestPoint({-5, 0, -5});
    ASSERT_TRUE(underFoot);
    EXPECT_LT(flatDistance(*underFoot, {-5, 0, -5}), 0.01f);

    const std::vector<Vec3> route{{0, 0, 5}, {8, 0, 8}, {8, 0, -5}};
    for (const Vec3 point : route) {
        ASSERT_TRUE(agent.setDestination(point));
        int frame = 0;
        for (; frame < 60 * 20; ++frame) {
            engine.runFrame(kDt);
            if (!agent.pathPending() && agent.remainingDistance() <= 0.05f) break;
        }
        ASSERT_LT(frame, 60 * 20) << "never reached " << point.x << ", " << point.z;
        EXPECT_LT(flatDistance(teacher.transform().position(), point), 0.1f);
    }
}

TEST_F(NavigationPhysicsTest, StudentWithARigidBodyStillWalksAtItsSpeed) {
    hall();
    GameObject& student = engine.createObject("Student");
    student.transform().setPosition({-8, 0, 5});
    student.addComponent<CapsuleCollider>().center = {0, 1, 0};
    student.addComponent<Rigidbody>();  // falls, lands and jostles: the physics step moves it every step
    auto& agent = student.addComponent<NavMeshAgent>();
    agent.speed = 2;
    ASSERT_TRUE(nav->rebuild());
    ASSERT_TRUE(agent.setDestination({4, 0, 8}));
    // 12.4 m at 2 m/s: a little over six seconds if physics does not keep knocking the agent back.
    int frame = 0;
    for (; frame < 60 * 20; ++frame) {
        engine.runFrame(kDt);
        if (!agent.pathPending() && agent.remainingDistance() <= 0.05f) break;
    }
    EXPECT_LT(frame, 60 * 8);
    EXPECT_LT(flatDistance(student.transform().position(), {4, 0, 8}), 0.3f);
}

TEST_F(NavigationPhysicsTest, ReadingCollidersByNameAgreesWithThePhysicsModule) {
    hall();
    NavGeometry fromPhysics, byName;
    collectPhysicsGeometry(engine, fromPhysics);
    collectSceneGeometry(engine, byName);
    // The same boxes (floor, two walls); the physics module adds the pillar as triangles.
    EXPECT_EQ(byName.triangleCount(), 3u * 12);
    EXPECT_EQ(fromPhysics.triangleCount(), 4u * 12);
    NavMeshBuild a = NavMesh::build(byName);
    ASSERT_TRUE(a.mesh);
    EXPECT_NEAR(pathLength(a.mesh->findPath({0, 0, -5}, {0, 0, 5})), 10, 0.05f);
}

}  // namespace
}  // namespace hp
