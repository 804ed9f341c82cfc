/*
 * Checks how clips are found by resource path, decoded, brought to the cache's sample rate and
 * kept for later calls. The tests write small WAV files into a temp folder, point a ClipCache at
 * it and collect its log lines. Failures come back as null with a log line, so both the result and
 * the log are checked.
 */
#include "platform/audio/clip_cache.h"

#include <gtest/gtest.h>

#include "wav_bytes.h"

namespace hp {
namespace {

TEST(AudioClipCache, LoadsByResourcePathAndResamplesOnce) {
    testing::TempDir dir;
    testing::writeFile(dir.path() / "Audio/Gong.wav", testing::constantClip(22050, 2205, 16384));
    std::vector<std::string> log;
    ClipCache cache(dir.path(), 44100, [&](const std::string& l) { log.push_back(l); });
    ClipPtr a = cache.get("Audio/Gong");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->name, "Audio/Gong");
    EXPECT_EQ(a->sampleRate, 44100);
    // 2205 frames at 22050 Hz last 0.1 s, which is 4410 frames at 44100 Hz. The constant 16384 /
    // 32768 = 0.5 survives interpolation unchanged.
    EXPECT_EQ(a->frames(), 4410u);
    EXPECT_DOUBLE_EQ(a->lengthSeconds, 0.1);
    EXPECT_FLOAT_EQ(a->samples[100], 0.5f);
    EXPECT_EQ(cache.get("Audio/Gong"), a);  // decoded once
    EXPECT_EQ(cache.get("Audio/Gong.wav"), cache.get("Audio/Gong.wav"));
    // Also shows that the lookups with the extension found the clip, as a failed one would have
    // logged a line.
    EXPECT_TRUE(log.empty());
}

TEST(AudioClipCache, MissingAndBrokenClipsAreLoggedOnce) {
    testing::TempDir dir;
    testing::writeFile(dir.path() / "Audio/Broken.wav", {'R', 'I', 'F', 'F', 0, 0});
    std::vector<std::string> log;
    ClipCache cache(dir.path(), 44100, [&](const std::string& l) { log.push_back(l); });
    // Six failing lookups may leave only two lines, so a failure has to be remembered by path.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cache.get("Audio/Nope"), nullptr);
        EXPECT_EQ(cache.get("Audio/Broken"), nullptr);
    }
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].find("\"Audio/Nope\" not found"), std::string::npos) << log[0];
    EXPECT_NE(log[1].find("\"Audio/Broken\" unreadable"), std::string::npos) << log[1];
    EXPECT_NE(log[1].find("too short"), std::string::npos) << log[1];
    EXPECT_TRUE(cache.failed("Audio/Nope"));
}

TEST(AudioClipCache, PathsMayNotLeaveTheAssetsFolder) {
    testing::TempDir dir;
    testing::writeFile(dir.path() / "Outside.wav", testing::constantClip(22050, 10, 1));
    std::vector<std::string> log;
    ClipCache cache(dir.path() / "assets", 22050, [&](const std::string& l) { log.push_back(l); });
    EXPECT_EQ(cache.get("../Outside"), nullptr);
    // Joining a folder with an absolute path drops the folder, so this would name the existing
    // file if it were let through.
    EXPECT_EQ(cache.get((dir.path() / "Outside").string()), nullptr);
    EXPECT_EQ(cache.get(""), nullptr);
    ASSERT_EQ(log.size(), 3u);
    // The wording tells a refused path from a file that was merely not found.
    EXPECT_NE(log[0].find("inside the assets folder"), std::string::npos) << log[0];
}

}  // namespace
}  // namespace hp
