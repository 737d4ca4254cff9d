/*
 * Keeps string settings in a map that answers reads, and writes each change through to a SQLite
 * table. Construction opens the file, checks it and loads its rows; a corrupt file is moved aside
 * and the open is tried once more, while other failures leave a store without a connection.
 * Changes that could not be written wait in a second map, which Save replays in one transaction
 * before it checkpoints the log. A null connection means memory only, so SetString, DeleteKey and
 * Save test for it before they touch a statement.
 */
#include "host/services/SettingsStore.h"

#include <cerrno>
#include <cstdio>
#include <sqlite3.h>
#include <utility>

namespace Host {

// One prepared statement, reset after every use.
class SqliteSettingsStore::Statement {
public:
    // A failed prepare leaves stmt_ null, which sqlite3_finalize accepts, so the destructor needs
    // no check. Callers must ask Prepared() before they bind or step.
    Statement(sqlite3* db, const char* sql) {
        rc_ = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // SQLite returns SQLITE_OK with a null statement for SQL that is empty or only a comment,
    // hence the second test.
    bool Prepared() const { return rc_ == SQLITE_OK && stmt_ != nullptr; }
    int PrepareResult() const { return rc_; }
    sqlite3_stmt* get() const { return stmt_; }

    // Indexes count from 1. SQLITE_TRANSIENT makes SQLite copy the bytes, so the view need only
    // live through this call.
    bool BindText(int index, std::string_view text) {
        return sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                                 SQLITE_TRANSIENT) == SQLITE_OK;
    }
    bool BindBlob(int index, std::string_view bytes) {
        // A zero-length blob still needs a non-null pointer, else SQLite stores NULL.
        static const char empty = 0;
        return sqlite3_bind_blob(stmt_, index, bytes.empty() ? &empty : bytes.data(),
                                 static_cast<int>(bytes.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return sqlite3_step(stmt_); }
    // The reset ends the execution and lets go of its locks; it keeps the bound values, so those
    // are cleared separately.
    void Reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    std::string ColumnBytes(int column) const {
        // The pointer is fetched before the size, because fetching may convert the value and
        // change its length. A null pointer comes back for NULL and for a zero-length blob alike;
        // both read as an empty string.
        const void* data = sqlite3_column_blob(stmt_, column);
        int size = sqlite3_column_bytes(stmt_, column);
        return data ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size))
                    : std::string();
    }
    // Runs a statement without parameters to its end; the first row's first column goes to `firstValue`.
    int Run(std::string* firstValue = nullptr) {
        int rc;
        bool first = true;
        // Later rows are stepped through and dropped, so SQLITE_DONE tells that the statement
        // really ran to its end.
        while ((rc = Step()) == SQLITE_ROW) {
            if (first && firstValue) {
                *firstValue = ColumnBytes(0);
            }
            first = false;
        }
        Reset();
        return rc;
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_ERROR;
};

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL) WITHOUT ROWID";
constexpr const char* kUpsert = "INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO "
                                "UPDATE SET value = excluded.value";
constexpr const char* kDelete = "DELETE FROM settings WHERE key = ?1";
constexpr const char* kSelectAll = "SELECT key, value FROM settings";

// Corrupt content or a file that is not a database is replaced; anything else (no access, locked, disk
// full, out of memory) leaves the file alone.
bool IsCorruption(int rc) {
    // The low byte of an extended code is its primary code: SQLITE_CORRUPT_VTAB is 267, and 267 &
    // 0xff gives 11, SQLITE_CORRUPT. OpenFile turns extended codes on, so a direct comparison
    // would miss such cases.
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string Describe(sqlite3* db, int rc) {
    std::string text = sqlite3_errstr(rc);
    // The handle is null when sqlite3_open_v2 could not allocate a connection; then only the
    // generic text is available.
    if (db) {
        const char* detail = sqlite3_errmsg(db);
        if (detail && text != detail) {
            text += " (";
            text += detail;
            text += ")";
        }
    }
    return text;
}

} // namespace

SqliteSettingsStore::SqliteSettingsStore(std::filesystem::path file, ServiceLogSink log)
    : file_(std::move(file)), log_(std::move(log)) {
    std::string why;
    OpenOutcome outcome = OpenFile(why);
    if (outcome == OpenOutcome::Ok) {
        return;
    }
    // A failed open can still leave a handle and prepared statements behind. They must be gone
    // before MoveAside renames the file under them.
    Close();
    if (outcome == OpenOutcome::Corrupt) {
        std::string moveWhy;
        if (MoveAside(moveWhy)) {
            std::string reopenWhy;
            if (OpenFile(reopenWhy) == OpenOutcome::Ok) {
                status_ = SettingsStoreStatus::ReplacedCorrupt;
                statusMessage_ = "settings database " + file_.string() + " was unusable (" + why +
                                 "); moved to " + file_.string() + ".corrupt and replaced by an empty store";
                Log(ServiceLogLevel::Error, statusMessage_);
                return;
            }
            Close();
            why += "; the new database could not be created: " + reopenWhy;
        } else {
            why += "; " + moveWhy;
        }
    }
    values_.clear();
    // With db_ null and memoryByChoice_ false, SetString and DeleteKey still change the map but
    // return false, so callers learn that nothing reached the device.
    status_ = SettingsStoreStatus::InMemoryOnly;
    statusMessage_ = "settings database " + file_.string() + " cannot be used (" + why +
                     "); settings are kept in memory for this run only";
    Log(ServiceLogLevel::Error, statusMessage_);
}

// db_ stays null here too, but memoryByChoice_ makes SetString, DeleteKey and Save report success.
SqliteSettingsStore::SqliteSettingsStore(InMemoryTag, ServiceLogSink log)
    : log_(std::move(log)), memoryByChoice_(true) {}

std::unique_ptr<SqliteSettingsStore> SqliteSettingsStore::InMemory(ServiceLogSink log) {
    // std::make_unique cannot reach the private constructor, hence the plain new.
    return std::unique_ptr<SqliteSettingsStore>(new SqliteSettingsStore(InMemoryTag{}, std::move(log)));
}

SqliteSettingsStore::~SqliteSettingsStore() {
    Close();
}

// Fills `why` on failure and may then leave db_ and the statements set; the constructor calls
// Close() before it goes on.
SqliteSettingsStore::OpenOutcome SqliteSettingsStore::OpenFile(std::string& why) {
    int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        why = Describe(db_, rc);
        return OpenOutcome::Unavailable;
    }
    sqlite3_extended_result_codes(db_, 1);
    // Waits up to 250 ms for another connection's lock before a call gives up with SQLITE_BUSY.
    sqlite3_busy_timeout(db_, 250);

