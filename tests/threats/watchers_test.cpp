// The timed watchers: the sleeping detention teacher with her per-step detection, and the shower
// watcher. Phase lengths, the 0:00 frame before each change, the gating on the level being in
// progress, and the catches on the physics step after she wakes around the player or they stop hiding.
#include <gtest/gtest.h>

#include "level/game_manager.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_text.h"
#include "threat_scene.h"
#include "threats/detention_teacher.h"
#include "threats/grim_enemy.h"
#include "threats/grim_hiding.h"
#include "threats/shower_person.h"

namespace hp::test {
namespace {

// Counts physics steps, so a test can tell "the next physics step" from "the next frame".
class StepCounter : public Script {
  public:
    int steps = 0;
    void onPhysicsStep() override { ++steps; }
};

// One HUD serves both watchers: SleepTimer and ZzzUI for the teacher, LookTimer and SafeUI for the
// shower. The labels start as "-", so a time read by a test must have been written by a watcher.
json timerHud() {
    // Braces around a single json value can be taken as a copy of it or as a one-element array;
    // json::array settles that for the lists here.
    auto text = [](const std::string& name) {
        json label = {
            {"name", "Text"},
            {"components", json::array({{{"type", "RectTransform"}}, {{"type", "UiText"}, {"text", "-"}}})}};
        return json{{"name", name},
                    {"components", json::array({{{"type", "RectTransform"}}})},
                    {"children", json::array({label})}};
    };
    auto image = [](const std::string& name, bool on) {
        return json{{"name", name},
                    {"active", on},
                    {"components", {{{"type", "RectTransform"}}, {{"type", "UiImage"}}}}};
    };
    return {
        {"name", "WatcherHud"},
        {"components", {{{"type", "Canvas"}}}},
        {"children", {text("SleepTimer"), image("ZzzUI", true), text("LookTimer"), image("SafeUI", true)}}};
}

// Minimum and maximum are both `phase`, which makes the phase length exact. The sight box covers x
// -2..2 and z 1..5, so a player at {0, 1, 3} stands in its middle. The zzz object and the two
// sight objects start in the state that matches `asleep`.
json detentionTeacher(bool asleep, float phase, const json& events = json::array()) {
    json t = teacherObject("T_Detention", {0, 0, 0}, {{"isPatroling", false}}, {4, 2, 4}, {0, 1, 3},
                           "PlayerDetectedDetention");
    t["components"].push_back({{"type", "AudioSource"}, {"playOnAwake", false}, {"loop", true}});
    // This script has to remain the last component, because the default range test removes its
    // limits through components.back().
    t["components"].push_back({{"type", "DetentionTeacherCustomScript"},
                               {"sleepTimerObject", "WatcherHud/SleepTimer"},
                               {"zzzImageUI", "WatcherHud/ZzzUI"},
                               {"zzzImageWorld", "T_Detention/ZzzWorld"},
                               {"sightCollider", "T_Detention/SightCollider"},
                               {"sightColliderVisible", "T_Detention/SightColliderVisible"},
                               {"minimumSleepTime", phase},
                               {"maximumSleepTime", phase},
                               {"isAsleep", asleep}});
    t["children"].push_back({{"name", "ZzzWorld"}, {"active", asleep}});
    for (auto& c : t["children"])
        if (c["name"] == "SightCollider" || c["name"] == "SightColliderVisible") c["active"] = !asleep;
    // children[0] is the SightCollider that teacherObject puts first; `events` becomes the list
    // its detection runs on a catch.
    for (auto& c : t["children"][0]["components"])
        if (c["type"] == "PlayerDetectedDetention") c["detectedEvents"] = events;
    return t;
}

struct Detention : ThreatFixture {
    // The type is registered before any load, since the scene text refers to StepCounter by name.
    Detention() { engine().registry().add<StepCounter>("StepCounter"); }
    // Adds the timer HUD and the step probe to the caller's objects, so teacher(), timer() and
    // steps() find what they look up. A single object is wrapped in an array first, because more
    // objects are pushed after it.
    void load(const json& extra, Vec3 playerAt = {0, 1, -15}, bool started = true) {
        json objects = extra.is_object() ? json::array({extra}) : extra;
        objects.push_back(timerHud());
        objects.push_back({{"name", "Probe"}, {"components", {{{"type", "StepCounter"}}}}});
        ThreatFixture::load(threatScene(objects, playerAt, started));
    }
    DetentionTeacherCustomScript& teacher() { return component<DetentionTeacherCustomScript>("T_Detention"); }
    PlayerDetectedDetention& sight() {
        return *object("T_Detention/SightCollider").getComponent<PlayerDetectedDetention>();
    }
    UiText& timer(const std::string& name = "SleepTimer") {
        return *object("WatcherHud/" + name + "/Text").getComponent<UiText>();
    }
    int steps() { return component<StepCounter>("Probe").steps; }
    // Runs frame by frame until the next frame that has a physics step has run.
    void untilNextStep() {
        // A frame need not contain a physics step, so the count is compared instead of running one
        // frame. The loop has no limit and must be used only while steps still come.
        const int before = steps();
        while (steps() == before) frames(1);
    }
};

TEST(DetentionTeacher, WakingAroundThePlayerCatchesOnTheNextPhysicsStep) {
    Detention f;
    f.load({detentionTeacher(true, 1,
                             json::array({{{"target", "Marker"}, {"op", "SetActive"}, {"arg", false}}})),
            {{"name", "Marker"}}},
           {0, 1, 3});
    auto& t = f.teacher();
    // A phase of 1 second takes about 60 frames, so 200 leaves ample room, and the ASSERT below
    // stops the test if she never wakes.
    f.runUntil([&] { return !t.isAsleep; }, 200);
    ASSERT_FALSE(t.isAsleep);
    EXPECT_TRUE(f.object("T_Detention/SightCollider").activeSelf());
    // Her volume is active again by now, but the catch itself needs a physics step that finds the
    // player in it.
    EXPECT_FALSE(f.sight().detected);
    f.untilNextStep();
    EXPECT_TRUE(f.sight().detected);
    EXPECT_TRUE(f.gm().gameEnded);
    EXPECT_EQ(f.soundCount("Audio/Gong"), 1);
    EXPECT_FALSE(f.object("Marker").activeSelf());  // the detected list ran
    EXPECT_FALSE(f.animator("T_Detention").getBool("SittingSleeping"));
    EXPECT_TRUE(f.object("T_Detention/CaughtCam").getComponent<Camera>()->enabled());
    EXPECT_TRUE(f.enemy("T_Detention").followingPlayer);
    // Once the level has ended the cycle stands still.
    const float left = t.currentTimeValue;
    // Three seconds is well over a 1 second phase, so a cycle still running would have moved the
    // value.
    f.seconds(3);
    EXPECT_FLOAT_EQ(t.currentTimeValue, left);
}

// Unlike PlayerDetected, which tests only at entry, this detection looks again on each physics
// step, so leaving the hidden state inside the volume is enough. The 100 second phase keeps her
// awake throughout.
TEST(DetentionTeacher, UnhidingInsideHerVolumeCatchesOnTheNextPhysicsStep) {
    Detention f;
    f.load(json::array({detentionTeacher(false, 100)}));
    f.frames(3);
    f.hiding().OnHide(false);
    f.putPlayer({0, 1, 3});
    f.frames(60);
    EXPECT_FALSE(f.sight().detected);
    f.hiding().OffHide(false);
    f.untilNextStep();
    EXPECT_TRUE(f.sight().detected);
    EXPECT_TRUE(f.gm().gameEnded);
    EXPECT_EQ(f.logCount("PlayerDetected"), 0);  // this detection logs nothing
}

TEST(DetentionTeacher, EveryStepInTheVolumeKeepsTheChaseGoingAfterTheCatch) {
    Detention f;
    f.load(json::array({detentionTeacher(false, 100)}));
    f.frames(3);
    f.putPlayer({0, 1, 3});
    f.untilNextStep();
    ASSERT_TRUE(f.sight().detected);
    // The test puts the flag back by hand; only a further detection step can clear it, while the
    // gong count of 1 shows that the loss is not repeated.
    f.animator("T_Detention").setBool("SittingSleeping", true);
    f.untilNextStep();
    EXPECT_FALSE(f.animator("T_Detention").getBool("SittingSleeping"));  // knocked out of it again
    EXPECT_EQ(f.soundCount("Audio/Gong"), 1);
}

TEST(DetentionTeacher, APhaseOfSixPointNineSecondsShowsZeroSixAndTheColourChangesOneFrameEarly) {
    Detention f;
    f.load(json::array({detentionTeacher(false, 6.9f)}));
    f.frames(1);
    auto& t = f.teacher();
    // Whole seconds are shown and the rest is cut off: 6.9 reads "0:06", not "0:07".
    EXPECT_EQ(f.timer().text, "0:06");
    int zeroFrames = 0;
    // 6.9 seconds is about 414 frames, so 500 covers one phase and still ends the loop if the
    // change never comes.
    for (int i = 0; i < 500 && !t.isAsleep; ++i) {
        f.frames(1);
        // The timer dips below zero for a single frame. That frame switches the text, colour,
        // images and sound, and the next one changes the phase, the sight objects and the animator
        // flag.
        if (t.currentTimeValue < 0) {
            // The 0:00 frame: the look of sleep already, the phase itself not yet.
            ++zeroFrames;
            EXPECT_EQ(f.timer().text, "0:00");
            EXPECT_FALSE(t.isAsleep);
            EXPECT_EQ(f.timer().color.g, 1);
            EXPECT_EQ(f.timer().color.r, 0);
            EXPECT_TRUE(f.object("WatcherHud/ZzzUI").activeSelf());
            EXPECT_TRUE(f.object("T_Detention/ZzzWorld").activeSelf());
            EXPECT_TRUE(f.object("T_Detention").getComponent<AudioSource>()->isPlaying());
            EXPECT_TRUE(f.object("T_Detention/SightCollider").activeSelf());
        }
    }
    EXPECT_EQ(zeroFrames, 1);
    ASSERT_TRUE(t.isAsleep);
    // The new phase starts with its full length, nothing yet taken off in the frame of the change.
    EXPECT_FLOAT_EQ(t.currentTimeValue, 6.9f);
    EXPECT_FALSE(f.object("T_Detention/SightCollider").activeSelf());
    EXPECT_FALSE(f.object("T_Detention/SightColliderVisible").activeSelf());
    EXPECT_TRUE(f.animator("T_Detention").getBool("SittingSleeping"));

    // And back: red at the 0:00 frame before she wakes, zzz gone, snoring stopped.
    zeroFrames = 0;
    for (int i = 0; i < 500 && t.isAsleep; ++i) {
        f.frames(1);
        if (t.currentTimeValue < 0) {
            ++zeroFrames;
            EXPECT_TRUE(t.isAsleep);
            EXPECT_EQ(f.timer().color.r, 1);
            EXPECT_FALSE(f.object("WatcherHud/ZzzUI").activeSelf());
            EXPECT_FALSE(f.object("T_Detention/ZzzWorld").activeSelf());
            EXPECT_FALSE(f.object("T_Detention").getComponent<AudioSource>()->isPlaying());
        }
    }
    EXPECT_EQ(zeroFrames, 1);
    EXPECT_FALSE(t.isAsleep);
    // Stopping the snoring leaves the clip set on the source, so it can still be read while she is
    // awake.
    EXPECT_EQ(f.object("T_Detention").getComponent<AudioSource>()->clip, "Audio/Snoring");
}

TEST(DetentionTeacher, PhasesWithTheDefaultRangeLastFourToSevenSeconds) {
    Detention f;
    json t = detentionTeacher(false, 0);
    // The phase of 0 passed above is dropped again here, so the script's own defaults apply.
    t["components"].back().erase("minimumSleepTime");
    t["components"].back().erase("maximumSleepTime");
    f.load(json::array({t}));
    auto& teacher = f.teacher();
    EXPECT_FLOAT_EQ(teacher.minimumSleepTime, 4);
    EXPECT_FLOAT_EQ(teacher.maximumSleepTime, 7);
    bool phase = teacher.isAsleep;
    int changes = 0, framesInPhase = 0;
    // Eight phases of at most 422 frames make 3376, which fits in the 3600 allowed.
    for (int i = 0; i < 60 * 60 && changes < 8; ++i) {
        f.frames(1);
        ++framesInPhase;
        if (teacher.isAsleep != phase) {
            // The first phase is left out, as it began with the load and not with a change seen by
            // this loop.
            if (changes > 0) {
                EXPECT_GE(framesInPhase, 4 * 60) << changes;
                // 7 seconds is 420 frames; the 2 extra leave room for the 0:00 frame and for
                // rounding in the countdown.
                EXPECT_LE(framesInPhase, 7 * 60 + 2) << changes;
            }
            phase = teacher.isAsleep;
            framesInPhase = 0;
            ++changes;
            EXPECT_GE(teacher.currentTimeValue, 4);
            EXPECT_LE(teacher.currentTimeValue, 7);
        }
    }
    EXPECT_EQ(changes, 8);
}

TEST(DetentionTeacher, TheTimerStandsStillBeforeTheLevelStarts) {
    Detention f;
    f.load(json::array({detentionTeacher(true, 5)}), {0, 1, -15}, false);
    f.frames(1);
    EXPECT_EQ(f.timer().text, "0:05");
    // Eight seconds is longer than the 5 second phase, so a running timer would have changed her
    // state by now.
    f.seconds(8);
    EXPECT_EQ(f.timer().text, "0:05");
    EXPECT_TRUE(f.teacher().isAsleep);
    f.gm().LevelStarted();
    // 5 less 1.5 leaves about 3.5, shown as "0:03"; the eight seconds before the start took
    // nothing off.
    f.seconds(1.5f);
    EXPECT_EQ(f.timer().text, "0:03");
}

// Has no enemy component, only the watcher script, a sight volume and a camera of its own. The
// object stands at x 20, so its volume covers x 18..22 and z 1..5 in the world. The sight objects
// start active only when `busy` is false.
json showerPerson(bool busy, float phase) {
    return {
        {"name", "ShowerPerson"},
        {"components",
         {{{"type", "ShowerPersonCustomScript"},
           {"lookTimerObject", "WatcherHud/LookTimer"},
           {"isSafeImageUI", "WatcherHud/SafeUI"},
           {"sightCollider", "ShowerPerson/SightCollider"},
           {"sightColliderVisible", "ShowerPerson/SightColliderVisible"},
           {"minimumSleepTime", phase},
           {"maximumSleepTime", phase},
           {"isBusy", busy}}}},
        {"position", vec({20, 0, 0})},
        {"children",
         {{{"name", "SightCollider"},
           {"active", !busy},
           {"components",
            {{{"type", "BoxCollider"},
              {"isTrigger", true},
              {"size", vec({4, 2, 4})},
              {"center", vec({0, 1, 3})}},
             {{"type", "PlayerDetectedDetention"}}}}},
          {{"name", "SightColliderVisible"}, {"active", !busy}},
          {{"name", "Lens"},
           {"components",
            {{{"type", "Camera"}, {"enabled", false}}, {{"type", "AudioListener"}, {"enabled", false}}}}}}}};
}

TEST(ShowerWatcher, TheSafeImageSwitchesAtTheZeroFrameBeforeEachPhase) {
    Detention f;
    f.load(json::array({showerPerson(true, 2.5f)}));
    auto& p = f.component<ShowerPersonCustomScript>("ShowerPerson");
    f.frames(1);
    EXPECT_EQ(f.timer("LookTimer").text, "0:02");
    // The second pass carries on from the state the first one left, so the two passes cover
    // looking out and then going back to being busy.
    for (bool busyBefore : {true, false}) {
        int zeroFrames = 0;
        // A phase of 2.5 seconds is about 150 frames, well inside the limit of 400.
        for (int i = 0; i < 400 && p.isBusy == busyBefore; ++i) {
            f.frames(1);
            if (p.currentTimeValue < 0) {
                ++zeroFrames;
                EXPECT_EQ(p.isBusy, busyBefore);
                EXPECT_EQ(f.timer("LookTimer").text, "0:00");
                // About to look: red, safe image off; about to be busy: green, safe image on.
                EXPECT_EQ(f.object("WatcherHud/SafeUI").activeSelf(), !busyBefore);
                EXPECT_EQ(f.timer("LookTimer").color.r, busyBefore ? 1 : 0);
            }
        }
        EXPECT_EQ(zeroFrames, 1) << busyBefore;
        EXPECT_EQ(p.isBusy, !busyBefore);
        // After a busy phase the person looks out and the volume is on; after a looking phase it
        // is off. That is why the expected value equals the old busy state.
        EXPECT_EQ(f.object("ShowerPerson/SightCollider").activeSelf(), busyBefore);
        EXPECT_EQ(f.object("ShowerPerson/SightColliderVisible").activeSelf(), busyBefore);
    }
}

TEST(ShowerWatcher, WaitingInItsAreaDuringABusyPhaseIsCaughtWhenItLooksOut) {
    Detention f;
    f.load(json::array({showerPerson(true, 1)}), {20, 1, 3});
    auto& p = f.component<ShowerPersonCustomScript>("ShowerPerson");
    f.runUntil([&] { return !p.isBusy; }, 200);
    // The change of phase alone does not end the level: as with the teacher, the catch waits for
    // the physics step that finds the player in the newly active volume.
    EXPECT_FALSE(f.gm().gameEnded);
    f.untilNextStep();
    EXPECT_TRUE(f.gm().gameEnded);
    EXPECT_TRUE(f.object("ShowerPerson/Lens").getComponent<Camera>()->enabled());
}

}  // namespace
}  // namespace hp::test
