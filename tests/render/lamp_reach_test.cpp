// Lamps that stop at the walls of their room: the box each point lamp's light stays in, found by rays
// through the level's static boxes; kept up to date as lamps and walls move; and the lamps an item takes
// when a floor runs under a wall.
#include "platform/render/lamp_reach.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lamp_rooms.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/register_physics.h"
#include "platform/render/light_picker.h"
#include "platform/render/render_system.h"

namespace hp {
namespace {

using test::kRoomALamp;
using test::kRoomLampRange;
using test::RoomBox;

void expectNear(Vec3 got, Vec3 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

// Room A's box: its walls' far faces (the edge is their 0.5 m depth), half a metre under the floor's top,
// and open upwards to the lamp's range.
constexpr Vec3 kRoomAMin{-6.5f, -0.5f, -4.5f};
constexpr Vec3 kRoomAMax{0.25f, 2.8f + kRoomLampRange + 0.5f, 4.5f};

TEST(LampReach, ALampStopsAtTheWallsOfItsRoomWhateverStandsAboutIt) {
    struct Case {
        std::string name;
        std::vector<RoomBox> extra;  // added to the two rooms
        bool dividingWall = true;
        Vec3 lamp = kRoomALamp;
        Vec3 min = kRoomAMin, max = kRoomAMax;
        float edge = 0.5f;
    };
    std::vector<RoomBox> doorway = {{{0, 1.5f, 2.3f}, {0.5f, 3, 3.4f}}, {{0, 1.5f, -2.3f}, {0.5f, 3, 3.4f}}};
    const Case cases[] = {
        {"two rooms", {}},
        // A 1.2 m doorway with no lintel straight across from the lamp: the rays either side of it stop.
        {"a doorway on the lamp's line", doorway, false},
        {"a pillar between the lamp and the wall", {{{-1.5f, 1.5f, 0}, {0.4f, 3, 0.4f}}}},
        // Not walkable: the floor under it still ends the room.
        {"a desk under the lamp", {{{-3, 0.375f, 0}, {1.4f, 0.75f, 0.8f}}}},
        {"a box round the lamp itself", {{kRoomALamp, {0.3f, 0.3f, 0.3f}}}},
        // Half a metre from the north wall: the parallel rays stay inside the room.
        {"a lamp near a wall", {}, true, {-3, 2.8f, 3.5f}, kRoomAMin, kRoomAMax},
        // A 10 cm partition: the light fades across its depth, so its far side stays dark.
        {"a thin wall between the rooms",
         {{{0, 1.5f, 0}, {0.1f, 3, 8}}},
         false,
         kRoomALamp,
         {-6.1f, -0.1f, -4.1f},
         {0.05f, 2.8f + kRoomLampRange + 0.1f, 4.1f},
         0.1f},
    };
    for (const Case& c : cases) {
        std::vector<RoomBox> boxes = test::twoRooms(c.dividingWall);
        boxes.insert(boxes.end(), c.extra.begin(), c.extra.end());
        const LampReach r = lampReach(c.lamp, kRoomLampRange, test::staticBoxes(boxes));
        expectNear(r.min, c.min, c.name);
        expectNear(r.max, c.max, c.name);
        EXPECT_NEAR(r.edge, c.edge, 1e-4f) << c.name;
    }
}

TEST(LampReach, WithNothingAboutItALampKeepsItsWholeReach) {
    const Vec3 lamp{1, 2, 3};
    const float range = 5.0f;
    struct Case {
        std::string name;
        std::vector<RoomBox> boxes;
    };
    // Walls farther than the lamp's range are not looked at.
    const Case cases[] = {
        {"nothing at all", {}},
        {"walls out of reach", {{{12, 1.5f, 3}, {0.5f, 3, 20}}, {{1, 1.5f, -9}, {20, 3, 0.5f}}}},
    };
    for (const Case& c : cases) {
        const LampReach r = lampReach(lamp, range, test::staticBoxes(c.boxes));
        const float out = range + kLampEdge;
        expectNear(r.min, lamp - Vec3{out, out, out}, c.name);
        expectNear(r.max, lamp + Vec3{out, out, out}, c.name);
        EXPECT_FLOAT_EQ(r.edge, kLampEdge) << c.name;
    }
}

// The scene-level bookkeeping: the render system reads the physics layer's static boxes and works the
// lamps' rooms out when they first show and again when a lamp or a wall moves.
class LampReachSceneTest : public ::testing::Test {
  protected:
    Engine engine;
    RenderSystem* render = nullptr;

    void SetUp() override {
        registerPhysicsTypes(engine.registry());
        registerRenderTypes(engine.registry());
        engine.addSystem(std::make_unique<PhysicsSystem>());
        render = &engine.addSystem(std::make_unique<RenderSystem>());
        for (const RoomBox& b : test::twoRooms()) wall(b);
    }
    GameObject& wall(const RoomBox& b) {
        GameObject& o = engine.createObject("Wall");
        o.transform().setPosition(b.centre);
        auto& c = o.addComponent<BoxCollider>();
        c.size = b.size;
        c.walkable = b.walkable;
        return o;
    }
    Light& lamp(Vec3 at) {
        GameObject& o = engine.createObject("Lamp");
        o.transform().setPosition(at);
        Light& l = o.addComponent<Light>();
        l.range = kRoomLampRange;
        return l;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.runFrame(0.02f);
            render->finishFrame();
        }
    }
    LampReach expected(Vec3 at, const std::vector<RoomBox>& boxes) {
        return lampReach(at, kRoomLampRange, test::staticBoxes(boxes));
    }
};

TEST_F(LampReachSceneTest, TheRoomsFollowTheLampsAndTheWalls) {
    Light& a = lamp(kRoomALamp);
    Light& b = lamp({3, 2.8f, 0});
    frames(1);
    EXPECT_EQ(a.data().reach, expected(kRoomALamp, test::twoRooms()));
    expectNear(a.data().reach.max, kRoomAMax, "room A");
    EXPECT_NEAR(b.data().reach.min.x, -0.25f, 1e-4f);

    // The lamp of room A moves into room B.
    a.transform().setPosition({2, 2.8f, 1});
    frames(1);
    EXPECT_EQ(a.data().reach, expected({2, 2.8f, 1}, test::twoRooms()));

    // The wall between the rooms slides east by a metre.
    a.transform().setPosition(kRoomALamp);
    GameObject* dividing = nullptr;
    engine.visitObjects([&](GameObject& o) {
        if (o.name() == "Wall" && o.transform().position() == Vec3{0, 1.5f, 0}) dividing = &o;
    });
    ASSERT_NE(dividing, nullptr);
    dividing->transform().setPosition({1, 1.5f, 0});
    frames(8);
    std::vector<RoomBox> moved = test::twoRooms(false);
    moved.push_back({{1, 1.5f, 0}, {0.5f, 3, 8}});
    EXPECT_EQ(a.data().reach, expected(kRoomALamp, moved));
    EXPECT_NEAR(a.data().reach.max.x, 1.25f, 1e-4f);
    EXPECT_NEAR(b.data().reach.min.x, 0.75f, 1e-4f);

    // Gone: both lamps light both rooms, as far as the outer walls.
    engine.removeObject(*dividing);
    frames(2);
    EXPECT_EQ(a.data().reach, expected(kRoomALamp, test::twoRooms(false)));
    EXPECT_NEAR(a.data().reach.max.x, 6.5f, 1e-4f);
}

TEST_F(LampReachSceneTest, AWallMovingFarAwayLeavesALampAlone) {
    Light& a = lamp(kRoomALamp);
    GameObject& far = wall({{40, 1.5f, 0}, {0.5f, 3, 8}});
    frames(1);
    const LampReach before = a.data().reach;
    far.transform().setPosition({41, 1.5f, 0});
    int worked = 0;
    for (int i = 0; i < 8; ++i) {
        frames(1);
        worked += render->lampReach().lastRecomputed();
    }
    EXPECT_EQ(worked, 0);
    EXPECT_EQ(a.data().reach, before);
}

// A floor under both rooms, lit by two lamps in each: a desk in room A takes only room A's lamps, and
// the floor, seen from room A, ranks room A's lamps first although a lamp of room B is nearer.
TEST(LampReachPicker, AnItemTakesTheLampsOfTheRoomItIsIn) {
    const std::vector<StaticBox> walls = test::staticBoxes(test::twoRooms());
    std::vector<PointLightInfo> lamps;
    for (Vec3 at : {Vec3{-4.5f, 2.8f, 0}, Vec3{-1.5f, 2.8f, 0}, Vec3{1.0f, 2.8f, 0}, Vec3{4.5f, 2.8f, 0}})
        lamps.push_back({at, kRoomLampRange, lampReach(at, kRoomLampRange, walls)});

    const Mat4 desk = Mat4::trs({-1.5f, 0.375f, 1}, Quat::identity(), {1.4f, 0.75f, 0.8f});
    const LightViewer inRoomA{{-4, 1.6f, -3}, {-3, 1.6f, -1}};
    InstanceLights picked = pickInstanceLights(lamps, desk, {0.5f, 0.5f, 0.5f}, inRoomA, 4, true);
    ASSERT_EQ(picked.count, 2);
    EXPECT_EQ(picked.index[0], 1);
    EXPECT_EQ(picked.index[1], 0);

    // The floor takes two lamps at low quality: looking at the floor near the wall in room A, the lamp
    // of room B 1.25 m past the wall is nearer than room A's far lamp, but room A's come first.
    const Mat4 floor = Mat4::trs({0, -0.1f, 0}, Quat::identity(), {13, 0.2f, 9});
    const LightViewer nearTheWall{{-2, 1.6f, 0}, {-0.6f, 0.0f, 0}};
    picked = pickInstanceLights(lamps, floor, {0.5f, 0.5f, 0.5f}, nearTheWall, 2, true);
    ASSERT_EQ(picked.count, 2);
    EXPECT_EQ(picked.index[0], 1);
    EXPECT_EQ(picked.index[1], 0);
}

}  // namespace
}  // namespace hp
