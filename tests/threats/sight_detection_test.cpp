// Sight volumes: what an entry catches, what the catch does to the view and the player, and what a
// spent volume or a second volume still does.
#include <gtest/gtest.h>

#include "level/game_manager.h"
#include "platform/audio/audio_listener.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/render/camera.h"
#include "threat_scene.h"
#include "threats/grim_enemy.h"
#include "threats/grim_hiding.h"
#include "threats/player_detected.h"

namespace hp::test {
namespace {

// A teacher standing still at the origin, looking along +z; its sight volume covers z 2..4.
json standingTeacher(const std::string& name = "T_Teacher", Vec3 at = {0, 0, 0}) {
    return teacherObject(name, at, {{"isPatroling", false}});
}

PlayerDetected& sight(ThreatFixture& f, const std::string& teacher = "T_Teacher") {
    return *f.object(teacher + "/SightCollider").getComponent<PlayerDetected>();
}

TEST(SightDetection, HiddenEntryThenUnhidingInsideDoesNotCatchButAFreshUnhiddenEntryDoes) {
    ThreatFixture f;
    f.load(threatScene(json::array({standingTeacher()})));
    f.frames(3);
    f.hiding().OnHide(false);
    f.putPlayer({0, 1, 3});
    f.frames(10);
    f.hiding().OffHide(false);
    f.frames(60);  // unhidden, still standing in the volume: the test is made only at entry
    EXPECT_FALSE(sight(f).detected);
    EXPECT_EQ(f.logCount("PlayerDetected"), 0);
    EXPECT_FALSE(f.gm().gameEnded);

    f.putPlayer({0, 1, -10});
    f.frames(5);
    f.putPlayer({0, 1, 3});
    f.frames(5);
    EXPECT_TRUE(sight(f).detected);
    EXPECT_EQ(f.logCount("PlayerDetected"), 1);
    EXPECT_TRUE(f.gm().gameEnded);
    EXPECT_EQ(f.soundCount("Audio/Gong"), 1);
}

TEST(SightDetection, TheCatchSwitchesToTheThreatsCameraAndFreezesThePlayer) {
    ThreatFixture f;
    f.load(threatScene(json::array({standingTeacher()})));
    f.frames(3);
    f.putPlayer({0, 1, 3});
    f.frames(3);
    ASSERT_TRUE(sight(f).detected);

    auto& caught = f.object("T_Teacher/CaughtCam");
    EXPECT_TRUE(caught.getComponent<Camera>()->enabled());
    EXPECT_TRUE(caught.getComponent<AudioListener>()->enabled());
    auto& view = f.object("Player/CamHolder/Camera");
    EXPECT_FALSE(view.getComponent<Camera>()->enabled());
    EXPECT_FALSE(view.getComponent<AudioListener>()->enabled());
    EXPECT_FALSE(f.object("Player/BodyModel").activeSelf());
    EXPECT_TRUE(f.object("Player/PlayerCaughtModel").activeSelf());
    for (auto& c : f.player().components())
        if (c->isScript()) {
            EXPECT_FALSE(c->enabled()) << c->typeName();
        }
    for (auto& c : f.object("Player/CamHolder").components())
        if (c->isScript()) {
            EXPECT_FALSE(c->enabled()) << c->typeName();
        }
    EXPECT_FALSE(f.object("Player/CamHolder/Camera/ThrowAnimation").activeSelf());
    EXPECT_EQ(f.logCount("Hand cant be found"), 0);
    EXPECT_TRUE(f.enemy("T_Teacher").followingPlayer);
}

TEST(SightDetection, NoThrowingHandIsLoggedAndTheCatchStillCompletes) {
    ThreatFixture f;
    json scene = json::parse(threatScene(json::array({standingTeacher()})));
    for (auto& o : scene["objects"])
        if (o["name"] == "Player") o["children"][2]["children"][0].erase("children");
    f.load(scene.dump());
    f.frames(3);
    f.putPlayer({0, 1, 3});
    f.frames(3);
    EXPECT_EQ(f.logCount("Hand cant be found"), 1);
    EXPECT_TRUE(f.gm().gameEnded);
    EXPECT_TRUE(f.object("Player/PlayerCaughtModel").activeSelf());
}

TEST(SightDetection, ASpentVolumeOnlyLogsAndASecondVolumeChangesNothingInTheOutcome) {
    ThreatFixture f;
    f.load(threatScene({standingTeacher("T_A", {0, 0, 0}), standingTeacher("T_B", {10, 0, 0})}));
    f.frames(3);
    f.putPlayer({0, 1, 3});
    f.frames(3);
    ASSERT_TRUE(sight(f, "T_A").detected);
    auto& a = sight(f, "T_A");
    EXPECT_EQ(a.runningSequenceCount(), 1);

    // Out and back into the spent volume: logged again, nothing else.
    f.putPlayer({0, 1, -10});
    f.frames(5);
    f.putPlayer({0, 1, 3});
    f.frames(5);
    EXPECT_EQ(f.logCount("PlayerDetected"), 2);
    EXPECT_EQ(a.runningSequenceCount(), 1);

    // Into the second teacher's volume: it is spent too, but the level was already lost once.
    f.putPlayer({10, 1, 3});
    f.frames(5);
    EXPECT_TRUE(sight(f, "T_B").detected);
    EXPECT_EQ(f.logCount("PlayerDetected"), 3);
    EXPECT_EQ(f.soundCount("Audio/Gong"), 1);
    EXPECT_TRUE(f.gm().gameEnded);
    EXPECT_TRUE(f.gm().isSequenceRunning("LevelFailed"));
    EXPECT_EQ(f.gm().runningSequenceCount(), 1);
}

TEST(SightDetection, CollidersNotTaggedPlayerPassThrough) {
    ThreatFixture f;
    json ball = {{"name", "Stone"},
                 {"position", vec({0, 1.5f, 3})},
                 {"components", {{{"type", "SphereCollider"}, {"radius", 0.2}}, {{"type", "Rigidbody"}}}}};
    f.load(threatScene({standingTeacher(), ball}));
    f.frames(60);
    EXPECT_FALSE(sight(f).detected);
    EXPECT_EQ(f.logCount("PlayerDetected"), 0);
}

TEST(SightDetection, AThreatWithoutAnEnemyStillCatchesAndItsRepeatedCallEnds) {
    ThreatFixture f;
    json camera = {
        {"name", "WallCamera"},
        {"position", vec({0, 0, 0})},
        {"children",
         {{{"name", "SightCollider"},
           {"components",
            {{{"type", "BoxCollider"},
              {"isTrigger", true},
              {"size", vec({2, 2, 2})},
              {"center", vec({0, 1, 3})}},
             {{"type", "PlayerDetected"}}}}},
          {{"name", "Lens"},
           {"components",
            {{{"type", "Camera"}, {"enabled", false}}, {{"type", "AudioListener"}, {"enabled", false}}}}}}}};
    f.load(threatScene(json::array({camera})));
    f.frames(3);
    f.putPlayer({0, 1, 3});
    f.frames(3);
    auto& volume = *f.object("WallCamera/SightCollider").getComponent<PlayerDetected>();
    EXPECT_TRUE(volume.detected);
    EXPECT_EQ(volume.runningSequenceCount(), 0);
    EXPECT_TRUE(f.object("WallCamera/Lens").getComponent<Camera>()->enabled());
    EXPECT_TRUE(f.gm().gameEnded);
}

TEST(SightDetection, ASwitchedOffSightVolumeNoLongerCatches) {
    ThreatFixture f;
    f.load(threatScene(json::array({standingTeacher()})));
    f.frames(3);
    f.object("T_Teacher/SightCollider").setActive(false);
    f.object("T_Teacher/SightColliderVisible").setActive(false);
    f.putPlayer({0, 1, 3});
    f.frames(30);
    EXPECT_FALSE(f.gm().gameEnded);
    EXPECT_EQ(f.logCount("PlayerDetected"), 0);
}

// The chase calls of the caught sequence run after the enemy's own frame step, so they win over its
// route even with the player beyond the chase distance.
TEST(SightDetection, TheCaughtSequenceChaseWinsOverTheRouteEveryFrame) {
    ThreatFixture f;
    json route = json::array({waypointObject("W0", {0, 0, -6}), waypointObject("W1", {-8, 0, -6})});
    json teacher = teacherObject("T_Teacher", {0, 0, 0},
                                 {{"points", {"W0", "W1"}}, {"chaseDistance", 3}, {"runDistance", 100}},
                                 {2, 2, 2}, {0, 1, 3});
    // Turn it round so its volume looks toward the player at first.
    teacher["rotation"] = vec({0, 0, 0});
    f.load(threatScene({route[0], route[1], teacher}, {0, 1, 3}));
    f.frames(3);
    ASSERT_TRUE(sight(f).detected);
    f.putPlayer({12, 1, 12});  // far beyond the chase distance: the route branch runs every frame
    for (int i = 0; i < 30; ++i) {
        f.frames(1);
        EXPECT_TRUE(f.enemy("T_Teacher").followingPlayer) << i;
        EXPECT_NEAR(distance(f.agent("T_Teacher").destination(), Vec3{12, 0, 12}), 0, 0.6f) << i;
    }
    // ...and the enemy really walks toward the frozen player.
    f.seconds(3);
    EXPECT_LT(distance(f.object("T_Teacher").transform().position(), Vec3{12, 0, 12}), 14.0f);
}

}  // namespace
}  // namespace hp::test
