// What a thrown stone or egg does when it lands: a teacher catches the player, a guard is knocked out,
// a student or a camera counts an objective; an egg counts a student once. Real stones, real physics.
#include <gtest/gtest.h>

#include "action_scene.h"
#include "level/game_manager.h"
#include "platform/core/engine.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "threat_scene.h"
#include "threats/grim_enemy.h"

namespace hp::test {
namespace {

// A template that takes no part in the scene itself: it is inactive and its collider is off until
// launch() clones it and enables both. Gravity is off, so copies fly in a straight line until they
// touch something.
json throwable(const std::string& name, bool stone) {
    return {{"name", name},
            {"active", false},
            {"layer", "Throwable"},
            {"components",
             {{{"type", "SphereCollider"}, {"radius", 0.1}, {"enabled", false}},
              {{"type", "Rigidbody"}, {"useGravity", false}},
              {{"type", "ThrowableObjectScript"}, {"isStone", stone}},
              {{"type", "AudioSource"}, {"playOnAwake", false}}}}};
}

// The capsule is 1.8 high and centred at 0.9, so it stands on `at` and covers heights 0 to 1.8; a
// throw at height 1 meets its middle. The animator has the two parameters but only one state, so
// hits cause no change of state.
json student(const std::string& name, Vec3 at) {
    return {{"name", name},
            {"tag", "ExtraEnemy"},
            {"position", vec(at)},
            {"components",
             {{{"type", "CapsuleCollider"}, {"radius", 0.4}, {"height", 1.8}, {"center", vec({0, 0.9f, 0})}},
              {{"type", "Animator"},
               {"controller",
                {{"parameters",
                  {{{"name", "isHit"}, {"type", "trigger"}}, {{"name", "gettingHit"}, {"type", "bool"}}}},
                 {"states", {{{"name", "Idle"}}}}}}},
              {{"type", "ExtrasScript"}}}}};
}

// The box reaches 0.3 from its centre, so a camera at height 1 covers 0.7 to 1.3. Smoke starts
// inactive, which lets a test tell whether the hit switched it on.
json camera(const std::string& name, Vec3 at) {
    return {{"name", name},
            {"tag", "Telecamera"},
            {"position", vec(at)},
            {"components",
             {{{"type", "BoxCollider"}, {"size", vec({0.6f, 0.6f, 0.6f})}},
              {{"type", "Animator"},
               {"controller",
                {{"parameters", {{{"name", "CamHit"}, {"type", "trigger"}}}},
                 {"states", {{{"name", "Idle"}}}}}}}}},
            {"children", {{{"name", "Smoke"}, {"active", false}}}}};
}

// Loads the standard scene with both templates ahead of the test's targets, which must come as a
// list. Together with the frame run by load(), three frames pass before the first throw.
struct Impacts : ActionFixture {
    explicit Impacts(const json& targets) {
        json objects = json::array({throwable("Stone", true), throwable("Egg", false)});
        for (auto& t : targets) objects.push_back(t);
        load(actionScene(objects));
        frames(2);
    }
    // A copy of the template from `from` flying at 8 units per second toward `to`, collider on.
    GameObject& launch(const std::string& templ, Vec3 from, Vec3 to) {
        // Cloning leaves the template untouched, so one test can throw several. The copy is
        // activated before its collider and velocity are set.
        GameObject& copy = engine().clone(object(templ), from, Quat::identity());
        copy.setActive(true);
        copy.getComponent<Collider>()->setEnabled(true);
        // Normalising makes the speed 8 whatever the distance. A throw from z 5 to a target at z 8
        // covers 3 units in 0.375 seconds, so the usual half-second wait is enough for the impact.
        copy.getComponent<Rigidbody>()->setVelocity((to - from).normalized() * 8);
        return copy;
    }
};

TEST(StoneImpacts, AStoneOnATeacherGetsThePlayerCaught) {
    // Name and outcome are all that separate this target from the guard in the next test: position
    // and fields are the same, so the name decides between a catch and a knock-out.
    Impacts f(json::array({teacherObject("T_Math", {0, 0, 8}, {{"isPatroling", false}})}));
    f.launch("Stone", {0, 1, 5}, {0, 1, 8});
    f.seconds(0.5f);
    EXPECT_TRUE(f.gm().gameEnded);
    EXPECT_EQ(f.soundCount("Audio/hit"), 1);
    EXPECT_EQ(f.soundCount("Audio/Gong"), 1);
    EXPECT_FALSE(f.object("Player/CamHolder/Camera/ThrowAnimation").activeSelf());
    EXPECT_TRUE(f.component<Grim_Enemy>("T_Math").followingPlayer);
}

TEST(StoneImpacts, AStoneOnAGuardKnocksItOutAndFiresTheOtherEventsOnce) {
    // Loses its agent, its enemy script and both sight objects when hit, which the checks below
    // cover one by one, while the game goes on.
    Impacts f(json::array({teacherObject("Guard", {0, 0, 8}, {{"isPatroling", false}})}));
    f.launch("Stone", {0, 1, 5}, {0, 1, 8});
    f.seconds(0.5f);
    EXPECT_FALSE(f.gm().gameEnded);
    EXPECT_EQ(f.logCount("Enemy hit"), 1);
    EXPECT_EQ(f.tally().otherEvents, 1);
    EXPECT_FALSE(f.component<NavMeshAgent>("Guard").enabled());
    EXPECT_FALSE(f.component<Grim_Enemy>("Guard").enabled());
    EXPECT_FALSE(f.object("Guard/SightCollider").activeSelf());
    EXPECT_FALSE(f.object("Guard/SightColliderVisible").activeSelf());
    // A second stone passes where the guard's collider was.
    f.launch("Stone", {0, 1, 5}, {0, 1, 8});
    // At 8 units per second the stone could get from z 5 to z 13 in this time, well past the guard
    // at 8, so an unchanged count means that nothing was hit again.
    f.seconds(1.0f);
    EXPECT_EQ(f.tally().otherEvents, 1);
    EXPECT_FALSE(f.gm().gameEnded);
}

TEST(StoneImpacts, AStoneOnAStudentCountsAnObjective) {
    // The student's collider is off after the hit, so a further stone would fly through it and
    // could not count twice.
    Impacts f(json::array({student("Kid", {0, 0, 8})}));
    f.launch("Stone", {0, 1, 5}, {0, 1, 8});
    f.seconds(0.5f);
    EXPECT_EQ(f.gm().noOfObjectivesDone, 1);
    EXPECT_EQ(f.logCount("Enemy hit"), 1);
    EXPECT_FALSE(f.object("Kid").getComponent<Collider>()->enabled());
    EXPECT_FALSE(f.gm().gameEnded);
}

TEST(StoneImpacts, AStoneOnACameraCountsThenFiresTheCameraList) {
    Impacts f(json::array({camera("Cam1", {0, 1, 8})}));
    f.gm().noOfObjectivesForCertainEvents = 1;  // the count's own list marks when it was counted
    f.launch("Stone", {0, 1, 5}, {0, 1, 8});
    f.seconds(0.5f);
    EXPECT_EQ(f.gm().noOfObjectivesDone, 1);
    // Objective() and Camera() append to the same list, so comparing the whole vector checks the
    // order of the two reports and that neither came twice.
    EXPECT_EQ(f.tally().messages, (std::vector<std::string>{"objective", "camera destroyed"}));
    EXPECT_EQ(f.logCount("Cam Hit"), 1);
    EXPECT_EQ(f.soundCount("Audio/StoneHit"), 1);
    EXPECT_TRUE(f.object("Cam1/Smoke").activeSelf());
    EXPECT_FALSE(f.object("Cam1").getComponent<Collider>()->enabled());
}

TEST(StoneImpacts, AFloorBounceFirstStillCatchesAndTheStoneGoesTwoSecondsAfterTheFirstTouch) {
    json floorBlock = {
        {"name", "Block"}, {"position", vec({0, 0.5f, 3})}, {"components", {{{"type", "BoxCollider"}}}}};
    Impacts f(json::array({floorBlock, teacherObject("T_History", {0, 0, 8}, {{"isPatroling", false}})}));
    // The path is about 1.6 units long, so the stone reaches the block after roughly 0.2 seconds,
    // inside the 0.3 waited next.
    GameObject& stone = f.launch("Stone", {0, 1.2f, 1.5f}, {0, 0.6f, 3});  // down onto the block
    f.seconds(0.3f);
    EXPECT_EQ(f.soundCount("Audio/StoneHit"), 1);
    EXPECT_FALSE(f.gm().gameEnded);
    // Sent on toward the teacher after the bounce.
    stone.transform().setPosition({0, 1, 6});
    // From z 6 the teacher at 8 is at most 0.25 seconds away. This restarts the flight but not the
    // stone's remaining time, which runs from the bounce.
    stone.getComponent<Rigidbody>()->setVelocity({0, 0, 8});
    f.seconds(0.5f);
    EXPECT_TRUE(f.gm().gameEnded);
    // The Ref turns false once the stone is removed, so it can still be tested then, unlike the
    // plain reference `stone`.
    Ref<GameObject> copy(&stone);
    f.seconds(0.9f);  // 1.7 s after the launch, so less than 2 s after the bounce: still there
    EXPECT_TRUE(copy);
    f.seconds(0.6f);  // 2.3 s after the launch: more than 2 s after the bounce (within the first 0.3 s)
    EXPECT_FALSE(copy);
}

TEST(EggImpacts, AnEggCountsAStudentOnceAndASecondEggOnlyBreaks) {
    Impacts f(json::array({student("Kid", {0, 0, 8})}));
    f.launch("Egg", {0, 1, 5}, {0, 1, 8});
    f.seconds(0.5f);
    EXPECT_EQ(f.gm().noOfObjectivesDone, 1);
    // The first egg takes the student's tag away. The second one still breaks, raising the sound
    // count to 2, but finds no tagged student and leaves the objective count at 1.
    EXPECT_EQ(f.object("Kid").tag(), "Untagged");
    EXPECT_EQ(f.soundCount("Audio/EggBreaking"), 1);
    f.launch("Egg", {0, 1, 5}, {0, 1, 8});
    f.seconds(0.5f);
    EXPECT_EQ(f.gm().noOfObjectivesDone, 1);
    EXPECT_EQ(f.soundCount("Audio/EggBreaking"), 2);
}

TEST(EggImpacts, AnEggOnATeacherOrACameraOnlyBreaks) {
    // The targets stand 6 units apart and each egg flies straight along its own x, so two break
    // sounds mean that both eggs hit.
    Impacts f(json::array(
        {teacherObject("T_Art", {-3, 0, 8}, {{"isPatroling", false}}), camera("Cam2", {3, 1, 8})}));
    f.launch("Egg", {-3, 1, 5}, {-3, 1, 8});
    f.launch("Egg", {3, 1, 5}, {3, 1, 8});
    f.seconds(0.5f);
    EXPECT_FALSE(f.gm().gameEnded);
    EXPECT_EQ(f.gm().noOfObjectivesDone, 0);
    EXPECT_EQ(f.soundCount("Audio/EggBreaking"), 2);
    EXPECT_FALSE(f.object("Cam2/Smoke").activeSelf());
}

}  // namespace
}  // namespace hp::test
