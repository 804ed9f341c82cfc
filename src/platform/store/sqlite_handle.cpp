/*
 * Owns SQLite's C handles and turns its result codes into SqliteStatus values. Both prepare and
 * execute report through statusOf, which pairs a code with its message, and the classifiers sort
 * that code into lock, damage or other trouble. They compare only the low byte, because extended
 * codes keep the primary code there: 517 & 0xff is 5, SQLITE_BUSY.
 */
#include "platform/store/sqlite_handle.h"

namespace hp::store_detail {

// The v2 close accepts statements that are still open and frees the connection once the last is
// finalized, so a connection and its statements may go in either order.
void ConnectionCloser::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

void StatementFinalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

bool SqliteStatus::busy() const {
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool SqliteStatus::damage() const {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

std::string SqliteStatus::kind() const {
    switch (code & 0xff) {
        case SQLITE_FULL:
            return "disk full";
        case SQLITE_READONLY:
            return "read-only";
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return "not permitted";
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "locked by another program";
        case SQLITE_CANTOPEN:
            return "cannot open";
        case SQLITE_IOERR:
            return "I/O error";
        case SQLITE_NOMEM:
            return "out of memory";
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
            return "damaged";
        default:
            return "error";
    }
}

SqliteStatus statusOf(sqlite3* db, int code) {
    SqliteStatus status;
    status.code = code;
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW) {
        // Copied at once, since a later call on the same connection may replace the text.
        status.message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    }
    return status;
}

Statement prepare(sqlite3* db, std::string_view sql, SqliteStatus& status) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                      &raw, nullptr);
    Statement statement(raw);
    status = statusOf(db, rc);
    if (!status.ok()) statement.reset();
    return statement;
}

SqliteStatus execute(sqlite3* db, std::string_view sql) {
    SqliteStatus status;
    Statement statement = prepare(db, sql, status);
    // SQL that is empty or only a comment prepares to a null statement with SQLITE_OK, so this
    // returns ok with nothing run.
    if (!statement) return status;
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW) rc = sqlite3_step(statement.get());
    return statusOf(db, rc);
}

std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (text == nullptr) return {};
    // The byte count is asked for after the text, whose conversion can change it, and it keeps
    // embedded zero bytes.
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

}  // namespace hp::store_detail
