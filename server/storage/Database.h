#pragma once

// A thin owner of one SQLite connection: prepared statements with bound
// parameters only (no SQL is ever built from outside input), transactions as
// scope objects, and a mutex so several threads can share the connection.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace Zorvex::Server {

class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Statement {
public:
    Statement(sqlite3* db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters are numbered from 1.
    Statement& Bind(int index, int64_t value);
    Statement& Bind(int index, std::string_view text);
    Statement& BindBlob(int index, std::string_view bytes);
    Statement& BindNull(int index);

    // True while a row is available; false once the statement is done.
    [[nodiscard]] bool Step();
    // Runs a statement that returns no rows.
    void Run();

    [[nodiscard]] int64_t Int(int column) const;
    [[nodiscard]] std::string Text(int column) const;
    [[nodiscard]] bool IsNull(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

class Database {
public:
    // Opens (creating when missing) the database file in WAL mode with full syncs and foreign keys on.
    explicit Database(const std::filesystem::path& file);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs fixed SQL text of our own (schema); never outside input.
    void ExecScript(const char* sql);
    [[nodiscard]] Statement Prepare(const char* sql) { return Statement(db_, sql); }
    [[nodiscard]] int64_t LastInsertId() const;
    [[nodiscard]] int Changes() const;

    // Held for the whole of one logical operation on the connection.
    [[nodiscard]] std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(mutex_); }

    // BEGIN IMMEDIATE on construction; ROLLBACK unless Commit() ran.
    class Transaction {
    public:
        explicit Transaction(Database& db);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void Commit();

    private:
        Database& db_;
        bool done_ = false;
    };

private:
    sqlite3* db_ = nullptr;
    std::mutex mutex_;
};

} // namespace Zorvex::Server
