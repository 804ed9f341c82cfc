/*
 * Drives the Animation component with short JSON clips and fixed frame lengths, then compares
 * poses, events and log lines with values worked out by hand. makeHand() builds the animated
 * object with an Arm child and an EventRecorder; a test adds other children that its tracks name,
 * starts a clip and steps time with frames(count, seconds). Events call operations by name on the
 * animated object, where the recorder counts them. The last test builds its own engine, because it
 * needs a component that exists before the animation system does.
 */
#include <gtest/gtest.h>

#include "test_support.h"

namespace hp {
namespace {

using animation_test::AnimationWorld;
using animation_test::clipFromJson;
using animation_test::EventRecorder;

// The throwing hand: "Fire" swings the arm and releases the stone half way through.
constexpr const char* kFire = R"({"name": "Fire", "length": 1,
    "tracks": [{"path": "Arm", "property": "rotation", "keys": [[0, [0, 0, 0]], [1, [90, 0, 0]]]}],
    "events": [{"time": 0.5, "op": "Release"}]})";
constexpr const char* kIdle = R"({"name": "Idle", "length": 2, "wrap": "loop",
    "tracks": [{"path": "Arm", "property": "position", "keys": [[0, [0, 0, 0]], [1, [0, 0.1, 0]], [2, [0, 0, 0]]]}]})";
// A door leaf on its hinge.
constexpr const char* kOpen = R"({"name": "Open", "length": 1,
    "tracks": [{"path": "Pivot", "property": "rotation", "keys": [[0, [0, 0, 0]], [1, [0, 90, 0]]]}]})";
// kOpen backwards: it starts at 90 and ends at 0, so a quarter of the way shows 67.5.
constexpr const char* kClose = R"({"name": "Close", "length": 1,
    "tracks": [{"path": "Pivot", "property": "rotation", "keys": [[0, [0, 90, 0]], [1, [0, 0, 0]]]}]})";

struct AnimationTest : AnimationWorld {
    GameObject* hand = nullptr;
    GameObject* arm = nullptr;
    Animation* anim = nullptr;
    EventRecorder* recorder = nullptr;

    // Nothing plays after this until a test starts a clip. A second call builds a new hand and
    // points the members at it, so the counts start from zero again; the earlier hand stays in the
    // engine.
    void makeHand(std::vector<const char*> clips) {
        hand = &engine.createObject("ThrowAnimation");
        arm = &engine.createObject("Arm", hand);
        recorder = &hand->addComponent<EventRecorder>();
        std::vector<AnimationClip> parsed;
        for (const char* c : clips) parsed.push_back(clipFromJson(c));
        anim = &hand->addComponent<Animation>();
        anim->setClips(std::move(parsed));
    }
};

// A frame covers the time after its start up to and including its end. The event at 0.5 therefore
// belongs to the frame from 0.25 to 0.5 and not to the one from 0.5 to 0.75.
TEST_F(AnimationTest, AnEventFiresOnceWhenPlaybackReachesItsKeyTime) {
    makeHand({kFire});
    anim->play("Fire");
    frames(1, 0.25f);
    EXPECT_EQ(recorder->count("Release"), 0);
    frames(1, 0.25f);  // lands exactly on 0.5
    EXPECT_EQ(recorder->count("Release"), 1);
    EXPECT_DOUBLE_EQ(recorder->lastCallTime, 0.5);
    frames(1, 0.25f);  // starts exactly on 0.5: not again
    frames(3, 0.25f);  // and not after the end either
    EXPECT_EQ(recorder->count("Release"), 1);
    EXPECT_FALSE(anim->isPlaying());
    // The clip stops on its last frame.
    EXPECT_NEAR(pitch(*arm), 90, 1e-2);
}

TEST_F(AnimationTest, AFrameThatJumpsPastAnEventStillFiresIt) {
    makeHand({kFire});
    anim->play("Fire");
    frames(1, 0.7f);
    EXPECT_EQ(recorder->count("Release"), 1);
    EXPECT_TRUE(anim->isPlaying("Fire"));
    // stop() gives up the position, so play() begins at 0 and the event can fire a second time.
    anim->stop();
    anim->play("Fire");  // played again after a stop: starts over
    frames(1, 5.0f);     // one frame past the whole clip
    EXPECT_EQ(recorder->count("Release"), 2);
    EXPECT_FALSE(anim->isPlaying());
}

