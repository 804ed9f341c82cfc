// The command line of `hallpass`: a stable interface for tests, bots and anyone checking a level.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace hp {

struct RunnerOptions {
    bool headless = false;
    bool validate = false;
    std::optional<std::string> scene;  // name or build index
    std::optional<double> seconds;
    std::optional<long> frames;
    double dt = 1.0 / 60.0;
    std::uint64_t seed = 1;
    std::optional<std::string> script;
    std::optional<std::string> dataDir;
    std::optional<std::string> report;  // a file, or "-" for standard output
    std::vector<std::string> watch;
    std::optional<std::string> assets;
    std::optional<std::string> screenshot;
    bool help = false;
    bool version = false;               // --version: print the game's version and stop
    bool live = false;                  // --live: reload the scene when its files change (app/live_reload.h)
    std::optional<std::string> record;  // --record FILE: write the play as a runner script
};

// The frame time a run may use, and the longest run: a count beyond this would take days to play.
constexpr double kMinRunnerDt = 1e-4;
constexpr double kMaxRunnerDt = 1.0;
constexpr long kMaxRunnerFrames = 100'000'000;

// The options, or a message that says what is wrong with the command line. Numbers are decimal; a run of
// fewer than one frame, a frame time outside kMinRunnerDt..kMaxRunnerDt or more than kMaxRunnerFrames
// frames is refused.
std::variant<RunnerOptions, std::string> parseRunnerOptions(const std::vector<std::string>& args);
std::string runnerUsage();
// Frames a headless run plays: --frames, or --seconds (10 by default) over --dt.
long runnerFrameCount(const RunnerOptions& o);

}  // namespace hp
