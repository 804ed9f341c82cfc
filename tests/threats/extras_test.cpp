// Background students: the start flags, one state by name, walkers on their waypoint loop, the
// herding zone, and the delayed hit.
#include "threats/extras.h"

#include <gtest/gtest.h>

#include "platform/animation/animator.h"
#include "platform/physics/rigidbody.h"
#include "threat_scene.h"

namespace hp::test {
namespace {

// A bare controller with twelve bool parameters and a single state. The tests read the parameter
// flags, never the state, so no transitions are needed. Every parameter must stay a bool, because
// the loops below call getBool on each one.
json studentController() {
    json params = json::array();
    for (const char* n : {"Walking", "Running", "TalkingExplaining", "TalkingQuestion", "TalkingPointing",
                          "Sitting", "Hitting 1", "Hitting 2", "GettingHit", "Scolding", "GetHit", "EggHit"})
        params.push_back({{"name", n}, {"type", "bool"}});
    return {{"parameters", params}, {"states", {{{"name", "Stand"}}}}};
}

// Two start flags are set so that the later switch has more than one parameter to clear. The state
// is changed once through sendMessage and once by a direct call, which covers both ways in.
TEST(Extras, StartFlagsAreCopiedAndSetAnimStateLeavesExactlyOneOn) {
    ThreatFixture f;
    json student = {{"name", "Student"},
                    {"tag", "ExtraEnemy"},
                    {"components",
                     {{{"type", "Animator"}, {"controller", studentController()}},
                      {{"type", "ExtrasScript"}, {"sittingStart", true}, {"scoldingStart", true}}}}};
    f.load(threatScene(json::array({student})));
    f.frames(1);
    auto& anim = f.animator("Student");
    EXPECT_TRUE(anim.getBool("Sitting"));
    EXPECT_TRUE(anim.getBool("Scolding"));
    EXPECT_FALSE(anim.getBool("Walking"));
    f.object("Student").sendMessage("SetAnimState", std::string("EggHit"));
    for (const auto& p : anim.parameters()) EXPECT_EQ(anim.getBool(p.name), p.name == "EggHit") << p.name;
    // A name the controller lacks still clears the flag that was on, so EggHit goes off and
    // nothing replaces it. The log count of 1 below also shows that the valid name before it
    // logged no complaint.
    f.component<ExtrasScript>("Student").SetAnimState("Dancing");
    for (const auto& p : anim.parameters()) EXPECT_FALSE(anim.getBool(p.name)) << p.name;
    EXPECT_EQ(f.logCount("You entered a parameter name that doesnt exist"), 1);
}

// The capsule is 1.6 high and centred at 0.8, so it stands on the floor at the object's origin.
// The waypoints are passed as object names, so the same scene must contain objects with those
// names.
json walker(const json& waypoints) {
    return {{"name", "Walker"},
            {"tag", "ExtraEnemy"},
            {"position", vec({0, 0, 0})},
            {"components",
             {{{"type", "NavMeshAgent"}, {"speed", 3}, {"radius", 0.3}},
              {{"type", "CapsuleCollider"},
               {"isTrigger", true},
               {"radius", 0.3},
               {"height", 1.6},
               {"center", vec({0, 0.8f, 0})}},
              {{"type", "Animator"}, {"controller", studentController()}},
              {{"type", "ExtrasScript"}, {"walkingStart", true}},
              {{"type", "ExtraStudentsWalking"}, {"waypoints", waypoints}}}}};
}

// The box is raised by half its height and spans 0 to 2 above the floor, so a walker's capsule
// passes through it instead of over or under it.
json studentWaypoint(const std::string& name, Vec3 at) {
    return {{"name", name},
            {"tag", "Waypoint"},
            {"position", vec(at)},
            {"components",
             {{{"type", "BoxCollider"},
               {"isTrigger", true},
               {"size", vec({1, 2, 1})},
               {"center", vec({0, 1, 0})}}}}};
}

TEST(Extras, AWalkerLoopsItsWaypointsInOrder) {
    ThreatFixture f;
    f.load(threatScene({studentWaypoint("P0", {6, 0, 0}), studentWaypoint("P1", {6, 0, 6}),
                        studentWaypoint("P2", {0, 0, 6}), walker({"P0", "P1", "P2"})}));
    auto& w = f.component<ExtraStudentsWalking>("Walker");
    std::vector<int> order;
    // The five legs are 6, 6, 6, about 8.5 and 6 units, roughly 11 seconds at speed 3. The 1800
    // frames, 30 seconds at 60 fps, only stop the loop if the walker gets stuck.
    for (int i = 0; i < 60 * 30 && order.size() < 5; ++i) {
        const int before = w.currentWaypoint;
        f.frames(1);
        // The starting index 0 is never recorded, so the first entry, 1, means P0 was reached. The
        // 0 in third place is the wrap after P2.
        if (w.currentWaypoint != before) order.push_back(w.currentWaypoint);
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 0, 1, 2}));
}

