#pragma once

// Accounts and their session tokens in SQLite. Passwords arrive here already
// hashed; tokens and device ids are kept only as SHA-256 hashes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Zorvex::Server {

class Database;

using AccountId = int64_t;

struct UserRecord {
    AccountId id = 0;
    std::string userName;
    std::string nickName;
    std::string avatar;
    int32_t gender = 0;
    std::string mail;
    std::string phone;
    int64_t gold = 0;
    int64_t silver = 0;
    bool socialLinked = false;
    bool socialRewardClaimed = false;
    bool isNew = false;
};

struct PasswordAccount {
    AccountId id = 0;
    std::string passHash;
};

enum class LinkResult { Linked, AccountAlreadyLinked, SocialLinkedToOther, NoAccount };

class AccountStore {
public:
    AccountStore(Database& db, int64_t startingGold);

    // The new account's id, or nothing when the name is taken.
    [[nodiscard]] std::optional<AccountId> CreatePasswordAccount(std::string_view userName,
                                                                 std::string_view passHash, int64_t now);
    [[nodiscard]] std::optional<PasswordAccount> FindByUserName(std::string_view userName);
    // The guest account of this device, if it has one.
    [[nodiscard]] std::optional<AccountId> FindGuest(std::string_view deviceId);
    // The account of this device, created as a guest on its first sign-in.
    [[nodiscard]] AccountId FindOrCreateGuest(std::string_view deviceId, int64_t now);
    // The account linked to this social id, created on its first sign-in.
    [[nodiscard]] AccountId FindOrCreateSocial(std::string_view socialId, std::string_view name,
                                               std::string_view avatar, int64_t now);
    // Links a social id to an existing account; takes the social name and picture as the profile's.
    [[nodiscard]] LinkResult LinkSocial(AccountId account, std::string_view socialId, std::string_view name,
                                        std::string_view avatar);

    // A fresh random token for `account`, valid for `ttlSeconds`.
    [[nodiscard]] std::string IssueSession(AccountId account, int64_t ttlSeconds, int64_t now);
    [[nodiscard]] std::optional<AccountId> AccountForToken(std::string_view token, int64_t now);
    void PurgeExpiredSessions(int64_t now);

    [[nodiscard]] std::optional<UserRecord> GetUser(AccountId account);
    void UpdateProfile(AccountId account, std::string_view nickName, int32_t gender, std::string_view mail,
                       std::string_view phone, std::string_view avatar);
    void ClearNewFlag(AccountId account);

private:
    AccountId InsertAccountLocked(std::string_view nickPrefix, int64_t now);

    Database& db_;
    int64_t startingGold_;
};

// SHA-256 of `text`, as raw bytes.
[[nodiscard]] std::string Sha256(std::string_view text);

} // namespace Zorvex::Server
