// Where the game's assets are: given on the command line, next to the program (a build tree or an
// unpacked folder), in share/hallpass beside bin/ (an installed game, any prefix), or, for a program that
// still lives in its build tree, the source tree it was built from.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace hp {

// The rules above for a program at `executable`; `buildDir` and `sourceAssets` are the build tree and the
// source tree's assets folder. A program outside its build tree never reads the source tree: when it
// finds no assets, the answer is the installed location, so the fault names where they should be.
std::filesystem::path locateAssets(const std::optional<std::string>& explicitDir,
                                   const std::filesystem::path& executable,
                                   const std::filesystem::path& buildDir,
                                   const std::filesystem::path& sourceAssets);

// locateAssets for this process (its executable from /proc/self/exe, else argv0).
std::filesystem::path findAssetsDir(const std::optional<std::string>& explicitDir, const char* argv0);

}  // namespace hp
