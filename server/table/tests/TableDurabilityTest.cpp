/*
 * Runs the real server program twice on one database to check that a kill in mid-hand neither
 * loses nor creates chips. The test makes two accounts and sessions straight in the database,
 * seats both over game connections and plays one hand to its end. It keeps each player's wallet
 * gold plus table chips as the expected total, then kills the server during the next hand. After
 * the second start, those totals must be in the wallets.
 */
#include "messages/CardGame.h"
#include "messages/PokerGame.h"
#include "server/account/AccountStore.h"
#include "server/money/Wallet.h"
#include "server/storage/Database.h"
#include "server/storage/Schema.h"
#include "server/table/TableMessages.h"
#include "server/tests/TestServer.h"

#include <gtest/gtest.h>

namespace Zorvex::Server::Table::Testing {
namespace {

using namespace Core::Proto;
using Server::Testing::GameClient;
using Server::Testing::ParsePayload;
using Server::Testing::ServerProcess;
using Server::Testing::TempDir;

constexpr std::int32_t kCmd = Zorvex::Contract::Command::kPoker;

// SUM over no rows is NULL, which IFNULL turns into 0, so an account without table chips gives 0.
// The -1 marks a query that gave no row and can't pass for a real balance.
std::int64_t Escrowed(Database& db, AccountId account) {
    auto lock = db.Lock();
    auto q = db.Prepare("SELECT IFNULL(SUM(chips), 0) FROM table_chips WHERE account_id = ?");
    q.Bind(1, account);
    return q.Step() ? q.Int(0) : -1;
}

// Logs in, joins room 1 and asks for the room info, waiting for each reply before the next step.
// The sit-down reply is not awaited; a seat that failed shows up later as a missing start of the
// hand.
std::unique_ptr<GameClient> Seat(std::uint16_t port, const std::string& token, int slot) {
    auto client = std::make_unique<GameClient>(port);
    client->InitAndLogin(token);
    JoinRoomRequestProto join;
    join.SetRoomId(1);
    client->Send(kCmd, 12, join);
    EXPECT_TRUE(client->ReceiveOn(kCmd, 12));
    client->Send(kCmd, TableAction::kRoomInfo);
    EXPECT_TRUE(client->ReceiveOn(kCmd, TableAction::kRoomInfo));
    PokerJoinViewerToPlayerRequestProto sit;
    sit.SetSlotId(slot);
    sit.SetMoneyBuyIn(10000);
    client->Send(kCmd, TableAction::kSitDown, sit);
    return client;
}

TEST(TableDurabilityTest, KilledInMidHandTheServerGivesBackTheChipsOfTheLastCommittedHand) {
    TempDir dir;
    Database db(dir.Path() / "zorvex.db");
    CreateSchema(db);
    AccountStore accounts(db, 100000);
    const AccountId idA = accounts.FindOrCreateGuest("dur-a", 0);
    const AccountId idB = accounts.FindOrCreateGuest("dur-b", 0);
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const std::string tokenA = accounts.IssueSession(idA, 3600, now);
    const std::string tokenB = accounts.IssueSession(idB, 3600, now);
    Wallet wallet(db);
    // The real zorvex-server, with its database where the accounts above were made.
    const std::vector<std::string> args = {
        "--data-dir", dir.Path().string(), "--http-port", "0", "--game-port", "0", "--address", "127.0.0.1"};

    std::int64_t totalA = 0;
    std::int64_t totalB = 0;
    {
        ServerProcess server(ZORVEX_SERVER_PROGRAM, args, dir.Path() / "first.log");
        auto a = Seat(server.gamePort, tokenA, 1);
        auto b = Seat(server.gamePort, tokenB, 2);
        // Hand 1 starts on the server's own timer; the small blind folds and the result is committed.
        auto start = a->ReceiveOn(kCmd, TableAction::kStartGame, std::chrono::seconds(20));
        // Fatal, because the next line dereferences the reply.
        ASSERT_TRUE(start);
        const auto first = ParsePayload<PokerStartGameResponseProto>(*start);
        PokerRequestBetProto fold;
        fold.SetNewBetMoney(-1);
        (first.SbPlayerId() == idA ? a : b)->Send(kCmd, TableAction::kBet, fold);
        ASSERT_TRUE(a->ReceiveOn(kCmd, TableAction::kFinish));
        // Gold and table chips are added because a buy-in only moves money: 90000 in the wallet
        // and 10000 at the table still make 100000.
        totalA = wallet.Gold(idA).value_or(0) + Escrowed(db, idA);
        totalB = wallet.Gold(idB).value_or(0) + Escrowed(db, idB);
        EXPECT_EQ(totalA + totalB, 200000);
        // Shows that the hand moved chips. Otherwise a refund of the plain buy-in would also match
        // the totals below.
        EXPECT_NE(totalA, 100000);

        // Hand 2: chips go into the pot, then the server dies.
        start = a->ReceiveOn(kCmd, TableAction::kStartGame, std::chrono::seconds(20));
        ASSERT_TRUE(start);
        const auto second = ParsePayload<PokerStartGameResponseProto>(*start);
        PokerRequestBetProto raise;
        raise.SetNewBetMoney(2000);
        (second.SbPlayerId() == idA ? a : b)->Send(kCmd, TableAction::kBet, raise);
        // Waiting for the bet to come back proves that the server handled the raise before it is
        // killed.
        const auto bet = a->ReceiveOn(kCmd, TableAction::kBet);
        ASSERT_TRUE(bet);
        EXPECT_EQ(ParsePayload<PokerBetResponseProto>(*bet).BetInfo()->AdditionalMoney(), 2000);
        server.KillHard();
    }
    {
        // At restart every table's chips of the last committed state go back to their owners.
        ServerProcess server(ZORVEX_SERVER_PROGRAM, args, dir.Path() / "second.log");
        // Read as soon as the constructor returns, so the refund must be done by then. An empty
        // result for a missing account also fails the comparison.
        EXPECT_EQ(wallet.Gold(idA), totalA);
        EXPECT_EQ(wallet.Gold(idB), totalB);
        // Chips still listed here would exist twice, since the wallet already holds them.
        EXPECT_EQ(Escrowed(db, idA), 0);
        EXPECT_EQ(Escrowed(db, idB), 0);
        EXPECT_EQ(server.Terminate(), 0);
    }
}

} // namespace
} // namespace Zorvex::Server::Table::Testing
