/*
 * Checks opening a real output device through SDL and the fallback when none can be opened. The
 * driver is picked through the SDL_AUDIODRIVER environment variable, which has to be set before
 * openAudioDevice and is cleared afterwards because the whole process shares it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/audio/sdl_audio_device.h"

namespace hp {
namespace {

ClipPtr longTone() {
    auto c = std::make_shared<AudioClip>();
    c->channels = 1;
    c->sampleRate = 44100;
    c->samples.assign(44100 * 10, 0.1f);
    c->lengthSeconds = 10;
    return c;
}

TEST(AudioSdlDevice, DummyDriverPullsFromTheMixer) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<std::string> log;
    auto device = openAudioDevice([&](const std::string& l) { log.push_back(l); });
    ASSERT_TRUE(device->producesOutput()) << (log.empty() ? "" : log[0]);
    EXPECT_EQ(device->name(), "sdl:dummy");
    EXPECT_EQ(device->sampleRate(), 44100);
    // The output thread reads from the same mixer, so the test touches it only inside withMixer.
    device->withMixer([](Mixer& m) { m.start(7, longTone(), {}); });
    // Wait (not time) for the output thread to consume some samples.
    double pos = 0;
    // Gives up after 1000 waits of 10 ms, at least 10 s in all, and leaves as soon as the position
    // has moved.
    for (int i = 0; i < 1000 && pos <= 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        device->withMixer([&](Mixer& m) { pos = m.position(7); });
    }
    EXPECT_GT(pos, 0.0);
    EXPECT_TRUE(log.empty());
    unsetenv("SDL_AUDIODRIVER");
}

TEST(AudioSdlDevice, NoDriverFallsBackToNullWithOneLine) {
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    std::vector<std::string> log;
    // SDL knows no driver of this name, so opening fails. The null device must still keep the
    // requested 22050 Hz.
    auto device = openAudioDevice([&](const std::string& l) { log.push_back(l); }, 22050);
    EXPECT_FALSE(device->producesOutput());
    EXPECT_EQ(device->name(), "null");
    EXPECT_EQ(device->sampleRate(), 22050);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("no output device"), std::string::npos) << log[0];
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace hp