TEST(Extras, ThePlayerNearAWalkerStopsItsWalkingAnimationButNotTheWalk) {
    ThreatFixture f;
    // The only waypoint is ten units off. The test's 65 frames at speed 3 cover about 3 units, so
    // the walker never arrives.
    f.load(threatScene({studentWaypoint("P0", {0, 0, 10}), walker({"P0"})}));
    f.frames(30);
    EXPECT_TRUE(f.animator("Walker").getBool("Walking"));
    const Vec3 at = f.object("Walker").transform().position();
    f.putPlayer(at + Vec3{0, 1, 0.5f});
    f.frames(5);
    EXPECT_FALSE(f.animator("Walker").getBool("Walking"));
    f.putPlayer({10, 1, -10});
    f.frames(30);
    EXPECT_TRUE(f.animator("Walker").getBool("Walking"));
    EXPECT_GT(f.object("Walker").transform().position().z, at.z + 0.5f);
}

// The goal lies due +x of the student while the push is along +z, so facing and movement can be
// told apart. The zone reaches from z -10 to 10, which keeps a student starting at -5 inside
// throughout.
TEST(Extras, AHerdingZoneMovesStudentsAlongWorldForwardWhateverTheyFace) {
    ThreatFixture f;
    json zone = {{"name", "Herd"},
                 {"components",
                  {{{"type", "BoxCollider"},
                    {"isTrigger", true},
                    {"size", vec({6, 3, 20})},
                    {"center", vec({0, 1.5f, 0})}},
                   {{"type", "ExtraStudentsWalk"}, {"NextWaypoint", "Goal"}}}}};
    json student = {{"name", "Herded"},
                    {"tag", "ExtraStudent"},
                    {"position", vec({0, 1, -5})},
                    {"components",
                     {{{"type", "BoxCollider"}, {"size", vec({0.5, 1, 0.5})}},
                      {{"type", "Rigidbody"}, {"useGravity", false}}}}};
    f.load(threatScene({zone, student, {{"name", "Goal"}, {"position", vec({10, 1, -5})}}}));
    f.frames(10);
    const Vec3 start = f.object("Herded").transform().position();
    f.seconds(1);
    const Vec3 end = f.object("Herded").transform().position();
    EXPECT_NEAR(end.z - start.z, 1, 0.1f);
    EXPECT_NEAR(end.x, start.x, 0.05f);
    EXPECT_GT(f.object("Herded").transform().forward().x, 0.9f);  // facing the goal on its side
}

// With the scale at 0, three seconds of frames add nothing to the wait. 1.4 seconds before the
// pause and 0.2 after make 1.6, just past the delay. A wait on real time would have fired during
// the pause.
TEST(Extras, TheDelayedHitWaitsOneAndAHalfScaledSeconds) {
    for (bool level : {true, false}) {
        ThreatFixture f;
        json hit = {{"name", "Victim"},
                    {"components",
                     {{{"type", "Animator"}, {"controller", studentController()}},
                      {{"type", "GetHitAnimation"}, {"getHitLevel", level}}}}};
        f.load(threatScene(json::array({hit})));
        EXPECT_EQ(f.logCount("Enabled"), 1);
        f.seconds(1.4f);
        EXPECT_FALSE(f.animator("Victim").getBool("GetHit"));
        f.engine().time().timeScale = 0;
        f.seconds(3);
        EXPECT_FALSE(f.animator("Victim").getBool("GetHit"));
        f.engine().time().timeScale = 1;
        f.seconds(0.2f);
        // With getHitLevel false the flag stays off even after the delay, so the expected value is
        // the level setting itself.
        EXPECT_EQ(f.animator("Victim").getBool("GetHit"), level);
    }
}

}  // namespace
}  // namespace hp::test
