#pragma once

#include "host/services/ServiceLog.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace Host {

// The two secrets the client keeps between runs.
enum class CredentialEntry {
    AccountPassword, // the password of the account sign-in
    AccessToken,     // the social-login access token
};

// Protected storage for the credentials. Values are never logged by any implementation. Main thread only.
class ICredentialStore {
public:
    virtual ~ICredentialStore() = default;

    // The stored value; empty when there is none or it could not be read.
    virtual std::string Get(CredentialEntry entry) const = 0;
    // Stores `value`; an empty value removes the entry. False when the change could not be written (logged);
    // the value is still returned by Get for the rest of the run.
    virtual bool Set(CredentialEntry entry, std::string_view value) = 0;
};

// How the stored credentials were found when the store was opened.
enum class CredentialStoreStatus {
    Ok,         // read, or nothing stored yet
    Unreadable, // a file could not be read, or the key is missing or damaged: the entries read as empty
    Tampered,   // the sealed file failed verification: the entries read as empty
};

// Credentials sealed with XChaCha20-Poly1305 (libsodium) in "credentials.sealed" under a random
// per-installation key in "credentials.key", both mode 0600 in the data directory. The key is created on
// the first write. Every write replaces the sealed file atomically (temporary file, flush, rename). A sealed
// file that fails verification or cannot be read is reported through Status() and one error line, and
// reads as empty; the next write replaces it.
class SealedCredentialStore final : public ICredentialStore {
public:
    static constexpr const char* kSealedFileName = "credentials.sealed";
    static constexpr const char* kKeyFileName = "credentials.key";

    explicit SealedCredentialStore(std::filesystem::path dataDir, ServiceLogSink log = {});
    ~SealedCredentialStore() override;
    SealedCredentialStore(const SealedCredentialStore&) = delete;
    SealedCredentialStore& operator=(const SealedCredentialStore&) = delete;

    CredentialStoreStatus Status() const { return status_; }
    const std::string& StatusMessage() const { return statusMessage_; }

    std::string Get(CredentialEntry entry) const override;
    bool Set(CredentialEntry entry, std::string_view value) override;

private:
    static constexpr std::size_t kEntryCount = 2;
    static constexpr std::size_t kKeyBytes = 32;
    enum class KeyState { Missing, Loaded, Damaged };

    void Load();
    KeyState ReadKey(std::string& why);
    bool EnsureKey();
    bool WriteSealed();
    void Report(CredentialStoreStatus status, std::string message);
    void Log(ServiceLogLevel level, std::string_view message) const;

    std::filesystem::path dataDir_;
    ServiceLogSink log_;
    std::array<std::string, kEntryCount> values_;
    std::array<unsigned char, kKeyBytes> key_{};
    KeyState keyState_ = KeyState::Missing;
    bool sodiumReady_ = false;
    // The file does not hold the values in memory (a failed write or load).
    bool unwritten_ = false;
    CredentialStoreStatus status_ = CredentialStoreStatus::Ok;
    std::string statusMessage_;
};

// Credentials kept in memory only, for tests.
class MemoryCredentialStore final : public ICredentialStore {
public:
    std::string Get(CredentialEntry entry) const override;
    bool Set(CredentialEntry entry, std::string_view value) override;
    // Whether the entry is stored (an empty Set removes it).
    bool Has(CredentialEntry entry) const;

private:
    std::array<std::string, 2> values_;
};

} // namespace Host
