/*
 * Reads and writes accounts, the gold ledger and sessions through one shared Database. Public
 * methods take the database lock first and hold it until they return, apart from hashing or token
 * generation done beforehand. Creating or linking an account also opens a transaction that is
 * committed only after the last write, so an early return leaves nothing committed. Every new
 * account goes through InsertAccountLocked, after which the caller adds the identity that finds it
 * again: a user name, a device hash or a social id.
 */
#include "server/account/AccountStore.h"

#include "server/account/CredentialRules.h"
#include "server/storage/Database.h"

#include <sodium.h>

namespace Zorvex::Server {

// The result is 32 raw bytes that may include zeros, so it is built with an explicit length and
// has to be bound as a blob, not as text.
std::string Sha256(std::string_view text) {
    unsigned char out[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(out, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    return std::string(reinterpret_cast<const char*>(out), sizeof out);
}

AccountStore::AccountStore(Database& db, int64_t startingGold) : db_(db), startingGold_(startingGold) {
    // sodium_init returns 1 when the library is already initialised, so only a negative result is
    // a failure. It must run before IssueSession draws random bytes.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
}

// The caller must hold the lock and an open transaction, since three statements have to succeed
// together. The nickname needs the id, which exists only after the insert: prefix "Guest" and id
// 42 give "Guest42".
AccountId AccountStore::InsertAccountLocked(std::string_view nickPrefix, int64_t now) {
    db_.Prepare("INSERT INTO accounts (gold, created_at) VALUES (?, ?)")
        .Bind(1, startingGold_)
        .Bind(2, now)
        .Run();
    // Must be read before the ledger insert below, which would replace it with the ledger row's
    // id.
    const AccountId id = db_.LastInsertId();
    db_.Prepare("UPDATE accounts SET nick_name = ? WHERE id = ?")
        .Bind(1, std::string(nickPrefix) + std::to_string(id))
        .Bind(2, id)
        .Run();
    // Opens the ledger with the starting gold, so its entries account for the balance from the
    // beginning. With 1000 starting gold, amount and balance_after are both 1000.
    db_.Prepare("INSERT INTO ledger (account_id, reason, amount, balance_after, reference, created_at) "
                "VALUES (?, 'signup', ?, ?, '', ?)")
        .Bind(1, id)
        .Bind(2, startingGold_)
        .Bind(3, startingGold_)
        .Bind(4, now)
        .Run();
    return id;
}

std::optional<AccountId> AccountStore::CreatePasswordAccount(std::string_view userName,
                                                             std::string_view passHash, int64_t now) {
    auto lock = db_.Lock();
    Database::Transaction tx(db_);
    {
        // The block ends the query object's life before the writes start. The check shares the
        // lock and transaction with the insert, so no other holder of the lock can take the name
        // in between.
        auto taken = db_.Prepare("SELECT 1 FROM accounts WHERE user_name = ?");
        taken.Bind(1, userName);
        if (taken.Step())
            return std::nullopt;
    }
    // The empty prefix makes the nickname the bare id for a moment; the next statement replaces it
    // with the user name.
    const AccountId id = InsertAccountLocked("", now);
    db_.Prepare("UPDATE accounts SET user_name = ?, pass_hash = ?, nick_name = ? WHERE id = ?")
        .Bind(1, userName)
        .Bind(2, passHash)
        .Bind(3, userName)
        .Bind(4, id)
        .Run();
    tx.Commit();
    return id;
}

std::optional<PasswordAccount> AccountStore::FindByUserName(std::string_view userName) {
    auto lock = db_.Lock();
    // Rows without a password hash are skipped, so a caller that gets an account also has a hash
    // to verify.
    auto q = db_.Prepare("SELECT id, pass_hash FROM accounts WHERE user_name = ? AND pass_hash IS NOT NULL");
    q.Bind(1, userName);
    if (!q.Step())
        return std::nullopt;
    return PasswordAccount{q.Int(0), q.Text(1)};
}

// Only looks and never creates, unlike FindOrCreateGuest, so an unknown device leaves the database
// unchanged.
std::optional<AccountId> AccountStore::FindGuest(std::string_view deviceId) {
    const std::string hash = Sha256(deviceId);
    auto lock = db_.Lock();
    auto q = db_.Prepare("SELECT id FROM accounts WHERE device_hash = ?");
    q.BindBlob(1, hash);
    if (q.Step())
        return q.Int(0);
    return std::nullopt;
}

// Lookup and insert run under one lock, so two first sign-ins from one device end with the same
// account. Linking a social id later leaves device_hash in place, so the device still finds that
// account.
AccountId AccountStore::FindOrCreateGuest(std::string_view deviceId, int64_t now) {
    const std::string hash = Sha256(deviceId);
    auto lock = db_.Lock();
    Database::Transaction tx(db_);
    {
        auto q = db_.Prepare("SELECT id FROM accounts WHERE device_hash = ?");
        q.BindBlob(1, hash);
        if (q.Step())
            return q.Int(0);
    }
    const AccountId id = InsertAccountLocked("Guest", now);
    db_.Prepare("UPDATE accounts SET device_hash = ? WHERE id = ?").BindBlob(1, hash).Bind(2, id).Run();
    tx.Commit();
    return id;
}

// Name and avatar are used only at creation. A returning player leaves at the lookup, so a profile
// edited since then is not overwritten by the social one.
AccountId AccountStore::FindOrCreateSocial(std::string_view socialId, std::string_view name,
                                           std::string_view avatar, int64_t now) {
    auto lock = db_.Lock();
    Database::Transaction tx(db_);
    {
        auto q = db_.Prepare("SELECT id FROM accounts WHERE social_id = ?");
        q.Bind(1, socialId);
        if (q.Step())
            return q.Int(0);
    }
    const AccountId id = InsertAccountLocked("Player", now);
    db_.Prepare("UPDATE accounts SET social_id = ? WHERE id = ?").Bind(1, socialId).Bind(2, id).Run();
    // A name that fails the rules is skipped without an error, and the player keeps the generated
    // one, such as "Player42".
    if (IsValidNickname(name))
        db_.Prepare("UPDATE accounts SET nick_name = ? WHERE id = ?").Bind(1, name).Bind(2, id).Run();
    if (IsValidAvatar(avatar))
        db_.Prepare("UPDATE accounts SET avatar = ? WHERE id = ?").Bind(1, avatar).Bind(2, id).Run();
    tx.Commit();
    return id;
}

LinkResult AccountStore::LinkSocial(AccountId account, std::string_view socialId, std::string_view name,
                                    std::string_view avatar) {
    auto lock = db_.Lock();
    Database::Transaction tx(db_);
    {
        auto q = db_.Prepare("SELECT social_id FROM accounts WHERE id = ?");
        q.Bind(1, account);
        if (!q.Step())
            return LinkResult::NoAccount;
        // Any existing link is refused, even one to the same social id, so repeating a successful
        // call gives AccountAlreadyLinked.
        if (!q.IsNull(0))
            return LinkResult::AccountAlreadyLinked;
    }
    {
        // This account is known to have no social id by now, so a match must belong to another
        // account.
        auto q = db_.Prepare("SELECT 1 FROM accounts WHERE social_id = ?");
        q.Bind(1, socialId);
        if (q.Step())
            return LinkResult::SocialLinkedToOther;
    }
    db_.Prepare("UPDATE accounts SET social_id = ? WHERE id = ?").Bind(1, socialId).Bind(2, account).Run();
    if (IsValidNickname(name))
        db_.Prepare("UPDATE accounts SET nick_name = ? WHERE id = ?").Bind(1, name).Bind(2, account).Run();
    // An empty avatar is ignored so that linking does not wipe a picture the account already has.
    if (!avatar.empty() && IsValidAvatar(avatar))
        db_.Prepare("UPDATE accounts SET avatar = ? WHERE id = ?").Bind(1, avatar).Bind(2, account).Run();
    tx.Commit();
    return LinkResult::Linked;
}

std::string AccountStore::IssueSession(AccountId account, int64_t ttlSeconds, int64_t now) {
    unsigned char raw[32];
    randombytes_buf(raw, sizeof raw);
    // Each byte becomes two hex digits and sodium_bin2hex adds a terminating zero: 32 * 2 + 1 = 65
    // characters, of which the token keeps 64.
    char hex[sizeof raw * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, raw, sizeof raw);
    std::string token(hex);
    auto lock = db_.Lock();
    // The hash covers the hex text, not the raw bytes, because AccountForToken hashes the text the
    // client sends back. With now 1000 and a lifetime of 3600, expires_at is 4600.
    db_.Prepare("INSERT INTO sessions (token_hash, account_id, expires_at) VALUES (?, ?, ?)")
        .BindBlob(1, Sha256(token))
        .Bind(2, account)
        .Bind(3, now + ttlSeconds)
        .Run();
    return token;
}

std::optional<AccountId> AccountStore::AccountForToken(std::string_view token, int64_t now) {
    // Issued tokens have 64 characters, so an empty or very long one is turned away before hashing
    // and the query.
    if (token.empty() || token.size() > 256)
        return std::nullopt;
    auto lock = db_.Lock();
    // A session expiring at 4600 is accepted at 4599 and refused at 4600. PurgeExpiredSessions
    // uses the exact opposite test, so it never deletes a session that would still be accepted.
    auto q = db_.Prepare("SELECT account_id FROM sessions WHERE token_hash = ? AND expires_at > ?");
    q.BindBlob(1, Sha256(token)).Bind(2, now);
    if (!q.Step())
        return std::nullopt;
    return q.Int(0);
}

void AccountStore::PurgeExpiredSessions(int64_t now) {
    auto lock = db_.Lock();
    db_.Prepare("DELETE FROM sessions WHERE expires_at <= ?").Bind(1, now).Run();
}

std::optional<UserRecord> AccountStore::GetUser(AccountId account) {
    auto lock = db_.Lock();
    // Accounts made by device or social sign-in get no user name, so a null is read as an empty
    // string.
    auto q =
        db_.Prepare("SELECT id, IFNULL(user_name, ''), nick_name, avatar, gender, mail, phone, gold, silver, "
                    "social_id IS NOT NULL, social_reward_claimed, is_new FROM accounts WHERE id = ?");
    q.Bind(1, account);
    if (!q.Step())
        return std::nullopt;
    // Column numbers count from 0 in the order of the SELECT list, so a column added in the middle
    // shifts every number after it.
    UserRecord u;
    u.id = q.Int(0);
    u.userName = q.Text(1);
    u.nickName = q.Text(2);
    u.avatar = q.Text(3);
    u.gender = static_cast<int32_t>(q.Int(4));
    u.mail = q.Text(5);
    u.phone = q.Text(6);
    u.gold = q.Int(7);
    u.silver = q.Int(8);
    u.socialLinked = q.Int(9) != 0;
    u.socialRewardClaimed = q.Int(10) != 0;
    u.isNew = q.Int(11) != 0;
    return u;
}

// Overwrites all five fields, so callers must pass the current value of whatever should stay.
// Nothing is validated here, and an unknown account simply matches no row.
void AccountStore::UpdateProfile(AccountId account, std::string_view nickName, int32_t gender,
                                 std::string_view mail, std::string_view phone, std::string_view avatar) {
    auto lock = db_.Lock();
    db_.Prepare("UPDATE accounts SET nick_name = ?, gender = ?, mail = ?, phone = ?, avatar = ? WHERE id = ?")
        .Bind(1, nickName)
        .Bind(2, int64_t{gender})
        .Bind(3, mail)
        .Bind(4, phone)
        .Bind(5, avatar)
        .Bind(6, account)
        .Run();
}

// Can be repeated without further effect; an unknown id changes nothing and is not reported.
void AccountStore::ClearNewFlag(AccountId account) {
    auto lock = db_.Lock();
    db_.Prepare("UPDATE accounts SET is_new = 0 WHERE id = ?").Bind(1, account).Run();
}

} // namespace Zorvex::Server
