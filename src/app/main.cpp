// hallpass: the game in a window, or headless for tests, bots and level checks (--headless).
#include <iostream>
#include <string>
#include <vector>

#include "app/help_text.h"
#include "app/runner.h"
#include "app/runner_options.h"
#include "app/windowed.h"

// Turns the command line into one run and returns its exit code, which is 2, with the usage on
// standard error, when the flags are refused. Help wins over version, version over validation and
// validation over a headless run; with none of them the game opens in a window.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = hp::parseRunnerOptions(args);
    if (auto* err = std::get_if<std::string>(&parsed)) {
        std::cerr << "hallpass: " << *err << "\n" << hp::runnerUsage();
        return 2;
    }
    const auto& options = std::get<hp::RunnerOptions>(parsed);
    if (options.help) {
        std::cout << hp::helpText();
        return 0;
    }
    if (options.version) {
        std::cout << "hallpass " HALLPASS_VERSION "\n";
        return 0;
    }
    if (options.validate) return hp::runValidate(options, argv[0]);
    if (options.headless) return hp::runHeadless(options, argv[0]);
    return hp::runWindowed(options, argv[0]);
}