    // Reads the error text from db_, so it has to run while the connection is still open.
    auto fail = [&](int code, const char* step) {
        why = std::string(step) + ": " + Describe(db_, code);
        return IsCorruption(code) ? OpenOutcome::Corrupt : OpenOutcome::Unavailable;
    };
    auto runPragma = [&](const char* sql, std::string* value) {
        Statement stmt(db_, sql);
        if (!stmt.Prepared()) {
            return stmt.PrepareResult();
        }
        int result = stmt.Run(value);
        return result == SQLITE_DONE ? SQLITE_OK : result;
    };

    std::string mode;
    if ((rc = runPragma("PRAGMA journal_mode = WAL", &mode)) != SQLITE_OK) {
        return fail(rc, "journal mode");
    }
    if (mode != "wal") {
        Log(ServiceLogLevel::Warning,
            "settings database " + file_.string() + " runs in journal mode " + mode);
    }
    if ((rc = runPragma("PRAGMA synchronous = NORMAL", nullptr)) != SQLITE_OK) {
        return fail(rc, "synchronous");
    }
    std::string check;
    if ((rc = runPragma("PRAGMA quick_check", &check)) != SQLITE_OK) {
        return fail(rc, "integrity check");
    }
    // Damage found by quick_check arrives as rows of text while the statement itself succeeds, so
    // the text has to be tested apart from the result code.
    if (check != "ok") {
        why = "integrity check: " + check;
        return OpenOutcome::Corrupt;
    }
    if ((rc = runPragma(kCreateTable, nullptr)) != SQLITE_OK) {
        return fail(rc, "create table");
    }

    // Preparing looks up the table and its columns, so these statements can only be made once the
    // table exists.
    upsert_ = std::make_unique<Statement>(db_, kUpsert);
    remove_ = std::make_unique<Statement>(db_, kDelete);
    Statement select(db_, kSelectAll);
    for (Statement* stmt : {upsert_.get(), remove_.get(), &select}) {
        if (!stmt->Prepared()) {
            // A table of that name with other columns: some other program's database.
            why = "prepare: " + Describe(db_, stmt->PrepareResult());
            int primary = stmt->PrepareResult() & 0xff;
            return primary == SQLITE_ERROR || IsCorruption(primary) ? OpenOutcome::Corrupt
                                                                    : OpenOutcome::Unavailable;
        }
    }
    values_.clear();
    while ((rc = select.Step()) == SQLITE_ROW) {
        values_.insert_or_assign(select.ColumnBytes(0), select.ColumnBytes(1));
    }
    select.Reset();
    if (rc != SQLITE_DONE) {
        // A read that stops halfway would leave some of the settings in the map; they are dropped
        // so that a failed open gives no partial store.
        values_.clear();
        return fail(rc, "read");
    }
    return OpenOutcome::Ok;
}

