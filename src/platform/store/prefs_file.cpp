// Opening the prefs file: the checks that tell damage from trouble, the read that skips foreign rows,
// the read-only fallbacks, the one-transaction write, and setting a damaged file aside.
#include "platform/store/prefs_file.h"

#include <cstdint>
#include <limits>
#include <system_error>
#include <vector>

namespace hp::store_detail {
namespace {

// Must agree with the column shape that checkLayout() accepts; otherwise a store created here
// would be refused as damaged at its next opening.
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

// A failed SQLite call: damage only when SQLite says the file itself is broken.
OpenOutcome failure(const SqliteStatus& status, std::string_view doing) {
    // The split steers the callers: readPrefsFile() tries another way of reading after Trouble,
    // but takes Damaged from its first two attempts as final.
    return failure(status.damage() ? OpenProblem::Damaged : OpenProblem::Trouble,
                   std::string(doing) + ": " + status.message + " (" + status.kind() + ")");
}

// Runs a query and collects its first column as text.
std::vector<std::string> firstColumn(sqlite3* db, std::string_view sql, SqliteStatus& status) {
    // Rows gathered before an error are still returned, so callers have to look at `status` before
    // they trust the result.
    std::vector<std::string> rows;
    Statement statement = prepare(db, sql, status);
    if (!statement) return rows;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) rows.push_back(columnText(statement.get(), 0));
    status = statusOf(db, rc);
    return rows;
}

// Reports through two channels: `status` says the check could not run, while a returned text says
// it ran and found something wrong. SQLite answers a sound file with the single row "ok";
// otherwise the first problem row is quoted.
std::string checkIntegrity(sqlite3* db, SqliteStatus& status) {
    const std::vector<std::string> rows = firstColumn(db, "PRAGMA integrity_check", status);
    if (!status.ok()) return {};
    if (rows.size() == 1 && rows.front() == "ok") return {};
    return rows.empty() ? std::string("integrity check gave no answer") : "integrity check: " + rows.front();
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// Empty string when the file holds the prefs table (or nothing yet); otherwise why it is not a prefs
// store. Other tables beside a sound prefs table are foreign but harmless: they are noted and left be.
std::string checkLayout(sqlite3* db, bool& empty, std::vector<std::string>& notes, SqliteStatus& status) {
    // Names starting with sqlite_ are SQLite's own. The index behind the TEXT primary key is one
    // of them, and without the filter it would be noted as foreign in every store.
    const std::vector<std::string> objects = firstColumn(
        db, "SELECT type || ' ' || name FROM sqlite_schema WHERE name NOT LIKE 'sqlite_%' ORDER BY name",
        status);
    if (!status.ok()) return {};
    // No objects at all means a new or blank file, which openPrefsFile() then gives its table.
    empty = objects.empty();
    if (empty) return {};
    bool hasPrefs = false;
    std::vector<std::string> foreign;
    for (const std::string& object : objects) {
        if (object == "table prefs")
            hasPrefs = true;
        else
            foreign.push_back(object);
    }
    if (!hasPrefs) {
        std::string found;
        for (const std::string& object : objects) found += (found.empty() ? "" : ", ") + object;
        return "no prefs table (found " + found + ")";
    }
    for (const std::string& object : foreign) notes.push_back("left the foreign " + object + " alone");

    Statement columns =
        prepare(db, "SELECT name, type, pk FROM pragma_table_info('prefs') ORDER BY cid", status);
    if (!columns) return {};
    // Joins name, type and key position of each column into one text for a single comparison. The
    // key column adds "key TEXT 1;", as pk counts from 1 within the primary key, and the value
    // column adds "value INTEGER 0;". A missing, extra or reordered column therefore changes the
    // text.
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

// Reads every value. A row that is not a text key with a 32-bit integer is skipped with a note;
// every other row is kept.
void readValues(sqlite3* db, Values& values, std::vector<std::string>& notes, SqliteStatus& status) {
    // SQLite column types are only preferences, so an INTEGER column can hold text or a blob. The
    // stored type is therefore asked for row by row with typeof().
    Statement rows = prepare(db, "SELECT key, value, typeof(key), typeof(value) FROM prefs", status);
    if (!rows) return;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        const std::string key = columnText(rows.get(), 0);
        const std::string keyType = columnText(rows.get(), 2);
        const std::string valueType = columnText(rows.get(), 3);
        if (keyType != "text") {
            notes.push_back("skipped a row whose key is " + keyType + " (" + key + "), not text");
            continue;
        }
        if (valueType != "integer") {
            notes.push_back("skipped " + quoted(key) + ": it holds " + valueType + ", not an integer");
            continue;
        }
        // Read as 64 bits so that an oversized number is noticed instead of cut down: 2147483647
        // is kept, 2147483648 is skipped with a note.
        const sqlite3_int64 value = sqlite3_column_int64(rows.get(), 1);
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
            notes.push_back("skipped " + quoted(key) + ": " + std::to_string(value) +
                            " is outside the 32-bit range");
            continue;
        }
        values.emplace(key, static_cast<int>(value));
    }
    status = statusOf(db, rc);
}

// Integrity, layout and values of an open connection, into `outcome`. False when the outcome is a
// failure (set in `outcome`).
bool checkAndRead(sqlite3* db, OpenOutcome& outcome, bool& empty) {
    SqliteStatus status;
    // A failed call goes through the status and may be mere trouble, such as a lock held too long;
    // a completed check that found a problem is damage. The layout step below makes the same
    // distinction.
    if (std::string problem = checkIntegrity(db, status); !status.ok() || !problem.empty()) {
        outcome =
            status.ok() ? failure(OpenProblem::Damaged, problem) : failure(status, "cannot read the file");
        return false;
    }
    std::vector<std::string> notes;
    if (std::string problem = checkLayout(db, empty, notes, status); !status.ok() || !problem.empty()) {
        outcome =
            status.ok() ? failure(OpenProblem::Damaged, problem) : failure(status, "cannot read the layout");
        return false;
    }
    Values values;
    // An empty file has no prefs table to query, so it succeeds with no values.
    if (!empty) readValues(db, values, notes, status);
    if (!status.ok()) {
        outcome = failure(status, "cannot read the values");
        return false;
    }
    // Filled only after all three steps have passed, so a failed outcome carries no partly read
    // values or notes.
    outcome.values = std::move(values);
    outcome.notes = std::move(notes);
    outcome.read = true;
    return true;
}

// A file: URI for `path` with `query`, every byte but the plain ones percent-encoded.
std::string fileUri(const std::filesystem::path& path, std::string_view query) {
    // In a URI, '?' and '#' would end the path and '%' would start an escape, so they must be
    // encoded. A space is byte 0x20: the high half gives '2' and the low half '0', so "/a b"
    // becomes "file:/a%20b" before the query is added.
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char c : std::filesystem::absolute(path).string()) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || byte == '/' || byte == '-' || byte == '_' ||
                           byte == '.' || byte == '~';
        if (plain) {
            uri.push_back(c);
        } else {
            uri.push_back('%');
            uri.push_back(kHex[byte >> 4]);
            uri.push_back(kHex[byte & 0xf]);
        }
    }
    uri += "?";
    uri += query;
    return uri;
}

