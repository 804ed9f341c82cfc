/*
 * Checks when sounds start, how long they count as playing and what the mixer holds, by stepping
 * an AudioWorld frame by frame. The tests work in frames of 1/60 s, so the one-second clip at
 * pitch 1 lasts 60 frames, and most checks sit on the two sides of that edge: still playing after
 * 59, ended after 60. State is read in several places: the AudioSource, the audio system's voice
 * count and list of started sounds, the mixer's voices and, in places, rendered samples. The last
 * tests cover the sound record and access by name through the registry.
 */
#include <gtest/gtest.h>

#include "audio_test_world.h"
#include "platform/core/script.h"

namespace hp {
namespace {

using testing::AudioWorld;

TEST(AudioSourcePlayback, IsPlayingLastsClipLengthOverPitch) {
    struct Case {
        float pitch;
        int framesPlaying;  // frames of 1/60 s after which it still plays; one more frame ends it
    };
    // The clip lasts 60 / pitch frames: 60, 30, 120 and 40 for these pitches. Each expected value
    // is one less, the last frame on which it still plays.
    for (Case c : {Case{1.0f, 59}, Case{2.0f, 29}, Case{0.5f, 119}, Case{1.5f, 39}}) {
        SCOPED_TRACE(c.pitch);
        // A new world for each case, so no voice or clock carries over from the pitch before.
        AudioWorld w;
        AudioSource& s = w.source();
        s.clip = "Audio/OneSecond";
        s.pitch = c.pitch;
        s.play();
        EXPECT_TRUE(s.isPlaying());
        // Pitch changes how long the sound plays, not the length reported for the clip: it stays
        // 1.0 even at pitch 2.
        EXPECT_DOUBLE_EQ(s.clipLength(), 1.0);
        w.frames(c.framesPlaying);
        EXPECT_TRUE(s.isPlaying());
        w.frames(1);
        EXPECT_FALSE(s.isPlaying());
        // The voice must leave the mixer in the same frame that ends the sound, or finished sounds
        // would pile up.
        EXPECT_EQ(w.mixerVoices(), 0u);
    }
}

// Plays a one-shot from its per-frame hook on a chosen frame, as game scripts do.
class PlayOnFrame : public Script {
  public:
    std::int64_t frame = 0;
    void onUpdate() override {
        // Compared for equality, so the sound starts once and not on every later frame.
        if (engine().time().frameCount == frame)
            gameObject().getComponent<AudioSource>()->playOneShot("Audio/OneSecond");
    }
};

TEST(AudioSourcePlayback, SoundStartedInsideAFrameCountsFromTheNextFrame) {
    AudioWorld w;
    AudioSource& s = w.source();
    // Set after the component is added but before the first frame runs, so the hook sees 4 in
    // time.
    s.gameObject().addComponent<PlayOnFrame>().frame = 4;
    w.frames(4);
    EXPECT_TRUE(s.isPlaying());
    // The clip started during frame 4, and that frame does not count towards its length. These 59
    // frames lead to frame 63, the last on which it plays.
    w.frames(59);
    EXPECT_TRUE(s.isPlaying());
    w.frames(1);  // frame 64: one second after frame 4
    EXPECT_FALSE(s.isPlaying());
}

// The counterpart of the test before: the start falls between frames 3 and 4, so frame 4 is the
// first that counts and the sound ends on frame 63, 60 frames after the call.
TEST(AudioSourcePlayback, SoundStartedBetweenFramesCountsTheNextFrame) {
    AudioWorld w;
    AudioSource& s = w.source();
    w.frames(3);
    s.playOneShot("Audio/OneSecond");
    w.frames(59);
    EXPECT_TRUE(s.isPlaying());
    w.frames(1);
    EXPECT_FALSE(s.isPlaying());
}

TEST(AudioSourcePlayback, LoopKeepsPlayingAndWrapsItsPosition) {
    AudioWorld w;
    AudioSource& s = w.source();
    s.clip = "Audio/OneSecond";
    s.loop = true;
    s.play();
    w.frames(150);  // 2.5 s
    EXPECT_TRUE(s.isPlaying());
    // 2.5 s into a one-second loop is two full rounds and a half, so the position is 0.5 and not
    // 2.5.
    EXPECT_NEAR(s.playbackTime(), 0.5, 1e-4);
    EXPECT_EQ(w.mixerVoices(), 1u);
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    // The source reports the stop at once; the mixer is checked only after a further frame has
    // run.
    w.frames(1);
    EXPECT_EQ(w.mixerVoices(), 0u);
}

TEST(AudioSourcePlayback, PlayRestartsTheMainClipButOneShotsOverlap) {
    AudioWorld w;
    AudioSource& s = w.source();
    s.clip = "Audio/OneSecond";
    s.play();
    // Half the clip has played when it is restarted. Had play() been ignored or merely continued,
    // the sound would end 30 frames later instead of 60.
    w.frames(30);
    s.play();  // restart: a further full second
    EXPECT_DOUBLE_EQ(s.playbackTime(), 0.0);
    w.frames(59);
    EXPECT_TRUE(s.isPlaying());
    w.frames(1);
    EXPECT_FALSE(s.isPlaying());

    // Three one-shots from the same source, started 10 frames apart, so they overlap and end at
    // different times.
    s.playOneShot("Audio/OneSecond", 0.2f);
    w.frames(10);
    s.playOneShot("Audio/OneSecond", 0.2f);
    w.frames(10);
    s.playOneShot("Audio/OneSecond", 0.2f);
    w.frames(1);
    EXPECT_EQ(w.audio->playingVoiceCount(), 3u);
    ASSERT_EQ(w.mixerVoices(), 3u);
    w.listener();
    w.frames(1);
    auto out = w.render(1);
    // Each voice contributes 0.5 * 0.2 = 0.1, so the sum is 0.3. Had a later one-shot replaced an
    // earlier one, the sample would be lower.
    EXPECT_NEAR(out[0], 3 * 0.5f * 0.2f, 1e-6f);  // the three add up
    w.frames(39);                                 // the first one has now run a full second
    // 61 frames have passed since the first one-shot, which ended at 60. The second has run 51 and
    // the third 41, so two remain.
    EXPECT_EQ(w.audio->playingVoiceCount(), 2u);
    w.frames(18);  // the last one started between frames 80 and 81
    // 79 frames after the first one-shot is 59 after the third, whose last frame is the next one.
    EXPECT_TRUE(s.isPlaying());
    w.frames(1);
    EXPECT_FALSE(s.isPlaying());
}

TEST(AudioSourcePlayback, PauseHoldsPositionAndUnpauseResumes) {
    AudioWorld w;
    AudioSource& s = w.source();
    s.clip = "Audio/OneSecond";
    s.play();
    w.frames(30);
    s.pause();
    // A paused source does not count as playing, so callers need isPaused to tell a pause from an
    // end.
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.isPaused());
    // Longer than the whole clip, so a position that kept running would show. After the pause the
    // remaining 30 frames must play in full: 29 and then 1.
    w.frames(100);
    EXPECT_NEAR(s.playbackTime(), 0.5, 1e-4);
    s.unPause();
    w.frames(29);
    EXPECT_TRUE(s.isPlaying());
    w.frames(1);
    EXPECT_FALSE(s.isPlaying());
}

TEST(AudioSourcePlayback, TimeScaleZeroFreezesGameTimeSourcesOnly) {
    AudioWorld w;
    w.listener();
    AudioSource& game = w.source("Game");
    AudioSource& menu = w.source("Menu");
    menu.ignoreTimeScale = true;
    game.clip = menu.clip = "Audio/OneSecond";
    game.play();
    menu.play();
    w.frames(30);
    // From here on the two sources part: both have played 30 frames, but only the menu's clock
    // goes on, so its clip ends halfway through the next 60 frames.
    w.engine.time().timeScale = 0;
    w.frames(60);
    // A source frozen by the time scale still counts as playing, unlike one stopped by pause().
    EXPECT_TRUE(game.isPlaying());
    EXPECT_NEAR(game.playbackTime(), 0.5, 1e-4);
    EXPECT_FALSE(menu.isPlaying());
    auto out = w.render(1);
    EXPECT_FLOAT_EQ(out[0], 0.0f);  // the frozen one is held in the mixer too
    w.engine.time().timeScale = 1;
    // The frozen source carries on from 0.5 s, so 30 frames finish it.
    w.frames(30);
    EXPECT_FALSE(game.isPlaying());
}

TEST(AudioSourcePlayback, DisablingStopsAndPlayOnAwakeStartsOnEnable) {
    AudioWorld w;
    AudioSource& s = w.source();
    s.clip = "Audio/OneSecond";
    // Looping keeps the clip from ending by itself, so every stop below is due to disabling.
    s.loop = true;
    s.play();
    w.frames(2);
    s.setEnabled(false);
    EXPECT_FALSE(s.isPlaying());
    s.play();  // a disabled source does not play
    EXPECT_FALSE(s.isPlaying());
    s.setEnabled(true);  // playOnAwake is on by default
    EXPECT_TRUE(s.isPlaying());
    // Deactivating the whole object must stop the sound just as disabling the component does.
    s.gameObject().setActive(false);
    EXPECT_FALSE(s.isPlaying());
    s.playOnAwake = false;
    // With playOnAwake off, the stopped sound is not resumed either: silence here shows that the
    // restart above came from that flag.
    s.gameObject().setActive(true);
    EXPECT_FALSE(s.isPlaying());
    w.frames(1);
    EXPECT_EQ(w.mixerVoices(), 0u);
}

TEST(AudioSourcePlayback, SceneObjectWithPlayOnAwakeStartsWhenPlaced) {
    AudioWorld w;
    // A staged object is not yet in the scene, so its sources can be given their clip and flags
    // before playOnAwake takes effect. It does so in place().
    auto staged = w.engine.createStagedObject("Main Camera");
    AudioSource& music = staged->addComponent<AudioSource>();
    music.clip = "Audio/OneSecond";
    music.loop = true;
    AudioSource& quiet = staged->addComponent<AudioSource>();
    quiet.clip = "Audio/OneSecond";
    quiet.playOnAwake = false;
    EXPECT_FALSE(music.isPlaying());
    w.engine.place({staged});
    EXPECT_TRUE(music.isPlaying());
    EXPECT_FALSE(quiet.isPlaying());
    // Only the source with playOnAwake is recorded, under the name of its object.
    ASSERT_EQ(w.audio->startedSounds().size(), 1u);
    EXPECT_EQ(w.audio->startedSounds()[0].source, "Main Camera");
    // More than three times the clip's length, so it is still playing only because it loops.
    w.frames(200);
    EXPECT_TRUE(music.isPlaying());
}

TEST(AudioSourcePlayback, MissingClipIsLoggedOnceAndSilent) {
    AudioWorld w;
    AudioSource& s = w.source();
    s.clip = "Audio/NoSuchClip";
    // Three rounds with two requests each: six entries in the record of started sounds, but a
    // single log line, so a sound missing from a busy script does not flood the log.
    for (int i = 0; i < 3; ++i) {
        s.play();
        s.playOneShot("Audio/NoSuchClip");
        w.frames(1);
    }
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(w.mixerVoices(), 0u);
    int lines = 0;
    for (const auto& l : w.engine.log().lines())
        if (l.find("\"Audio/NoSuchClip\" not found") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(w.audio->startedSounds().size(), 6u);  // the game asked for them: the report shows it
}

TEST(AudioSourcePlayback, WithoutAnAudioSystemNothingHappens) {
    // A bare Engine instead of an AudioWorld. Sources must tolerate this: play requests and a
    // frame go by without effect.
    Engine engine;
    GameObject& obj = engine.createObject("Lonely");
    AudioSource& s = obj.addComponent<AudioSource>();
    s.clip = "Audio/Gong";
    s.play();
    s.playOneShot("Audio/Gong");
    engine.runFrame(1.0f / 60);
    EXPECT_FALSE(s.isPlaying());
}

TEST(AudioStartedSounds, RecordsClipUnscaledTimeAndSource) {
    AudioWorld w;
    AudioSource& s = w.source("GameManager");
    w.frames(30);
    s.playOneShot("Audio/OneSecond");
    w.engine.time().timeScale = 0;
    // 30 frames at time scale 0 add nothing to game time but 0.5 s to unscaled time, so the second
    // sound is stamped 1.0.
    w.frames(30);
    s.clip = "Audio/Ramp";
    s.play();
    w.audio->playClipAt("Audio/OneSecond", {1, 2, 3});
    const auto& started = w.audio->startedSounds();
    ASSERT_EQ(started.size(), 3u);
    EXPECT_EQ(started[0].clip, "Audio/OneSecond");
    EXPECT_NEAR(started[0].at, 0.5, 1e-5);
    EXPECT_EQ(started[0].source, "GameManager");
    EXPECT_EQ(started[1].clip, "Audio/Ramp");
    EXPECT_NEAR(started[1].at, 1.0, 1e-5);  // unscaled: time scale 0 does not hold it
    // playClipAt belongs to no AudioSource, so the source name stays empty.
    EXPECT_EQ(started[2].source, "");
}

TEST(AudioReflection, ScenesSetFieldsAndCallOperationsByName) {
    AudioWorld w;
    const ClassInfo* info = w.engine.registry().find("AudioSource");
    ASSERT_NE(info, nullptr);
    // Scene files refer to these names as text, so renaming a field without its registered name
    // would break them.
    for (const char* f : {"clip", "volume", "pitch", "loop", "playOnAwake", "spatialBlend", "minDistance",
                          "maxDistance", "mute", "ignoreTimeScale"})
        EXPECT_NE(info->field(f), nullptr) << f;
    ASSERT_NE(w.engine.registry().find("AudioListener"), nullptr);

    AudioSource& s = w.source();
    // The one-shot takes its clip from the argument; the source's own clip has not been set at
    // this point.
    EXPECT_TRUE(w.engine.registry().call(s, "PlayOneShot", Arg{std::string("Audio/OneSecond")}));
    EXPECT_TRUE(s.isPlaying());
    EXPECT_TRUE(w.engine.registry().call(s, "Stop", Arg{}));
    EXPECT_FALSE(s.isPlaying());
    // Play takes no clip, so SetClip has to come first for it to have something to start.
    EXPECT_TRUE(w.engine.registry().call(s, "SetClip", Arg{std::string("Audio/OneSecond")}));
    EXPECT_TRUE(w.engine.registry().call(s, "Play", Arg{}));
    EXPECT_TRUE(s.isPlaying());
}

}  // namespace
}  // namespace hp
