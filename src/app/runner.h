// `hallpass --headless`: runs a scene without a window at a fixed frame time and writes the report.
#pragma once

#include <string>
#include <vector>

#include "app/runner_options.h"
#include "app/runner_script.h"

namespace hp {

// Returns the process exit code: 0 done, 1 a scene failed to load or validate, 2 bad flags or script (also
// one that names what the game does not have: a button that is not there).
int runHeadless(const RunnerOptions& options, const char* argv0);
// Reads and checks a runner script; false with `problem` saying what is wrong.
bool readRunnerScript(const std::string& path, std::vector<ScriptAction>& actions, std::string& problem);
// Writes the run's report where --report says (a file, or "-" for standard output); 0, or 2 when the
// file cannot be written.
int writeReport(class GameHost& game, const RunnerOptions& options);
// Says on standard error what of the script could not be applied (each problem of the player) and what
// the run did not reach; 0, or 2 when the script named what the game did not have (the player's faults).
int reportScriptProblems(const class ScriptPlayer& player, const RunnerOptions& options);
int runValidate(const RunnerOptions& options, const char* argv0);
// The folder for the store and logs: --data-dir, else $XDG_DATA_HOME/hallpass, else ~/.local/share/hallpass.
std::string defaultDataDir(const RunnerOptions& options);

}  // namespace hp
