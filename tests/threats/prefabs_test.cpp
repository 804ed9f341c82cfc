// The threat prefabs: they load into a level with the real scene loader, and their animator states
// show what the character is doing (walking or chasing, asleep or awake).
#include <gtest/gtest.h>

#include <cmath>

#include "level/game_manager.h"
#include "platform/animation/animator.h"
#include "platform/render/camera.h"
#include "threat_scene.h"
#include "threats/detention_teacher.h"
#include "threats/extras.h"
#include "threats/grim_enemy.h"

namespace hp::test {
namespace {

json instance(const std::string& prefab, const std::string& name, Vec3 at, const json& set = nullptr) {
    json o = {{"prefab", prefab}, {"name", name}, {"position", vec(at)}};
    if (!set.is_null()) o["set"] = set;
    return o;
}

TEST(ThreatPrefabs, EveryPrefabLoadsAndRuns) {
    ThreatFixture f;
    f.load(threatScene(
        {waypointObject("WA", {-8, 0, 10}),
         waypointObject("WB", {8, 0, 10}),
         instance("Teacher", "T_Teacher", {-8, 0, 10}, {{"", {{"Grim_Enemy", {{"points", {"WA", "WB"}}}}}}}),
         instance("Guard", "Guard", {0, 0, -10}),
         {{"name", "Route"}, {"children", json::array({instance("Waypoint", "StudentPoint", {5, 0, -5})})}},
         instance("HidingLocker", "HidingLocker", {-10, 0, -10}),
         instance("Door", "Door", {10, 0, -10}),
         instance("DetentionTeacher", "T_DetentionTeacher", {15, 0, 15}),
         instance("ShowerPerson", "ShowerPerson", {-15, 0, 15}),
         instance("SecurityCamera", "SecurityCamera", {0, 3, 18}),
         instance("SecurityMonitor", "SecurityMonitor", {-15, 0, -15}),
         instance("Student", "Student", {15, 0, -15}),
         instance("WalkingStudent", "WalkingStudent", {12, 0, -12}),
         instance("Rusty", "Rusty", {-12, 0, -12}),
         instance("RustyBrother", "RustysBrother", {-15, 0, 5})}));
    f.component<ExtraStudentsWalking>("WalkingStudent").waypoints = {
        Ref<GameObject>(&f.object("Route/StudentPoint"))};
    f.seconds(3);
    EXPECT_LT(distance(f.object("WalkingStudent").transform().position(), Vec3{12, 0, -12}), 7.5f);
    // Rusty stands where he is put (his agent settles onto the navmesh) until a level gives him a route.
    const Vec3 rusty = f.object("Rusty").transform().position();
    EXPECT_LT(distance(Vec3{rusty.x, 0, rusty.z}, Vec3{-12, 0, -12}), 0.05f);
    EXPECT_FALSE(f.gm().gameEnded);
    EXPECT_EQ(f.object("T_Teacher").tag(), "Enemy");
    EXPECT_NE(f.object("T_Teacher").name().find("T_"), std::string::npos);
    EXPECT_EQ(f.object("Guard").name().find("T_"), std::string::npos);
    EXPECT_EQ(f.object("SecurityCamera/Pivot/Body").tag(), "Telecamera");
    EXPECT_FALSE(f.object("SecurityCamera/Pivot/Body/Smoke").activeSelf());
    EXPECT_TRUE(f.object("Door/DoorAI").activeSelf());
    for (const auto& line : f.engine().log().lines())
        EXPECT_EQ(line.find("warning"), std::string::npos) << line;
}

// A camera whose Sight a level switches on catches the player in the patch in front of it (and shows the
// camera's own view); a broken camera's sight is out, so the same spot is safe.
TEST(ThreatPrefabs, ACameraWithItsSightOnCatchesInItsPatchUntilItIsBroken) {
    for (bool broken : {false, true}) {
        ThreatFixture f;
        f.load(threatScene({instance("SecurityCamera", "Cam", {0, 2.6f, 0},
                                     {{"Pivot", {{"Grim_SecurityCamera", {{"rotationAmount", 0}}}}},
                                      {"Pivot/Body/Sight", {{"active", true}}}})}));
        f.frames(2);
        if (broken) {
            f.animator("Cam/Pivot/Body").setTrigger("CamHit");
            f.seconds(0.5f);
            EXPECT_FALSE(f.object("Cam/Pivot/Body/Sight").activeSelf());
        }
        f.putPlayer({0, 1, 2.2f});
        f.seconds(0.3f);
        EXPECT_EQ(f.gm().gameEnded, !broken) << (broken ? "broken" : "working");
        auto* view = f.object("Cam/Pivot/Body/Sight/CaughtCamera").getComponent<Camera>();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->enabled(), !broken);
    }
}

TEST(ThreatPrefabs, AChasingTeacherLooksDifferentFromAWalkingOne) {
    ThreatFixture f;
    f.load(threatScene({waypointObject("WA", {-8, 0, 10}), waypointObject("WB", {8, 0, 10}),
                        instance("Teacher", "T_Teacher", {-8, 0, 10},
                                 {{"", {{"Grim_Enemy", {{"points", {"WA", "WB"}}}}}}})}));
    f.seconds(1);
    auto& anim = f.animator("T_Teacher");
    EXPECT_EQ(anim.currentStateName(), "Walk");
    EXPECT_FALSE(f.object("T_Teacher/BodyModel/Alert").activeSelf());
    const float walkLean = f.object("T_Teacher/BodyModel").transform().localEulerAngles().x;

    // Chased from beyond the run distance: she runs, leans in and shows the alert mark.
    // Within her chase distance (10) but beyond her run distance (6) by more than the two metres or so
    // she closes in the 41 frames below, off to her side.
    auto& enemy = f.enemy("T_Teacher");
    const Vec3 at = f.object("T_Teacher").transform().position();
    f.putPlayer(at + Vec3{0, 1, -8.5f});
    for (int i = 0; i < 40; ++i) {
        f.frames(1);
        enemy.PlayerDetected();
    }
    f.frames(1);
    EXPECT_EQ(anim.currentStateName(), "Run");
    EXPECT_TRUE(f.object("T_Teacher/BodyModel/Alert").activeSelf());
    EXPECT_GT(f.object("T_Teacher/BodyModel").transform().localEulerAngles().x, walkLean + 10);
}

// Both seated watchers: the detention teacher and Rusty's brother, who shares her behaviour and children.
TEST(ThreatPrefabs, ASleepingWatcherLooksDifferentFromAnAwakeOne) {
    for (const char* prefab : {"DetentionTeacher", "RustyBrother"}) {
        SCOPED_TRACE(prefab);
        ThreatFixture f;
        f.load(threatScene(json::array({instance(
            prefab, "Watcher", {0, 0, 10},
            {{"",
              {{"DetentionTeacherCustomScript", {{"minimumSleepTime", 2}, {"maximumSleepTime", 2}}}}}})})));
        f.seconds(1);
        auto& anim = f.animator("Watcher");
        auto& watcher = f.component<DetentionTeacherCustomScript>("Watcher");
        ASSERT_TRUE(watcher.isAsleep);
        EXPECT_EQ(anim.currentStateName(), "Asleep");
        EXPECT_TRUE(f.object("Watcher/Zzz").activeSelf());
        EXPECT_GT(f.object("Watcher/BodyModel/Head").transform().localEulerAngles().x, 30);
        f.runUntil([&] { return !watcher.isAsleep; }, 400);
        f.seconds(0.5f);
        EXPECT_EQ(anim.currentStateName(), "SitAwake");
        EXPECT_FALSE(f.object("Watcher/Zzz").activeSelf());
        EXPECT_TRUE(f.object("Watcher/SightCollider").activeSelf());
        EXPECT_TRUE(f.object("Watcher/SightColliderVisible").activeSelf());
        EXPECT_LT(std::abs(f.object("Watcher/BodyModel/Head").transform().localEulerAngles().x), 5);
    }
}

TEST(ThreatPrefabs, RustyWalksTheRouteALevelGivesHim) {
    ThreatFixture f;
    f.load(threatScene(
        {{{"name", "Route"}, {"children", json::array({instance("Waypoint", "RustyPoint", {-4, 0, -12})})}},
         instance("Rusty", "Rusty", {-12, 0, -12})}));
    f.component<ExtraStudentsWalking>("Rusty").waypoints = {Ref<GameObject>(&f.object("Route/RustyPoint"))};
    f.seconds(6);
    EXPECT_LT(distance(f.object("Rusty").transform().position(), Vec3{-4, 0, -12}), 1.5f);
}

}  // namespace
}  // namespace hp::test
