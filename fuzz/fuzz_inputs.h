// What each fuzz target does with one input, shared by the libFuzzer programs (fuzz/fuzz_main.cpp, built
// with -DHALLPASS_FUZZ=ON under Clang) and by the replay test that runs every saved input under
// tests/fuzz_regressions in a normal ctest. Each function reads the input as the game reads that kind of
// file and must return without a crash, a hang or a sanitizer report, whatever the bytes are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hp::fuzz {

// The kinds of input, by the name of their folder and program ("scene" -> fuzz_scene).
struct Target {
    std::string_view name;
    void (*run)(const std::uint8_t* data, std::size_t size);
};
const std::vector<Target>& targets();

void scene(const std::uint8_t* data, std::size_t size);          // a scene file
void prefab(const std::uint8_t* data, std::size_t size);         // a prefab file, used by a scene
void clips(const std::uint8_t* data, std::size_t size);          // a list of animation clips
void controller(const std::uint8_t* data, std::size_t size);     // an animator controller file
void wav(const std::uint8_t* data, std::size_t size);            // a WAV clip
void runnerScript(const std::uint8_t* data, std::size_t size);   // a runner script
void buildSettings(const std::uint8_t* data, std::size_t size);  // assets/settings.json

// Where the shipped assets are (prefabs the scenes use, controllers by name).
std::string assetsDir();

}  // namespace hp::fuzz