// What an event's operation reads of the animated object is the pose at the event's own time, whatever
// the frame rate: the hand lets go of the stone where the clip says, not where the frame ended. After the
// events the object shows the frame's pose.
TEST_F(AnimationTest, AnEventSeesThePoseAtItsOwnTimeAtEveryFrameRate) {
    // The 0.7 case shows the difference best: the frame ends at 0.7, where the arm stands at 63,
    // but during the event at 0.5 the recorder must read 45.
    for (float dt : {1.0f / 30, 1.0f / 60, 1.0f / 144, 0.7f}) {
        makeHand({kFire});
        anim->play("Fire");
        // At 1/144 s the event comes after about 72 frames, so the limit of 200 just ends the loop
        // if it does not fire.
        int n = 0;
        while (recorder->count("Release") == 0 && n++ < 200) frames(1, dt);
        ASSERT_EQ(recorder->count("Release"), 1) << dt;
        EXPECT_NEAR(recorder->armPitchAtRelease, 45, 1e-2) << dt;  // half way through: half of 90
        EXPECT_NEAR(pitch(*arm), 90 * anim->time(), 1e-2) << dt;
    }
}

TEST_F(AnimationTest, ALoopingClipFiresItsEventsEveryCycle) {
    makeHand({R"({"name": "Tick", "length": 1, "wrap": "loop",
                  "events": [{"time": 0, "op": "Mark"}, {"time": 0.5, "op": "Release"}]})"});
    anim->play("Tick");
    frames(14, 0.25f);                         // 3.5 s
    EXPECT_EQ(recorder->count("Release"), 4);  // 0.5, 1.5, 2.5, 3.5
    EXPECT_EQ(recorder->count("Mark"), 4);     // 0, 1, 2, 3
    // From 3.5 to 13.5 s, Release falls due at 4.5 to 13.5 and Mark at 4 to 13, ten times each. A
    // long frame may not skip the cycles it passes.
    frames(1, 10.0f);                          // a very long frame passes ten more cycles
    EXPECT_EQ(recorder->count("Release"), 14);
    EXPECT_EQ(recorder->count("Mark"), 14);
    EXPECT_TRUE(anim->isPlaying("Tick"));
}

TEST_F(AnimationTest, EventsPassTheirArgumentToTheOperation) {
    makeHand({R"({"name": "Talk", "length": 1, "events": [{"time": 0.1, "op": "Say", "arg": "hello"},
        {"time": 0.2, "op": "Count", "arg": 3}, {"time": 0.3, "op": "Flag", "arg": true}]})"});
    anim->play("Talk");
    // One frame covers the three events, and they are sent in the order of their times.
    frames(1, 0.5f);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"Say:hello", "Count:3", "Flag:true"}));
}

TEST_F(AnimationTest, AnEventWithoutReceiverIsLoggedOnce) {
    makeHand({R"({"name": "Lost", "length": 1, "wrap": "loop", "events": [{"time": 0.5, "op": "Thrown"}]})"});
    anim->play("Lost");
    // Three passes miss the receiver three times, yet one line is logged.
    frames(3, 1.0f);
    EXPECT_EQ(engine.log().count(
                  "warning: Animation on 'ThrowAnimation': event 'Thrown' of clip 'Lost' has no receiver"),
              1);
}

