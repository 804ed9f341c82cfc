// A flood of sounds: 100,000 one-shots started in one frame (the voice cap keeps 64 of them playing).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"

namespace {
using namespace hp;

// A mono 16-bit WAV of one second at 22050 Hz.
void writeClip(const std::filesystem::path& file) {
    // One second of mono 16-bit sound is 22050 frames of 2 bytes, so the data chunk holds 44100
    // bytes.
    const std::uint32_t rate = 22050, frames = rate, bytes = frames * 2;
    // Writes the bytes in the machine's own order, which is the little-endian order WAV expects on
    // a little-endian machine.
    auto u32 = [](std::ofstream& o, std::uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& o, std::uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    std::filesystem::create_directories(file.parent_path());
    std::ofstream o(file, std::ios::binary);
    o.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk, 8 for the
    // data header and 44100 of samples give 44136.
    u32(o, 36 + bytes);
    o.write("WAVEfmt ", 8);
    u32(o, 16);
    u16(o, 1);
    u16(o, 1);
    u32(o, rate);
    u32(o, rate * 2);
    u16(o, 2);
    u16(o, 16);
    o.write("data", 4);
    u32(o, bytes);
    std::vector<std::int16_t> samples(frames, 8000);
    o.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

void BM_HundredThousandOneShotsInOneFrame(benchmark::State& state) {
    const auto assets = std::filesystem::temp_directory_path() / "hallpass-bench-audio";
    writeClip(assets / "Audio" / "Tick.wav");
    for (auto _ : state) {
        // A new engine in each iteration starts without sounds left from the last one; its setup
        // is timed too.
        Engine engine;
        registerAudioTypes(engine.registry());
        engine.addSystem(std::make_unique<AudioSystem>(assets));
        engine.createObject("Ears").addComponent<AudioListener>();
        auto& source = engine.createObject("Speaker").addComponent<AudioSource>();
        engine.runFrame(1.0f / 60);
        // The volume steps through seven levels, from 0.5 up to about 0.93 when i % 7 is 6.
        for (int i = 0; i < 100000; ++i)
            source.playOneShot("Audio/Tick", 0.5f + 0.5f * static_cast<float>(i % 7) / 7);
        engine.runFrame(1.0f / 60);
        benchmark::DoNotOptimize(source.isPlaying());
    }
    std::filesystem::remove_all(assets);
}
BENCHMARK(BM_HundredThousandOneShotsInOneFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
