// The ready-made controllers and clips in fixtures/: characters, doors, the alarm, the cameras and the
// throwing hand. Each must read without faults, drive the parameters the game sets, and show every state.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/animation/controller_library.h"
#include "test_support.h"

namespace hp {
namespace {

using animation_test::AnimationWorld;

// Counts how often a clip calls Throw. The test never calls it directly, so the count shows how
// many times the event fired.
struct Thrower : Script {
    int throws = 0;
    void Throw() { ++throws; }
    // The string is the name by which the operation is found at run time, so it has to agree with
    // the name used in the clip.
    static void reflect(ClassBuilder<Thrower>& c) { c.op("Throw", &Thrower::Throw); }
};

// Paths from the character's root to the parts that are compared. They must match the hierarchy
// that character() builds, because pose() looks up all six and dereferences each result at once.
const char* const kParts[] = {"BodyModel",      "BodyModel/Head", "BodyModel/ArmL",
                              "BodyModel/ArmR", "LegL",           "LegR"};

// Adds the fixture folder and the builders for characters to the shared animation world. Tests
// change parameters, let time pass with settle() and then compare state names and part rotations.
struct FixtureControllers : AnimationWorld {
    void SetUp() override {
        // Must come first: the base creates the animation system, and the system pointer used
        // below is null until then.
        AnimationWorld::SetUp();
        engine.registry().add<Thrower>("Thrower");
        system->controllers().setAssetsDir(HP_ANIMATION_FIXTURES);
    }

    // A character built from parts: the upper body (head, arms) pivots at the waist, the legs at the hips.
    Animator& character(const std::string& name, const std::string& controller) {
        GameObject& root = engine.createObject(name);
        // Head and arms are children of BodyModel, so they follow when the body leans. The legs
        // hang from the root and stay put.
        GameObject& body = engine.createObject("BodyModel", &root);
        for (const char* part : {"Head", "ArmL", "ArmR"}) engine.createObject(part, &body);
        for (const char* part : {"LegL", "LegR"}) engine.createObject(part, &root);
        auto& a = root.addComponent<Animator>();
        a.controller.name = controller;
        return a;
    }

