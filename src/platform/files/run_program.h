// Runs a helper program (the level tool) and waits for it: the program and its arguments are passed as
// they are, with no shell between, so no file name or argument can turn into a command.
#pragma once

#include <string>
#include <vector>

namespace hp {

struct ProgramResult {
    bool started = false;  // false: it could not be run at all (`output` says why)
    int exitCode = -1;     // the exit status; -1 when it ended by a signal
    std::string output;    // standard output and standard error together
};

// `argv[0]` is looked up on PATH when it has no slash. `workingDir` empty: the current folder.
ProgramResult runProgram(const std::vector<std::string>& argv, const std::string& workingDir = "");

}  // namespace hp
