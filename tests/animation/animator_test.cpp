/*
 * Drives the Animator's state machine through controllers written as JSON: parameters,
 * transitions, blends, layers, clip states and controller files. makeTeacher() builds a small
 * object tree and gives its Animator a parsed controller; a test then sets parameters or calls
 * crossFade() or play(), steps frames, and compares state names and angles. A transition set off
 * by a parameter is taken during a frame, and that frame adds no time to the new state or its
 * blend, so the expected frame counts include one for it. The ControllerFiles tests load
 * controllers by name from a temporary folder instead.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "test_support.h"

namespace hp {
namespace {

using animation_test::AnimationWorld;
using animation_test::controllerFromJson;
using animation_test::EventRecorder;

// A teacher: leans in with raised arms while chasing, drops her head asleep, flinches when hit.
constexpr const char* kTeacher = R"({
  "name": "Teacher",
  "parameters": [{"name": "isChasing", "type": "bool"}, {"name": "Attack", "type": "bool"},
                 {"name": "AttackType", "type": "float"}, {"name": "StoneHit", "type": "trigger"},
                 {"name": "SittingSleeping", "type": "bool"}, {"name": "Hits", "type": "int", "default": 1}],
  "layers": [{
    "name": "Base", "defaultState": "Idle",
    "states": [
      {"name": "Idle", "pose": {"Body": {"rotation": [0, 0, 0]}},
       "transitions": [{"to": "Chase", "conditions": [{"param": "isChasing"}], "duration": 0.25},
                       {"to": "Sleep", "conditions": [{"param": "SittingSleeping"}], "duration": 0}]},
      {"name": "Chase", "pose": {"Body": {"rotation": [20, 0, 0]}, "ArmL": {"rotation": [0, 0, 80]}},
       "transitions": [{"to": "Idle", "conditions": [{"param": "isChasing", "equals": false}], "duration": 0.25},
                       {"to": "Attack1", "conditions": [{"param": "Attack"}, {"param": "AttackType", "equals": 1}],
                        "duration": 0}]},
      {"name": "Attack1", "pose": {"Body": {"rotation": [30, 0, 0]}},
       "transitions": [{"to": "Chase", "conditions": [{"param": "Attack", "equals": false}], "duration": 0}]},
      {"name": "Sleep", "length": 2, "pose": {"Body/Head": {"rotation": [40, 0, 0]}}},
      {"name": "Hit", "length": 0.5, "pose": {"Body": {"rotation": [-15, 0, 0]}},
       "transitions": [{"to": "Idle", "exitTime": 1, "duration": 0}]},
      {"name": "Dizzy", "length": 1}
    ],
    "anyState": [{"to": "Hit", "conditions": [{"param": "StoneHit"}], "duration": 0},
                 {"to": "Dizzy", "conditions": [{"param": "Hits", "greater": 2}], "duration": 0}]
  }]
})";

// The tree matches the paths in kTeacher: Body, Body/Head and ArmL lie below the Teacher object
// that carries the Animator. The pointers are null until makeTeacher() has run.
struct AnimatorTest : AnimationWorld {
    GameObject* teacher = nullptr;
    GameObject* body = nullptr;
    GameObject* head = nullptr;
    GameObject* armL = nullptr;
    Animator* animator = nullptr;

    // A test with its own state graph passes other JSON and gets the same four objects. The
    // children exist before the controller is set, and the controller goes straight to the
    // Animator, with no file involved.
    void makeTeacher(const char* controller = kTeacher) {
        teacher = &engine.createObject("Teacher");
        body = &engine.createObject("Body", teacher);
        head = &engine.createObject("Head", body);
        armL = &engine.createObject("ArmL", teacher);
        animator = &teacher->addComponent<Animator>();
        animator->setController(controllerFromJson(controller));
    }
    float bodyPitch() const { return pitch(*body); }
};

TEST_F(AnimatorTest, ATriggerFiresItsTransitionAndIsConsumed) {
    makeTeacher();
    // 0.125 is a power of two, so the frame times add up without rounding and a sum meets lengths
    // such as 0.25 or 0.5 exactly.
    frames(1, 0.125f);
    EXPECT_EQ(animator->currentStateName(), "Idle");
    animator->setTrigger("StoneHit");
    EXPECT_TRUE(animator->getBool("StoneHit"));
    frames(1, 0.125f);
    EXPECT_EQ(animator->currentStateName(), "Hit");
    EXPECT_FALSE(animator->getBool("StoneHit"));  // consumed by the transition
    EXPECT_NEAR(bodyPitch(), -15, 1e-3);          // and the flinch shows at once
    // The hit plays out over its length, then the exit time takes her back.
    frames(3, 0.125f);
    EXPECT_EQ(animator->currentStateName(), "Hit");
    // Hit is 0.5 s long and began at 0 in the frame of its transition. Three more frames brought
    // it to 0.375; the fourth brings it to 0.5, which is exit time 1, and Idle shows in that same
    // frame.
    frames(1, 0.125f);
    EXPECT_EQ(animator->currentStateName(), "Idle");
    EXPECT_NEAR(bodyPitch(), 0, 1e-3);

    // resetTrigger takes a trigger back before anything uses it.
    animator->setTrigger("StoneHit");
    animator->resetTrigger("StoneHit");
    frames(1, 0.125f);
    EXPECT_EQ(animator->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, ATriggerNoTransitionTestsStaysSetUntilOneDoes) {
    makeTeacher(R"({"parameters": [{"name": "Go", "type": "trigger"}, {"name": "Ready", "type": "bool"}],
        "states": [{"name": "A", "transitions": [{"to": "B", "conditions": [{"param": "Ready"}], "duration": 0}]},
                   {"name": "B", "transitions": [{"to": "C", "conditions": [{"param": "Go"}], "duration": 0}]},
                   {"name": "C"}]})");
    animator->setTrigger("Go");
    frames(3, 0.1f);
    EXPECT_EQ(animator->currentStateName(), "A");
    EXPECT_TRUE(animator->getBool("Go"));
    animator->setBool("Ready", true);
    // One transition per frame: Ready takes A to B here, and although Go is already set, B hands
    // over to C a frame later.
    frames(1, 0.1f);
    EXPECT_EQ(animator->currentStateName(), "B");
    frames(1, 0.1f);
    EXPECT_EQ(animator->currentStateName(), "C");
    EXPECT_FALSE(animator->getBool("Go"));
}

TEST_F(AnimatorTest, ABoolTakesHerIntoTheChaseAndBackWithABlend) {
    makeTeacher();
    frames(1, 0.125f);
    animator->setBool("isChasing", true);
    // Frame by frame over the 0.25 s blend: it is taken at 0, then 0.125 s is half way with 10 of
    // 20 degrees, then 0.25 s is the end. The destination is reported as the current state from
    // the start of the blend.
    frames(1, 0.125f);
    EXPECT_EQ(animator->currentStateName(), "Chase");
    EXPECT_TRUE(animator->isInTransition());
    EXPECT_NEAR(bodyPitch(), 0, 1e-3);  // the blend starts from what she showed
    frames(1, 0.125f);
    EXPECT_NEAR(bodyPitch(), 10, 1e-2);  // half way
    EXPECT_NEAR(armL->transform().localEulerAngles().z, 40, 1e-2);
    frames(1, 0.125f);
    EXPECT_FALSE(animator->isInTransition());
    EXPECT_NEAR(bodyPitch(), 20, 1e-3);  // leaning in
    EXPECT_NEAR(armL->transform().localEulerAngles().z, 80, 1e-3);

    animator->setBool("isChasing", false);
    frames(3, 0.125f);
    EXPECT_EQ(animator->currentStateName(), "Idle");
    EXPECT_NEAR(bodyPitch(), 0, 1e-3);
    // Idle has no arm pose: the arm goes back to where it was before the animator drove it.
    EXPECT_NEAR(armL->transform().localEulerAngles().z, 0, 1e-3);
}

TEST_F(AnimatorTest, ASettledPoseLeavesTransformsUntouched) {
    makeTeacher();
    animator->setBool("isChasing", true);
    // One frame takes the transition, two finish the blend and two more pass in the settled pose
    // before the counters are read. From then on the pose does not change, and the transforms must
    // not be written again with the same values.
    frames(5, 0.125f);
    ASSERT_FALSE(animator->isInTransition());
    std::uint64_t bodyChanges = body->transform().changeCount();
    std::uint64_t armChanges = armL->transform().changeCount();
    frames(10, 0.125f);
    EXPECT_EQ(body->transform().changeCount(), bodyChanges);  // physics need not re-sync a resting pose
    EXPECT_EQ(armL->transform().changeCount(), armChanges);
}

TEST_F(AnimatorTest, FloatAndIntConditionsCompareWithTheirThresholds) {
    makeTeacher();
    animator->setBool("isChasing", true);
    frames(4, 0.125f);
    animator->setBool("Attack", true);
    // Both conditions of the transition have to hold: Attack is true, but AttackType 2 does not
    // equal 1, so she stays in Chase for now.
    animator->setFloat("AttackType", 2);
    frames(2, 0.125f);
    EXPECT_EQ(animator->currentStateName(), "Chase");
    animator->setFloat("AttackType", 1);
    frames(1, 0.125f);
    EXPECT_EQ(animator->currentStateName(), "Attack1");
    EXPECT_NEAR(bodyPitch(), 30, 1e-3);
    animator->setBool("Attack", false);
    frames(1, 0.125f);
    EXPECT_EQ(animator->currentStateName(), "Chase");

    // The "greater" test is strict: 2 is not greater than 2, so 3 is the first count that sets off
    // the any-state transition to Dizzy.
    animator->setInteger("Hits", 2);
    frames(1, 0.125f);
    EXPECT_EQ(animator->currentStateName(), "Chase");
    animator->setInteger("Hits", 3);
    frames(1, 0.125f);
    EXPECT_EQ(animator->currentStateName(), "Dizzy");
    EXPECT_EQ(animator->getInteger("Hits"), 3);
}

TEST_F(AnimatorTest, AnyStateTransitionsLeaveEveryStateButDoNotRestartTheirOwn) {
    makeTeacher();
    animator->setBool("isChasing", true);
    frames(4, 0.125f);
    ASSERT_EQ(animator->currentStateName(), "Chase");
    animator->setTrigger("StoneHit");
    frames(1, 0.125f);
    EXPECT_EQ(animator->currentStateName(), "Hit");

    animator->setInteger("Hits", 5);  // holds for as long as it is set
    frames(1, 0.125f);
    EXPECT_EQ(animator->currentStateName(), "Dizzy");
    // Hits stays above 2, so the condition for Dizzy goes on holding. A restart would put the time
    // back; instead four frames add 0.5 to the one-second state.
    float before = animator->normalizedTime();
    frames(4, 0.125f);
    EXPECT_EQ(animator->currentStateName(), "Dizzy");
    EXPECT_NEAR(animator->normalizedTime() - before, 0.5f, 1e-5);  // still the same pass, not restarted
}

TEST_F(AnimatorTest, CrossFadeByNameBlendsOverAFractionOfTheStatesLength) {
    makeTeacher();
    frames(1, 0.25f);
    // 0.5 of the two-second Sleep state: a one-second blend.
    EXPECT_TRUE(animator->crossFade("Sleep", 0.5f));
    EXPECT_EQ(animator->currentStateName(), "Sleep");
    // The call came between frames, so both frames count: 0.5 s of the one-second blend, 20 of 40
    // degrees.
    frames(2, 0.25f);
    EXPECT_TRUE(animator->isInTransition());
    EXPECT_NEAR(pitch(*head), 20, 1e-2);
    frames(2, 0.25f);
    EXPECT_FALSE(animator->isInTransition());
    EXPECT_NEAR(pitch(*head), 40, 1e-3);  // asleep, head down

    EXPECT_FALSE(animator->crossFade("Sleeep", 0.1f));
    EXPECT_TRUE(engine.log().contains("warning: Animator on 'Teacher': no state 'Sleeep'"));
    EXPECT_FALSE(animator->crossFade("Sleep", 0.1f, 3));
    // Here the 0.5 is seconds, not a fraction of the state's length. Idle has no pose for the
    // head, so it blends from 40 back to where it rested: 20 after half the time.
    EXPECT_TRUE(animator->crossFadeInFixedTime("Idle", 0.5f, 0));
    frames(1, 0.25f);
    EXPECT_NEAR(pitch(*head), 20, 1e-2);
    EXPECT_TRUE(animator->play("Sleep"));  // at once, no blend
    frames(1, 0.01f);
    EXPECT_NEAR(pitch(*head), 40, 1e-3);
}

TEST_F(AnimatorTest, TheParameterListNamesEveryParameterWithItsType) {
    makeTeacher();
    std::vector<AnimatorParameterInfo> params = animator->parameters();
    ASSERT_EQ(params.size(), 6u);
    const std::pair<const char*, ParameterType> expected[] = {
        {"isChasing", ParameterType::Bool},       {"Attack", ParameterType::Bool},
        {"AttackType", ParameterType::Float},     {"StoneHit", ParameterType::Trigger},
        {"SittingSleeping", ParameterType::Bool}, {"Hits", ParameterType::Int}};
    for (std::size_t i = 0; i < params.size(); ++i) {
        EXPECT_EQ(params[i].name, expected[i].first);
        EXPECT_EQ(params[i].type, expected[i].second);
    }
    EXPECT_TRUE(animator->hasParameter("Hits"));
    EXPECT_FALSE(animator->hasParameter("hits"));
    EXPECT_EQ(animator->getInteger("Hits"), 1);  // its default
    EXPECT_FALSE(animator->getBool("isChasing"));
}

TEST_F(AnimatorTest, PuttingACharacterIntoExactlyOneStateByParameterName) {
    // The way extras are put into one state: every parameter false as a bool, then the named one true.
    makeTeacher();
    animator->setTrigger("StoneHit");
    animator->setBool("isChasing", true);
    // For a trigger, false takes back a waiting one, so StoneHit cannot send her to Hit. The float
    // and the int refuse a bool and keep their values, so the loop may run over the whole list
    // without looking at types.
    for (const AnimatorParameterInfo& p : animator->parameters()) animator->setBool(p.name, false);
    animator->setBool("SittingSleeping", true);
    EXPECT_FALSE(animator->getBool("StoneHit"));
    EXPECT_FALSE(animator->getBool("isChasing"));
    // SittingSleeping is the one condition left that leads out of Idle, and its transition has
    // duration 0, so one frame is enough.
    frames(1, 0.1f);
    EXPECT_EQ(animator->currentStateName(), "Sleep");
    // Bools sent to the number parameters change nothing and are noted once each.
    EXPECT_EQ(
        engine.log().count("warning: Animator on 'Teacher': parameter 'AttackType' is a float, not a bool"),
        1);
    EXPECT_EQ(animator->getInteger("Hits"), 1);
    animator->setBool("EggHit", true);
    animator->setBool("EggHit", true);
    EXPECT_EQ(engine.log().count("warning: Animator on 'Teacher': no parameter 'EggHit'"), 1);
}

TEST_F(AnimatorTest, LayersAboveTheBaseBlendByTheirWeight) {
    makeTeacher(R"({"parameters": [],
        "layers": [{"name": "Base", "states": [{"name": "Stand", "pose": {"ArmL": {"rotation": [0, 0, 20]}}}]},
                   {"name": "Arms", "weight": 0.5,
                    "states": [{"name": "Raised", "pose": {"ArmL": {"rotation": [0, 0, 80]}}}]}]})");
    frames(1, 0.1f);
    // The upper layer pulls the base pose towards its own by its weight: 20 + (80 - 20) * 0.5 =
    // 50. Weight 1 gives its full 80, weight 0 leaves the base's 20.
    EXPECT_NEAR(armL->transform().localEulerAngles().z, 50, 1e-2);
    EXPECT_EQ(animator->layerIndex("Arms"), 1);
    EXPECT_EQ(animator->currentStateName(1), "Raised");
    animator->setLayerWeight(1, 1);
    frames(1, 0.1f);
    EXPECT_NEAR(armL->transform().localEulerAngles().z, 80, 1e-2);
    animator->setLayerWeight(1, 0);
    frames(1, 0.1f);
    EXPECT_NEAR(armL->transform().localEulerAngles().z, 20, 1e-2);
}

TEST_F(AnimatorTest, ClipStatesMoveAndSendTheirEvents) {
    makeTeacher(R"({"parameters": [{"name": "Waving", "type": "bool"}],
        "clips": [{"name": "Wave", "length": 1, "wrap": "loop", "events": [{"time": 0.5, "op": "Release"}],
                   "tracks": [{"path": "ArmL", "property": "eulerAngles", "keys": [[0, [0, 0, 0]], [1, [0, 0, 100]]]}]}],
        "states": [{"name": "Still", "transitions": [{"to": "Waving", "conditions": [{"param": "Waving"}], "duration": 0}]},
                   {"name": "Waving", "clip": "Wave", "speed": 2}]})");
    auto& recorder = teacher->addComponent<EventRecorder>();
    animator->setBool("Waving", true);
    frames(1, 0.125f);  // the transition fires; the clip starts
    frames(1, 0.125f);
    EXPECT_NEAR(armL->transform().localEulerAngles().z, 25, 1e-2);  // speed 2: a quarter through
    EXPECT_EQ(recorder.count("Release"), 0);
    frames(1, 0.125f);
    EXPECT_EQ(recorder.count("Release"), 1);
    // Eight frames at speed 2 move the clip by 2, from 0.5 to 2.5; the event falls due at 1.5 and
    // at 2.5.
    frames(8, 0.125f);  // two more passes
    EXPECT_EQ(recorder.count("Release"), 3);
}

TEST_F(AnimatorTest, SpeedScalesTimeAndADisabledAnimatorHolds) {
    makeTeacher();
    animator->speed = 2;
    animator->setBool("isChasing", true);
    // The first frame takes the transition; just the second one moves the blend, by 0.0625 * 2 =
    // 0.125 s.
    frames(2, 0.0625f);
    EXPECT_NEAR(bodyPitch(), 10, 1e-2);  // 0.0625 s of a 0.25 s blend at double speed
    // A disabled animator neither moves the blend nor tests conditions, so she stays half way in.
    // The bool set meanwhile is kept and takes her to Idle once the animator is enabled again.
    animator->setEnabled(false);
    animator->setBool("isChasing", false);
    frames(4, 0.125f);
    EXPECT_EQ(animator->currentStateName(), "Chase");
    EXPECT_NEAR(bodyPitch(), 10, 1e-2);
    animator->setEnabled(true);
    animator->speed = 1;
    frames(4, 0.125f);
    EXPECT_EQ(animator->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, UnscaledAnimatorsRunWhileTheGameIsPaused) {
    makeTeacher();
    engine.time().timeScale = 0;
    animator->setBool("isChasing", true);
    // At time scale 0 the frames have no length, yet the transition is still taken: she is in
    // Chase with the blend standing at 0. That is why two unscaled frames afterwards suffice for
    // the whole 0.25 s blend; if the transition were still to come, they would reach 10 and not
    // 20.
    frames(4, 0.125f);
    EXPECT_NEAR(bodyPitch(), 0, 1e-3);
    animator->updateMode = AnimationUpdateMode::UnscaledTime;
    frames(2, 0.125f);
    EXPECT_NEAR(bodyPitch(), 20, 1e-3);
}

TEST_F(AnimatorTest, OperationsByNameSetTriggersAndPlayStates) {
    makeTeacher();
    EXPECT_EQ(teacher->sendMessage("SetTrigger", std::string("StoneHit")), 1);
    EXPECT_TRUE(animator->getBool("StoneHit"));
    teacher->sendMessage("ResetTrigger", std::string("StoneHit"));
    EXPECT_FALSE(animator->getBool("StoneHit"));
    teacher->sendMessage("Play", std::string("Sleep"));
    EXPECT_EQ(animator->currentStateName(), "Sleep");
}

TEST_F(AnimatorTest, NormalizedDurationsOffsetsSpeedParametersAndInterruptions) {
    makeTeacher(R"({"parameters": [{"name": "Go", "type": "trigger"}, {"name": "Stop", "type": "trigger"},
                                   {"name": "Pace", "type": "float", "default": 1}],
        "clips": [{"name": "Step", "length": 2, "wrap": "loop",
                   "tracks": [{"path": "ArmL", "property": "eulerAngles", "keys": [[0, [0, 0, 0]], [2, [0, 0, 80]]]}]}],
        "states": [{"name": "Rest", "length": 2, "pose": {"Body": {"rotation": [0, 0, 0]}},
                    "transitions": [{"to": "Walk", "conditions": [{"param": "Go"}], "normalizedDuration": 0.5,
                                     "offset": 0.5, "interruptible": true}]},
                   {"name": "Walk", "clip": "Step", "speedParameter": "Pace",
                    "pose": {"Body": {"rotation": [10, 0, 0]}},
                    "transitions": [{"to": "Rest", "conditions": [{"param": "Stop"}], "duration": 0}]}]})");
    animator->setTrigger("Go");
    frames(1, 0.25f);  // fires: a blend of 0.5 x Rest's 2 s, Walk starting half way through its clip
    EXPECT_EQ(animator->currentStateName(), "Walk");
    EXPECT_NEAR(animator->normalizedTime(), 0.5f, 1e-5);
    frames(1, 0.25f);
    EXPECT_TRUE(animator->isInTransition());
    EXPECT_NEAR(bodyPitch(), 2.5, 1e-2);  // a quarter of the one-second blend
    // An interruptible blend lets the destination's own transitions cut in.
    animator->setTrigger("Stop");
    // Walk's own transition to Rest tests Stop while the blend into Walk is a quarter done. With
    // duration 0 there is no new blend, so isInTransition() is false straight away.
    frames(1, 0.25f);
    EXPECT_EQ(animator->currentStateName(), "Rest");
    EXPECT_FALSE(animator->isInTransition());

    animator->setFloat("Pace", 2);  // the speed parameter doubles the walk
    animator->setTrigger("Go");
    frames(1, 0.25f);
    // Read after the frame that took the transition, so the difference holds one full frame of
    // walking: 0.25 s at pace 2.
    float start = animator->normalizedTime();
    frames(1, 0.25f);
    EXPECT_NEAR(animator->normalizedTime() - start, 0.25f, 1e-5);  // 0.5 s of a 2 s clip
}

TEST_F(AnimatorTest, ReportsShowTheStateAndParameterValues) {
    makeTeacher();
    animator->setBool("isChasing", true);
    animator->setFloat("AttackType", 2);
    frames(1, 0.1f);
    // The report fields are read through the registry. The state is Chase although the blend has
    // just begun, and the values come as one JSON object keyed by parameter name, each in its own
    // type.
    const ClassInfo* info = engine.registry().find("Animator");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->field("currentState")->read(*animator), nlohmann::json("Chase"));
    nlohmann::json values = info->field("parameterValues")->read(*animator);
    EXPECT_EQ(values["isChasing"], true);
    EXPECT_EQ(values["AttackType"], 2.0);
    EXPECT_EQ(values["Hits"], 1);
    EXPECT_EQ(values["StoneHit"], false);
}

// Adds a folder of controller files, one folder per test, and points the animation system's
// controller store at it. The base fixture is set up first because its system is used here.
struct ControllerFiles : AnimatorTest {
    std::filesystem::path dir;
    void SetUp() override {
        AnimatorTest::SetUp();
        dir =
            std::filesystem::path(::testing::TempDir()) /
            ("hp_animators_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "animators");
        system->controllers().setAssetsDir(dir.string());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // The file name without .json is the name an Animator asks for. The stream closes with the
    // statement, so the file is complete on return.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir / "animators" / (name + ".json")) << text;
    }
};

TEST_F(ControllerFiles, AnimatorsShareAControllerNamedByItsFile) {
    write("Door", R"({"parameters": [{"name": "OpenMainDoor", "type": "bool"}], "defaultState": "Closed",
        "states": [{"name": "Closed", "pose": {"Leaf": {"rotation": [0, 0, 0]}},
                    "transitions": [{"to": "Open", "conditions": [{"param": "OpenMainDoor"}], "duration": 0.5}]},
                   {"name": "Open", "pose": {"Leaf": {"rotation": [0, 90, 0]}}}]})");
    GameObject* leaves[2];
    Animator* doors[2];
    for (int i = 0; i < 2; ++i) {
        GameObject& door = engine.createObject("MainDoor" + std::to_string(i));
        leaves[i] = &engine.createObject("Leaf", &door);
        doors[i] = &door.addComponent<Animator>();
        // Just the name is set. The parameter set below, before the first frame, still counts, so
        // the controller is looked up when it is first needed and not at the first update.
        doors[i]->controller.name = "Door";
    }
    doors[0]->setBool("OpenMainDoor", true);
    // One frame takes the transition, four cover the 0.5 s blend.
    frames(5, 0.125f);
    EXPECT_NEAR(yaw(*leaves[0]), 90, 1e-2);
    EXPECT_NEAR(yaw(*leaves[1]), 0, 1e-3);  // same controller, own parameters
    // One loaded controller serves both doors; the current state and the parameter values belong
    // to the Animator.
    EXPECT_EQ(doors[0]->runtimeController(), doors[1]->runtimeController());
    EXPECT_EQ(doors[0]->runtimeController()->name, "Door");
}

TEST_F(ControllerFiles, AMissingOrFaultyControllerIsLoggedAndChangesNothing) {
    write("Broken", R"({"states": [{"name": "A", "transitions": [{"to": "B", "exitTime": 1}]}]})");
    GameObject& a = engine.createObject("Locker");
    auto& missing = a.addComponent<Animator>();
    missing.controller.name = "Nope";
    GameObject& b = engine.createObject("Alarm");
    auto& broken = b.addComponent<Animator>();
    broken.controller.name = "Broken";
    // There is no controller to be had, so the trigger has nowhere to go and the frames run on.
    // The state name stays empty.
    missing.setTrigger("RingAlarm");
    frames(2, 0.1f);
    EXPECT_EQ(missing.currentStateName(), "");
    EXPECT_FALSE(broken.hasParameter("RingAlarm"));
    std::string path = (dir / "animators" / "Nope.json").string();
    EXPECT_TRUE(engine.log().contains("warning: Animator on 'Locker': " + path + ": /: cannot be read"));
    std::string brokenPath = (dir / "animators" / "Broken.json").string();
    EXPECT_TRUE(engine.log().contains("warning: Animator on 'Alarm': " + brokenPath +
                                      ": /states/0/transitions/0/to: no state named 'B' in this layer"));
}

}  // namespace
}  // namespace hp
