// Playing at the table against a real zorvex-server with bots: the user sits down through a free seat's join
// button and the buy-in dialog, acts with the bet panel, raises through the raise panel and chats.
#include "tests/e2e/EndToEnd.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <sqlite3.h>
#include <string>
#include <thread>

namespace Zorvex::E2E {
namespace {

using namespace std::chrono_literals;

// One row of the server's gold ledger.
struct LedgerRow {
    std::string reason;
    std::int64_t amount = 0;
    std::int64_t balanceAfter = 0;
};

// What the server's database says of an account's gold: the ledger, the gold and the chips still on a table.
struct GoldRecord {
    std::vector<LedgerRow> ledger;
    std::int64_t gold = -1;
    std::int64_t tableChips = 0;
};

GoldRecord ReadGold(const std::filesystem::path& database, int account) {
    GoldRecord record;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << database << ": " << sqlite3_errmsg(db);
        sqlite3_close(db);
        return record;
    }
    sqlite3_busy_timeout(db, 5000);
    auto each = [&](const char* sql, const auto& row) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
            return;
        }
        sqlite3_bind_int(statement, 1, account);
        while (sqlite3_step(statement) == SQLITE_ROW)
            row(statement);
        sqlite3_finalize(statement);
    };
    each("SELECT reason, amount, balance_after FROM ledger WHERE account_id = ?1 ORDER BY id", [&](sqlite3_stmt* s) {
        record.ledger.push_back(LedgerRow{reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                                          sqlite3_column_int64(s, 1), sqlite3_column_int64(s, 2)});
    });
    each("SELECT gold FROM accounts WHERE id = ?1", [&](sqlite3_stmt* s) { record.gold = sqlite3_column_int64(s, 0); });
    each("SELECT COALESCE(SUM(chips), 0) FROM table_chips WHERE account_id = ?1",
         [&](sqlite3_stmt* s) { record.tableChips = sqlite3_column_int64(s, 0); });
    sqlite3_close(db);
    return record;
}

// Four bots leave the fifth seat free for the user.
class PlayEndToEnd : public ClientServerTest {
protected:
    int Bots() const override { return 4; }
};

TEST_F(PlayEndToEnd, SittingDownActingRaisingAndChatting) {
    const std::filesystem::path shots = temp_.path() / "shots";
    std::filesystem::create_directories(shots);
    const std::map<std::string, std::string> values = {
        {"SHOT_TURN", (shots / "turn.png").string()},
        {"SHOT_CHAT", (shots / "chat.png").string()},
        {"SHOT_RAISE", (shots / "raise.png").string()},
        {"SHOT_AFTER_RAISE", (shots / "after-raise.png").string()}};
    StartClient("SitPlayChat.txt", ClientData("a"), values);
    EXPECT_EQ(FinishClient(400s), 0) << client_.Output();
    EXPECT_EQ(server_.Values("event=sit_down", "seat"), std::vector<std::string>{"5"})
        << server_.process().Output();
    // The typed line came back from the server into the log, its tags shown as typed.
    EXPECT_GE(client_.CountLines("command = 61 - Bean type = 5"), 1u) << client_.Output();
    for (const char* shot : {"turn.png", "chat.png", "raise.png", "after-raise.png"})
        EXPECT_TRUE(std::filesystem::exists(shots / shot)) << shot;
}

TEST_F(PlayEndToEnd, AutomaticBetsThenStandingUpSittingAgainAndLeaving) {
    const std::filesystem::path shots = temp_.path() / "shots";
    std::filesystem::create_directories(shots);
    const std::map<std::string, std::string> values = {{"SHOT_TOGGLES", (shots / "toggles.png").string()},
                                                       {"SHOT_WATCHING", (shots / "watching.png").string()}};
    StartClient("AutoBetStandUpSitAgain.txt", ClientData("a"), values);
    EXPECT_EQ(FinishClient(400s), 0) << client_.Output();
    // Seated twice on the same seat; stood up to watch once, then left the room.
    EXPECT_EQ(server_.Values("event=sit_down", "seat"), (std::vector<std::string>{"5", "5"}))
        << server_.process().Output();
    EXPECT_EQ(server_.Values("event=left_table", "watching"), (std::vector<std::string>{"true", "false"}))
        << server_.process().Output();
    for (const char* shot : {"toggles.png", "watching.png"})
        EXPECT_TRUE(std::filesystem::exists(shots / shot)) << shot;
}

TEST_F(PlayEndToEnd, LeavingDuringAHandShowsTheChipsBackInTheHomeGoldWhenTheHandEnds) {
    // Quick play seats a new guest at 2K/4K: leaving at his first turn costs him a blind at most.
    const std::map<std::string, std::string> values = {{"GOLD_LESS_SMALL_BLIND", "$121.456"},
                                                       {"GOLD_LESS_BIG_BLIND", "$119.456"}};
    StartClient("LeaveMidHandGoldAtHome.txt", ClientData("a"), values);
    EXPECT_EQ(FinishClient(400s), 0) << client_.Output();
    EXPECT_EQ(server_.Values("event=left_table", "watching"), std::vector<std::string>{"false"})
        << server_.process().Output();
    // What the label came to is what the server holds, with nothing of his left on a table.
    const GoldRecord record = ReadGold(temp_.path() / "server" / "data" / "zorvex.db", 1);
    EXPECT_EQ(record.tableChips, 0);
    EXPECT_TRUE(record.gold == 123456 || record.gold == 121456 || record.gold == 119456) << record.gold;
}

