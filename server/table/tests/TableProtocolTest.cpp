#include "messages/CardGame.h"
#include "messages/PokerGame.h"
#include "messages/userMessage.h"
#include "server/table/TableMessages.h"
#include "server/table/tests/TableTestServer.h"
#include "server/tests/TestServer.h"

#include <gtest/gtest.h>

namespace Zorvex::Server::Table::Testing {
namespace {

using namespace Core::Proto;
using Server::Testing::GameClient;
using Server::Testing::ParsePayload;
using Server::Testing::TempDir;

constexpr std::int32_t kCmd = Zorvex::Contract::Command::kPoker;

class TableProtocolTest : public ::testing::Test {
protected:
    TableProtocolTest() : server(dir.Path()) {}

    struct Player {
        AccountId id = 0;
        std::unique_ptr<GameClient> client;
    };

    Player SignIn(const std::string& device) {
        Player p;
        const std::string token = server.Token(device, &p.id);
        p.client = std::make_unique<GameClient>(server.Port());
        const auto login = ParsePayload<LoginResponseBean>(p.client->InitAndLogin(token));
        EXPECT_EQ(login.GameIdPlaying(), -1);
        return p;
    }
    void JoinAndLook(Player& p) {
        JoinRoomRequestProto join;
        join.SetRoomId(1); // the first room of the first lobby: stake 100
        p.client->Send(kCmd, 12, join);
        const auto joined = p.client->ReceiveOn(kCmd, 12);
        ASSERT_TRUE(joined);
        ASSERT_NE(joined->ResCase(), ProtoPackage::ResOneofCase::ErrorCode) << joined->ErrorCode();
        p.client->Send(kCmd, TableAction::kRoomInfo);
        const auto info = p.client->ReceiveOn(kCmd, TableAction::kRoomInfo);
        ASSERT_TRUE(info);
        ASSERT_EQ(info->ResCase(), ProtoPackage::ResOneofCase::Data);
    }
    void SitDown(Player& p, int slot) {
        PokerJoinViewerToPlayerRequestProto sit;
        sit.SetSlotId(slot);
        sit.SetMoneyBuyIn(10000);
        p.client->Send(kCmd, TableAction::kSitDown, sit);
    }
    template <typename M> M Next(Player& p, std::int32_t action) {
        const auto frame = p.client->ReceiveOn(kCmd, action);
        EXPECT_TRUE(frame) << "no frame on action " << action;
        if (!frame)
            return {};
        EXPECT_EQ(frame->ResCase(), ProtoPackage::ResOneofCase::Data) << frame->ErrorCode();
        return ParsePayload<M>(*frame);
    }
    void Bet(Player& p, std::int64_t amount) {
        PokerRequestBetProto bet;
        bet.SetNewBetMoney(amount);
        p.client->Send(kCmd, TableAction::kBet, bet);
    }
    Player& ById(std::int32_t id) { return a.id == id ? a : b; }
    // The bet broadcast as both players see it (the same message).
    PokerBetResponseProto BothSee() {
        auto seenA = Next<PokerBetResponseProto>(a, TableAction::kBet);
        const auto seenB = Next<PokerBetResponseProto>(b, TableAction::kBet);
        EXPECT_EQ(seenA, seenB);
        return seenA;
    }
    void SeatBothAndDeal() {
        a = SignIn("proto-a");
        b = SignIn("proto-b");
        JoinAndLook(a);
        JoinAndLook(b);
        SitDown(a, 1);
        EXPECT_EQ(Next<OtherPlayerJoinRoomResponseProto>(a, TableAction::kPlayerJoined).PlayerId(), a.id);
        EXPECT_EQ(Next<OtherPlayerJoinRoomResponseProto>(b, TableAction::kPlayerJoined).PlayerId(), a.id);
        SitDown(b, 2);
        EXPECT_EQ(Next<OtherPlayerJoinRoomResponseProto>(a, TableAction::kPlayerJoined).Slot(), 2);
        EXPECT_EQ(Next<OtherPlayerJoinRoomResponseProto>(b, TableAction::kPlayerJoined).Money(), 10000);
        server.Advance(Millis{2000});
        startA = Next<PokerStartGameResponseProto>(a, TableAction::kStartGame);
        startB = Next<PokerStartGameResponseProto>(b, TableAction::kStartGame);
    }

