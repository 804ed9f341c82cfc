/*
 * Builds WAV files in memory with wavFile, hands them to parseWav under a made-up name and checks
 * the WavResult, which tests true with a clip or false with an error text. Accepted layouts and
 * rejected files each run through a table, one parse per row. The last test goes through
 * loadWavFile, to cover a path that cannot be opened.
 */
#include "platform/audio/wav_reader.h"

#include <gtest/gtest.h>

#include "wav_bytes.h"

namespace hp {
namespace {

using testing::pcm16;
using testing::wavFile;

struct GoodCase {
    const char* label;
    int channels, rate, bits;
    std::vector<std::uint8_t> data;
    std::vector<float> expected;  // decoded, interleaved
};

TEST(AudioWav, DecodesPcmLayouts) {
    // Samples are scaled to -1 up to just under 1. 16-bit values are divided by 32768, so 16384
    // gives 0.5. 8-bit values are unsigned around 128, so 192 gives (192 - 128) / 128 = 0.5 and 0
    // gives -1.
    const std::vector<GoodCase> cases = {
        {"16-bit mono",
         1,
         22050,
         16,
         pcm16({0, 16384, -32768, 32767}),
         {0.0f, 0.5f, -1.0f, 32767.0f / 32768}},
        {"16-bit stereo", 2, 44100, 16, pcm16({16384, -16384, 0, 8192}), {0.5f, -0.5f, 0.0f, 0.25f}},
        {"8-bit mono", 1, 8000, 8, {128, 255, 0, 192}, {0.0f, 127.0f / 128, -1.0f, 0.5f}},
        {"8-bit stereo", 2, 11025, 8, {0, 255, 64, 128}, {-1.0f, 127.0f / 128, -0.5f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        WavResult r = parseWav(wavFile(c.channels, c.rate, c.bits, c.data), "t.wav");
        ASSERT_TRUE(r) << r.error;
        EXPECT_EQ(r.clip->channels, c.channels);
        EXPECT_EQ(r.clip->sampleRate, c.rate);
        ASSERT_EQ(r.clip->samples.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_FLOAT_EQ(r.clip->samples[i], c.expected[i]) << i;
        // Samples are interleaved, so the length counts frames: four stereo samples are two
        // frames, 2 / 44100 s.
        EXPECT_DOUBLE_EQ(r.clip->lengthSeconds, static_cast<double>(c.expected.size() / c.channels) / c.rate);
    }
}

// RIFF pads a chunk of odd size with one byte that its size leaves out. A reader that ignored the
// pad would look for the next chunk one byte early.
TEST(AudioWav, SkipsUnknownChunksIncludingOddPadding) {
    WavResult r = parseWav(wavFile(1, 22050, 16, pcm16({100, 200}), true), "list.wav");
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.clip->frames(), 2u);
    EXPECT_FLOAT_EQ(r.clip->samples[1], 200.0f / 32768);
}

struct BadCase {
    const char* label;
    std::vector<std::uint8_t> bytes;
    const char* messagePart;
};

// Takes the bytes by value, so the caller's good file stays intact for the other rows. The index
// is unchecked and must lie inside the file.
std::vector<std::uint8_t> withByte(std::vector<std::uint8_t> b, std::size_t at, std::uint8_t v) {
    b[at] = v;
    return b;
}

TEST(AudioWav, RejectsBadFilesWithAClearMessage) {
    const auto good = wavFile(1, 22050, 16, pcm16({1, 2, 3, 4}));
    auto truncated = good;
    // The four samples take eight bytes. Five remain, fewer than the data chunk announces.
    truncated.resize(truncated.size() - 3);
    auto noData = good;
    noData.resize(12 + 8 + 16);  // RIFF header and format chunk only
    // Byte 8 starts the form type after the RIFF tag and size. Byte 20 is the low byte of the
    // format tag, after the 12-byte header and the 8-byte chunk header.
    const std::vector<BadCase> cases = {
        {"empty", {}, "too short"},
        {"text file", std::vector<std::uint8_t>(40, 'x'), "no RIFF/WAVE header"},
        {"wrong form type", withByte(good, 8, 'X'), "no RIFF/WAVE header"},
        {"truncated data", truncated, "truncated"},
        {"no data chunk", noData, "no data chunk"},
        {"float format", withByte(good, 20, 3), "unsupported sample format 3"},
        {"24-bit", wavFile(1, 22050, 24, std::vector<std::uint8_t>(6, 0)), "24-bit"},
        {"six channels", wavFile(6, 22050, 16, std::vector<std::uint8_t>(12, 0)), "6 channels"},
        {"zero rate", wavFile(1, 0, 16, pcm16({1})), "sample rate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        WavResult r = parseWav(c.bytes, "Audio/Bad.wav");
        EXPECT_FALSE(r);
        EXPECT_NE(r.error.find("Audio/Bad.wav"), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(c.messagePart), std::string::npos) << r.error;
    }
}

TEST(AudioWav, MissingFileIsAnErrorNotACrash) {
    WavResult r = loadWavFile("/nonexistent/folder/none.wav");
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("cannot open"), std::string::npos);
}

}  // namespace
}  // namespace hp