TEST_F(PlayEndToEnd, TenHandsWithTheBetControlsAndAutomaticBetsStandingUpSittingAgainAndLeaving) {
    const std::filesystem::path shots = temp_.path() / "shots";
    std::filesystem::create_directories(shots);
    const std::map<std::string, std::string> values = {{"SHOT_RAISE", (shots / "raise.png").string()},
                                                       {"SHOT_TOGGLES", (shots / "toggles.png").string()}};
    StartClient("PlayTenHands.txt", ClientData("a"), values);
    EXPECT_EQ(FinishClient(720s), 0) << client_.Output();
    EXPECT_EQ(server_.Values("event=sit_down", "seat"), (std::vector<std::string>{"5", "5"}))
        << server_.process().Output();
    // Stood up once, then left; out of chips after the all-in, closing the shop stood him up once more.
    const std::vector<std::string> left = server_.Values("event=left_table", "watching");
    EXPECT_TRUE(left == (std::vector<std::string>{"true", "false"}) ||
                left == (std::vector<std::string>{"true", "true", "false"}))
        << server_.process().Output();
    // The script ends only when every step was taken: the hands went on while he played them.
    EXPECT_GE(client_.CountLines("command = 61 - Bean type = 14"), 10u) << "hands started";

    // What he pressed (the script's log of each press it chose) against what the server took from him (its
    // log of every bet it received): each press of a turn button or of the raise panel's confirm is one bet,
    // each ticked automatic bet one more that came with no press; nothing he sent was refused.
    int presses = 0, ticked = 0, confirms = 0;
    for (const std::string& line : client_.Lines()) {
        const auto at = line.find("script: clicked ");
        if (at == std::string::npos)
            continue;
        const std::string path = line.substr(at + 16);
        const auto ends = [&](const std::string& tail) {
            return path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
        };
        if (path.find("/NotTurn/") != std::string::npos)
            ++ticked;
        else if (ends("/Turn/Fold") || ends("/Turn/Check") || ends("/Turn/Call") || ends("/Raise/Confirm"))
            ++presses;
        confirms += ends("/Raise/Confirm") ? 1 : 0;
    }
    std::vector<std::string> types;
    for (const std::string& line : server_.process().Lines()) {
        if (line.find("event=bet ") != std::string::npos && LogField(line, "user") == "1")
            types.push_back(LogField(line, "type").value_or("?"));
    }
    RecordProperty("presses", presses);
    RecordProperty("ticked", ticked);
    std::printf("ten hands: %d presses, %d ticked automatic bets, %zu bets taken\n", presses, ticked, types.size());
    EXPECT_EQ(server_.Values("event=bet_refused", "code"), std::vector<std::string>{})
        << server_.process().Output();
    EXPECT_EQ(confirms, 3) << client_.Output();
    EXPECT_GE(ticked, 1) << client_.Output();
    EXPECT_EQ(static_cast<int>(types.size()), presses + ticked)
        << presses << " presses and " << ticked << " ticked automatic bets\n"
        << client_.Output() << server_.process().Output();
    // Every raise and all-in pressed was taken as one (3 raise, 4 all-in); nothing else he did was either.
    EXPECT_EQ(std::count(types.begin(), types.end(), "3") + std::count(types.begin(), types.end(), "4"), confirms);
    EXPECT_GE(std::count(types.begin(), types.end(), "4"), 1);

    // The hand he left during hands his chips back when it ends: then nothing of his is left on a table, and
    // the ledger accounts for every chip: each row moves the balance by its amount, down to the gold he holds.
    const std::filesystem::path database = temp_.path() / "server" / "data" / "zorvex.db";
    GoldRecord record = ReadGold(database, 1);
    for (int i = 0; i < 60 && record.tableChips != 0; ++i) {
        std::this_thread::sleep_for(1s);
        record = ReadGold(database, 1);
    }
    EXPECT_EQ(record.tableChips, 0);
    ASSERT_FALSE(record.ledger.empty());
    std::int64_t balance = 0;
    int buyIns = 0, cashOuts = 0;
    for (const LedgerRow& row : record.ledger) {
        balance += row.amount;
        EXPECT_EQ(row.balanceAfter, balance) << row.reason;
        buyIns += row.reason == "table_buyin" ? 1 : 0;
        cashOuts += row.reason == "table_cashout" ? 1 : 0;
    }
    EXPECT_EQ(record.ledger.front().amount, std::stoll(kStartingGold));
    EXPECT_EQ(buyIns, 2);
    // Standing up and leaving each hand chips back; nothing comes back from a lost all-in.
    EXPECT_GE(cashOuts, 1);
    EXPECT_LE(cashOuts, 2);
    EXPECT_EQ(record.gold, balance);
    for (const char* shot : {"raise.png", "toggles.png"})
        EXPECT_TRUE(std::filesystem::exists(shots / shot)) << shot;
}

} // namespace
} // namespace Zorvex::E2E
