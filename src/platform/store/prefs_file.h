#pragma once

// Internal to the store module: opening, checking, reading and writing the prefs file, and setting
// a damaged one aside.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/sqlite_handle.h"

namespace hp::store_detail {

using Values = std::map<std::string, int, std::less<>>;

// An open, checked, writable prefs file with its prepared statements.
struct PrefsFile {
    std::filesystem::path path;
    Connection db;
    Statement upsert;  // (key, value), prepared once and reused for every write
    Statement begin;
    Statement commit;
    Statement rollback;
};

enum class OpenProblem {
    None,
    Damaged,  // the file is there but is not a usable prefs store: set it aside
    Trouble,  // nothing wrong with the file itself (disk full, read-only, locked, I/O error): leave it alone
};

struct OpenOutcome {
    std::optional<PrefsFile> file;  // only when problem is None and the file was opened for writing
    OpenProblem problem = OpenProblem::None;
    std::string reason;
    Values values;                   // what could be read
    bool read = false;               // the values come from the file (it was readable)
    std::vector<std::string> notes;  // foreign rows and tables that were skipped
};

// Opens (creating if missing) and checks the prefs file for writing: integrity, layout, values.
// `busyMilliseconds` bounds each wait for another program's lock.
OpenOutcome openPrefsFile(const std::filesystem::path& path, int busyMilliseconds);

// Reads an existing prefs file without writing anything, for when it cannot be opened for writing:
// read-only, then without the shared-memory index (full disk, read-only folder), then ignoring locks.
// Damage is only reported when the file was read under its locks; an unlocked read that looks broken
// is trouble (someone may be writing it).
OpenOutcome readPrefsFile(const std::filesystem::path& path, int busyMilliseconds);

// Writes every value of `writes` in one transaction; all of them or none are saved.
SqliteStatus commitWrites(PrefsFile& file, const Values& writes);

// Renames the file and its -wal/-shm/-journal companions to <name>.damaged-<n>; returns the new
// name of the main file, or nothing (with `error` set) when the rename failed.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path, std::string& error);

}  // namespace hp::store_detail