    // A snapshot of the local rotations by part. Positions, scales and active flags are not in it,
    // so two states that differ only in those count as equal.
    static std::map<std::string, Quat> pose(const Animator& a) {
        std::map<std::string, Quat> out;
        for (const char* part : kParts)
            out[part] = a.gameObject().findChild(part)->transform().localRotation();
        return out;
    }
    // The largest turn of any part between two poses, in degrees.
    static float difference(const std::map<std::string, Quat>& a, const std::map<std::string, Quat>& b) {
        // The maximum and not a sum or an average, so one clearly moved part is enough: a head
        // turned by 20 degrees with all else still gives 20. Both maps need the same parts, since
        // at() throws on a missing key.
        float most = 0;
        for (const auto& [part, q] : a) most = std::max(most, angleBetween(q, b.at(part)));
        return most;
    }
    // Turns a direction by the part's local rotation, leaving out its parents. One component of
    // the result then measures the tilt: up leaned 20 degrees toward +z has z = sin 20, about
    // 0.34.
    static Vec3 local(const Animator& a, const char* part, Vec3 v) {
        return a.gameObject().findChild(part)->transform().localRotation() * v;
    }
    // Every parameter false as a bool, then one true: how the game puts a character into one state.
    static void onlyState(Animator& a, const std::string& name) {
        // Floats, ints and pending triggers are left as they are; only the bools are cleared.
        for (const AnimatorParameterInfo& p : a.parameters()) {
            if (p.type == ParameterType::Bool) a.setBool(p.name, false);
        }
        // Has to follow the loop, which would otherwise clear it again.
        a.setBool(name, true);
    }
    // One simulated second, 60 steps of 1/60. It must outlast the blends under test, or a pose
    // would be read while it is still a mix of two states.
    void settle() { frames(60, 1.0f / 60); }
};

TEST_F(FixtureControllers, EveryControllerAndClipListReadsWithoutFaults) {
    for (const char* name :
         {"Teacher", "DetentionTeacher", "Student", "SchoolDoors", "FireAlarm", "SecurityCamera"}) {
        // A fresh list per controller, so that a reported fault belongs to the name being checked.
        std::vector<std::string> faults;
        EXPECT_NE(system->controllers().get(name, faults), nullptr) << name;
        EXPECT_TRUE(faults.empty()) << faults.front();
    }
    // These two files hold plain lists of clips for the Animation component, so they are read with
    // the clip parser and not through the controller library.
    for (const char* name : {"Door", "ThrowAnimation"}) {
        std::ifstream in(std::string(HP_ANIMATION_FIXTURES) + "/clips/" + name + ".json");
        std::stringstream text;
        text << in.rdbuf();
        JsonFaults faults;
        std::vector<AnimationClip> clips;
        EXPECT_TRUE(parseAnimationClips(nlohmann::json::parse(text.str()), clips, faults))
            << describeFaults(faults);
    }
}

// Runs the folder check on the fixtures, on a folder that does not exist, on the game's assets and
// on a temporary folder with two bad files. A missing folder yields an empty list and not a fault.
TEST(ControllerFileCheck, EveryFileUnderAnimatorsIsCheckedAndTheShippedOnesAreClean) {
    EXPECT_TRUE(checkAnimatorControllerFiles(HP_ANIMATION_FIXTURES).empty());
    EXPECT_TRUE(checkAnimatorControllerFiles("/nonexistent/folder").empty());
    // The game's own assets: every controller there reads without faults.
    std::vector<std::string> shipped = checkAnimatorControllerFiles(HP_ASSETS_DIR);
    // faults.front() style messages are evaluated only when the expectation fails, so an empty
    // list is never asked for its first entry.
    EXPECT_TRUE(shipped.empty()) << shipped.front();

    auto dir = std::filesystem::path(::testing::TempDir()) / "hp_animator_check";
    // Clears what an earlier run may have left behind: the fatal size check below returns before
    // the cleanup at the end, and stray files would change the number of faults.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "animators" / "props");
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before the check reads it. Lying in a subfolder, it also shows that the search goes down the
    // tree.
    std::ofstream(dir / "animators" / "props" / "Fan.json")
        << R"({"states": [{"name": "Spin", "speed": -1}]})";
    std::ofstream(dir / "animators" / "Broken.json") << "{";
    // Must add no fault: files without the .json extension are skipped, which is why two are
    // expected and not three.
    std::ofstream(dir / "animators" / "notes.txt") << "not a controller";
    std::vector<std::string> faults = checkAnimatorControllerFiles(dir.string());
    ASSERT_EQ(faults.size(), 2u);
    // rfind with position 0 tests for a prefix, so the rest of the JSON library's wording is left
    // open. The order of the faults is fixed too: Broken.json comes before props/Fan.json.
    EXPECT_EQ(
        faults[0].rfind((dir / "animators" / "Broken.json").string() + ": /: invalid JSON at line 1", 0), 0u)
        << faults[0];
    EXPECT_EQ(faults[1], (dir / "animators" / "props" / "Fan.json").string() +
                             ": /states/0/speed: speed must not be negative");
    std::filesystem::remove_all(dir);
}

TEST_F(FixtureControllers, TheTeacherHasTheEnemyParameters) {
    Animator& a = character("Teacher", "Teacher");
    const std::map<std::string, ParameterType> wanted = {
        {"isChasing", ParameterType::Bool},    {"Run", ParameterType::Bool},
        {"MovingAttack", ParameterType::Bool}, {"Attack", ParameterType::Bool},
        {"AttackType", ParameterType::Float},  {"StoneHit", ParameterType::Trigger}};
    std::map<std::string, ParameterType> have;
    // No frame has run yet, so the parameter list has to be available as soon as the controller's
    // name is set. Comparing whole maps also catches parameters beyond the wanted six.
    for (const AnimatorParameterInfo& p : a.parameters()) have[p.name] = p.type;
    EXPECT_EQ(have, wanted);
}

// Follows one teacher through her states in a single run, so each step starts from the parameters
// the previous one left.
TEST_F(FixtureControllers, TheTeacherWalksChasesAttacksAndGoesDown) {
    Animator& a = character("Teacher", "Teacher");
    settle();
    EXPECT_EQ(a.currentStateName(), "Idle");
    auto idle = pose(a);

    a.setBool("isChasing", true);  // patrolling sets it as she walks her route
    settle();
    EXPECT_EQ(a.currentStateName(), "Walk");
    // Two snapshots half a second apart within the same state. They differ only if Walk is a
    // moving clip and not a fixed pose.
    auto step = pose(a);
    frames(30);
    EXPECT_GT(difference(step, pose(a)), 20) << "the legs swing";

    a.setBool("Run", true);
    settle();
    EXPECT_EQ(a.currentStateName(), "Chase");
    // A z of 0.3 is a lean of about 17 degrees. For the arm, 0.8 is about 53 degrees up from
    // hanging straight down.
    EXPECT_GT(local(a, "BodyModel", Vec3::up()).z, 0.3f) << "leans in";
    EXPECT_GT(local(a, "BodyModel/ArmL", Vec3(0, -1, 0)).z, 0.8f) << "arms raised toward the player";
    EXPECT_GT(difference(idle, pose(a)), 60);

    std::vector<std::map<std::string, Quat>> attacks;
    for (int type = 0; type < 3; ++type) {
        // Attack is switched off and given time to end, so every type is entered afresh.
        // AttackType is set before Attack goes on, so that the choice between Attack0, Attack1 and
        // Attack2 sees the new value.
        a.setBool("Attack", false);
        settle();
        a.setFloat("AttackType", static_cast<float>(type));
        a.setBool("Attack", true);
        settle();
        EXPECT_EQ(a.currentStateName(), "Attack" + std::to_string(type));
        attacks.push_back(pose(a));
    }
    EXPECT_GT(difference(attacks[0], attacks[1]), 15);
    EXPECT_GT(difference(attacks[1], attacks[2]), 15);
    EXPECT_GT(difference(attacks[0], attacks[2]), 15);

    // A stone knocks a guard out: booleans off, the trigger fired. She stays down whatever follows.
    a.setBool("isChasing", false);
    a.setBool("Attack", false);
    a.setTrigger("StoneHit");
    settle();
    // Being down lives in the layer at index 1, apart from walking and chasing. Turning the chase
    // on again below therefore may move the first layer, yet the body must stay tipped by more
    // than about 64 degrees.
    EXPECT_EQ(a.currentStateName(1), "Down");
    EXPECT_GT(local(a, "BodyModel", Vec3::up()).z, 0.9f);
    a.setBool("isChasing", true);
    a.setBool("Run", true);
    settle();
    EXPECT_GT(local(a, "BodyModel", Vec3::up()).z, 0.9f);
}

TEST_F(FixtureControllers, TheDetentionTeacherDozesWithHerHeadDownAndWakes) {
    Animator& a = character("DetentionTeacher", "DetentionTeacher");
    settle();
    EXPECT_EQ(a.currentStateName(), "SittingAwake");
    EXPECT_GT(local(a, "LegL", Vec3(0, -1, 0)).z, 0.9f) << "seated, legs forward";
    // The y of the turned forward direction tells how far the face looks down: -0.2 is about 12
    // degrees, and the -0.6 for sleeping about 37.
    EXPECT_GT(local(a, "BodyModel/Head", Vec3::forward()).y, -0.2f);
    a.setBool("SittingSleeping", true);
    settle();
    EXPECT_EQ(a.currentStateName(), "Sleeping");
    EXPECT_LT(local(a, "BodyModel/Head", Vec3::forward()).y, -0.6f) << "head down";
    a.setBool("SittingSleeping", false);
    settle();
    EXPECT_EQ(a.currentStateName(), "SittingAwake");
    EXPECT_GT(local(a, "BodyModel/Head", Vec3::forward()).y, -0.2f);

    // Caught while asleep: every bool off, then the chase drives her.
    a.setBool("SittingSleeping", true);
    settle();
    // The bools are cleared by hand and not with onlyState(), because three of them have to be
    // true together afterwards.
    for (const AnimatorParameterInfo& p : a.parameters()) {
        if (p.type == ParameterType::Bool) a.setBool(p.name, false);
    }
    a.setBool("isChasing", true);
    a.setBool("MovingAttack", true);
    a.setBool("Attack", true);
    a.setFloat("AttackType", 1);
    settle();
    // The sleeping pose must be left for the attack picked by AttackType 1, with no stop at
    // SittingAwake needed from the caller.
    EXPECT_EQ(a.currentStateName(), "Attack1");
}

// For students the bool that selects a state has the same name as the state, so one string serves
// both to set it and to check it.
TEST_F(FixtureControllers, StudentsTakeEveryStateByNameAndEachLooksDifferent) {
    Animator& a = character("Student", "Student");
    settle();
    ASSERT_EQ(a.currentStateName(), "Idle");
    auto idle = pose(a);
    std::vector<std::pair<std::string, std::map<std::string, Quat>>> seen;
    for (const char* state :
         {"Walking", "Running", "TalkingExplaining", "TalkingQuestion", "TalkingPointing", "Sitting",
          "Hitting 1", "Hitting 2", "GettingHit", "Scolding", "GetHit", "EggHit"}) {
        onlyState(a, state);
        settle();
        EXPECT_EQ(a.currentStateName(), state);
        auto now = pose(a);
        EXPECT_GT(difference(idle, now), 15) << state << " looks like standing idle";
        // Each new pose is compared with all earlier ones, so the twelve states are checked in all
        // 66 pairs. The limit of 5 degrees is lower than the 15 against Idle, as related gestures
        // may be close.
        for (const auto& [other, otherPose] : seen) {
            EXPECT_GT(difference(otherPose, now), 5) << state << " looks like " << other;
        }
        seen.emplace_back(state, now);
    }
    onlyState(a, "Nothing");  // every bool false: back to standing
    settle();
    EXPECT_EQ(a.currentStateName(), "Idle");

    a.setTrigger("isHit");  // a stone: down for good
    settle();
    EXPECT_EQ(a.currentStateName(1), "Down");
    EXPECT_GT(local(a, "BodyModel", Vec3::up()).z, 0.9f);
}

TEST_F(FixtureControllers, TheSchoolDoorsOpenAndCloseOneByOne) {
    GameObject& school = engine.createObject("SchoolDoors");
    // Parameter and child names do not follow one rule, as OpenPOfficeDoor and PrincipalOfficeDoor
    // show, so the pairs are spelled out. ShowerDoor must stay last: nothing closes it, and a door
    // tested after it would find it still open and fail the check on the others.
    const std::pair<const char*, const char*> doors[] = {{"OpenPlayerLocker", "PlayerLocker"},
                                                         {"OpenNerdLocker", "NerdLocker"},
                                                         {"OpenGymLocker", "GymLocker"},
                                                         {"OpenMainDoor", "MainDoor"},
                                                         {"OpenClassDoor", "ClassDoor"},
                                                         {"OpenOfficeDoor", "OfficeDoor"},
                                                         {"OpenPOfficeDoor", "PrincipalOfficeDoor"},
                                                         {"OpenCafeDoor1", "CafeDoor1"},
                                                         {"OpenCafeDoor2", "CafeDoor2"},
                                                         {"ShowerDoor", "ShowerDoor"}};
    for (const auto& [param, child] : doors) engine.createObject(child, &school);
    auto& a = school.addComponent<Animator>();
    a.controller.name = "SchoolDoors";
    // The angle from the unturned rotation, which is the closed position. It has no sign, so a
    // door may swing either way.
    auto openAngle = [&](const char* child) {
        return angleBetween(school.findChild(child)->transform().localRotation(), Quat::identity());
    };
    for (const auto& [param, child] : doors) {
        // The names are C strings, so they are wrapped in std::string to compare their text and
        // not their addresses.
        if (std::string(param) == "ShowerDoor") {
            a.setTrigger(param);
        } else {
            a.setBool(param, true);
        }
        settle();
        EXPECT_GT(openAngle(child), 80) << child;
        for (const auto& [otherParam, other] : doors) {
            if (std::string(other) != child) {
                EXPECT_LT(openAngle(other), 1) << other << " moved with " << child;
            }
        }
        if (std::string(param) == "ShowerDoor") continue;  // it has no closing
        a.setBool(param, false);
        settle();
        EXPECT_LT(openAngle(child), 1) << child;
    }
}

TEST_F(FixtureControllers, TheAlarmRingsAndAHitCameraDroops) {
    GameObject& alarm = engine.createObject("FireAlarm");
    GameObject& bell = engine.createObject("Bell", &alarm);
    GameObject& light = engine.createObject("Light", &alarm);
    auto& ring = alarm.addComponent<Animator>();
    ring.controller.name = "FireAlarm";
    settle();
    // The test never switches the light off itself, so the controller's resting state has to do
    // it.
    EXPECT_FALSE(light.activeSelf());
    ring.setTrigger("RingAlarm");
    std::vector<float> tilts;
    int lightOn = 0;
    // Twelve samples 0.05 seconds apart cover 0.6 seconds of ringing, often enough to see the
    // swing and the blinking.
    for (int i = 0; i < 12; ++i) {
        frames(1, 0.05f);
        tilts.push_back((bell.transform().localRotation() * Vec3::up()).x);  // the bell swings side to side
        lightOn += light.activeSelf() ? 1 : 0;
    }
    // Measures the spread between the two extremes, so a bell that is merely held at a slant does
    // not pass. The light must be on in 3 to 9 of the 12 samples, which rules out one that stays
    // on or off.
    EXPECT_GT(*std::max_element(tilts.begin(), tilts.end()) - *std::min_element(tilts.begin(), tilts.end()),
              0.2f);
    EXPECT_GT(lightOn, 2);
    EXPECT_LT(lightOn, 10);

    GameObject& cam = engine.createObject("SecurityCamera");
    GameObject& model = engine.createObject("Model", &cam);
    auto& camAnimator = cam.addComponent<Animator>();
    camAnimator.controller.name = "SecurityCamera";
    settle();
    camAnimator.setTrigger("CamHit");
    settle();
    EXPECT_GT(angleBetween(model.transform().localRotation(), Quat::identity()), 45);
}

TEST_F(FixtureControllers, DoorClipsSwingAndTheThrowReleasesOnce) {
    // Reads a clip list for an Animation component. Its faults are dropped, as the reading test
    // above checks the same two files.
    auto clipsOf = [](const char* name) {
        std::ifstream in(std::string(HP_ANIMATION_FIXTURES) + "/clips/" + name + ".json");
        std::stringstream text;
        text << in.rdbuf();
        JsonFaults faults;
        std::vector<AnimationClip> clips;
        parseAnimationClips(nlohmann::json::parse(text.str()), clips, faults);
        return clips;
    };
    GameObject& leaf = engine.createObject("DoorLeaf");
    auto& door = leaf.addComponent<Animation>();
    door.setClips(clipsOf("Door"));
    door.play("Open");
    settle();
    // The clip has run out within the second, and the leaf keeps its last rotation of 90 degrees
    // instead of springing back.
    EXPECT_FALSE(door.isPlaying());
    EXPECT_NEAR(leaf.transform().localEulerAngles().y, 90, 1e-2);
    door.play("Close");
    settle();
    EXPECT_NEAR(angleBetween(leaf.transform().localRotation(), Quat::identity()), 0, 1e-2);
    door.play("Locked");
    // Only a tenth of a second, to look at the leaf while the Locked clip is still moving it.
    frames(6, 1.0f / 60);
    EXPECT_TRUE(door.isPlaying("Locked"));
    EXPECT_GT(angleBetween(leaf.transform().localRotation(), Quat::identity()), 0.5f);  // it rattles
    settle();
    EXPECT_NEAR(angleBetween(leaf.transform().localRotation(), Quat::identity()), 0, 1e-2);

    GameObject& hand = engine.createObject("ThrowAnimation");
    auto& thrower = hand.addComponent<Thrower>();
    auto& anim = hand.addComponent<Animation>();
    anim.setClips(clipsOf("ThrowAnimation"));
    // Nothing is playing, so the first entry can start and the second waits for it to end. Two
    // seconds leave room for both, and exactly two throws means that each pass fires its event
    // once.
    anim.playQueued("Fire");
    anim.playQueued("Fire");
    frames(120, 1.0f / 60);
    EXPECT_EQ(thrower.throws, 2);
    EXPECT_FALSE(anim.isPlaying());
    EXPECT_NEAR(angleBetween(hand.transform().localRotation(), Quat::identity()), 0, 1e-2);  // back at rest
}

}  // namespace
}  // namespace hp