    TempDir dir;
    TableTestServer server;
    Player a, b;
    PokerStartGameResponseProto startA, startB;
};

TEST_F(TableProtocolTest, TwoClientsPlayToShowdownAndAWatcherSitsDown) {
    SeatBothAndDeal();
    ASSERT_TRUE(startA.HasListCard());
    ASSERT_TRUE(startB.HasListCard());
    EXPECT_EQ(startA.ListCard()->CardId().Count(), 2);
    EXPECT_NE(startA.ListCard()->CardId()[0], startB.ListCard()->CardId()[0]);
    EXPECT_EQ(startA.SbPlayerId(), startB.SbPlayerId());
    EXPECT_EQ(startA.DealerPlayerId(), startA.BbPlayerId());
    EXPECT_EQ(startA.TurnPlayerId(), startA.SbPlayerId());
    EXPECT_FLOAT_EQ(startA.TurnTimeOut(), 15.0f);
    Player& sb = ById(startA.SbPlayerId());
    Player& bb = ById(startA.BbPlayerId());

    Bet(sb, 100);
    auto bet = BothSee();
    EXPECT_EQ(bet.BetInfo()->PlayerId(), sb.id);
    EXPECT_EQ(bet.BetInfo()->AdditionalMoney(), 100);
    EXPECT_EQ(bet.NextPlayerId(), bb.id);
    EXPECT_EQ(bet.MinBet(), 0);
    int cards = 0;
    Bet(bb, 0);
    bet = BothSee();
    EXPECT_TRUE(bet.NewCircle());
    cards += bet.NewCards()->CardId().Count();
    EXPECT_EQ(bet.Pots()[0], 400);
    Bet(sb, 400); // a bet on the flop, called
    bet = BothSee();
    EXPECT_EQ(bet.BetInfo()->TypeBet(), static_cast<std::int32_t>(Poker::PKBetType::RAISE));
    EXPECT_EQ(bet.MinBet(), 400);
    EXPECT_EQ(bet.MinRaise(), 800);
    EXPECT_EQ(bet.MaxRaise(), 9800); // the most the big blind can bring his bet to
    Bet(bb, 400);
    bet = BothSee();
    EXPECT_TRUE(bet.NewCircle());
    EXPECT_EQ(bet.Pots()[0], 1200);
    cards += bet.NewCards()->CardId().Count();
    for (int i = 0; i < 2; ++i) {
        Bet(sb, 0);
        (void)BothSee();
        Bet(bb, 0);
        bet = BothSee();
        if (!bet.IsFinish())
            cards += bet.NewCards()->CardId().Count();
    }
    EXPECT_TRUE(bet.IsFinish());
    EXPECT_EQ(cards, 5);
    const auto finishA = Next<PokerFinishGameResponseProto>(a, TableAction::kFinish);
    const auto finishB = Next<PokerFinishGameResponseProto>(b, TableAction::kFinish);
    EXPECT_EQ(finishA, finishB);
    EXPECT_TRUE(finishA.NormalFinish());
    EXPECT_EQ(finishA.CommunityCards()->CardId().Count(), 5);
    ASSERT_EQ(finishA.Players().Count(), 2);
    std::int64_t chips = 0;
    for (const auto& p : finishA.Players()) {
        chips += p.Chip();
        EXPECT_EQ(p.Cards()->CardId().Count(), 2);
        EXPECT_EQ(p.BestCards()->CardId().Count(), 5);
    }
    EXPECT_EQ(chips, 20000);

    // A third player joins as a watcher, sees both seats, and sits down.
    Player c = SignIn("proto-c");
    JoinRoomRequestProto join;
    join.SetRoomId(1);
    c.client->Send(kCmd, 12, join);
    ASSERT_TRUE(c.client->ReceiveOn(kCmd, 12));
    c.client->Send(kCmd, TableAction::kRoomInfo);
    const auto info = Next<PoKerJoinRoomResponseProto>(c, TableAction::kRoomInfo);
    EXPECT_TRUE(info.IsViwer());
    ASSERT_EQ(info.Player().Count(), 3);
    EXPECT_EQ(info.Player()[2].PlayerId(), c.id);
    EXPECT_EQ(info.Player()[2].Position(), -1);
    SitDown(c, 4);
    for (Player* p : {&a, &b, &c}) {
        const auto seated = Next<OtherPlayerJoinRoomResponseProto>(*p, TableAction::kPlayerJoined);
        EXPECT_EQ(seated.PlayerId(), c.id);
        EXPECT_EQ(seated.Slot(), 4);
    }
    EXPECT_EQ(server.Gold(c.id), 100000 - 10000);
    // The next hand deals all three in.
    server.Advance(Millis{6000});
    const auto start = Next<PokerStartGameResponseProto>(c, TableAction::kStartGame);
    EXPECT_FALSE(start.IsViewer());
    EXPECT_TRUE(start.HasListCard());
}

TEST_F(TableProtocolTest, ClientThatDisconnectsMidHandResumesAfterSigningInAgain) {
    SeatBothAndDeal();
    Player& sb = ById(startA.SbPlayerId());
    Player& bb = ById(startA.BbPlayerId());
    const auto& hole = (&sb == &a ? startA : startB).ListCard()->CardId();
    const std::vector<std::int32_t> cards(hole.begin(), hole.end());
    Bet(sb, 100);
    (void)BothSee();
    Bet(bb, 0);
    (void)BothSee();

    const AccountId id = sb.id;
    sb.client.reset(); // the connection drops in the middle of the hand
    server.Advance(Millis{4000});
    auto again = std::make_unique<GameClient>(server.Port());
    const auto login = ParsePayload<LoginResponseBean>(
        again->InitAndLogin(server.Token(id == a.id ? "proto-a" : "proto-b")));
    EXPECT_EQ(login.GameIdPlaying(), 61);
    again->Send(kCmd, TableAction::kResume);
    const auto frame = again->ReceiveOn(kCmd, TableAction::kRoomInfo);
    ASSERT_TRUE(frame);
    const auto info = ParsePayload<PoKerJoinRoomResponseProto>(*frame);
    EXPECT_EQ(info.IsResume(), 1);
    EXPECT_NEAR(info.Timeout(), 4.0f, 1e-3);
    EXPECT_EQ(info.TurnPlayerId(), id);
    ASSERT_TRUE(info.HasListCardResume());
    EXPECT_EQ(std::vector<std::int32_t>(info.ListCardResume()->CardId().begin(),
                                        info.ListCardResume()->CardId().end()),
              cards);
    EXPECT_EQ(info.CommunityCards()->CardId().Count(), 3);
    // He plays on from the new connection.
    sb.client = std::move(again);
    Bet(sb, 0);
    EXPECT_EQ(BothSee().BetInfo()->PlayerId(), id);
}

} // namespace
} // namespace Zorvex::Server::Table::Testing