TEST_F(AnimationTest, AnEventThatStopsTheClipEndsThatFramesEvents) {
    makeHand(
        {R"({"name": "Two", "length": 1, "events": [{"time": 0.2, "op": "Release"}, {"time": 0.4, "op": "Mark"}]})"});
    // The recorder stops the clip from inside the event call. Both events lie within the 0.5 s
    // frame, so the one at 0.4 is dropped because the clip no longer plays after the one at 0.2.
    recorder->stopAnimationOnRelease = true;
    anim->play("Two");
    frames(1, 0.5f);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"Release"}));
    EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimationTest, AQueuedClipStartsWhenTheCurrentOneEnds) {
    makeHand({kFire, kOpen});
    EXPECT_TRUE(anim->playQueued("Fire"));  // nothing plays: starts at once
    EXPECT_TRUE(anim->isPlaying("Fire"));
    EXPECT_TRUE(anim->playQueued("Fire"));  // a second throw waits for the first
    frames(1, 0.75f);
    EXPECT_TRUE(anim->isPlaying("Fire"));
    EXPECT_EQ(recorder->count("Release"), 1);
    frames(1, 0.5f);  // the first ends at 1.0; the second takes the rest of the frame
    EXPECT_TRUE(anim->isPlaying("Fire"));
    EXPECT_NEAR(anim->time(), 0.25f, 1e-5);
    frames(1, 0.5f);
    EXPECT_EQ(recorder->count("Release"), 2);
    frames(1, 1.0f);
    EXPECT_FALSE(anim->isPlaying());

    anim->play("Fire");
    anim->playQueued("Open");
    frames(1, 0.5f);
    EXPECT_FALSE(anim->isPlaying("Open"));
    // Fire goes from 0.5 to 1.25: it ends at 1, and Open, which was waiting, takes the remaining
    // 0.25.
    frames(1, 0.75f);
    EXPECT_TRUE(anim->isPlaying("Open"));
    EXPECT_FALSE(anim->isPlaying("Fire"));
    // play() drops whatever was queued.
    anim->playQueued("Fire");
    anim->play("Open");
    frames(1, 2.0f);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FALSE(anim->playQueued("Nope"));
}

TEST_F(AnimationTest, EachClipHasItsOwnSpeedSetAtRunTime) {
    makeHand({kOpen, kClose});
    GameObject& pivot = engine.createObject("Pivot", hand);
    EXPECT_FLOAT_EQ(anim->speed("Open"), 1);
    EXPECT_TRUE(anim->setSpeed("Open", 2));
    EXPECT_FALSE(anim->setSpeed("Nope", 2));
    anim->play("Open");
    // Speed scales the clip's time: 0.25 s at speed 2 is 0.5 of the clip, so 45 of 90 degrees.
    frames(1, 0.25f);
    EXPECT_NEAR(yaw(pivot), 45, 1e-2);  // half way after a quarter second
    frames(1, 0.25f);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_NEAR(yaw(pivot), 90, 1e-2);

    anim->play("Close");  // other clips keep their own speed
    frames(1, 0.25f);
    EXPECT_NEAR(yaw(pivot), 67.5, 1e-2);
    anim->setSpeed("Close", 0);  // held where it is
    // Speed 0 freezes the clip's time without ending the clip, so ten frames add nothing and it
    // still counts as playing.
    frames(10, 0.25f);
    EXPECT_NEAR(yaw(pivot), 67.5, 1e-2);
    EXPECT_TRUE(anim->isPlaying("Close"));
    anim->setSpeed("Close", -3);  // no reverse playback: counts as stopped time
    EXPECT_FLOAT_EQ(anim->speed("Close"), 0);
}

TEST_F(AnimationTest, ActiveFlagTracksShowAndHideChildren) {
    makeHand({R"({"name": "Puff", "length": 1, "tracks": [
        {"path": "Smoke", "property": "active", "keys": [[0, false], [0.25, true], [0.75, false]]}]})"});
    GameObject& smoke = engine.createObject("Smoke", hand);
    smoke.setActive(false);
    anim->play("Puff");
    // Flags are not blended: the last key passed holds. At 0.1 that is the key at 0, at 0.3 the
    // one at 0.25, at 0.8 the one at 0.75.
    frames(1, 0.1f);
    EXPECT_FALSE(smoke.activeSelf());
    frames(1, 0.2f);
    EXPECT_TRUE(smoke.activeSelf());  // inactive children are found by path too
    frames(1, 0.5f);
    EXPECT_FALSE(smoke.activeSelf());
}

