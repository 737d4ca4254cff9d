#pragma once

#include "host/services/ServiceLog.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

namespace Host {

// The persistent key-value store with string values (the engine's "player prefs"). All operations run on
// the main thread.
class ISettingsStore {
public:
    virtual ~ISettingsStore() = default;

    virtual bool HasKey(std::string_view key) const = 0;
    // The value under `key`, or `defaultValue` when there is none.
    virtual std::string GetString(std::string_view key, std::string_view defaultValue) const = 0;
    std::string GetString(std::string_view key) const { return GetString(key, {}); }
    // The value is readable at once. False when it could not be written to the device (logged); it is
    // then kept for this run and written again by the next Save.
    virtual bool SetString(std::string_view key, std::string_view value) = 0;
    // Removes the key; false when the removal could not be written (logged; retried by the next Save).
    virtual bool DeleteKey(std::string_view key) = 0;
    // Flushes every change to the device. False when that failed (logged).
    virtual bool Save() = 0;
};

// How the store came up.
enum class SettingsStoreStatus {
    Ok,
    // The file was corrupt or not a settings database: it was moved aside (to "<file>.corrupt") and an
    // empty store was created in its place.
    ReplacedCorrupt,
    // The file could not be opened at all (missing folder, no permission, locked, disk full): the store
    // is empty and lives in memory for this run; the file is left untouched.
    InMemoryOnly,
};

// The settings store on SQLite, in WAL mode. Every SetString and DeleteKey is committed at once, so a value
// survives the process being killed; Save checkpoints the log into the database, flushing both to the
// device, so a saved value also survives a power loss. The store never throws: a database that cannot be
// opened or is corrupt is reported through Status() and one error line, and the store starts empty.
class SqliteSettingsStore final : public ISettingsStore {
public:
    // The file's name in the data directory.
    static constexpr const char* kFileName = "settings.sqlite3";

    explicit SqliteSettingsStore(std::filesystem::path file, ServiceLogSink log = {});
    // A store that lives only in memory (tests, or a run without a data directory).
    static std::unique_ptr<SqliteSettingsStore> InMemory(ServiceLogSink log = {});
    ~SqliteSettingsStore() override;
    SqliteSettingsStore(const SqliteSettingsStore&) = delete;
    SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

    SettingsStoreStatus Status() const { return status_; }
    // What went wrong when Status() is not Ok; empty otherwise.
    const std::string& StatusMessage() const { return statusMessage_; }

    bool HasKey(std::string_view key) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue) const override;
    using ISettingsStore::GetString;
    bool SetString(std::string_view key, std::string_view value) override;
    bool DeleteKey(std::string_view key) override;
    bool Save() override;

private:
    struct InMemoryTag {};
    SqliteSettingsStore(InMemoryTag, ServiceLogSink log);

    class Statement;
    enum class OpenOutcome { Ok, Corrupt, Unavailable };

    OpenOutcome OpenFile(std::string& why);
    void Close();
    bool WriteValue(std::string_view key, const std::optional<std::string>& value);
    bool WriteUnwritten();
    bool MoveAside(std::string& why);
    void Log(ServiceLogLevel level, std::string_view message) const;

    std::filesystem::path file_;
    ServiceLogSink log_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statement> upsert_;
    std::unique_ptr<Statement> remove_;
    // The values as the game sees them; the database holds the same except for `unwritten_`.
    std::map<std::string, std::string, std::less<>> values_;
    // Keys whose last change could not be written yet: the value, or nullopt for a removal.
    std::map<std::string, std::optional<std::string>, std::less<>> unwritten_;
    // True for a store that was asked to live in memory; false for one that fell back to it.
    bool memoryByChoice_ = false;
    SettingsStoreStatus status_ = SettingsStoreStatus::Ok;
    std::string statusMessage_;
};

} // namespace Host