// Statements are finalized first, because sqlite3_close_v2 keeps the connection alive until the
// last of them is gone. A second call does nothing, as all three pointers are null by then.
void SqliteSettingsStore::Close() {
    upsert_.reset();
    remove_.reset();
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

// A ".corrupt" file from an earlier run is replaced, as POSIX rename overwrites its target. Only a
// failure to move the main file makes this return false.
bool SqliteSettingsStore::MoveAside(std::string& why) {
    const std::string base = file_.string();
    if (std::rename(base.c_str(), (base + ".corrupt").c_str()) != 0) {
        why = "cannot move it aside: " + std::error_code(errno, std::generic_category()).message();
        return false;
    }
    // The log and the shared-memory index belong to the old file.
    if (std::rename((base + "-wal").c_str(), (base + ".corrupt-wal").c_str()) != 0 && errno != ENOENT) {
        // A missing log is normal. One that cannot be moved is deleted, since SQLite would look
        // for it beside the new database of the same name.
        std::remove((base + "-wal").c_str());
    }
    std::remove((base + "-shm").c_str());
    return true;
}

// Writes one change: an upsert when there is a value, a delete for nullopt. It needs an open
// connection and commits by itself unless WriteUnwritten has begun a transaction. Deleting an
// absent key changes no row and still counts as success.
bool SqliteSettingsStore::WriteValue(std::string_view key, const std::optional<std::string>& value) {
    Statement* stmt = value ? upsert_.get() : remove_.get();
    bool bound = stmt->BindText(1, key) && (!value || stmt->BindBlob(2, *value));
    int rc = bound ? stmt->Step() : SQLITE_MISUSE;
    // The reset comes before the result is judged, so the statement is ready for the next key
    // after a failure too.
    stmt->Reset();
    if (rc != SQLITE_DONE) {
        Log(ServiceLogLevel::Error, std::string("settings store: cannot write the key \"") +
                                        std::string(key) + "\": " + Describe(db_, rc));
        return false;
    }
    return true;
}

void SqliteSettingsStore::Log(ServiceLogLevel level, std::string_view message) const {
    ServiceLog(log_, level, message);
}

bool SqliteSettingsStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

std::string SqliteSettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    return it != values_.end() ? it->second : std::string(defaultValue);
}

bool SqliteSettingsStore::SetString(std::string_view key, std::string_view value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        it = values_.emplace(std::string(key), std::string()).first;
    }
    // The map changes before the database, so reads see the new value even when the write below
    // fails.
    it->second.assign(value);
    if (!db_) {
        return memoryByChoice_;
    }
    std::optional<std::string> change(std::in_place, value);
    if (WriteValue(key, change)) {
        // An older pending change of this key is now out of date. If "1" failed to be written and
        // "2" then succeeded, an entry left here would make the next Save bring back "1".
        unwritten_.erase(it->first);
        return true;
    }
    unwritten_.insert_or_assign(it->first, std::move(change));
    return false;
}

bool SqliteSettingsStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    std::string name(key);
    if (it != values_.end()) {
        values_.erase(it);
    }
    if (!db_) {
        return memoryByChoice_;
    }
    // The delete runs even when the map has no such key: after an earlier removal that failed, the
    // row is still in the database.
    if (WriteValue(name, std::nullopt)) {
        unwritten_.erase(name);
        return true;
    }
    unwritten_.insert_or_assign(std::move(name), std::nullopt);
    return false;
}

// Replays the pending changes all or nothing. The map is cleared only after the commit, so a
// failure leaves the whole batch for the next Save.
bool SqliteSettingsStore::WriteUnwritten() {
    if (unwritten_.empty()) {
        return true;
    }
    // IMMEDIATE takes the write lock at once, so a competing writer is noticed here and not
    // partway through the batch.
    Statement begin(db_, "BEGIN IMMEDIATE");
    Statement commit(db_, "COMMIT");
    Statement rollback(db_, "ROLLBACK");
    if (!begin.Prepared() || !commit.Prepared() || !rollback.Prepared() || begin.Run() != SQLITE_DONE) {
        Log(ServiceLogLevel::Error,
            "settings store: cannot start a transaction: " + Describe(db_, SQLITE_ERROR));
        return false;
    }
    for (const auto& [key, value] : unwritten_) {
        if (!WriteValue(key, value)) {
            // Without the rollback the transaction would stay open and the next BEGIN would fail.
            rollback.Run();
            return false;
        }
    }
    int rc = commit.Run();
    if (rc != SQLITE_DONE) {
        Log(ServiceLogLevel::Error, "settings store: cannot commit: " + Describe(db_, rc));
        // A COMMIT refused with SQLITE_BUSY leaves the transaction open, so it is ended here.
        rollback.Run();
        return false;
    }
    unwritten_.clear();
    return true;
}

bool SqliteSettingsStore::Save() {
    if (!db_) {
        if (!memoryByChoice_) {
            Log(ServiceLogLevel::Warning, "settings store: in memory only, nothing was saved to the device");
        }
        return memoryByChoice_;
    }
    if (!WriteUnwritten()) {
        return false;
    }
    int frames = 0;
    int done = 0;
    // The null name covers every attached database. In a journal mode other than WAL there is no
    // log to copy, and the call succeeds without doing anything.
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, &frames, &done);
    if (rc != SQLITE_OK) {
        Log(ServiceLogLevel::Error, "settings store: cannot flush to the device: " + Describe(db_, rc));
        return false;
    }
    return true;
}

} // namespace Host
