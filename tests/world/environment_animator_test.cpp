// The environment animator on the shipped school-doors and fire-alarm prefabs: each door and locker
// operation sets its animator parameter (opening ones with one door sound), the second cafeteria door
// closes the first, the shower door opens on its trigger, and the alarm rings.
#include "world/environment_animator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "world_fixture.h"

namespace hp::test {
namespace {

constexpr const char* kDoorSound = "Audio/DoorOpen";
constexpr const char* kAlarmSound = "Audio/Alarm";

// The alarm object is placed in the scene whatever the flags say, so a test can check that an
// unwired alarm stays off. The flags change references, not which objects exist.
json doorsScene(bool withAnimator = true, bool withAlarm = true) {
    json doors = {{"prefab", "SchoolDoors"}, {"name", "SchoolDoors"}};
    // Nulls the component's reference while the prefab keeps its Animator component, so tests can
    // still read the parameters and see that no operation touched them.
    if (!withAnimator) doors["set"] = {{"", {{"EnvironmentAnimator", {{"ObjectToAnimate", nullptr}}}}}};
    (void)withAlarm;
    return {{"objects", {doors, {{"prefab", "FireAlarm"}, {"name", "Alarm"}, {"position", {0, 2, 0}}}}}};
}

// Each test builds its own fixture, so sound and log counts start from a fresh world. Loading
// comes first, then the alarm reference is set, and then two frames run before the test calls its
// first operation.
struct DoorsFixture : WorldFixture {
    explicit DoorsFixture(bool withAnimator = true, bool withAlarm = true) {
        load(doorsScene(withAnimator, withAlarm));
        // A level names its own fire alarm; here it is wired by hand.
        if (withAlarm)
            component<EnvironmentAnimator>("SchoolDoors").fireAlarm = Ref<GameObject>(&object("Alarm"));
        run(2);
    }
    // Dereferences without a null check, so the SchoolDoors prefab must carry an Animator. It
    // reaches the component directly, so it works even when ObjectToAnimate is null.
    Animator& doors() { return *object("SchoolDoors").getComponent<Animator>(); }
    // Calls the operation by name on the component, as a scene event would, and passes back
    // whether the call went through. Tests assert on it so that a misspelt name cannot pass as an
    // operation that does nothing.
    bool op(const std::string& name, const Arg& arg = {}) {
        return call("SchoolDoors", "EnvironmentAnimator", name, arg);
    }
    // Euler angles may be reported as 0 to 360, so anything above 180 is shifted into the negative
    // range: a locker at 260 reads as -100 and the second cafeteria door at 270 reads as -90. This
    // lets the table hold signed angles.
    float yaw(const std::string& hinge) {
        float y = object("SchoolDoors/" + hinge).transform().localEulerAngles().y;
        return y > 180 ? y - 360 : y;
    }
};

// One row per door: the two operation names, the animator bool they drive, the child object that
// turns and its signed yaw when open. The parameter has its own column because it can differ from
// the opening operation's name, as it does for the principal's office.
struct DoorCase {
    const char* open;
    const char* close;
    const char* parameter;
    const char* hinge;
    float openYaw;
    // GoogleTest finds this by argument-dependent lookup and prints the operation pair in failure
    // messages instead of the raw bytes of the struct.
    friend void PrintTo(const DoorCase& c, std::ostream* os) { *os << c.open << "/" << c.close; }
};

// Lockers swing to -100 and the doors to 90, except the second cafeteria door, which goes to -90
// as the other half of a pair. The shower door has a separate test because that one uses no
// closing operation.
const DoorCase kDoors[] = {
    {"OpenPlayerLocker", "ClosePlayerLocker", "OpenPlayerLocker", "PlayerLocker", -100},
    {"OpenNerdLocker", "CloseNerdLocker", "OpenNerdLocker", "NerdLocker", -100},
    {"OpenGymLocker", "CloseGymLocker", "OpenGymLocker", "GymLocker", -100},
    {"OpenMainDoor", "CloseMainDoor", "OpenMainDoor", "MainDoor", 90},
    {"OpenClassDoor", "CloseClassDoor", "OpenClassDoor", "ClassDoor", 90},
    {"OpenOfficeDoor", "CloseOfficeDoor", "OpenOfficeDoor", "OfficeDoor", 90},
    {"OpenPrincipalOfficeDoor", "ClosePrincipalOfficeDoor", "OpenPOfficeDoor", "PrincipalOfficeDoor", 90},
    {"OpenCafeDoor1", "CloseCafeDoor1", "OpenCafeDoor1", "CafeDoor1", 90},
    {"OpenCafeDoor2", "CloseCafeDoor2", "OpenCafeDoor2", "CafeDoor2", -90},
};

class DoorOperations : public ::testing::TestWithParam<DoorCase> {};

TEST_P(DoorOperations, OpenSetsTheBoolWithOneSoundAndSwingsTheHingeCloseUndoesItSilently) {
    const DoorCase& c = GetParam();
    DoorsFixture f;
    ASSERT_TRUE(f.op(c.open));
    EXPECT_TRUE(f.doors().getBool(c.parameter));
    EXPECT_EQ(f.soundCount(kDoorSound), 1);
    // The bool changes at once but the hinge is animated, so a second is given for the swing to
    // finish before the angle is read.
    f.runSeconds(1);
    EXPECT_NEAR(f.yaw(c.hinge), c.openYaw, 0.5f);

    ASSERT_TRUE(f.op(c.close));
    EXPECT_FALSE(f.doors().getBool(c.parameter));
    // The count runs over the whole test, so a value still at 1 means closing added no sound.
    EXPECT_EQ(f.soundCount(kDoorSound), 1);
    f.runSeconds(1);
    EXPECT_NEAR(f.yaw(c.hinge), 0, 0.5f);
    EXPECT_EQ(f.logCount("Animator not set"), 0);
}

// Both calls still return true, because the operation is found and runs; the missing reference
// shows up as one log line for each call, hence 2. The Animator on the prefab must keep its bool
// false and its hinge at rest.
TEST_P(DoorOperations, WithoutAnAnimatorEachOperationLogsAndDoesNothingElse) {
    const DoorCase& c = GetParam();
    DoorsFixture f(false);
    ASSERT_TRUE(f.op(c.open));
    ASSERT_TRUE(f.op(c.close));
    EXPECT_EQ(f.logCount("Animator not set"), 2);
    EXPECT_EQ(f.soundCount(kDoorSound), 0);
    EXPECT_FALSE(f.doors().getBool(c.parameter));
    f.runSeconds(1);
    EXPECT_NEAR(f.yaw(c.hinge), 0, 0.01f);
}

// The hinge name becomes the test's suffix, as in a name ending in /PlayerLocker. GoogleTest needs
// suffixes that are unique and made of letters, digits or underscores, so a new row needs a hinge
// name of that kind not used by another row.
INSTANTIATE_TEST_SUITE_P(EnvironmentAnimator, DoorOperations, ::testing::ValuesIn(kDoors),
                         [](const auto& info) { return std::string(info.param.hinge); });

TEST(EnvironmentAnimator, OpeningTheSecondCafeDoorClosesTheFirstWithOneSound) {
    DoorsFixture f;
    f.op("OpenCafeDoor1");
    f.runSeconds(1);
    ASSERT_NEAR(f.yaw("CafeDoor1"), 90, 0.5f);
    f.op("OpenCafeDoor2");
    // Checked before any further frame runs: the first door's bool is cleared within the same call
    // that sets the second's.
    EXPECT_FALSE(f.doors().getBool("OpenCafeDoor1"));
    EXPECT_TRUE(f.doors().getBool("OpenCafeDoor2"));
    EXPECT_EQ(f.soundCount(kDoorSound), 2);  // one for door 1, one for door 2
    f.runSeconds(1);
    EXPECT_NEAR(f.yaw("CafeDoor1"), 0, 0.5f);
    EXPECT_NEAR(f.yaw("CafeDoor2"), -90, 0.5f);
}

TEST(EnvironmentAnimator, SecondCafeDoorWithoutAnAnimatorLeavesTheFirstAlone) {
    DoorsFixture f(false);
    // Set straight on the Animator, since the operation would do nothing without its reference.
    // The bool then has to survive the second door's call, which shows that the missing reference
    // stops the closing of door 1 as well.
    f.doors().setBool("OpenCafeDoor1", true);
    f.op("OpenCafeDoor2");
    EXPECT_TRUE(f.doors().getBool("OpenCafeDoor1"));
    EXPECT_FALSE(f.doors().getBool("OpenCafeDoor2"));
    EXPECT_EQ(f.soundCount(kDoorSound), 0);
    EXPECT_EQ(f.logCount("Animator not set"), 1);
}

TEST(EnvironmentAnimator, OpeningAnOpenDoorPlaysTheSoundAgainAndStaysOpen) {
    DoorsFixture f;
    f.op("OpenClassDoor");
    f.runSeconds(1);
    f.op("OpenClassDoor");
    EXPECT_TRUE(f.doors().getBool("OpenClassDoor"));
    // The sound belongs to the call and not to a change of state, so a repeated opening adds a
    // second one although the bool was already true.
    EXPECT_EQ(f.soundCount(kDoorSound), 2);
    f.runSeconds(1);
    EXPECT_NEAR(f.yaw("ClassDoor"), 90, 0.5f);
}

TEST(EnvironmentAnimator, TheShowerDoorOpensOnItsTriggerAndStaysOpen) {
    DoorsFixture f;
    f.op("OpenShowerDoor");
    EXPECT_EQ(f.soundCount(kDoorSound), 1);
    f.runSeconds(1);
    EXPECT_NEAR(f.yaw("ShowerDoor"), 90, 0.5f);
    // Three more seconds would reveal a door that swings back once its trigger has been consumed.
    f.runSeconds(3);
    EXPECT_NEAR(f.yaw("ShowerDoor"), 90, 0.5f);
    DoorsFixture unset(false);
    unset.op("OpenShowerDoor");
    EXPECT_EQ(unset.logCount("Animator not set"), 1);
    EXPECT_EQ(unset.soundCount(kDoorSound), 0);
}

TEST(EnvironmentAnimator, RingingTheAlarmSwitchesItOnRingsItsAnimatorAndTheBell) {
    DoorsFixture f;
    // The prefab starts switched off, so the later check shows that ringing is what activated it.
    ASSERT_FALSE(f.active("Alarm"));
    f.op("RingAlarm");
    EXPECT_TRUE(f.active("Alarm"));
    EXPECT_EQ(f.soundCount(kAlarmSound), 1);
    // The alarm's Animator has only just become active, so a few frames are run before its state
    // is read.
    f.run(5);
    EXPECT_EQ(f.object("Alarm").getComponent<Animator>()->currentStateName(), "Ringing");
}

TEST(EnvironmentAnimator, TwoAlarmsInARowRingTwiceOverlapping) {
    DoorsFixture f;
    f.op("RingAlarm");
    f.op("RingAlarm");
    EXPECT_EQ(f.soundCount(kAlarmSound), 2);
    f.run(1);
    // Both are one-shots on the same source: the second does not cut the first off.
    auto* source = f.object("SchoolDoors").getComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->isPlaying());
}

TEST(EnvironmentAnimator, WithoutAFireAlarmRingingDoesNothing) {
    // The alarm object exists in this scene but the reference to it is left unset, and that alone
    // must keep both the bell and the object quiet.
    DoorsFixture f(true, false);
    f.op("RingAlarm");
    EXPECT_EQ(f.soundCount(kAlarmSound), 0);
    EXPECT_FALSE(f.active("Alarm"));
}

TEST(EnvironmentAnimator, TheBellAloneRingsOnceWhateverItsFlagAndLeavesTheAlarmOff) {
    DoorsFixture f;
    // The argument takes both values and each call adds one sound, giving 2. Unlike RingAlarm,
    // this operation leaves the alarm object inactive.
    f.op("AlarmSoundCaller", Arg{true});
    f.op("AlarmSoundCaller", Arg{false});
    EXPECT_EQ(f.soundCount(kAlarmSound), 2);
    EXPECT_FALSE(f.active("Alarm"));
}

}  // namespace
}  // namespace hp::test

namespace hp::test {
namespace {

// Uses the plain world fixture because DoorsFixture would assign the reference itself. The path
// must lead to the alarm nested under Props, where the prefab instance is a child and not a root
// object.
TEST(EnvironmentAnimator, ALevelWiresItsAlarmByPathInThePrefabsSettings) {
    WorldFixture f;
    f.load({{"objects",
             {{{"prefab", "SchoolDoors"},
               {"name", "SchoolDoors"},
               {"set", {{"", {{"EnvironmentAnimator", {{"fireAlarm", "Props/FireAlarm"}}}}}}}},
              {{"name", "Props"}, {"children", {{{"prefab", "FireAlarm"}, {"name", "FireAlarm"}}}}}}}});
    f.run(1);
    ASSERT_TRUE(f.call("SchoolDoors", "EnvironmentAnimator", "RingAlarm"));
    EXPECT_TRUE(f.active("Props/FireAlarm"));
    EXPECT_EQ(f.soundCount(kAlarmSound), 1);
}

}  // namespace
}  // namespace hp::test
