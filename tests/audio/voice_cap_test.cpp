// The voice cap: however many sounds the game starts, at most AudioSystem::kMaxVoices play, and the one
// that yields is chosen by a rule (a voice that does not loop, then the quietest, then the oldest).
#include <gtest/gtest.h>

#include "audio_test_world.h"

namespace hp::testing {
namespace {

constexpr std::size_t kCap = AudioSystem::kMaxVoices;

TEST(AudioVoiceCap, AHundredThousandOneShotsInOneFrameKeepTheCap) {
    // Each start used to search every voice (twice), so this frame never ended.
    AudioWorld w;
    w.listener();
    AudioSource& s = w.source();
    for (int i = 0; i < 100000; ++i) s.playOneShot("Audio/OneSecond");
    w.frames(1);
    EXPECT_EQ(w.audio->playingVoiceCount(), kCap);
    EXPECT_EQ(w.mixerVoices(), kCap);
    EXPECT_EQ(w.audio->startedSounds().size(), 100000u);  // the game asked for every one of them
    EXPECT_TRUE(s.isPlaying());
    w.frames(61);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(w.audio->playingVoiceCount(), 0u);
    EXPECT_EQ(w.mixerVoices(), 0u);
}

TEST(AudioVoiceCap, ManySourcesAndPlacedSoundsShareOneCap) {
    AudioWorld w;
    w.listener();
    for (int i = 0; i < 500; ++i) {
        w.source("Speaker").playOneShot("Audio/OneSecond");
        w.audio->playClipAt("Audio/OneSecond", {0, 0, 0});
    }
    w.frames(1);
    EXPECT_EQ(w.audio->playingVoiceCount(), kCap);
    EXPECT_EQ(w.mixerVoices(), kCap);
}

TEST(AudioVoiceCap, TheQuietestThenTheOldestYieldsAndLoopsStay) {
    AudioWorld w;
    w.listener();
    AudioSource& music = w.source("Music");
    music.clip = "Audio/OneSecond";
    music.loop = true;
    music.volume = 0.1f;  // quiet, but steady: it outlasts every one-shot
    music.play();
    AudioSource& quiet = w.source("Quiet");
    AudioSource& loud = w.source("Loud");
    AudioSource& late = w.source("Late");
    for (int i = 0; i < 10; ++i) quiet.playOneShot("Audio/OneSecond", 0.2f);
    for (std::size_t i = 0; i + 12 < kCap; ++i) loud.playOneShot("Audio/OneSecond", 1.0f);
    w.frames(1);
    EXPECT_EQ(w.audio->playingVoiceCount(), kCap - 1);

    // Full: each further sound pushes out a quiet one first.
    late.playOneShot("Audio/OneSecond", 1.0f);  // the last free place
    for (int i = 0; i < 10; ++i) late.playOneShot("Audio/OneSecond", 1.0f);
    EXPECT_FALSE(quiet.isPlaying());
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(w.audio->playingVoiceCount(), kCap);

    // A sound quieter than everything that plays yields itself.
    quiet.playOneShot("Audio/OneSecond", 0.2f);
    EXPECT_FALSE(quiet.isPlaying());

    // Among equally loud sounds the oldest yields: "Loud" started first, "Late" keeps all of its own.
    for (int i = 0; i < 11; ++i) late.playOneShot("Audio/OneSecond", 1.0f);
    w.frames(1);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(w.audio->playingVoiceCount(), kCap);
    EXPECT_EQ(w.mixerVoices(), kCap);
    EXPECT_TRUE(loud.isPlaying());
    w.frames(58);  // "Loud" started a frame before "Late"; only its voices are over now
    EXPECT_FALSE(loud.isPlaying());
    EXPECT_TRUE(late.isPlaying());
}

}  // namespace
}  // namespace hp::testing
