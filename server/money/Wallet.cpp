/*
 * Each public operation that changes gold takes the database lock, then opens a transaction, and
 * ends in ApplyGoldChange, which moves the balance and writes the matching ledger row. Commit
 * comes last, after every step has succeeded; a return before it leaves the whole operation
 * uncommitted. Purchases, videos and the social reward first record their own claim in that same
 * transaction, so the claim and the gold stand or fall together.
 */
#include "server/money/Wallet.h"

#include "server/storage/Database.h"

#include <ctime>

namespace Zorvex::Server {

// gmtime_r fills the caller's own tm, so no static buffer is shared between threads. For example,
// 86399 gives "1970-01-01" and 86400 gives "1970-01-02".
std::string UtcDay(int64_t now) {
    const auto t = static_cast<std::time_t>(now);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
    return text;
}

Wallet::Wallet(Database& db) : db_(db) {}

std::optional<int64_t> Wallet::Gold(AccountId account) {
    auto lock = db_.Lock();
    auto q = db_.Prepare("SELECT gold FROM accounts WHERE id = ?");
    q.Bind(1, account);
    if (!q.Step())
        return std::nullopt;
    return q.Int(0);
}

std::optional<int64_t> ApplyGoldChange(Database& db, AccountId account, int64_t amount,
                                       std::string_view reason, std::string_view reference, int64_t now) {
    int64_t balance = 0;
    {
        // The block ends the read statement before the UPDATE below runs.
        auto q = db.Prepare("SELECT gold FROM accounts WHERE id = ?");
        q.Bind(1, account);
        if (!q.Step())
            return std::nullopt;
        balance = q.Int(0);
    }
    // The upper bound is tested by subtraction because balance + amount could itself overflow.
    // With a balance of 50, an amount of -50 leaves 0, while -51 is refused before anything is
    // written.
    if (amount < 0 ? balance < -amount : balance > INT64_MAX - amount)
        return std::nullopt;
    balance += amount;
    db.Prepare("UPDATE accounts SET gold = ? WHERE id = ?").Bind(1, balance).Bind(2, account).Run();
    db.Prepare("INSERT INTO ledger (account_id, reason, amount, balance_after, reference, created_at) "
               "VALUES (?, ?, ?, ?, ?, ?)")
        .Bind(1, account)
        .Bind(2, reason)
        .Bind(3, amount)
        .Bind(4, balance)
        .Bind(5, reference)
        .Bind(6, now)
        .Run();
    return balance;
}

// Takes neither lock nor transaction, so the caller must already hold both; that lets a claim and
// its gold share one commit.
std::optional<int64_t> Wallet::ChangeLocked(AccountId account, int64_t amount, std::string_view reason,
                                            std::string_view reference, int64_t now) {
    return ApplyGoldChange(db_, account, amount, reason, reference, now);
}

std::optional<int64_t> Wallet::Change(AccountId account, int64_t amount, std::string_view reason,
                                      std::string_view reference, int64_t now) {
    auto lock = db_.Lock();
    Database::Transaction tx(db_);
    auto balance = ChangeLocked(account, amount, reason, reference, now);
    if (balance)
        tx.Commit();
    return balance;
}

PurchaseCredit Wallet::CreditPurchase(AccountId account, std::string_view orderId, std::string_view productId,
                                      int64_t gold, int64_t now) {
    auto lock = db_.Lock();
    Database::Transaction tx(db_);
    {
        // The lookup and the insert below run under one lock and transaction, so a repeated order
        // finds the earlier row instead of paying twice.
        auto q = db_.Prepare("SELECT account_id FROM purchases WHERE order_id = ?");
        q.Bind(1, orderId);
        if (q.Step())
            return q.Int(0) == account ? PurchaseCredit::AlreadyCredited : PurchaseCredit::OtherAccount;
    }
    db_.Prepare("INSERT INTO purchases (order_id, account_id, product_id, gold, created_at) VALUES (?, ?, ?, "
                "?, ?)")
        .Bind(1, orderId)
        .Bind(2, account)
        .Bind(3, productId)
        .Bind(4, gold)
        .Bind(5, now)
        .Run();
    // Returning here skips the commit, so the purchase row just inserted is not kept for an
    // account that does not exist.
    if (!ChangeLocked(account, gold, "purchase", orderId, now))
        return PurchaseCredit::NoAccount;
    tx.Commit();
    return PurchaseCredit::Credited;
}

VideoReward Wallet::CreditVideo(AccountId account, std::string_view day, int cap, int64_t gold, int64_t now) {
    auto lock = db_.Lock();
    Database::Transaction tx(db_);
    int64_t count = 0;
    {
        auto q = db_.Prepare("SELECT count FROM video_rewards WHERE account_id = ? AND day = ?");
        q.Bind(1, account).Bind(2, day);
        if (q.Step())
            count = q.Int(0);
    }
    // With a cap of 2, counts 0 and 1 pass and 2 is refused. The balance in a refused result is
    // the default 0, not the account's gold.
    if (count >= cap)
        return {};
    // The day's first video inserts the row with count 1; later ones hit the (account_id, day)
    // conflict and add 1.
    db_.Prepare("INSERT INTO video_rewards (account_id, day, count) VALUES (?, ?, 1) "
                "ON CONFLICT (account_id, day) DO UPDATE SET count = count + 1")
        .Bind(1, account)
        .Bind(2, day)
        .Run();
    auto balance = ChangeLocked(account, gold, "video", day, now);
    if (!balance)
        return {};
    tx.Commit();
    return {true, *balance};
}

std::optional<int64_t> Wallet::ClaimSocialReward(AccountId account, int64_t gold, int64_t now) {
    auto lock = db_.Lock();
    Database::Transaction tx(db_);
    db_.Prepare("UPDATE accounts SET social_reward_claimed = 1 "
                "WHERE id = ? AND social_id IS NOT NULL AND social_reward_claimed = 0")
        .Bind(1, account)
        .Run();
    // The UPDATE tests and sets the flag in one step, so a second claim changes no row. The count
    // must be read before ChangeLocked runs further statements.
    if (db_.Changes() != 1)
        return std::nullopt;
    auto balance = ChangeLocked(account, gold, "social-link", "", now);
    if (balance)
        tx.Commit();
    return balance;
}

} // namespace Zorvex::Server
