#pragma once

// Internal to the store module: opening, checking and setting aside the prefs file.

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/store/sqlite_handle.h"

namespace hp::store_detail {

// An open, checked prefs file with its prepared write.
struct PrefsFile {
    std::filesystem::path path;
    Connection db;
    Statement upsert;  // (key, value), prepared once and reused for every write
    std::map<std::string, int, std::less<>> values;
};

enum class OpenProblem {
    None,
    Damaged,      // the file is there but is not a usable prefs store: set it aside
    Unavailable,  // nothing wrong with the file itself (locked, folder not writable): leave it alone
};

struct OpenOutcome {
    std::optional<PrefsFile> file;
    OpenProblem problem = OpenProblem::None;
    std::string reason;
};

// Opens (creating if missing) and checks the prefs file: integrity, layout and value types.
OpenOutcome openPrefsFile(const std::filesystem::path& path);

// Renames the file and its -wal/-shm/-journal companions to <name>.damaged-<n>; returns the new
// name of the main file, or nothing (with `error` set) when the rename failed.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path, std::string& error);

}  // namespace hp::store_detail
