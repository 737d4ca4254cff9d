/*
 * Keeps the gold that people take to a table as rows of table_chips, and moves it back to their
 * accounts when they leave. BuyIn lowers the account's gold and raises the row; CommitHand
 * overwrites the rows with the stacks a hand produced; CashOut and RefundAll turn rows back into
 * gold. These methods take the database lock and open a Transaction under it, so gold and rows
 * change together. The chip counts come from the caller: the rows are a durable copy of what the
 * table engine says.
 */
#include "server/table/ChipEscrow.h"

#include "server/money/Wallet.h"
#include "server/storage/Database.h"

#include <string_view>
#include <vector>

namespace Zorvex::Server::Table {

namespace {

// ApplyGoldChange as a success flag, with the new balance stored when asked for.
bool ChangeGold(Database& db, AccountId account, std::int64_t amount, std::string_view reason,
                std::string_view reference, std::int64_t now, std::int64_t* balanceOut = nullptr) {
    const auto balance = ApplyGoldChange(db, account, amount, reason, reference, now);
    if (balance && balanceOut != nullptr)
        *balanceOut = *balance;
    return balance.has_value();
}

std::string RoomReference(std::int32_t room) {
    return "room:" + std::to_string(room);
}

} // namespace

ChipEscrow::ChipEscrow(Database& db) : db_(db) {
    auto lock = db_.Lock();
    db_.ExecScript(R"sql(
CREATE TABLE IF NOT EXISTS table_chips (
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    room_id INTEGER NOT NULL,
    chips INTEGER NOT NULL CHECK (chips >= 0),
    PRIMARY KEY (account_id, room_id)
);
)sql");
}

std::optional<std::int64_t> ChipEscrow::BuyIn(AccountId account, std::int32_t room, std::int64_t amount,
                                              std::int64_t now) {
    if (amount <= 0)
        return std::nullopt;
    // Declared before the transaction and so destroyed after it: the transaction has ended before
    // the lock is let go.
    auto lock = db_.Lock();
    Database::Transaction tx(db_);
    std::int64_t balance = 0;
    if (!ChangeGold(db_, account, -amount, "table_buyin", RoomReference(room), now, &balance))
        return std::nullopt;
    // Adds to an existing row, since the same statement serves a first sit-down and a later
    // top-up: a row of 500 and an amount of 300 give 800.
    db_.Prepare("INSERT INTO table_chips (account_id, room_id, chips) VALUES (?, ?, ?) "
                "ON CONFLICT (account_id, room_id) DO UPDATE SET chips = chips + excluded.chips")
        .Bind(1, account)
        .Bind(2, room)
        .Bind(3, amount)
        .Run();
    tx.Commit();
    return balance;
}

void ChipEscrow::UndoBuyIn(AccountId account, std::int32_t room, std::int64_t amount, std::int64_t now) {
    auto lock = db_.Lock();
    Database::Transaction tx(db_);
    (void)ChangeGold(db_, account, amount, "table_buyin_undone", RoomReference(room), now);
    // MAX keeps the CHECK on chips from failing the statement when the row holds less than
    // `amount`: 200 minus 300 is stored as 0.
    db_.Prepare("UPDATE table_chips SET chips = MAX(chips - ?, 0) WHERE account_id = ? AND room_id = ?")
        .Bind(1, amount)
        .Bind(2, account)
        .Bind(3, room)
        .Run();
    db_.Prepare("DELETE FROM table_chips WHERE account_id = ? AND room_id = ? AND chips = 0")
        .Bind(1, account)
        .Bind(2, room)
        .Run();
    tx.Commit();
}

std::vector<Balance> ChipEscrow::CommitHand(std::int32_t room, std::span<const StackRow> stacks,
                                            std::span<const StackRow> leaving, const std::string& reference,
                                            std::int64_t now) {
    auto lock = db_.Lock();
    Database::Transaction tx(db_);
    // These stacks replace the recorded chips, unlike the addition in BuyIn: a row of 500 after a
    // hand that left 740 becomes 740, not 1240.
    for (const StackRow& row : stacks) {
        db_.Prepare("INSERT INTO table_chips (account_id, room_id, chips) VALUES (?, ?, ?) "
                    "ON CONFLICT (account_id, room_id) DO UPDATE SET chips = excluded.chips")
            .Bind(1, row.account)
            .Bind(2, room)
            .Bind(3, row.chips)
            .Run();
    }
    std::vector<Balance> balances;
    for (const StackRow& row : leaving) {
        if (row.chips > 0)
            (void)ChangeGold(db_, row.account, row.chips, "table_cashout", reference, now);
        db_.Prepare("DELETE FROM table_chips WHERE account_id = ? AND room_id = ?")
            .Bind(1, row.account)
            .Bind(2, room)
            .Run();
        // Read inside the transaction, after the credit, so the gold includes the chips just
        // returned. An account that is not found adds no Balance, so the result can be shorter
        // than `leaving`.
        auto q = db_.Prepare("SELECT gold, silver FROM accounts WHERE id = ?");
        q.Bind(1, row.account);
        if (q.Step())
            balances.push_back(Balance{row.account, q.Int(0), q.Int(1)});
    }
    tx.Commit();
    return balances;
}

std::optional<std::int64_t> ChipEscrow::CashOut(AccountId account, std::int32_t room, std::int64_t chips,
                                                std::int64_t now) {
    auto lock = db_.Lock();
    Database::Transaction tx(db_);
    {
        // The row shows that there is something to pay: once it is deleted, a second CashOut for
        // the same seat stops here instead of crediting the chips twice.
        auto q = db_.Prepare("SELECT chips FROM table_chips WHERE account_id = ? AND room_id = ?");
        q.Bind(1, account).Bind(2, room);
        if (!q.Step())
            return std::nullopt;
    }
    std::int64_t balance = 0;
    if (chips > 0 && !ChangeGold(db_, account, chips, "table_cashout", RoomReference(room), now, &balance))
        return std::nullopt;
    db_.Prepare("DELETE FROM table_chips WHERE account_id = ? AND room_id = ?")
        .Bind(1, account)
        .Bind(2, room)
        .Run();
    tx.Commit();
    return balance;
}

std::int64_t ChipEscrow::Chips(AccountId account, std::int32_t room) {
    auto lock = db_.Lock();
    auto q = db_.Prepare("SELECT chips FROM table_chips WHERE account_id = ? AND room_id = ?");
    q.Bind(1, account).Bind(2, room);
    return q.Step() ? q.Int(0) : 0;
}

// Covers the rows of all rooms, so it must run before anyone sits down; later it would also pay
// out chips still in play. The count includes rows with 0 chips.
int ChipEscrow::RefundAll(std::int64_t now) {
    auto lock = db_.Lock();
    Database::Transaction tx(db_);
    std::vector<std::pair<StackRow, std::int32_t>> rows;
    {
        auto q = db_.Prepare("SELECT account_id, room_id, chips FROM table_chips");
        while (q.Step())
            rows.push_back({StackRow{q.Int(0), q.Int(2)}, static_cast<std::int32_t>(q.Int(1))});
    }
    for (const auto& [row, room] : rows) {
        if (row.chips > 0)
            (void)ChangeGold(db_, row.account, row.chips, "table_refund", RoomReference(room), now);
    }
    db_.Prepare("DELETE FROM table_chips").Run();
    tx.Commit();
    return static_cast<int>(rows.size());
}

} // namespace Zorvex::Server::Table