Connection openConnection(const std::string& name, int flags, int busyMilliseconds, SqliteStatus& status) {
    sqlite3* raw = nullptr;
    // NOMUTEX leaves out SQLite's own locking of the connection, so two threads must not use it at
    // once. BackgroundCommit meets this by having the caller leave the file alone until the
    // outcome is taken.
    const int rc = sqlite3_open_v2(name.c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    // Wrapped before the result is tested, because SQLite usually hands back a handle even when
    // opening fails, and the error text is read from it.
    Connection db(raw);
    status = statusOf(db.get(), rc);
    if (!status.ok()) return Connection();
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), busyMilliseconds);
    return db;
}

// One read-only attempt: `pragma` (may be empty) runs before the first read.
OpenOutcome readOnce(const std::string& uri, std::string_view pragma, int busyMilliseconds) {
    SqliteStatus status;
    Connection db = openConnection(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, busyMilliseconds, status);
    if (!db) return failure(status, "cannot open the file to read");
    if (!pragma.empty()) {
        if (status = execute(db.get(), pragma); !status.ok()) return failure(status, "cannot set up reading");
    }
    OpenOutcome outcome;
    bool empty = false;
    // The returned bool can be ignored here, as a failure is already recorded in `outcome`. The
    // connection is not stored there, so the caller gets values but nothing to write with.
    checkAndRead(db.get(), outcome, empty);
    return outcome;
}

}  // namespace

// Opens or creates the store for writing. The file is checked and read first, and only a sound one
// is switched to write-ahead logging, given its table if empty, and fitted with prepared
// statements. A failure at any step returns without a usable file, and its problem kind tells
// damage from trouble.
OpenOutcome openPrefsFile(const std::filesystem::path& path, int busyMilliseconds) {
    std::error_code ec;
    // Asked before opening, since the open creates a missing file and would hide the difference.
    const bool existed = std::filesystem::exists(path, ec);
    if (!existed) {
        // A companion without its main file belongs to a database that is gone, so no new one is
        // created beside it. Reported as damage, it can be cleared by moveAside(), which also
        // handles a missing main file.
        for (const char* suffix : kCompanionSuffixes) {
            if (std::filesystem::exists(path.string() + suffix, ec)) {
                return failure(OpenProblem::Damaged,
                               std::string("a leftover ") + suffix + " file without its database");
            }
        }
    }

    SqliteStatus status;
    Connection db =
        openConnection(path.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, busyMilliseconds, status);
    if (!db) return failure(status, existed ? "cannot open the file" : "cannot create the file");
    // SQLite may quietly open a file read-only when write access is refused, and the open still
    // succeeds. Asking here brings that out before the first save.
    if (sqlite3_db_readonly(db.get(), "main") == 1) {
        return failure(OpenProblem::Trouble, "the file is read-only");
    }

    OpenOutcome outcome;
    bool empty = false;
    if (!checkAndRead(db.get(), outcome, empty)) return outcome;

    // Write-ahead log with a full sync on every commit: a commit that returned survives a crash.
    const std::vector<std::string> mode = firstColumn(db.get(), "PRAGMA journal_mode = WAL", status);
    if (!status.ok()) return failure(status, "cannot switch to write-ahead logging");
    if (mode.size() != 1 || mode.front() != "wal") {
        return failure(OpenProblem::Trouble, "write-ahead logging is not available here");
    }
    if (status = execute(db.get(), "PRAGMA synchronous = FULL"); !status.ok()) {
        return failure(status, "cannot set synchronous writes");
    }
    if (empty) {
        if (status = execute(db.get(), kCreateTable); !status.ok())
            return failure(status, "cannot create the table");
    }

    PrefsFile file;
    // Prepared after the table exists, because compiling the upsert needs it. Each step runs only
    // if the one before succeeded, so `status` keeps the first error and a valid rollback
    // statement proves that all four are ready.
    file.upsert = prepare(db.get(), kUpsert, status);
    if (file.upsert) file.begin = prepare(db.get(), "BEGIN IMMEDIATE", status);
    if (file.begin) file.commit = prepare(db.get(), "COMMIT", status);
    if (file.commit) file.rollback = prepare(db.get(), "ROLLBACK", status);
    if (!file.rollback) return failure(status, "cannot prepare the writes");
    file.path = path;
    file.db = std::move(db);
    outcome.file = std::move(file);
    return outcome;
}

