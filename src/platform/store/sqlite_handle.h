#pragma once

// Internal to the store module: small owners for SQLite connections and statements.

#include <sqlite3.h>

#include <memory>
#include <string>
#include <string_view>

namespace hp::store_detail {

struct ConnectionCloser {
    void operator()(sqlite3* db) const;
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const;
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Result of one SQLite call: the (extended) result code and the connection's message.
struct SqliteStatus {
    int code = SQLITE_OK;
    std::string message;

    bool ok() const { return code == SQLITE_OK || code == SQLITE_DONE || code == SQLITE_ROW; }
    // Another connection holds the file: not a sign of damage.
    bool busy() const;
    // The file itself is broken (not a database, corrupt pages). Everything else that can go wrong
    // (disk full, read-only, locked, I/O errors, out of memory) is trouble around an intact file.
    bool damage() const;
    // A short plain reason for the log: "disk full", "read-only", "locked by another program", ...
    std::string kind() const;
};

SqliteStatus statusOf(sqlite3* db, int code);

// Prepares a statement; on failure returns a null statement and fills `status`.
Statement prepare(sqlite3* db, std::string_view sql, SqliteStatus& status);

// Runs a statement that returns no rows the caller needs.
SqliteStatus execute(sqlite3* db, std::string_view sql);

std::string columnText(sqlite3_stmt* statement, int column);

}  // namespace hp::store_detail