TEST_F(AnimationTest, StoppingLeavesThePoseAndUnknownClipsAreLoggedOnce) {
    makeHand({kOpen});
    GameObject& pivot = engine.createObject("Pivot", hand);
    anim->play("Open");
    frames(1, 0.5f);
    anim->stop();
    frames(3, 0.5f);
    EXPECT_NEAR(yaw(pivot), 45, 1e-2);
    EXPECT_FALSE(anim->play("Opne"));
    EXPECT_FALSE(anim->play("Opne"));
    EXPECT_EQ(engine.log().count("warning: Animation on 'ThrowAnimation': no clip 'Opne'"), 1);
}

TEST_F(AnimationTest, PlayingAClipThatIsAlreadyPlayingGoesOn) {
    makeHand({kOpen});
    GameObject& pivot = engine.createObject("Pivot", hand);
    anim->play("Open");
    frames(1, 0.5f);
    // A second play() of the running clip is no restart: 0.75 of the way gives 67.5, where a
    // restart would give 22.5. rewind() does go back to 0 and keeps the clip running.
    anim->play("Open");
    frames(1, 0.25f);
    EXPECT_NEAR(yaw(pivot), 67.5, 1e-2);
    anim->rewind();
    frames(1, 0.25f);
    EXPECT_NEAR(yaw(pivot), 22.5, 1e-2);
}

TEST_F(AnimationTest, CrossFadeBlendsFromWhatTheObjectShows) {
    makeHand({kOpen, R"({"name": "Wide", "length": 1, "wrap": "clampForever",
        "tracks": [{"path": "Pivot", "property": "rotation", "keys": [[0, [0, 80, 0]]]}]})"});
    GameObject& pivot = engine.createObject("Pivot", hand);
    // Set by hand, not by a clip: the fade must start from the transform as it stands. Wide holds
    // 80 through a single key, so half of the fade gives 20 + 60 / 2 = 50.
    pivot.transform().setLocalRotation(Quat::euler(0, 20, 0));
    EXPECT_TRUE(anim->crossFade("Wide", 0.5f));
    EXPECT_TRUE(anim->isPlaying("Wide"));
    frames(1, 0.25f);
    EXPECT_NEAR(yaw(pivot), 50, 1e-2);  // half way from 20 to 80
    frames(1, 0.25f);
    EXPECT_NEAR(yaw(pivot), 80, 1e-2);
    // Fading into another clip leaves the first one.
    anim->crossFade("Open", 0.2f);
    // The new clip counts as the playing one from the call on, before the blend has run.
    EXPECT_FALSE(anim->isPlaying("Wide"));
    EXPECT_TRUE(anim->isPlaying("Open"));
}

TEST_F(AnimationTest, PlayAutomaticallyStartsTheDefaultClipWhenEnabled) {
    GameObject& door = engine.createObject("Door");
    GameObject& pivot = engine.createObject("Pivot", &door);
    auto& a = door.addComponent<Animation>();
    a.clips = {clipFromJson(kOpen), clipFromJson(kClose)};
    a.clip = "Close";
    // The component was already enabled when it was added, before it had clips. Switching it off
    // and on again gives playAutomatically its moment with the clips and the default clip in
    // place.
    a.setEnabled(false);
    a.setEnabled(true);
    EXPECT_TRUE(a.isPlaying("Close"));
    frames(1, 0.5f);
    EXPECT_NEAR(yaw(pivot), 45, 1e-2);
    a.stop();
    EXPECT_TRUE(a.play());  // the default clip
    EXPECT_TRUE(a.isPlaying("Close"));
}

TEST_F(AnimationTest, ADisabledAnimationHoldsAndUnscaledOnesRunWhilePaused) {
    makeHand({kOpen});
    GameObject& pivot = engine.createObject("Pivot", hand);
    anim->play("Open");
    anim->setEnabled(false);
    frames(2, 0.25f);
    EXPECT_NEAR(yaw(pivot), 0, 1e-3);
    anim->setEnabled(true);

    engine.time().timeScale = 0;
    frames(2, 0.25f);
    EXPECT_NEAR(yaw(pivot), 0, 1e-3);  // game time stands still
    anim->updateMode = AnimationUpdateMode::UnscaledTime;
    frames(1, 0.25f);
    // 22.5 is a quarter of 90: neither the half second while disabled nor the half second at time
    // scale 0 was saved up.
    EXPECT_NEAR(yaw(pivot), 22.5, 1e-2);
}

