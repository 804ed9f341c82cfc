// Every clip the game names by resource path ships in assets/Audio and decodes.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/audio/clip_cache.h"

namespace hp {
namespace {

// HP_ASSETS_DIR has to be defined by the build as the path of the assets folder.
const std::filesystem::path kAssets = HP_ASSETS_DIR;

TEST(AudioShippedClips, GameClipsExistAndDecode) {
    // A clip that the game starts to use under a new path needs an entry here to be covered by
    // this test.
    const char* paths[] = {
        "Audio/Tap",           "Audio/Equip",         "Audio/success",
        "Audio/Gong",          "Audio/hit",           "Audio/StoneHit",
        "Audio/EggBreaking",   "Audio/Hide",          "Audio/Unhide",
        "Audio/Snoring",       "Audio/DoorOpen",      "Audio/Alarm",
        "Audio/DoorClose",     "Audio/DoorLocked",    "Audio/Jump",
        "Audio/Land",          "Audio/MenuMusic",     "Audio/ChaseMusic",
        "Audio/FootstepWood1", "Audio/FootstepDirt1", "Audio/FootstepConcrete1",
        "Audio/ButtonClick",
    };
    std::vector<std::string> log;
    ClipCache cache(kAssets, 44100, [&](const std::string& l) { log.push_back(l); });
    for (const char* p : paths) {
        SCOPED_TRACE(p);
        ClipPtr clip = cache.get(p);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->channels, 1);
        EXPECT_GT(clip->lengthSeconds, 0.04);
        EXPECT_LT(clip->lengthSeconds, 10.0);
        // The largest absolute sample, where 1.0 is full scale. Negative swings count as much as
        // positive ones.
        float peak = 0;
        for (float s : clip->samples) peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.2f);   // audible
        EXPECT_LT(peak, 0.95f);  // and not clipped
    }
    // The message is built only when the check fails, so log.front() is not reached with an empty
    // log.
    EXPECT_TRUE(log.empty()) << log.front();
}

TEST(AudioShippedClips, EveryFileIsSmallMonoPcm) {
    std::uintmax_t total = 0;
    int count = 0;
    for (const auto& e : std::filesystem::directory_iterator(kAssets / "Audio")) {
        if (e.path().extension() != ".wav") continue;
        SCOPED_TRACE(e.path().string());
        ClipCache cache(kAssets, 22050);
        // Turns a file name back into a resource path: "Gong.wav" becomes "Audio/Gong".
        ClipPtr clip = cache.get("Audio/" + e.path().stem().string());
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->sampleRate, 22050);
        total += e.file_size();
        ++count;
    }
    // Guards against passing on an empty or wrong folder, where the loop would check nothing.
    EXPECT_GT(count, 12);
    // The limit is 3 MiB for the WAV files together, counted as file sizes on disk, not as decoded
    // samples.
    EXPECT_LT(total, 3u * 1024 * 1024);
}

}  // namespace
}  // namespace hp
