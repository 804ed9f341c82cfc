// The radar and minimap: blips inside the radius, the rim blip of a distant object exactly on the
// radius (in height too), and the minimap camera that follows without turning.
#include "player/radar.h"

#include <gtest/gtest.h>

#include "action_scene.h"
#include "platform/core/engine.h"
#include "platform/core/layers.h"

namespace hp::test {
namespace {

// Builds a scene around one Radar at the origin with the given radius as its switchDistance.
// Besides the tracked objects it adds the blip template, the help object and a minimap camera that
// follows the player, so the radar and minimap tests share it.
json radarScene(const json& tracked, float radius) {
    json objects = json::array();
    json names = json::array();
    // The names are collected in the order of the input, and the tests index radarObjects and
    // borderObjects by that order: with Teacher and Exit, index 0 belongs to Teacher and index 1
    // to Exit.
    for (auto& t : tracked) {
        objects.push_back(t);
        names.push_back(t["name"]);
    }
    // The template is inactive and has the layer on both root and child, because the tests check
    // the two separately on the copies.
    objects.push_back({{"name", "Blip"},
                       {"active", false},
                       {"layer", "Radar"},
                       {"children", {{{"name", "radarSprite"}, {"layer", "Radar"}}}}});
    objects.push_back({{"name", "Help"}});
    // With the centre at the origin, a blip's world position is also its offset from the radar, so
    // its length can be compared with the radius directly.
    objects.push_back({{"name", "RadarCentre"},
                       {"position", v3({0, 0, 0})},
                       {"components",
                        {{{"type", "Radar"},
                          {"trackedObjects", names},
                          {"radarPrefab", "Blip"},
                          {"switchDistance", radius},
                          {"helpTransform", "Help"}}}}});
    // Only the Camera component is disabled; the follow script beside it still has to move the
    // object.
    objects.push_back({{"name", "MiniCam"},
                       {"position", v3({0, 30, 0})},
                       {"rotation", v3({90, 0, 0})},
                       {"components",
                        {{{"type", "Camera"}, {"enabled", false}},
                         {{"type", "miniCameraScript"}, {"MiniMapTarget", "Player"}}}}});
    return actionScene(objects);
}

json tracked(const std::string& name, Vec3 at) {
    return {{"name", name}, {"position", v3(at)}};
}

int radarLayer() {
    return *layers::byName("Radar");
}
int invisibleLayer() {
    return *layers::byName("Invisible");
}

TEST(Radar, EachTrackedObjectGetsAnInnerAndARimBlipAsChildren) {
    ActionFixture f;
    f.load(radarScene(json::array({tracked("Teacher", {3, 0, 0}), tracked("Exit", {0, 0, 40})}), 10));
    auto& radar = f.component<Radar>("RadarCentre");
    // The blips must exist as soon as the scene is loaded, as no frame has run yet. ASSERT stops
    // the test before the indexing below could run past the end.
    ASSERT_EQ(radar.radarObjects.size(), 2u);
    ASSERT_EQ(radar.borderObjects.size(), 2u);
    EXPECT_EQ(radar.radarObjects[0]->parent(), &f.object("Teacher"));
    EXPECT_EQ(radar.borderObjects[1]->parent(), &f.object("Exit"));
}

TEST(Radar, AnObjectExactlyAtTheRadiusShowsItsInnerBlip) {
    ActionFixture f;
    // The distance is 8 and so is the radius, which pins the boundary case to the inner side.
    f.load(radarScene(json::array({tracked("Edge", {0, 0, 8})}), 8));
    f.seconds(0.1f);
    auto& radar = f.component<Radar>("RadarCentre");
    EXPECT_EQ(radar.radarObjects[0]->layer(), radarLayer());
    EXPECT_EQ(radar.radarObjects[0]->findChild("radarSprite")->layer(), radarLayer());
    // Both blips exist all the time; the one not wanted is moved to the "Invisible" layer instead
    // of being removed. The sprite child has a layer of its own and must change along with its
    // parent.
    EXPECT_EQ(radar.borderObjects[0]->layer(), invisibleLayer());
    EXPECT_EQ(radar.borderObjects[0]->findChild("radarSprite")->layer(), invisibleLayer());
}

TEST(Radar, ADistantObjectShowsARimBlipExactlyOnTheRadiusAlsoInHeight) {
    ActionFixture f;
    // The distance is sqrt(144 + 81 + 256), about 21.93, so the rim blip belongs near (4.38, 3.28,
    // 5.84). A radar that ignored height would miss the y value.
    f.load(radarScene(json::array({tracked("Far", {12, 9, 16})}), 8));
    f.seconds(0.1f);
    auto& radar = f.component<Radar>("RadarCentre");
    GameObject& rim = *radar.borderObjects[0].get();
    EXPECT_EQ(rim.layer(), radarLayer());
    EXPECT_EQ(radar.radarObjects[0]->layer(), invisibleLayer());
    const Vec3 p = rim.transform().position();
    EXPECT_NEAR(p.length(), 8.0f, 1e-3f);
    const Vec3 dir = Vec3{12, 9, 16}.normalized();
    EXPECT_NEAR(p.x, dir.x * 8, 1e-3f);
    EXPECT_NEAR(p.y, dir.y * 8, 1e-3f);
    EXPECT_NEAR(p.z, dir.z * 8, 1e-3f);
    // Coming inside swaps the blips back.
    f.object("Far").transform().setPosition({1, 0, 1});
    // The object is now about 1.41 from the centre. The same rim reference is read again, so the
    // blip must have been switched, not rebuilt.
    f.seconds(0.1f);
    EXPECT_EQ(rim.layer(), invisibleLayer());
    EXPECT_EQ(radar.radarObjects[0]->layer(), radarLayer());
}

TEST(Radar, NoTrackedObjectsNoBlips) {
    ActionFixture f;
    f.load(radarScene(json::array(), 8));
    f.seconds(0.1f);
    EXPECT_TRUE(f.component<Radar>("RadarCentre").radarObjects.empty());
}

TEST(Minimap, TheCameraFollowsXAndZKeepsItsHeightAndDoesNotTurn) {
    ActionFixture f;
    f.load(radarScene(json::array(), 8));
    // Taken before the player moves and turns by 70 degrees, then compared exactly at the end.
    const Quat before = f.object("MiniCam").transform().rotation();
    f.putPlayer({5, 1, -3});
    f.object("Player").transform().setRotation(Quat::euler(0, 70, 0));
    f.frames(2);
    const Vec3 p = f.object("MiniCam").transform().position();
    EXPECT_FLOAT_EQ(p.x, 5);
    EXPECT_FLOAT_EQ(p.y, 30);
    EXPECT_FLOAT_EQ(p.z, -3);
    EXPECT_EQ(f.object("MiniCam").transform().rotation(), before);
}

TEST(TestMover, TurnsAndWalksByTheAxes) {
    ActionFixture f;
    f.load(actionScene(json{{"name", "Walker"}, {"components", {{{"type", "Player"}}}}}));
    f.engine().input().setAxis("Vertical", 1);
    f.seconds(0.5f);
    // Half a second at 10 units per second gives 5, along z because the walker has not turned yet.
    // The tolerance of 0.2 equals 0.02 s of walking.
    EXPECT_NEAR(f.object("Walker").transform().position().z, 5.0f, 0.2f);  // 10 units per second
    // Walking is stopped before turning starts, so the second phase tests the turn alone: 1.5 s at
    // 60 degrees per second gives 90.
    f.engine().input().setAxis("Vertical", 0);
    f.engine().input().setAxis("Horizontal", 1);
    f.seconds(1.5f);
    EXPECT_NEAR(f.object("Walker").transform().eulerAngles().y, 90.0f, 2.0f);  // 60 degrees per second
}

}  // namespace
}  // namespace hp::test