TEST_F(AnimationTest, APathWithoutObjectIsLoggedAndTheRestStillPlays) {
    makeHand({R"({"name": "Half", "length": 1, "tracks": [
        {"path": "Missing/Bone", "property": "position", "keys": [[0, [0, 0, 0]], [1, [1, 1, 1]]]},
        {"path": "Arm", "property": "position", "keys": [[0, [0, 0, 0]], [1, [0, 2, 0]]]}]})"});
    anim->play("Half");
    frames(1, 0.5f);
    EXPECT_NEAR(arm->transform().localPosition().y, 1, 1e-5);
    EXPECT_TRUE(engine.log().contains(
        "warning: Animation on 'ThrowAnimation': no object 'Missing/Bone' under 'ThrowAnimation'"));
}

TEST_F(AnimationTest, OperationsByNameReachTheComponent) {
    makeHand({kFire, kIdle});
    EXPECT_EQ(hand->sendMessage("Play", std::string("Idle")), 1);
    EXPECT_TRUE(anim->isPlaying("Idle"));
    hand->sendMessage("PlayQueued", std::string("Fire"));
    hand->sendMessage("Stop");
    EXPECT_FALSE(anim->isPlaying());
    hand->sendMessage("CrossFade", std::string("Fire"));
    EXPECT_TRUE(anim->isPlaying("Fire"));
}

TEST_F(AnimationTest, PingPongSwingsBackAndClampedClipsKeepPlaying) {
    makeHand({R"({"name": "Sway", "length": 1, "wrap": "pingPong",
                  "tracks": [{"path": "Arm", "property": "position", "keys": [[0, [0, 0, 0]], [1, [0, 1, 0]]]}]})",
              R"({"name": "Hold", "length": 1, "wrap": "clampForever",
                  "tracks": [{"path": "Arm", "property": "position", "keys": [[0, [0, 0, 0]], [1, [0, 2, 0]]]}]})"});
    anim->play("Sway");
    // pingPong turns back at the end: 1.25 s lies 0.25 past the turn, so 0.75. At 2.25 s the clip
    // is on its way up again, at 0.25.
    frames(1, 1.25f);
    EXPECT_NEAR(arm->transform().localPosition().y, 0.75f, 1e-5);
    frames(1, 1.0f);
    EXPECT_NEAR(arm->transform().localPosition().y, 0.25f, 1e-5);
    anim->play("Hold");
    frames(1, 5.0f);
    // clampForever holds the last pose and still counts as playing, unlike the default wrap, which
    // ends the clip.
    EXPECT_TRUE(anim->isPlaying("Hold"));
    EXPECT_NEAR(arm->transform().localPosition().y, 2, 1e-5);
}

TEST_F(AnimationTest, ReportsShowThePlayingClip) {
    makeHand({kFire});
    const FieldInfo* playing = engine.registry().find("Animation")->field("playing");
    ASSERT_NE(playing, nullptr);
    EXPECT_TRUE(playing->read(*anim).is_null());
    anim->play("Fire");
    EXPECT_EQ(playing->read(*anim), nlohmann::json("Fire"));
}

TEST(AnimationSystemJoining, ComponentsEnabledBeforeTheSystemJoinAtTheNextSceneLoad) {
    Engine engine;
    registerAnimationTypes(engine.registry());
    GameObject& door = engine.createObject("Door");
    GameObject& pivot = engine.createObject("Pivot", &door);
    auto& anim = door.addComponent<Animation>();
    anim.setClips({clipFromJson(kOpen)});
    // play() works before the component belongs to a system; the clip waits at 0 until the system
    // has taken the component in and runs a frame.
    anim.play("Open");
    auto& system = engine.addSystem(std::make_unique<AnimationSystem>());
    EXPECT_EQ(system.animationCount(), 0u);
    system.afterSceneLoad();
    EXPECT_EQ(system.animationCount(), 1u);
    system.afterSceneLoad();  // once only
    EXPECT_EQ(system.animationCount(), 1u);
    engine.runFrame(0.5f);
    EXPECT_NEAR(pivot.transform().localEulerAngles().y, 45, 1e-2);
}

}  // namespace
}  // namespace hp
