/*
 * Checks the mixer's sample arithmetic with tiny clips and no engine or device. Voices are started
 * under an id chosen by the caller, changed with update, and read by render, which moves their
 * positions on. Finished voices stay until collectFinished is called. Clips and mixers mostly
 * share a rate of 100, so at pitch 1 one output frame reads one clip frame. The last test covers
 * resampleClip, which converts a whole clip ahead of playback.
 */
#include "platform/audio/mixer.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/resample.h"

namespace hp {
namespace {

// Samples are interleaved when there are two channels. The length is worked out last, once
// channels and samples are set.
ClipPtr makeClip(std::vector<float> samples, int channels = 1, int rate = 100) {
    auto c = std::make_shared<AudioClip>();
    c->name = "test";
    c->channels = channels;
    c->sampleRate = rate;
    c->samples = std::move(samples);
    c->lengthSeconds = static_cast<double>(c->frames()) / rate;
    return c;
}

std::vector<float> render(Mixer& m, int frames) {
    // Filled with 99 so that a sample the mixer leaves unwritten shows up; silence must be written
    // as zeros.
    std::vector<float> out(static_cast<std::size_t>(frames) * 2, 99.0f);
    m.render(out.data(), frames);
    return out;
}

TEST(AudioMixer, MonoClipWithGainsGivesExactSamples) {
    Mixer m(100);
    VoiceSettings s;
    s.gainLeft = 0.5f;
    s.gainRight = 0.25f;
    m.start(1, makeClip({0.8f, -0.4f, 0.2f}), s);
    auto out = render(m, 5);
    // Left and right per frame: 0.8 * 0.5 = 0.4 and 0.8 * 0.25 = 0.2 come first. The clip ends
    // after three frames, so the last two are silent.
    const std::vector<float> expected = {0.4f, 0.2f, -0.2f, -0.1f, 0.1f, 0.05f, 0, 0, 0, 0};
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(out[i], expected[i]) << i;
    m.collectFinished();
    EXPECT_EQ(m.voiceCount(), 0u);
}

TEST(AudioMixer, StereoClipKeepsChannelsApart) {
    Mixer m(100);
    m.start(1, makeClip({0.5f, -0.5f, 0.25f, 0.75f}, 2), {});
    auto out = render(m, 2);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[1], -0.5f);
    EXPECT_FLOAT_EQ(out[2], 0.25f);
    EXPECT_FLOAT_EQ(out[3], 0.75f);
}

TEST(AudioMixer, OverlappingVoicesAddUpAndClamp) {
    Mixer m(100);
    m.start(1, makeClip({0.5f, 0.5f}), {});
    m.start(2, makeClip({0.25f, 0.75f}), {});
    auto out = render(m, 2);
    EXPECT_FLOAT_EQ(out[0], 0.75f);
    EXPECT_FLOAT_EQ(out[2], 1.0f);  // 1.25 clamped
    // Both clips are read to the end, but without collectFinished their voices still count.
    EXPECT_EQ(m.voiceCount(), 2u);
}

TEST(AudioMixer, PitchChangesTheReadRateWithInterpolation) {
    Mixer m(100);
    VoiceSettings half;
    half.pitch = 0.5f;
    m.start(1, makeClip({0.0f, 1.0f, 0.0f}), half);
    // Read positions are 0, 0.5, 1 and 1.5; those between two samples give the mean of their
    // neighbours.
    auto out = render(m, 4);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    EXPECT_FLOAT_EQ(out[2], 0.5f);
    EXPECT_FLOAT_EQ(out[4], 1.0f);
    EXPECT_FLOAT_EQ(out[6], 0.5f);

    Mixer fast(100);
    VoiceSettings twice;
    twice.pitch = 2.0f;
    fast.start(1, makeClip({0.1f, 0.2f, 0.3f, 0.4f}), twice);
    // Read positions are 0, 2 and 4, and the clip has only samples 0 to 3.
    out = render(fast, 3);
    EXPECT_FLOAT_EQ(out[0], 0.1f);
    EXPECT_FLOAT_EQ(out[2], 0.3f);
    EXPECT_FLOAT_EQ(out[4], 0.0f);  // past the end after two frames
}

TEST(AudioMixer, LoopWrapsAroundAndNeverFinishes) {
    Mixer m(100);
    VoiceSettings s;
    s.loop = true;
    m.start(1, makeClip({0.1f, 0.2f, 0.3f}), s);
    auto out = render(m, 7);
    const float expected[] = {0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f};
    for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(out[i * 2], expected[i]) << i;
    m.collectFinished();
    EXPECT_TRUE(m.has(1));
}

TEST(AudioMixer, PausedAndStoppedVoicesAreSilent) {
    Mixer m(100);
    VoiceSettings paused;
    paused.paused = true;
    m.start(1, makeClip({0.5f, 0.5f, 0.5f}), paused);
    auto out = render(m, 2);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    // A paused voice keeps its place, so it resumes at the first sample.
    EXPECT_DOUBLE_EQ(m.position(1), 0.0);
    // Default settings replace the old ones as a whole, which clears the pause.
    m.update(1, {});
    out = render(m, 1);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    m.stop(1);
    EXPECT_FALSE(m.has(1));
    // An id without a voice reports -1, which differs from 0 for a voice that has not moved yet.
    EXPECT_DOUBLE_EQ(m.position(1), -1.0);
}

TEST(AudioMixer, GainChangeGlidesOverOneBlock) {
    Mixer m(100);
    m.start(1, makeClip(std::vector<float>(8, 1.0f)), {});
    VoiceSettings quiet;
    quiet.gainLeft = quiet.gainRight = 0.0f;
    m.update(1, quiet);
    // The clip is 1 throughout, so the output is the gain itself: 0.75, 0.5, 0.25, 0. The target
    // is reached on the block's last frame, and the next block stays there.
    auto out = render(m, 4);
    EXPECT_FLOAT_EQ(out[0], 0.75f);
    EXPECT_FLOAT_EQ(out[2], 0.5f);
    EXPECT_FLOAT_EQ(out[6], 0.0f);
    out = render(m, 2);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
}

TEST(AudioMixer, ClipAtAnotherRateStillPlaysAtItsOwnSpeed) {
    Mixer m(200);
    m.start(1, makeClip({0.0f, 1.0f}, 1, 100), {});
    // A 100 Hz clip in a 200 Hz mixer advances half a clip frame per output frame, giving
    // positions 0, 0.5 and 1.
    auto out = render(m, 3);
    EXPECT_FLOAT_EQ(out[2], 0.5f);
    EXPECT_FLOAT_EQ(out[4], 1.0f);
}

TEST(AudioResample, KeepsLengthAndInterpolates) {
    auto clip = std::make_shared<AudioClip>(*makeClip({0.0f, 1.0f, 0.0f, -1.0f}, 1, 100));
    auto up = resampleClip(clip, 200);
    EXPECT_EQ(up->sampleRate, 200);
    // Four frames at 100 Hz become eight at 200 Hz, both 0.04 s. New sample 1 lies at old position
    // 0.5, halfway between 0 and 1.
    ASSERT_EQ(up->frames(), 8u);
    EXPECT_FLOAT_EQ(up->samples[1], 0.5f);
    EXPECT_FLOAT_EQ(up->samples[2], 1.0f);
    EXPECT_DOUBLE_EQ(up->lengthSeconds, 0.04);

    auto stereo = std::make_shared<AudioClip>(*makeClip({0.0f, 1.0f, 1.0f, 0.0f, 0.5f, 0.5f}, 2, 300));
    auto down = resampleClip(stereo, 100);
    // Three stereo frames at 300 Hz shrink to one at 100 Hz, which keeps the first pair with left
    // and right apart.
    ASSERT_EQ(down->frames(), 1u);
    EXPECT_FLOAT_EQ(down->samples[0], 0.0f);
    EXPECT_FLOAT_EQ(down->samples[1], 1.0f);
    // A clip already at the wanted rate comes back as the same object, not a copy.
    EXPECT_EQ(resampleClip(up, 200), up);
}

}  // namespace
}  // namespace hp
