// Test support for the store tests: a store that keeps its log lines, plain SQL on a file, and a
// second connection that looks at what is saved.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/prefs_store.h"

namespace hp::test {

struct LoggedStore {
    std::vector<std::string> log;
    std::unique_ptr<PrefsStore> store;

    explicit LoggedStore(const std::filesystem::path& folder) {
        store = PrefsStore::open(folder, [this](std::string line) { log.push_back(std::move(line)); });
    }
    bool logMentions(std::string_view text) const {
        for (const std::string& line : log) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
    int linesMentioning(std::string_view text) const {
        int count = 0;
        for (const std::string& line : log) count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }
    std::string lastLine() const { return log.empty() ? "no log line" : log.back(); }
};

// Runs SQL on a database file with a plain connection; false (with the message) on failure.
inline bool runSql(const std::filesystem::path& file, const std::string& sql, std::string* error = nullptr) {
    sqlite3* raw = nullptr;
    if (sqlite3_open(file.c_str(), &raw) != SQLITE_OK) {
        if (error) *error = sqlite3_errmsg(raw);
        sqlite3_close(raw);
        return false;
    }
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, &sqlite3_close);
    char* message = nullptr;
    const int rc = sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK && error) *error = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

// What another program reading the file now finds saved (integer rows only).
inline std::map<std::string, int> savedValues(const std::filesystem::path& file) {
    std::map<std::string, int> values;
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(raw);
        return values;
    }
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, &sqlite3_close);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db.get(), "SELECT key, value FROM prefs WHERE typeof(value) = 'integer'", -1,
                           &statement, nullptr) != SQLITE_OK)
        return values;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        values[reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))] =
            sqlite3_column_int(statement, 1);
    }
    sqlite3_finalize(statement);
    return values;
}

// A little saved progress, as the game writes it, closed cleanly.
inline const std::map<std::string, int>& someProgress() {
    static const std::map<std::string, int> progress = {
        {"LevelsUnlocked", 3}, {"Level1Stars", 3}, {"Level2Stars", 2}, {"Graphics", 0}};
    return progress;
}

inline void writeProgress(const std::filesystem::path& folder) {
    auto store = PrefsStore::open(folder);
    for (const auto& [key, value] : someProgress()) store->setInt(key, value);
}

}  // namespace hp::test
