// Replays the saved fuzz inputs: tests/fuzz_regressions/<target>/<file>, one test per target.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz_inputs.h"

namespace {

std::vector<std::filesystem::path> inputsOf(std::string_view target) {
    std::vector<std::filesystem::path> files;
    const auto dir = std::filesystem::path(HP_FUZZ_REGRESSIONS) / std::string(target);
    // With an error code, opening a missing directory gives an end iterator instead of an
    // exception, so the list stays empty and the test reports it with the target's name.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file()) files.push_back(entry.path());
    // Directory order is unspecified; sorting makes the replay order repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

class FuzzReplay : public ::testing::TestWithParam<hp::fuzz::Target> {};

// A target passes by returning from run: no result is checked, and a crash or an escaping
// exception fails it.
TEST_P(FuzzReplay, SavedInputsAreReadWithoutTrouble) {
    const auto files = inputsOf(GetParam().name);
    EXPECT_FALSE(files.empty()) << "no saved inputs for " << GetParam().name;
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        std::ifstream in(file, std::ios::binary);
        // Stream-buffer iterators do not skip whitespace and binary mode leaves line ends alone,
        // so the target gets the bytes as saved.
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        GetParam().run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(hp::fuzz::targets()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
