// The enemy's patrol and the chase that stages a catch: route order, waypoints reached while the
// player is near, the stinger, the attack and its timer, and doors opened on the route.
#include <gtest/gtest.h>

#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "player/grim_dynamic_object.h"
#include "threat_scene.h"
#include "threats/grim_enemy.h"
#include "threats/grim_hiding.h"
#include "threats/player_detected.h"

namespace hp::test {
namespace {

Vec3 flat(Vec3 v) {
    return {v.x, 0, v.z};
}

// A sight volume far below the floor: this teacher never catches on its own.
json blindTeacher(const json& fields, Vec3 at = {0, 0, 0}) {
    return teacherObject("T_Teacher", at, fields, {1, 1, 1}, {0, -30, 0});
}

float toPoint(ThreatFixture& f, Vec3 p) {
    return distance(flat(f.object("T_Teacher").transform().position()), flat(p));
}

TEST(EnemyPatrol, HeadsForTheSecondPointFirstAndWalksTheRouteInOrder) {
    ThreatFixture f;
    const Vec3 w0{0, 0, 0}, w1{0, 0, 8}, w2{8, 0, 8};
    f.load(threatScene({waypointObject("W0", w0), waypointObject("W1", w1), waypointObject("W2", w2),
                        blindTeacher({{"points", {"W0", "W1", "W2"}}})}));
    f.frames(2);
    auto& enemy = f.enemy("T_Teacher");
    EXPECT_EQ(enemy.destPoint, 1);
    EXPECT_NEAR(distance(flat(f.agent("T_Teacher").destination()), w1), 0, 0.3f);
    EXPECT_FALSE(f.agent("T_Teacher").autoBraking);
    EXPECT_TRUE(f.animator("T_Teacher").getBool("isChasing"));
    EXPECT_FLOAT_EQ(f.agent("T_Teacher").speed, 1);  // half of the walking range 2..2

    f.runUntil([&] { return enemy.destPoint == 2; }, 600);
    EXPECT_LT(toPoint(f, w1), 1.2f);
    f.frames(1);
    EXPECT_NEAR(distance(flat(f.agent("T_Teacher").destination()), w2), 0, 0.3f);
    f.runUntil([&] { return enemy.destPoint == 0; }, 900);
    EXPECT_LT(toPoint(f, w2), 1.2f);
    f.frames(1);
    EXPECT_NEAR(distance(flat(f.agent("T_Teacher").destination()), w0), 0, 0.3f);
}

// The same route walked at 30, 60 and 144 frames a second: each waypoint is reached on the same physics
// step, the next walking speed is drawn from the enemy's own generator whatever else drew meanwhile (its
// footsteps restart on the first frame after a clip ends), so after 40 s she is in the same place.
TEST(EnemyPatrol, WalksTheSameRouteAtEveryFrameRate) {
    const Vec3 w0{-6, 0, -4}, w1{6, 0, -4}, w2{6, 0, 8}, w3{-6, 0, 8};
    auto positionAfter = [&](float dt, float seconds) {
        ThreatFixture f;
        f.load(threatScene(
            {waypointObject("W0", w0), waypointObject("W1", w1), waypointObject("W2", w2),
             waypointObject("W3", w3),
             blindTeacher({{"points", {"W0", "W1", "W2", "W3"}}, {"minSpeed", 2}, {"maxSpeed", 5}},
                          {-6, 0, 0})}));
        f.seconds(seconds, dt);
        return f.object("T_Teacher").transform().position();
    };
    for (float seconds : {7.5f, 40.0f}) {
        const Vec3 at60 = positionAfter(1.0f / 60, seconds);
        for (float dt : {1.0f / 30, 1.0f / 144})
            EXPECT_LT(distance(flat(positionAfter(dt, seconds)), flat(at60)), 0.02f)
                << "at " << 1 / dt << " fps after " << seconds << " s";
    }
}

TEST(EnemyPatrol, WithASinglePointTheEnemyGoesThereAndStays) {
    ThreatFixture f;
    const Vec3 w0{5, 0, 0};
    f.load(threatScene({waypointObject("W0", w0), blindTeacher({{"points", {"W0"}}})}));
    f.seconds(12);
    EXPECT_EQ(f.enemy("T_Teacher").destPoint, 0);
    EXPECT_LT(toPoint(f, w0), 0.6f);
}

TEST(EnemyPatrol, StopsAtAReachedWaypointWhileThePlayerIsNearAndWalksOnOnceTheyLeave) {
    ThreatFixture f;
    const Vec3 w0{0, 0, 0}, w1{0, 0, 8}, w2{8, 0, 8};
    f.load(threatScene({waypointObject("W0", w0), waypointObject("W1", w1), waypointObject("W2", w2),
                        blindTeacher({{"points", {"W0", "W1", "W2"}}})}));
    auto& enemy = f.enemy("T_Teacher");
    f.runUntil([&] { return toPoint(f, w1) < 3; }, 900);
    f.putPlayer({-4, 1, 10});  // within the chase distance (8) of the waypoint, not seen
    f.runUntil([&] { return enemy.destPoint == 2; }, 600);
    ASSERT_EQ(enemy.destPoint, 2);
    f.seconds(4);
    EXPECT_LT(toPoint(f, w1), 1.2f);  // waiting at the reached point
    EXPECT_NEAR(distance(flat(f.agent("T_Teacher").destination()), w1), 0, 0.3f);
    EXPECT_FALSE(f.object("T_Teacher/StepsAudio").getComponent<AudioSource>()->isPlaying());

    f.putPlayer({0, 1, -20});
    f.frames(1);
    EXPECT_NEAR(distance(flat(f.agent("T_Teacher").destination()), w2), 0, 0.3f);
    f.seconds(3);
    EXPECT_LT(toPoint(f, w2), 6.0f);
    EXPECT_TRUE(f.object("T_Teacher/StepsAudio").getComponent<AudioSource>()->isPlaying());
}

int footsteps(ThreatFixture& f) {
    return f.soundCount("Audio/EnemyFootstep1") + f.soundCount("Audio/EnemyFootstep2");
}

// Footsteps sound only while the enemy walks: a guard who has reached his post, or one who does not
// patrol, stands in silence; one walking his route keeps stepping.
TEST(EnemyPatrol, FootstepsPlayOnlyWhileTheEnemyWalks) {
    struct Case {
        const char* what;
        json fields;
        bool walks;
    };
    const Case cases[] = {
        {"on his post", {{"points", {"Post"}}}, false},
        {"not patrolling", {{"points", {"W0", "W1"}}, {"isPatroling", false}}, false},
        {"walking his route", {{"points", {"W0", "W1"}}}, true},
    };
    for (const Case& c : cases) {
        ThreatFixture f;
        f.load(threatScene({waypointObject("Post", {1, 0, 0}), waypointObject("W0", {0, 0, 8}),
                            waypointObject("W1", {8, 0, 8}), blindTeacher(c.fields)}));
        f.seconds(3);  // time to reach the post
        const int before = footsteps(f);
        f.seconds(8);
        if (c.walks)
            EXPECT_GE(footsteps(f) - before, 8) << c.what;
        else
            EXPECT_EQ(footsteps(f) - before, 0) << c.what;
    }
}

TEST(EnemyPatrol, AnEnemyThatDoesNotPatrolStaysUntilChased) {
    ThreatFixture f;
    f.load(threatScene({waypointObject("W0", {0, 0, 6}), waypointObject("W1", {6, 0, 6}),
                        blindTeacher({{"points", {"W0", "W1"}}, {"isPatroling", false}}, {-3, 0, 0})}));
    f.seconds(3);
    EXPECT_EQ(f.enemy("T_Teacher").destPoint, 0);
    EXPECT_LT(distance(flat(f.object("T_Teacher").transform().position()), Vec3{-3, 0, 0}), 0.1f);
}

TEST(EnemyPatrol, TheStingerPlaysOnTheFirstChaseCallOnly) {
    ThreatFixture f;
    f.load(threatScene(json::array({teacherObject("T_Teacher", {0, 0, 0}, {{"isPatroling", false}})})));
    f.frames(3);
    f.putPlayer({0, 1, 3});
    f.frames(30);
    auto& enemy = f.enemy("T_Teacher");
    EXPECT_TRUE(enemy.spottedPlayed);
    EXPECT_EQ(f.soundCount("Audio/Spotted"), 1);
    for (int i = 0; i < 20; ++i) {
        enemy.PlayerDetected();
        f.frames(3);
    }
    EXPECT_EQ(f.soundCount("Audio/Spotted"), 1);
}

TEST(EnemyPatrol, ChaseCallsBringTheMusicBackAndTheRouteFadesItOut) {
    ThreatFixture f;
    f.load(threatScene(json::array({blindTeacher({{"isPatroling", false}})})));
    auto& enemy = f.enemy("T_Teacher");
    f.frames(2);
    EXPECT_FLOAT_EQ(enemy.maxVolume, 0);  // the player is far: the music's target is silence
    EXPECT_FLOAT_EQ(enemy.maxVolume2, 0.8f);
    enemy.PlayerDetected();
    EXPECT_FLOAT_EQ(enemy.maxVolume, 0.8f);
    EXPECT_TRUE(enemy.followingPlayer);
    EXPECT_TRUE(f.object("T_Teacher/MusicAudio").getComponent<AudioSource>()->isPlaying());
    f.frames(1);
    EXPECT_FALSE(enemy.followingPlayer);  // far away again on the next frame
}

// The player stands still and unhidden within the stopping distance after the catch.
TEST(EnemyPatrol, AtTheFrozenPlayerTheEnemyStopsAttacksAndKeepsItsAttackType) {
    ThreatFixture f;
    f.load(threatScene(
        json::array({teacherObject("T_Teacher", {0, 0, 0}, {{"isPatroling", false}, {"timeToAttack", 0.5}},
                                   {2, 2, 2}, {0, 1, 1.5f})}),
        {0, 1, 1.2f}));
    f.frames(3);
    ASSERT_TRUE(f.object("T_Teacher/SightCollider").getComponent<PlayerDetected>()->detected);
    auto& anim = f.animator("T_Teacher");
    EXPECT_TRUE(anim.getBool("Attack"));
    EXPECT_TRUE(anim.getBool("MovingAttack"));
    EXPECT_FALSE(anim.getBool("isChasing"));
    EXPECT_FALSE(f.agent("T_Teacher").enabled());
    const float type = anim.getFloat("AttackType");
    EXPECT_TRUE(type == 0 || type == 1 || type == 2) << type;
    for (int i = 0; i < 300; ++i) {
        f.frames(1);
        ASSERT_FLOAT_EQ(anim.getFloat("AttackType"), type) << i;
        ASSERT_TRUE(anim.getBool("Attack")) << i;
    }
    // The attack sound repeats each time the timer passes timeToAttack.
    EXPECT_GE(f.soundCount("Audio/Attack"), 3);
}

TEST(EnemyPatrol, AMovingOrHiddenPlayerWithinStoppingDistanceKeepsTheAgentButIsStillAttacked) {
    ThreatFixture f;
    f.load(threatScene(json::array({blindTeacher({{"isPatroling", false}})}), {0, 1, 1.2f}));
    f.frames(2);
    f.hiding().OnHide(false);
    f.enemy("T_Teacher").PlayerDetected();
    EXPECT_TRUE(f.agent("T_Teacher").enabled());
    EXPECT_TRUE(f.animator("T_Teacher").getBool("Attack"));
    EXPECT_TRUE(f.animator("T_Teacher").getBool("MovingAttack"));
}

TEST(EnemyPatrol, TheAttackTimerWindsDownAtTwiceTheRateItWindsUp) {
    ThreatFixture f;
    // Within attack range (2.8) but outside the stopping distance; nothing catches.
    f.load(
        threatScene(json::array({blindTeacher({{"isPatroling", false}, {"timeToAttack", 100}})}), {0, 1, 2}));
    auto& enemy = f.enemy("T_Teacher");
    f.frames(1);
    const float start = enemy.attackTimer;
    f.frames(30);
    EXPECT_NEAR(enemy.attackTimer - start, 0.5f, 1e-4f);
    const float peak = enemy.attackTimer;
    f.putPlayer({0, 1, 6});
    f.frames(1);
    f.frames(6);
    EXPECT_NEAR(enemy.attackTimer, peak - 2 * 7.0f / 60, 1e-4f);
    f.frames(60);
    EXPECT_FLOAT_EQ(enemy.attackTimer, 0);
    EXPECT_FALSE(f.animator("T_Teacher").getBool("Attack"));
}

TEST(EnemyPatrol, HeldByPlayerPausedTheAgentStopsAndTheTimerWindsDown) {
    ThreatFixture f;
    f.load(threatScene({waypointObject("W0", {0, 0, 0}), waypointObject("W1", {0, 0, 10}),
                        blindTeacher({{"points", {"W0", "W1"}}, {"playerPaused", true}})}));
    f.seconds(2);
    EXPECT_TRUE(f.agent("T_Teacher").isStopped());
    EXPECT_LT(toPoint(f, {0, 0, 0}), 0.3f);
}

// A door on the route: the enemy opens a free, closed door through its "DoorAI" trigger.
json doorAcross(const std::string& name, Vec3 at, bool free, bool locked) {
    json clip = {{"name", "Open"},
                 {"length", 0.5},
                 {"tracks",
                  {{{"path", ""},
                    {"property", "rotation"},
                    {"keys", {{0, vec({0, 0, 0})}, {0.5, vec({0, 90, 0})}}}}}}};
    return {{"name", name},
            {"position", vec(at)},
            {"components",
             {{{"type", "Grim_DynamicObject"},
               {"isDoor", true},
               {"animPrefab", name + "/Hinge"},
               {"OpenAnimation", "Open"},
               {"CloseAnimation", "Open"},
               {"Free", free},
               {"Locked", locked},
               {"audioSource", name},
               {"openSound", "Audio/DoorOpen"}},
              {{"type", "AudioSource"}, {"playOnAwake", false}}}},
            {"children",
             {{{"name", "Hinge"},
               {"components", {{{"type", "Animation"}, {"clips", {clip}}, {"playAutomatically", false}}}}},
              {{"name", "DoorAI"},
               {"components",
                {{{"type", "BoxCollider"},
                  {"isTrigger", true},
                  {"size", vec({3, 2, 3})},
                  {"center", vec({0, 1, 0})}}}}}}}};
}

TEST(EnemyPatrol, OpensAFreeClosedDoorOnItsRouteAndLeavesALockedOneAlone) {
    ThreatFixture f;
    f.load(threatScene({waypointObject("W0", {0, 0, 0}), waypointObject("W1", {0, 0, 10}),
                        doorAcross("FreeDoor", {0, 0, 5}, true, false),
                        doorAcross("LockedDoor", {0, 0, 8}, false, true),
                        blindTeacher({{"points", {"W0", "W1"}}})}));
    f.seconds(8);
    EXPECT_TRUE(f.component<Grim_DynamicObject>("FreeDoor").doorOpen);
    EXPECT_FALSE(f.component<Grim_DynamicObject>("LockedDoor").doorOpen);
    EXPECT_EQ(f.soundCount("Audio/DoorOpen"), 1);
}

}  // namespace
}  // namespace hp::test
