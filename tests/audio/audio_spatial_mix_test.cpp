/*
 * Drives audio from a source component through engine frames to rendered samples, and compares
 * those with values worked out by hand. A test places a listener and sources in an AudioWorld,
 * runs at least one engine frame so the audio system passes its state to the mixer, then renders.
 * Two clocks are at work: engine frames decide when a sound is over, while rendering moves the
 * read position in the clip. Output is interleaved stereo, so frame i has its left sample at 2*i
 * and its right at 2*i+1. "Audio/OneSecond" holds a constant 0.5, so its output divided by 0.5 is
 * the gain.
 */
#include <gtest/gtest.h>

#include "audio_test_world.h"
#include "platform/audio/spatial.h"

namespace hp {
namespace {

using testing::AudioWorld;

TEST(AudioMixOutput, KnownClipComesOutScaledByVolume) {
    AudioWorld w;
    w.listener();
    AudioSource& s = w.source();
    s.clip = "Audio/Ramp";
    s.volume = 0.5f;
    s.play();
    w.frames(1);
    auto out = w.render(12);
    for (int i = 0; i < 10; ++i) {
        // Ramp sample i is i * 3277 and full scale is 32768, so frame 3 gives 0.5 * 9831 / 32768,
        // about 0.15.
        const float expected = 0.5f * static_cast<float>(i * 3277) / 32768.0f;
        EXPECT_FLOAT_EQ(out[i * 2], expected) << i;
        EXPECT_FLOAT_EQ(out[i * 2 + 1], expected) << i;
    }
    EXPECT_FLOAT_EQ(out[20], 0.0f);  // past the end

    // The first source's ramp is already used up, so only this one is heard. At pitch 2 it reads
    // clip frames 0, 2, 4, 6 and 8.
    AudioSource& fast = w.source("Fast");
    fast.clip = "Audio/Ramp";
    fast.pitch = 2.0f;
    fast.play();
    w.frames(1);
    out = w.render(5);
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(out[i * 2], static_cast<float>(2 * i * 3277) / 32768.0f) << i;
}

TEST(AudioMixOutput, ClipShorterThanAFrameStillReachesTheMixer) {
    AudioWorld w;
    w.listener();
    AudioSource& s = w.source();
    s.playOneShot("Audio/Ramp");  // 10 ms, less than one 1/60 s frame
    w.frames(1);
    // A frame of about 16.7 ms outlasts the 10 ms clip, so the source is done although no sample
    // has been rendered yet. The voice must still reach the mixer, or such a short sound would
    // never be heard.
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(w.mixerVoices(), 1u);
    EXPECT_FLOAT_EQ(w.render(2)[2], 3277.0f / 32768.0f);
    // Only 2 of the clip's 10 frames were rendered, so it is the engine frame that removes the
    // voice, not the mixer reaching the end.
    w.frames(1);
    EXPECT_EQ(w.mixerVoices(), 0u);
}

TEST(AudioMixOutput, MuteSilencesButKeepsPlaying) {
    AudioWorld w;
    w.listener();
    AudioSource& s = w.source();
    s.clip = "Audio/OneSecond";
    s.mute = true;
    s.play();
    w.frames(1);
    EXPECT_TRUE(s.isPlaying());
    // The clip is 0.5 throughout, so a zero can only come from the mute.
    EXPECT_FLOAT_EQ(w.render(1)[0], 0.0f);
}

TEST(AudioAttenuation, PlacedSoundFallsOffWithDistanceFromTheListener) {
    struct Case {
        float distance, blend, expected;
    };
    // Expected is 0.5 * ((1 - blend) + blend * attenuation). For distance 10 and blend 0.5 that is
    // 0.5 * (0.5 + 0.5 * 0.1) = 0.275.
    const Case cases[] = {
        {0.5f, 1.0f, 0.5f},     // inside minDistance
        {4.0f, 1.0f, 0.125f},   // 1/4
        {10.0f, 1.0f, 0.05f},   // 1/10
        {50.0f, 1.0f, 0.025f},  // held at maxDistance 20
        {10.0f, 0.0f, 0.5f},    // flat sound ignores distance
        {10.0f, 0.5f, 0.275f},  // half way
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        // A new world per case, since the one-second sound of the case before would still play and
        // add to the output.
        AudioWorld w;
        w.listener("Ears", {3, 1, 0});
        AudioSource& s = w.source("Radio", {3, 1, c.distance});  // straight ahead: both ears alike
        s.spatialBlend = c.blend;
        s.minDistance = 1;
        s.maxDistance = 20;
        s.playOneShot("Audio/OneSecond");
        w.frames(1);
        auto out = w.render(1);
        EXPECT_NEAR(out[0], c.expected, 1e-6f);
        EXPECT_NEAR(out[1], c.expected, 1e-6f);
    }
}

TEST(AudioAttenuation, MovingSourceIsFollowedEachFrame) {
    AudioWorld w;
    w.listener();
    AudioSource& s = w.source("Teacher", {0, 0, 2});
    s.spatialBlend = 1;
    s.clip = "Audio/OneSecond";
    s.loop = true;
    s.play();
    w.frames(1);
    w.render(1);
    EXPECT_NEAR(w.render(1)[0], 0.25f, 1e-6f);
    // The new position reaches the mixer with the next engine frame. The level goes from 0.5 / 2 =
    // 0.25 to 0.5 / 5 = 0.1.
    s.transform().setPosition({0, 0, 5});
    w.frames(1);
    w.render(1);  // the change glides over one block
    EXPECT_NEAR(w.render(1)[0], 0.1f, 1e-6f);
}

TEST(AudioAttenuation, SideSourcesArePanned) {
    AudioWorld w;
    w.listener();
    AudioSource& s = w.source("Right", {2, 0, 0});
    s.spatialBlend = 1;
    s.playOneShot("Audio/OneSecond");
    w.frames(1);
    auto out = w.render(1);
    // At distance 2 the louder ear gets 0.5 / 2. Panning only takes away from the far ear and does
    // not boost the near one.
    EXPECT_NEAR(out[1], 0.25f, 1e-6f);
    EXPECT_NEAR(out[0], 0.25f * (1 - kMaxPan), 1e-6f);
}

TEST(AudioListenerChoice, MostRecentlyEnabledListenerHears) {
    AudioWorld w;
    AudioSource& s = w.source("Radio", {0, 0, 0});
    s.spatialBlend = 1;
    s.clip = "Audio/OneSecond";
    s.loop = true;
    s.play();
    AudioListener& near = w.listener("PlayerCam", {0, 0, 2});
    AudioListener& far = w.listener("CaughtCam", {0, 0, 10});
    // This listener was enabled last and would win, so it is switched off to let the nearer one
    // hear first.
    far.setEnabled(false);
    w.frames(1);
    EXPECT_EQ(w.audio->activeListener(), &near);
    EXPECT_NEAR(w.render(1)[0], 0.25f, 1e-6f);

    far.setEnabled(true);  // the caught camera takes over...
    near.setEnabled(false);
    w.frames(1);
    EXPECT_EQ(w.audio->activeListener(), &far);
    w.render(1);
    EXPECT_NEAR(w.render(1)[0], 0.05f, 1e-6f);

    // The listener created first wins here, so the order of enabling counts, not the order of
    // creation.
    near.setEnabled(true);  // ...both enabled: the newer one wins
    w.frames(1);
    EXPECT_EQ(w.audio->activeListener(), &near);

    // One listener is disabled as a component, the other through its inactive object; both ways
    // must take it out of the choice.
    near.setEnabled(false);
    far.gameObject().setActive(false);
    w.frames(1);
    EXPECT_EQ(w.audio->activeListener(), nullptr);
    w.render(1);
    EXPECT_FLOAT_EQ(w.render(1)[0], 0.0f);  // nobody hears anything
    EXPECT_TRUE(s.isPlaying());
}

TEST(AudioListenerChoice, ListenerEnabledBeforeTheSystemIsFound) {
    // Built by hand because AudioWorld adds its audio system in the constructor, and here the
    // listener has to exist before the system does.
    Engine engine;
    testing::TempDir dir;
    GameObject& cam = engine.createObject("Main Camera");
    AudioListener& l = cam.addComponent<AudioListener>();
    auto& audio = engine.addSystem(std::make_unique<AudioSystem>(dir.path()));
    engine.runFrame(1.0f / 60);
    EXPECT_EQ(audio.activeListener(), &l);
}

TEST(AudioPlaceClip, OneShotAtAPointFadesWithDistanceAndEnds) {
    AudioWorld w;
    w.listener();
    playClipAt(w.engine, "Audio/OneSecond", {0, 0, 4}, 0.8f);
    w.frames(1);
    EXPECT_EQ(w.audio->playingVoiceCount(), 1u);
    // Clip level 0.5, volume 0.8 and attenuation 1/4 at distance 4 multiply to 0.1.
    EXPECT_NEAR(w.render(1)[0], 0.5f * 0.8f * 0.25f, 1e-6f);
    // With the frame above this makes 60 frames of 1/60 s, the length of the clip. Just one sample
    // was rendered, so the end again follows engine time.
    w.frames(59);
    EXPECT_EQ(w.audio->playingVoiceCount(), 0u);
    EXPECT_EQ(w.mixerVoices(), 0u);
}

TEST(AudioPlaceClip, RemovedObjectStopsItsSounds) {
    AudioWorld w;
    AudioSource& s = w.source("Crate");
    s.clip = "Audio/OneSecond";
    // A looping sound does not end by itself, so only the removal of its object can bring the
    // counts to zero.
    s.loop = true;
    s.play();
    w.frames(1);
    EXPECT_EQ(w.mixerVoices(), 1u);
    w.engine.removeObject(s.gameObject());
    w.frames(2);
    EXPECT_EQ(w.audio->playingVoiceCount(), 0u);
    EXPECT_EQ(w.mixerVoices(), 0u);
}

}  // namespace
}  // namespace hp
