#pragma once

// Chips at the tables, held in escrow beside the accounts' gold in SQLite.
// A buy-in moves gold into a (account, room) row in one transaction; the
// result of a hand rewrites the rows of its table in one transaction; a
// cash-out moves a row back into gold. Every gold change writes a ledger row
// like the wallet does. At start-up every row left by a stopped or crashed
// server is paid back, so the chips of the last committed hand return to
// their owners and nothing is lost.

#include "server/account/AccountStore.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Zorvex::Server {
class Database;
}

namespace Zorvex::Server::Table {

struct StackRow {
    AccountId account = 0;
    std::int64_t chips = 0;
};

struct Balance {
    AccountId account = 0;
    std::int64_t gold = 0;
    std::int64_t silver = 0;
};

class ChipEscrow {
public:
    // Creates the escrow table when missing. Does not pay anything back: call RefundAll at start-up.
    explicit ChipEscrow(Database& db);

    // Takes `amount` (> 0) of gold into the account's chips at `room`; the new gold, or nothing when the
    // account is missing or too poor (then nothing changed).
    [[nodiscard]] std::optional<std::int64_t> BuyIn(AccountId account, std::int32_t room, std::int64_t amount,
                                                    std::int64_t now);
    // Gives `amount` taken in by BuyIn back (the table refused it after all).
    void UndoBuyIn(AccountId account, std::int32_t room, std::int64_t amount, std::int64_t now);
    // One transaction: the stacks after a hand, and the players who leave with theirs. The gold and silver
    // of each leaving player once his chips are back, in the order of `leaving`.
    std::vector<Balance> CommitHand(std::int32_t room, std::span<const StackRow> stacks,
                                    std::span<const StackRow> leaving, const std::string& reference,
                                    std::int64_t now);
    // Moves the account's chips at `room` back into gold (the amount given, which the table reports; the
    // row goes). The new gold, or nothing when there was no row.
    std::optional<std::int64_t> CashOut(AccountId account, std::int32_t room, std::int64_t chips,
                                        std::int64_t now);
    // The chips recorded for the account at `room` (0 without a row).
    [[nodiscard]] std::int64_t Chips(AccountId account, std::int32_t room);
    // Pays every row back into gold; the number of rows paid back.
    int RefundAll(std::int64_t now);

private:
    Database& db_;
};

} // namespace Zorvex::Server::Table
