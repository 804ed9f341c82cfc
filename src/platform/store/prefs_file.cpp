#include "platform/store/prefs_file.h"

#include <cstdint>
#include <limits>
#include <system_error>
#include <vector>

namespace hp::store_detail {
namespace {

constexpr std::string_view kCreateTable = "CREATE TABLE prefs (key TEXT PRIMARY KEY, value INTEGER)";
constexpr std::string_view kUpsert =
    "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

OpenOutcome failure(OpenProblem problem, std::string reason) {
    OpenOutcome outcome;
    outcome.problem = problem;
    outcome.reason = std::move(reason);
    return outcome;
}

// A failed SQLite call while checking: damage unless another connection merely holds the file.
OpenOutcome failure(const SqliteStatus& status, std::string_view doing) {
    return failure(status.busy() ? OpenProblem::Unavailable : OpenProblem::Damaged,
                   std::string(doing) + ": " + status.message);
}

// Runs a query and collects its first column as text.
std::vector<std::string> firstColumn(sqlite3* db, std::string_view sql, SqliteStatus& status) {
    std::vector<std::string> rows;
    Statement statement = prepare(db, sql, status);
    if (!statement) return rows;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) rows.push_back(columnText(statement.get(), 0));
    status = statusOf(db, rc);
    return rows;
}

std::string checkIntegrity(sqlite3* db, SqliteStatus& status) {
    const std::vector<std::string> rows = firstColumn(db, "PRAGMA integrity_check", status);
    if (!status.ok()) return {};
    if (rows.size() == 1 && rows.front() == "ok") return {};
    return rows.empty() ? std::string("integrity check gave no answer") : "integrity check: " + rows.front();
}

// Empty string when the file holds exactly the prefs table (or nothing yet); otherwise what is wrong.
std::string checkLayout(sqlite3* db, bool& empty, SqliteStatus& status) {
    const std::vector<std::string> objects = firstColumn(
        db, "SELECT type || ' ' || name FROM sqlite_schema WHERE name NOT LIKE 'sqlite_%' ORDER BY name",
        status);
    if (!status.ok()) return {};
    empty = objects.empty();
    if (empty) return {};
    if (objects.size() != 1 || objects.front() != "table prefs") {
        std::string found;
        for (const std::string& object : objects) found += (found.empty() ? "" : ", ") + object;
        return "unexpected layout (" + found + ")";
    }

    Statement columns =
        prepare(db, "SELECT name, type, pk FROM pragma_table_info('prefs') ORDER BY cid", status);
    if (!columns) return {};
    std::string shape;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
        shape += columnText(columns.get(), 0) + " " + columnText(columns.get(), 1) + " " +
                 std::to_string(sqlite3_column_int(columns.get(), 2)) + ";";
    }
    status = statusOf(db, rc);
    if (!status.ok()) return {};
    if (shape != "key TEXT 1;value INTEGER 0;") return "unexpected columns in prefs (" + shape + ")";
    return {};
}

// Reads every value; a row that is not a text key with a 32-bit integer counts as damage.
std::string readValues(sqlite3* db, std::map<std::string, int, std::less<>>& values, SqliteStatus& status) {
    Statement rows = prepare(db, "SELECT key, value, typeof(key), typeof(value) FROM prefs", status);
    if (!rows) return {};
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        const std::string key = columnText(rows.get(), 0);
        if (columnText(rows.get(), 2) != "text") return "a key is not text";
        if (columnText(rows.get(), 3) != "integer") return "\"" + key + "\" does not hold an integer";
        const sqlite3_int64 value = sqlite3_column_int64(rows.get(), 1);
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
            return "\"" + key + "\" holds " + std::to_string(value) + ", outside the 32-bit range";
        }
        values.emplace(key, static_cast<int>(value));
    }
    status = statusOf(db, rc);
    return {};
}

}  // namespace

