#pragma once

// Gold of the accounts. Every change is one SQLite transaction that updates
// the balance and writes a ledger row (reason, amount, balance after), so a
// crash never loses or doubles gold.

#include "server/account/AccountStore.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Zorvex::Server {

class Database;

enum class PurchaseCredit {
    Credited,        // first time this order was seen: the gold went in
    AlreadyCredited, // the same account reported the order again: nothing more
    OtherAccount,    // the order was credited to another account
    NoAccount,
};

struct VideoReward {
    bool granted = false; // false: today's cap was already reached
    int64_t balance = 0;
};

class Wallet {
public:
    explicit Wallet(Database& db);

    [[nodiscard]] std::optional<int64_t> Gold(AccountId account);
    // Adds `amount` (may be negative; the balance never goes below 0). The new balance, or nothing when the
    // account is missing or too poor.
    [[nodiscard]] std::optional<int64_t> Change(AccountId account, int64_t amount, std::string_view reason,
                                                std::string_view reference, int64_t now);
    [[nodiscard]] PurchaseCredit CreditPurchase(AccountId account, std::string_view orderId,
                                                std::string_view productId, int64_t gold, int64_t now);
    // `day` names the calendar day (UTC) of `now`.
    [[nodiscard]] VideoReward CreditVideo(AccountId account, std::string_view day, int cap, int64_t gold,
                                          int64_t now);
    // The balance after the social-link reward, or nothing when the account is not linked or has claimed it.
    [[nodiscard]] std::optional<int64_t> ClaimSocialReward(AccountId account, int64_t gold, int64_t now);

private:
    std::optional<int64_t> ChangeLocked(AccountId account, int64_t amount, std::string_view reason,
                                        std::string_view reference, int64_t now);
    Database& db_;
};

// Adds `amount` to the account's gold and writes its ledger row, inside a
// transaction the caller holds (with the database lock). The new balance, or
// nothing when the account is missing or the balance would leave 0..INT64_MAX.
[[nodiscard]] std::optional<int64_t> ApplyGoldChange(Database& db, AccountId account, int64_t amount,
                                                     std::string_view reason, std::string_view reference,
                                                     int64_t now);

// "YYYY-MM-DD" of Unix time `now`, UTC.
[[nodiscard]] std::string UtcDay(int64_t now);

} // namespace Zorvex::Server
