/*
 * Wraps SQLite calls so that failures surface as DatabaseError, except in destructors, which stay
 * silent. A Database opens the connection and prepares Statements; a caller binds values, steps
 * through the rows and reads columns of the current one. Callers sharing the connection hold
 * Lock() across the whole operation, including any Transaction.
 */
#include "server/storage/Database.h"

#include <sqlite3.h>

namespace Zorvex::Server {

namespace {

[[noreturn]] void Throw(sqlite3* db, const char* what) {
    throw DatabaseError(std::string(what) + ": " + (db != nullptr ? sqlite3_errmsg(db) : "out of memory"));
}

} // namespace

// On failure SQLite leaves the handle null, so throwing here, where the destructor will not run,
// leaks nothing.
Statement::Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db_, sql, -1, &stmt_, nullptr) != SQLITE_OK)
        Throw(db_, "prepare");
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

Statement& Statement::Bind(int index, int64_t value) {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK)
        Throw(db_, "bind");
    return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view need not outlive this call.
    if (sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) !=
        SQLITE_OK)
        Throw(db_, "bind");
    return *this;
}

Statement& Statement::BindBlob(int index, std::string_view bytes) {
    if (sqlite3_bind_blob64(stmt_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT) != SQLITE_OK)
        Throw(db_, "bind");
    return *this;
}

Statement& Statement::BindNull(int index) {
    if (sqlite3_bind_null(stmt_, index) != SQLITE_OK)
        Throw(db_, "bind");
    return *this;
}

bool Statement::Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Any other code throws, including a busy database once the timeout has passed.
    Throw(db_, "step");
}

void Statement::Run() {
    while (Step()) {
    }
}

int64_t Statement::Int(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

std::string Statement::Text(int column) const {
    // The text is fetched before its byte count, because this call may convert the value and
    // change its length. A NULL column comes back as an empty string; IsNull tells the two apart.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (p == nullptr)
        return {};
    return std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

bool Statement::IsNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

Database::Database(const std::filesystem::path& file) {
    // NOMUTEX turns off SQLite's own locking of the connection, which is why threads must take
    // Lock().
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
        // A failed open can still return a handle, and the destructor does not run after a
        // throwing constructor.
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError("open " + file.string() + ": " + message);
    }
    sqlite3_busy_timeout(db_, 10000);
    ExecScript("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
}

Database::~Database() {
    // SQLite refuses to close while prepared statements remain, so Statements must be destroyed
    // first.
    sqlite3_close(db_);
}

void Database::ExecScript(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error != nullptr ? error : "unknown error";
        sqlite3_free(error);
        throw DatabaseError("exec: " + message);
    }
}

int64_t Database::LastInsertId() const {
    return sqlite3_last_insert_rowid(db_);
}

int Database::Changes() const {
    return sqlite3_changes(db_);
}

Database::Transaction::Transaction(Database& db) : db_(db) {
    // Takes the write lock at once, so waiting for another writer happens here and not halfway
    // through.
    db_.ExecScript("BEGIN IMMEDIATE");
}

Database::Transaction::~Transaction() {
    // Ignores the result instead of calling ExecScript, since a throw from a destructor would end
    // the program.
    if (!done_)
        sqlite3_exec(db_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Database::Transaction::Commit() {
    db_.ExecScript("COMMIT");
    // Set only after COMMIT succeeds, so a failed commit is still rolled back.
    done_ = true;
}

} // namespace Zorvex::Server