OpenOutcome openPrefsFile(const std::filesystem::path& path) {
    std::error_code ec;
    const bool existed = std::filesystem::exists(path, ec);
    if (!existed) {
        for (const char* suffix : kCompanionSuffixes) {
            if (std::filesystem::exists(path.string() + suffix, ec)) {
                return failure(OpenProblem::Damaged,
                               std::string("a leftover ") + suffix + " file without its database");
            }
        }
    }

    sqlite3* raw = nullptr;
    const int openCode = sqlite3_open_v2(
        path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    Connection db(raw);
    if (openCode != SQLITE_OK) {
        const SqliteStatus status = statusOf(db.get(), openCode);
        if (!existed) return failure(OpenProblem::Unavailable, "cannot create the file: " + status.message);
        return failure(status, "cannot open the file");
    }
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), 2000);
    if (sqlite3_db_readonly(db.get(), "main") == 1) {
        return failure(existed ? OpenProblem::Damaged : OpenProblem::Unavailable, "the file is read-only");
    }

    SqliteStatus status;
    if (std::string problem = checkIntegrity(db.get(), status); !status.ok() || !problem.empty()) {
        return status.ok() ? failure(OpenProblem::Damaged, problem) : failure(status, "cannot read the file");
    }
    bool empty = false;
    if (std::string problem = checkLayout(db.get(), empty, status); !status.ok() || !problem.empty()) {
        return status.ok() ? failure(OpenProblem::Damaged, problem)
                           : failure(status, "cannot read the layout");
    }

    PrefsFile file;
    if (std::string problem = empty ? std::string() : readValues(db.get(), file.values, status);
        !status.ok() || !problem.empty()) {
        return status.ok() ? failure(OpenProblem::Damaged, problem)
                           : failure(status, "cannot read the values");
    }

    // Write-ahead log with a full sync on every commit: a write that returned survives a crash.
    const std::vector<std::string> mode = firstColumn(db.get(), "PRAGMA journal_mode = WAL", status);
    if (!status.ok()) return failure(status, "cannot switch to write-ahead logging");
    if (mode.size() != 1 || mode.front() != "wal") {
        return failure(OpenProblem::Unavailable, "write-ahead logging is not available here");
    }
    if (status = execute(db.get(), "PRAGMA synchronous = FULL"); !status.ok()) {
        return failure(status, "cannot set synchronous writes");
    }
    if (empty) {
        if (status = execute(db.get(), kCreateTable); !status.ok())
            return failure(status, "cannot create the table");
    }

    file.upsert = prepare(db.get(), kUpsert, status);
    if (!file.upsert) return failure(status, "cannot prepare the write");
    file.path = path;
    file.db = std::move(db);

    OpenOutcome outcome;
    outcome.file = std::move(file);
    return outcome;
}

std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path, std::string& error) {
    std::error_code ec;
    const auto taken = [&](const std::filesystem::path& candidate) {
        if (std::filesystem::exists(candidate, ec)) return true;
        for (const char* suffix : kCompanionSuffixes) {
            if (std::filesystem::exists(candidate.string() + suffix, ec)) return true;
        }
        return false;
    };
    std::filesystem::path target;
    for (int n = 1;; ++n) {
        target = path.string() + ".damaged-" + std::to_string(n);
        if (!taken(target)) break;
    }

    if (std::filesystem::exists(path, ec)) {
        std::filesystem::rename(path, target, ec);
        if (ec) {
            error = ec.message();
            return std::nullopt;
        }
    }
    // Companions go with the main file: a stale write-ahead log must never be replayed into the fresh store.
    for (const char* suffix : kCompanionSuffixes) {
        const std::filesystem::path companion = path.string() + suffix;
        if (!std::filesystem::exists(companion, ec)) continue;
        std::filesystem::rename(companion, target.string() + suffix, ec);
        if (ec) std::filesystem::remove(companion, ec);
        if (std::filesystem::exists(companion, ec)) {
            error = "cannot move " + companion.string() + " aside";
            return std::nullopt;
        }
    }
    return target;
}

}  // namespace hp::store_detail