// Tries three ways of reading, from the most to the least reliable, and moves on only after
// Trouble. Values and damage found by the first two are believed at once.
OpenOutcome readPrefsFile(const std::filesystem::path& path, int busyMilliseconds) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return failure(OpenProblem::Trouble, "there is no file to read");
    // Under the file's locks: what this finds is trustworthy, damage included.
    OpenOutcome outcome = readOnce(fileUri(path, "mode=ro"), "", busyMilliseconds);
    if (outcome.problem != OpenProblem::Trouble) return outcome;
    // Without the shared-memory index, which a full disk or a read-only folder cannot hold.
    OpenOutcome withoutIndex =
        readOnce(fileUri(path, "mode=ro"), "PRAGMA locking_mode = EXCLUSIVE", busyMilliseconds);
    if (withoutIndex.problem != OpenProblem::Trouble) return withoutIndex;
    // Ignoring locks and the write-ahead log: the main file as it lies on disk.
    OpenOutcome asItLies = readOnce(fileUri(path, "immutable=1"), "", busyMilliseconds);
    // Only success counts here: with the log ignored, recent commits may be missing and the main
    // file may look broken when it is not. Otherwise the first attempt's failure is returned, as
    // it describes the real obstacle.
    if (asItLies.problem == OpenProblem::None) return asItLies;
    return outcome;
}

// Writes all values or none. An empty set still begins and commits a transaction.
SqliteStatus commitWrites(PrefsFile& file, const Values& writes) {
    sqlite3* db = file.db.get();
    const auto step = [db](const Statement& statement) {
        const int rc = sqlite3_step(statement.get());
        // The reset makes the statement ready for its next use, both for the next key and for the
        // next commit. The result code is saved first because it is what gets reported.
        sqlite3_reset(statement.get());
        return statusOf(db, rc);
    };
    // BEGIN IMMEDIATE takes the write lock at once, so a competing writer shows up here, before
    // any row is written and with nothing to undo.
    SqliteStatus status = step(file.begin);
    if (!status.ok()) return status;
    sqlite3_stmt* upsert = file.upsert.get();
    for (const auto& [key, value] : writes) {
        // SQLITE_STATIC makes SQLite use the key's bytes in place. That holds because `writes`
        // outlives the step, and clearing the bindings afterwards drops the pointer.
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, value);
        status = step(file.upsert);
        sqlite3_clear_bindings(upsert);
        if (!status.ok()) break;
    }
    if (status.ok()) status = step(file.commit);
    // Some errors, a full disk among them, can make SQLite roll back by itself, and a second
    // ROLLBACK would then fail. Autocommit is 0 only while the transaction is still open. The
    // rollback's own result is dropped so that the caller sees the original error.
    if (!status.ok() && sqlite3_get_autocommit(db) == 0) step(file.rollback);
    return status;
}

// Renames the store and its companions to the first free ".damaged-N" name and returns that name,
// or nothing with `error` set.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path, std::string& error) {
    std::error_code ec;
    const auto taken = [&](const std::filesystem::path& candidate) {
        // A number is also taken when only a companion bears it. If "prefs.damaged-1-wal" is left
        // over, "prefs" moves to "prefs.damaged-2", so files of two different stores are not
        // mixed.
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

    // The main file may be missing when only companions were left behind; then they alone are
    // moved, and the returned path names no existing file.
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
        // A companion that cannot be renamed is deleted instead. The test after it looks at
        // whether the file is still there, so either way of getting rid of it counts as success.
        if (ec) std::filesystem::remove(companion, ec);
        if (std::filesystem::exists(companion, ec)) {
            error = "cannot move " + companion.string() + " aside";
            return std::nullopt;
        }
    }
    return target;
}

}  // namespace hp::store_detail
