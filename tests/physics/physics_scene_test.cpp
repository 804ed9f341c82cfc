// Colliders and rigid bodies come from scene files like every other component.
#include <gtest/gtest.h>

#include "physics_test_support.h"
#include "platform/scene/scene_loader.h"

namespace hp::testing {
namespace {

// The floor's top is at y 0 (centre -0.5 plus half of height 1), so a stone of radius 0.1 comes to
// rest at 0.1. The stone starts right above the zone and has to fall through it. Gravity is -5
// because a lost setting would leave the default -9.81 and show up. The pillar is written disabled
// and lies across a later ray's way.
constexpr const char* kScene = R"({
  "settings": {"gravity": [0, -5, 0]},
  "objects": [
    {"name": "Floor", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "size": [20, 1, 20], "walkable": true}]},
    {"name": "Zone", "position": [0, 1, 0],
     "components": [{"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true, "center": [0, 0.5, 0]}]},
    {"name": "Stone", "position": [0, 4, 0],
     "components": [{"type": "SphereCollider", "radius": 0.1},
                    {"type": "Rigidbody", "mass": 0.2, "drag": 0.1, "useGravity": true}]},
    {"name": "Player", "position": [5, 0.01, 0],
     "components": [{"type": "CharacterController", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0],
                     "stepOffset": 0.3, "slopeLimit": 45},
                    {"type": "Rigidbody", "isKinematic": true, "useGravity": false}]},
    {"name": "Pillar", "position": [-5, 1, 0], "components": [{"type": "CapsuleCollider", "radius": 0.3,
     "height": 2, "direction": 1, "enabled": false}]}
  ]
})";

TEST(PhysicsScene, CollidersAndBodiesLoadFromSceneFiles) {
    PhysicsEngine p;
    SceneLoader loader("/nonexistent-assets");
    std::vector<std::string> faults;
    auto built = loader.loadFromText(p.engine, "test.json", kScene, faults);
    ASSERT_TRUE(built) << (faults.empty() ? "" : faults.front());
    // The loader only builds the scene; the engine asks its source for it when the load runs. This
    // source hands back the ready one whatever name is asked, and captures it by reference, so it
    // must stay in scope until the load below is done.
    p.engine.setSceneSource([&](Engine&, const std::string&, std::vector<std::string>&) { return built; });
    ASSERT_TRUE(p.engine.loadSceneNow("test"));
    EXPECT_NEAR(p.physics().gravity().y, -5.0f, 1e-6f);

    auto* zone = p.engine.find("Zone")->getComponent<BoxCollider>();
    ASSERT_NE(zone, nullptr);
    EXPECT_TRUE(zone->isTrigger);
    EXPECT_EQ(zone->size, (Vec3{2, 2, 2}));
    // The zone's centre offset is used: a ray from above hits its top at 2.5 with triggers.
    auto top = p.physics().raycast({0.8f, 5, 0}, {0, -1, 0}, 10, kAllLayers, true);
    // At x 0.8 the ray is inside the zone's half width of 1 but clear of the stone, which hangs at
    // x 0 and would otherwise be hit first.
    ASSERT_TRUE(top);
    EXPECT_EQ(top->collider, zone);
    // Object height 1, centre offset 0.5 and half of the size 2 add up to 2.5; without the offset
    // the hit would be at 2.
    EXPECT_NEAR(top->point.y, 2.5f, 1e-3f);

    auto& log = p.engine.find("Zone")->addComponent<PhysicsJournal>();
    // Two seconds of simulation. Falling 3.9 at 5 per second squared takes about 1.25 s, so the
    // stone has time left to settle.
    p.frames(100);
    EXPECT_EQ(log.count("enter Stone"), 1);
    EXPECT_NEAR(p.engine.find("Stone")->transform().position().y, 0.1f, 0.05f);
    // The disabled pillar is not there.
    EXPECT_FALSE(p.physics().raycast({-7, 1, 0}, {1, 0, 0}, 4));
    auto* cc = p.engine.find("Player")->getComponent<CharacterController>();
    ASSERT_NE(cc, nullptr);
    EXPECT_EQ(cc->radius, 0.4f);
    // The capsule's foot is at the object's origin (0.9 minus half of 1.8), 0.01 above the floor.
    // A move of 0.1 down is longer than that gap, so the floor must stop it.
    cc->move({0, -0.1f, 0});
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(p.engine.find("Player")->transform().position().y, 0.0f, 0.03f);
}

// The order is the point: the wall's collider exists before there is a physics system, so the
// first ray misses, and only the explicit scene-load call brings it in. The count of one shows
// that it joined once.
TEST(PhysicsScene, CollidersMadeBeforeTheSystemJoinAtSceneLoad) {
    Engine engine;
    registerPhysicsTypes(engine.registry());
    GameObject& wall = engine.createObject("Wall");
    wall.transform().setPosition({3, 0, 0});
    wall.addComponent<BoxCollider>();
    auto& system = engine.addSystem(std::make_unique<PhysicsSystem>());
    EXPECT_FALSE(system.physics().raycast({0, 0, 0}, {1, 0, 0}, 10));
    system.afterSceneLoad();
    auto hit = system.physics().raycast({0, 0, 0}, {1, 0, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, &wall);
    EXPECT_EQ(system.colliderCount(), 1u);
}

// A string stands where three numbers belong. The scene must still build and load, with gravity
// left at its default.
TEST(PhysicsScene, BadGravitySettingIsLoggedAndIgnored) {
    PhysicsEngine p;
    SceneLoader loader("/nonexistent-assets");
    std::vector<std::string> faults;
    auto built = loader.loadFromText(p.engine, "bad.json",
                                     R"({"settings": {"gravity": "down"}, "objects": []})", faults);
    ASSERT_TRUE(built);
    p.engine.setSceneSource([&](Engine&, const std::string&, std::vector<std::string>&) { return built; });
    ASSERT_TRUE(p.engine.loadSceneNow("bad"));
    EXPECT_NEAR(p.physics().gravity().y, -9.81f, 1e-5f);
    bool logged = false;
    // Only the word is looked for, so the rest of the message may change.
    for (const auto& line : p.engine.log().lines()) logged |= line.find("gravity") != std::string::npos;
    EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace hp::testing
