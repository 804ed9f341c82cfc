/*
 * Loads whole scenes from JSON text and checks that Animation and Animator components work from
 * the result, or that faults stop the load. The fixture gives the scene loader and the animation
 * system's controller store the same temporary assets folder, so a test writes its controller
 * files there first, then calls load(), then runs frames or looks at the faults. A scene is placed
 * in the engine only when the loader has built it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/scene/scene_loader.h"
#include "test_support.h"

namespace hp {
namespace {

using animation_test::AnimationWorld;
using animation_test::EventRecorder;

struct AnimationScene : AnimationWorld {
    std::filesystem::path assets;
    std::unique_ptr<SceneLoader> loader;
    std::vector<std::string> faults;

    void SetUp() override {
        AnimationWorld::SetUp();
        // The folder carries the test's name so that tests running side by side do not share
        // files. Leftovers of an earlier run are removed before the folder is made.
        assets = std::filesystem::path(::testing::TempDir()) /
                 ("hp_animation_scene_" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(assets);
        std::filesystem::create_directories(assets / "animators");
        system->controllers().setAssetsDir(assets.string());
        loader = std::make_unique<SceneLoader>(assets.string());
    }
    void TearDown() override { std::filesystem::remove_all(assets); }

    // Returns false when the loader hands back nothing; the reasons are then in faults, and
    // place() is skipped.
    bool load(const std::string& text) {
        auto built = loader->loadFromText(engine, "test.json", text, faults);
        if (!built) return false;
        engine.place(built->roots);
        return true;
    }
};

TEST_F(AnimationScene, ADoorAndAThrowingHandComeFromTheScene) {
    std::ofstream(assets / "animators" / "Locker.json") << R"({
        "parameters": [{"name": "OpenPlayerLocker", "type": "bool"}], "defaultState": "Shut",
        "states": [{"name": "Shut", "transitions": [{"to": "Open", "conditions": [{"param": "OpenPlayerLocker"}], "duration": 0}]},
                   {"name": "Open", "pose": {"LockerDoor": {"rotation": [0, -100, 0]}}}]})";
    ASSERT_TRUE(load(R"({"objects": [
        {"name": "ThrowAnimation", "components": [
            {"type": "Animation", "clip": "Fire", "playAutomatically": false, "clips": [
                {"name": "Fire", "length": 0.6, "events": [{"time": 0.3, "op": "Release"}],
                 "tracks": [{"path": "Hand", "property": "position", "keys": [[0, [0, 0, 0]], [0.6, [0, 0, 0.6]]]}]}]},
            {"type": "EventRecorder"}],
         "children": [{"name": "Hand"}]},
        {"name": "PlayerLocker", "components": [{"type": "Animator", "controller": "Locker"}],
         "children": [{"name": "LockerDoor"}]}
    ]})"))
        << faults.front();
    GameObject* hand = engine.find("ThrowAnimation");
    ASSERT_NE(hand, nullptr);
    auto* anim = hand->getComponent<Animation>();
    ASSERT_NE(anim, nullptr);
    EXPECT_FALSE(anim->isPlaying());
    anim->playQueued("Fire");
    // One frame covers half of the 0.6 second clip: it reaches the event at 0.3 and brings the
    // hand half way along, to 0.3 of 0.6.
    frames(1, 0.3f);
    EXPECT_EQ(hand->getComponent<EventRecorder>()->count("Release"), 1);
    EXPECT_NEAR(hand->findChild("Hand")->transform().localPosition().z, 0.3f, 1e-5);

    GameObject* locker = engine.find("PlayerLocker");
    locker->getComponent<Animator>()->setBool("OpenPlayerLocker", true);
    frames(1, 0.1f);
    // The pose asks for -100 degrees; the angle reads back as 360 - 100 = 260.
    EXPECT_NEAR(locker->findChild("LockerDoor")->transform().localEulerAngles().y, 260, 1e-2);
}

TEST_F(AnimationScene, FaultyClipsAndControllersStopTheSceneWithTheirPlace) {
    std::ofstream(assets / "animators" / "Alarm.json")
        << R"({"parameters": [{"name": "RingAlarm", "type": "trigger"}],
        "states": [{"name": "Quiet", "transitions": [{"to": "Ringing", "conditions": [{"param": "RingAlarm"}]}]}]})";
    // Three objects with one fault each: a misspelled property in a clip, a bad target state in a
    // controller file, and an unknown field in an inline controller. One load reports all three,
    // so decoding goes on after the first fault.
    EXPECT_FALSE(load(R"({"objects": [
        {"name": "Door", "components": [{"type": "Animation", "clips": [
            {"name": "Open", "tracks": [{"path": "Pivot", "property": "rotaton", "keys": [[0, [0, 0, 0]]]}]}]}]},
        {"name": "FireAlarm", "components": [{"type": "Animator", "controller": "Alarm"}]},
        {"name": "Locker", "components": [{"type": "Animator", "controller": {"states": [{"name": "A", "spede": 2}]}}]}
    ]})"));
    std::string alarm = (assets / "animators" / "Alarm.json").string();
    const std::vector<std::string> expected = {
        "test.json: /objects/0/components/0/clips/0/tracks/0/property: unknown property 'rotaton' (expected "
        "position, rotation, eulerAngles, scale or active)",
        "test.json: /objects/1/components/0/controller: controller 'Alarm': " + alarm +
            ": /states/0/transitions/0/to: no state named 'Ringing' in this layer",
        "test.json: /objects/2/components/0/controller/states/0/spede: unknown field 'spede'"};
    for (const std::string& line : expected) {
        // The order of the faults is left open. Together with the size check below, the three
        // lines must be there and nothing else.
        EXPECT_NE(std::find(faults.begin(), faults.end(), line), faults.end()) << "missing: " << line;
    }
    EXPECT_EQ(faults.size(), expected.size());
    EXPECT_EQ(engine.find("Door"), nullptr);
}

}  // namespace
}  // namespace hp
