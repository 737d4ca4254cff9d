#include "messages/userMessage.h"
#include "server/table/tests/TableFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>

namespace Zorvex::Server::Table::Testing {
namespace {

using namespace Core::Proto;
using Poker::PKBetType;

constexpr std::int32_t kCall = static_cast<std::int32_t>(PKBetType::CALL);
constexpr std::int32_t kCheck = static_cast<std::int32_t>(PKBetType::CHECK);
constexpr std::int32_t kFold = static_cast<std::int32_t>(PKBetType::FOLD);

// sb and bb are a and b in an order read from the deal, so tests name a role rather than a fixed
// user. A test that follows a second hand must read its blinds from the new start message.
class PokerRoomTest : public TableFixture {
protected:
    // A and B seated with 10,000 each at seats 1 and 2, C watching; the first hand dealt.
    void HeadsUp() {
        a = NewUser("dev-a");
        b = NewUser("dev-b");
        c = NewUser("dev-c");
        Join(a);
        Join(b);
        Join(c);
        Sit(a, 1, 10000);
        Sit(b, 2, 10000);
        // The hand is dealt on the last millisecond of this step. The turn timer test relies on
        // that: a deal 500 ms earlier would fold the small blind 500 ms too soon.
        timers.Advance(Millis{2000});
        // A failed ASSERT returns from this helper only; the test that called it goes on.
        ASSERT_TRUE(Engine().HandRunning());
        const auto startA = sink.TakeAs<PokerStartGameResponseProto>(a, TableAction::kStartGame);
        const auto startB = sink.TakeAs<PokerStartGameResponseProto>(b, TableAction::kStartGame);
        const auto startC = sink.TakeAs<PokerStartGameResponseProto>(c, TableAction::kStartGame);
        ASSERT_EQ(startA.size(), 1u);
        ASSERT_EQ(startB.size(), 1u);
        ASSERT_EQ(startC.size(), 1u);
        startOfA = startA[0];
        startOfB = startB[0];
        startOfC = startC[0];
        sb = startOfA.SbPlayerId();
        bb = startOfA.BbPlayerId();
    }
    std::vector<PokerBetResponseProto> Bets(UserId u) {
        return sink.TakeAs<PokerBetResponseProto>(u, TableAction::kBet);
    }
    // The single bet broadcast, the same for A, B and C.
    PokerBetResponseProto OneBet() {
        // All three queues are emptied before anything is checked, so a failure does not leave old
        // bets for the next call. EXPECT is used because ASSERT cannot return from a function with
        // a result, and the size test keeps ba[0] in range.
        auto ba = Bets(a);
        auto bbets = Bets(b);
        auto bc = Bets(c);
        EXPECT_EQ(ba.size(), 1u);
        EXPECT_EQ(bbets.size(), 1u);
        EXPECT_EQ(bc.size(), 1u);
        if (ba.size() != 1 || bbets.size() != 1 || bc.size() != 1)
            return {};
        EXPECT_EQ(ba[0], bbets[0]);
        EXPECT_EQ(ba[0], bc[0]);
        return ba[0];
    }
    // Escrow holds the stack as of the last committed hand, so during a hand it lags behind the
    // engine's chips.
    std::int64_t Escrowed(UserId u) { return service->Escrow().Chips(u, room.id); }

    UserId a = 0, b = 0, c = 0, sb = 0, bb = 0;
    PokerStartGameResponseProto startOfA, startOfB, startOfC;
};

TEST_F(PokerRoomTest, RoomInformationListsSeatsAndWatchersAndComesBeforeAnyEvent) {
    a = NewUser("dev-a");
    b = NewUser("dev-b");
    Join(a);
    auto info = sink.TakeAs<PoKerJoinRoomResponseProto>(a, TableAction::kRoomInfo);
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].RoomId(), room.id);
    ASSERT_TRUE(info[0].HasInfo());
    // Blinds of 100 and 200 come with buy-ins from 4000 to 20000, which is 20 to 100 big blinds.
    EXPECT_EQ(info[0].Info()->SmallBlind(), 100);
    EXPECT_EQ(info[0].Info()->BigBlind(), 200);
    EXPECT_EQ(info[0].Info()->MinBuyIn(), 4000);
    EXPECT_EQ(info[0].Info()->MaxBuyIn(), 20000);
    EXPECT_FLOAT_EQ(info[0].Info()->TotalTimeOut(), 15.0f);
    EXPECT_TRUE(info[0].HasCommunityCards());
    EXPECT_TRUE(info[0].IsViwer());
    EXPECT_FALSE(info[0].IsPlaying());
    ASSERT_EQ(info[0].Player().Count(), 1);
    EXPECT_EQ(info[0].Player()[0].PlayerId(), a);
    EXPECT_EQ(info[0].Player()[0].Position(), -1);
    EXPECT_TRUE(info[0].Player()[0].IsViewer());

    Sit(a, 3, 10000);
    EXPECT_EQ(Gold(a), kStartGold - 10000);
    const auto seated = sink.TakeAs<OtherPlayerJoinRoomResponseProto>(a, TableAction::kPlayerJoined);
    ASSERT_EQ(seated.size(), 1u);
    EXPECT_EQ(seated[0].PlayerId(), a);
    EXPECT_EQ(seated[0].Slot(), 3);
    EXPECT_EQ(seated[0].Money(), 10000);
    EXPECT_EQ(seated[0].NickName(), "nick" + std::to_string(a));
    EXPECT_EQ(seated[0].Avatar(), "av" + std::to_string(a));

    // B is in the room but has not asked for the room information: nothing reaches him yet.
    Enter(b);
    Sit(a, 4, 10000); // refused: already seated
    // B gets neither the refusal, which goes to A alone, nor the news of A's seat.
    EXPECT_TRUE(sink.Actions(b).empty());
    ASSERT_EQ(sink.Take(a, TableAction::kSitDown).size(), 1u);

    ASSERT_TRUE(Send(b, Request(TableAction::kRoomInfo)));
    info = sink.TakeAs<PoKerJoinRoomResponseProto>(b, TableAction::kRoomInfo);
    ASSERT_EQ(info.size(), 1u);
    // Seats come before watchers, so A is entry 0 and B entry 1.
    ASSERT_EQ(info[0].Player().Count(), 2);
    const auto& seat = info[0].Player()[0];
    EXPECT_EQ(seat.PlayerId(), a);
    EXPECT_EQ(seat.Position(), 3);
    EXPECT_EQ(seat.Chip(), 10000);
    EXPECT_FALSE(seat.InGame());
    EXPECT_EQ(seat.NickName(), "nick" + std::to_string(a));
    EXPECT_EQ(info[0].Player()[1].PlayerId(), b);
    EXPECT_EQ(info[0].Player()[1].Position(), -1);
}

TEST_F(PokerRoomTest, SitDownRefusalsComeAsFrameErrorsAndMoveNoGold) {
    a = NewUser("dev-a");
    b = NewUser("dev-b");
    Join(a);
    Join(b);
    Sit(a, 1, 10000);
    sink.Clear();
    struct Case {
        int slot;
        std::int64_t chips;
        std::int32_t code;
    };
    // Each case breaks one rule: seat 1 is taken by A, seat 6 does not exist, and the chip amounts
    // miss the range of 4000 to 20000, by one on either side and then by far. The seat cases use a
    // valid 10000 and the chip cases the free seat 2, so the code can come from nothing else.
    for (const Case& k : {Case{1, 10000, 2023}, Case{6, 10000, 2022}, Case{2, 3999, 2017},
                          Case{2, 20001, 2017}, Case{2, 200000, 2017}}) {
        Sit(b, k.slot, k.chips);
        const auto frames = sink.Take(b, TableAction::kSitDown);
        ASSERT_EQ(frames.size(), 1u) << k.slot << " " << k.chips;
        EXPECT_EQ(frames[0].ResCase(), ProtoPackage::ResOneofCase::ErrorCode);
        EXPECT_EQ(frames[0].ErrorCode(), k.code);
        EXPECT_EQ(Gold(b), kStartGold);
    }
    // Too poor: the gold check refuses after the table's own checks pass.
    ASSERT_TRUE(wallet.Change(b, -(kStartGold - 5000), "test", "", 0));
    // 6000 is inside the table's range but above the 5000 left, so only the gold check can refuse.
    Sit(b, 2, 6000);
    const auto frames = sink.Take(b, TableAction::kSitDown);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].ErrorCode(), kJoinNotEnoughMoney);
    EXPECT_EQ(Gold(b), 5000);
    EXPECT_FALSE(Engine().SeatOf(b));
}

TEST_F(PokerRoomTest, HeadsUpHandPlaysToShowdownWithEveryBroadcastField) {
    HeadsUp();
    // Each copy holds only its receiver's cards; the watcher's copy none.
    ASSERT_TRUE(startOfA.HasListCard());
    ASSERT_TRUE(startOfB.HasListCard());
    EXPECT_EQ(startOfA.ListCard()->CardId().Count(), 2);
    EXPECT_EQ(startOfB.ListCard()->CardId().Count(), 2);
    EXPECT_NE(startOfA.ListCard()->CardId()[0], startOfB.ListCard()->CardId()[0]);
    EXPECT_FALSE(startOfA.IsViewer());
    EXPECT_FALSE(startOfC.HasListCard());
    EXPECT_TRUE(startOfC.IsViewer());
    // Heads-up the dealer posts the big blind; the small blind acts first.
    EXPECT_EQ(startOfA.DealerPlayerId(), bb);
    EXPECT_NE(sb, bb);
    EXPECT_EQ(startOfA.TurnPlayerId(), sb);
    EXPECT_EQ(startOfA.DealerPosition(), *Engine().SeatOf(bb));
    EXPECT_FLOAT_EQ(startOfA.TurnTimeOut(), 15.0f);
    EXPECT_EQ(startOfC.SbPlayerId(), sb);
    EXPECT_EQ(startOfC.BbPlayerId(), bb);
    // No bet messages for the blinds.
    EXPECT_TRUE(Bets(a).empty());

    Bet(sb, 100);
    auto bet = OneBet();
    ASSERT_TRUE(bet.HasBetInfo());
    EXPECT_EQ(bet.ErrorCode(), 0);
    EXPECT_EQ(bet.BetInfo()->PlayerId(), sb);
    EXPECT_EQ(bet.BetInfo()->TypeBet(), kCall);
    EXPECT_EQ(bet.BetInfo()->AdditionalMoney(), 100);
    EXPECT_EQ(bet.NextPlayerId(), bb);
    EXPECT_EQ(bet.MinBet(), 0);
    EXPECT_EQ(bet.MinRaise(), 200);
    EXPECT_EQ(bet.MaxRaise(), 10000); // his 200 in plus his 9,800 behind
    EXPECT_FLOAT_EQ(bet.TimeOut(), 15.0f);
    EXPECT_FALSE(bet.NewCircle());
    EXPECT_FALSE(bet.IsFinish());
    EXPECT_FALSE(bet.HasNewCards());

    std::vector<std::int32_t> board;
    Bet(bb, 0); // closes the first round: the flop
    bet = OneBet();
    EXPECT_EQ(bet.BetInfo()->TypeBet(), kCheck);
    EXPECT_TRUE(bet.NewCircle());
    ASSERT_EQ(bet.Pots().Count(), 1);
    EXPECT_EQ(bet.Pots()[0], 400);
    ASSERT_TRUE(bet.HasNewCards());
    EXPECT_EQ(bet.NewCards()->CardId().Count(), 3);
    for (auto id : bet.NewCards()->CardId())
        board.push_back(id);
    EXPECT_EQ(bet.NextPlayerId(), sb); // first after the dealer
    EXPECT_EQ(bet.MinBet(), 0);
    EXPECT_EQ(bet.PutbackMoney().Count(), 0);

    for (int street = 0; street < 2; ++street) {
        Bet(sb, 0);
        bet = OneBet();
        EXPECT_FALSE(bet.NewCircle());
        EXPECT_EQ(bet.NextPlayerId(), bb);
        Bet(bb, 0);
        bet = OneBet();
        EXPECT_TRUE(bet.NewCircle());
        ASSERT_TRUE(bet.HasNewCards());
        EXPECT_EQ(bet.NewCards()->CardId().Count(), 1); // only the new card
        board.push_back(bet.NewCards()->CardId()[0]);
        EXPECT_EQ(bet.Pots()[0], 400);
    }
    Bet(sb, 0);
    (void)OneBet();
    Bet(bb, 0);
    bet = OneBet();
    EXPECT_TRUE(bet.IsFinish());
    EXPECT_FALSE(bet.NewCircle());

    const auto finishes = sink.TakeAs<PokerFinishGameResponseProto>(c, TableAction::kFinish);
    ASSERT_EQ(finishes.size(), 1u);
    const auto& finish = finishes[0];
    ASSERT_EQ(sink.TakeAs<PokerFinishGameResponseProto>(a, TableAction::kFinish).size(), 1u);
    EXPECT_TRUE(finish.NormalFinish());
    ASSERT_TRUE(finish.HasCommunityCards());
    ASSERT_EQ(finish.CommunityCards()->CardId().Count(), 5);
    for (std::size_t i = 0; i < board.size(); ++i)
        EXPECT_EQ(finish.CommunityCards()->CardId()[static_cast<int>(i)], board[i]);
    ASSERT_GE(finish.Pots().Count(), 1);
    std::int64_t potTotal = 0;
    for (const auto& pot : finish.Pots()) {
        EXPECT_GE(pot.WinPlayers().Count(), 1);
        potTotal += pot.Chip();
    }
    EXPECT_EQ(potTotal, 400);
    ASSERT_EQ(finish.Players().Count(), 2);
    std::int64_t chipsAfter = 0;
    for (const auto& p : finish.Players()) {
        chipsAfter += p.Chip();
        ASSERT_TRUE(p.HasCards());
        EXPECT_EQ(p.Cards()->CardId().Count(), 2);
        ASSERT_TRUE(p.HasBestCards());
        EXPECT_EQ(p.BestCards()->CardId().Count(), 5);
        EXPECT_GE(p.CardType(), 0);
        EXPECT_LE(p.CardType(), 9);
        const auto& own = p.PlayerId() == a ? startOfA : startOfB;
        EXPECT_EQ(p.Cards()->CardId()[0], own.ListCard()->CardId()[0]);
        // The hand result is committed: escrow holds the chips after the hand.
        EXPECT_EQ(Escrowed(p.PlayerId()), p.Chip());
        EXPECT_EQ(Gold(p.PlayerId()), kStartGold - 10000);
    }
    EXPECT_EQ(chipsAfter, 20000);

    // The next hand waits for the showdown the clients play out (one pot, the board already shown: 4.5 s)
    // and the 1.5 s margin, not less.
    timers.Advance(Millis{5999});
    EXPECT_TRUE(sink.Take(a, TableAction::kStartGame).empty());
    timers.Advance(Millis{1});
    EXPECT_EQ(sink.Take(a, TableAction::kStartGame).size(), 1u);
}

TEST_F(PokerRoomTest, TurnTimerFoldsWithoutACheckAndChecksWhenItCan) {
    HeadsUp();
    // The small blind faces the big blind: no check, so the timer folds him.
    timers.Advance(Millis{14999});
    EXPECT_TRUE(Bets(a).empty());
    timers.Advance(Millis{1});
    auto bet = OneBet();
    ASSERT_TRUE(bet.HasBetInfo());
    EXPECT_EQ(bet.BetInfo()->PlayerId(), sb);
    EXPECT_EQ(bet.BetInfo()->TypeBet(), kFold);
    EXPECT_TRUE(bet.IsFinish());
    const auto finish = sink.TakeAs<PokerFinishGameResponseProto>(a, TableAction::kFinish);
    ASSERT_EQ(finish.size(), 1u);
    // A hand that ends by folding is no normal finish, in contrast to a showdown.
    EXPECT_FALSE(finish[0].NormalFinish());
    ASSERT_EQ(finish[0].Pots().Count(), 1);
    EXPECT_EQ(finish[0].Pots()[0].WinPlayers()[0], bb);
    // The uncalled part of the big blind came back: the pot holds both blinds' matched 100 each.
    EXPECT_EQ(finish[0].Pots()[0].Chip() + bet.PutbackMoney()[0].PutBackPlayerChip(), 300);

    // Next hand: the small blind calls, and the big blind's timer checks for him.
    timers.Advance(Millis{6000});
    const auto start = sink.TakeAs<PokerStartGameResponseProto>(a, TableAction::kStartGame);
    ASSERT_EQ(start.size(), 1u);
    sink.Clear();
    Bet(start[0].SbPlayerId(), 100);
    (void)OneBet();
    timers.Advance(Millis{15000});
    bet = OneBet();
    EXPECT_EQ(bet.BetInfo()->PlayerId(), start[0].BbPlayerId());
    EXPECT_EQ(bet.BetInfo()->TypeBet(), kCheck);
    // His check is the last action of the first round, so the timer also brings the flop.
    EXPECT_TRUE(bet.NewCircle());
}

TEST_F(PokerRoomTest, RefusedBetGoesToTheBettorOnly) {
    HeadsUp();
    Bet(bb, 0); // not his turn
    const auto refused = Bets(bb);
    ASSERT_EQ(refused.size(), 1u);
    // The code travels inside a bet message, not as a frame error like a refused seat.
    EXPECT_EQ(refused[0].ErrorCode(), 3009);
    EXPECT_TRUE(Bets(sb).empty());
    EXPECT_TRUE(Bets(c).empty());
    Bet(sb, 150); // neither a call nor a raise
    // 100 posted plus 150 reaches 250, which passes the 200 to match by only 50. at(0) throws when
    // no reply came, which fails the test instead of reading past an empty list.
    EXPECT_EQ(Bets(sb).at(0).ErrorCode(), 3012);
    EXPECT_TRUE(Bets(c).empty());
    Bet(c, 0); // a watcher
    EXPECT_NE(Bets(c).at(0).ErrorCode(), 0);
}

TEST_F(PokerRoomTest, DisconnectedPlayerKeepsHisSeatAndResumes) {
    HeadsUp();
    Bet(sb, 100);
    (void)OneBet();
    Bet(bb, 0);
    (void)OneBet();
    // The flop is out and sb is to act. He loses his connection.
    offline.insert(sb);
    EXPECT_TRUE(service->IsInRunningHand(sb));
    timers.Advance(Millis{15000}); // the timer checks for him
    EXPECT_EQ(Engine().ToAct(), *Engine().SeatOf(bb));
    sink.frames[sb].clear(); // what the old connection would have got
    // This leaves sb facing 200, so the resume has a bet, a turn and elapsed time to restore.
    Bet(bb, 200);
    timers.Advance(Millis{5000});

    // He signs in again: still in the running hand, and the resume comes on (61, 33).
    offline.erase(sb);
    EXPECT_TRUE(service->IsInRunningHand(sb));
    // Neither the bet made while he was away nor his return sends him anything; he has to ask for
    // the resume first.
    EXPECT_TRUE(sink.Actions(sb).empty());
    ASSERT_TRUE(Send(sb, Request(TableAction::kResume)));
    const auto info = sink.TakeAs<PoKerJoinRoomResponseProto>(sb, TableAction::kRoomInfo);
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].IsResume(), 1);
    EXPECT_TRUE(info[0].IsPlaying());
    EXPECT_FALSE(info[0].IsViwer());
    // Seconds gone of the turn, matching the 5000 ms above.
    EXPECT_NEAR(info[0].Timeout(), 5.0f, 1e-4);
    EXPECT_EQ(info[0].TurnPlayerId(), sb);
    ASSERT_TRUE(info[0].HasListCardResume());
    ASSERT_EQ(info[0].ListCardResume()->CardId().Count(), 2);
    const auto& own = sb == a ? startOfA : startOfB;
    EXPECT_EQ(info[0].ListCardResume()->CardId()[0], own.ListCard()->CardId()[0]);
    EXPECT_EQ(info[0].ListCardResume()->CardId()[1], own.ListCard()->CardId()[1]);
    EXPECT_EQ(info[0].CommunityCards()->CardId().Count(), 3);
    ASSERT_EQ(info[0].Pots().Count(), 1);
    // Only closed rounds are in the pot: 200 from each before the flop. The 200 just bet shows up
    // in chipBetInRound.
    EXPECT_EQ(info[0].Pots()[0], 400);
    EXPECT_EQ(info[0].Info()->ChipBetReach(), 200);
    EXPECT_EQ(info[0].Info()->DealerPlayerId(), bb);
    ASSERT_GE(info[0].Player().Count(), 2);
    for (const auto& p : info[0].Player()) {
        if (p.PlayerId() == bb) {
            EXPECT_EQ(p.ChipBetInRound(), 200);
            // 200 before the flop and 200 after it; 10000 less those 400 leaves 9600.
            EXPECT_EQ(p.ChipBetInMatch(), 400);
            EXPECT_EQ(p.Chip(), 9600);
            EXPECT_EQ(p.ChipBeforeMatch(), 10000);
            EXPECT_TRUE(p.InGame());
            EXPECT_EQ(p.Role(), static_cast<std::int32_t>(Poker::PKRoleType::DEALDER_BIGBLIND));
            EXPECT_EQ(p.BetType(), static_cast<std::int32_t>(PKBetType::RAISE));
        }
        if (p.PlayerId() == sb) {
            EXPECT_EQ(p.ChipBetInRound(), 0);
            // The check the timer made for him counts as his last action.
            EXPECT_EQ(p.BetType(), kCheck);
        }
    }
    // Events reach him again.
    Bet(sb, 200);
    EXPECT_EQ(Bets(sb).size(), 1u);
}

TEST_F(PokerRoomTest, SignInOnANewConnectionHoldsTableEventsUntilTheRoomInformation) {
    HeadsUp();
    // sb reconnects between two table events: his presence never looks offline at a broadcast.
    sink.frames[sb].clear(); // what the old connection got
    // offline is not touched, so the room can learn of the new connection from this call alone.
    service->OnPlayerSignedIn(sb);
    Bet(sb, 100);
    // His own call is carried out, as the next line shows; only its broadcast is kept from him.
    EXPECT_TRUE(Bets(sb).empty());
    EXPECT_EQ(Bets(bb).size(), 1u);
    ASSERT_TRUE(Send(sb, Request(TableAction::kResume)));
    ASSERT_EQ(sink.TakeAs<PoKerJoinRoomResponseProto>(sb, TableAction::kRoomInfo).size(), 1u);
    Bet(bb, 0);
    // One message, not two: the call held back earlier is not sent again, as the room information
    // already reflects it.
    EXPECT_EQ(Bets(sb).size(), 1u);
}

TEST_F(PokerRoomTest, OfflinePlayerLeavesAtTheEndOfTheHandWithHisChips) {
    HeadsUp();
    offline.insert(sb);
    timers.Advance(Millis{15000}); // folded by the timer; the hand ends
    EXPECT_FALSE(Engine().SeatOf(sb));
    // The 9900 left after losing the small blind go back to gold.
    EXPECT_EQ(Gold(sb), kStartGold - 100);
    EXPECT_EQ(Escrowed(sb), 0);
    // He is taken out of the room as well, not only off his seat.
    EXPECT_EQ(exited, std::vector<UserId>{sb});
    const auto left = sink.TakeAs<OtherPlayerLeaveRoomResponseProto>(c, TableAction::kPlayerLeft);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].PlayerId(), sb);
    EXPECT_FALSE(left[0].IsViewer());
}

TEST_F(PokerRoomTest, StandUpAndLeaveGiveTheChipsBack) {
    HeadsUp();
    // Standing up during the hand: announced at once, folded at his turn, chips back at the end.
    LeaveRoomRequestProto standUp;
    standUp.SetIsToViewer(true);
    // It is his turn right after the deal, so the fold and the end of the hand come within this
    // one call.
    ASSERT_TRUE(Send(sb, Request(TableAction::kLeaveRoom, standUp)));
    auto left = sink.TakeAs<OtherPlayerLeaveRoomResponseProto>(c, TableAction::kPlayerLeft);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].PlayerId(), sb);
    EXPECT_TRUE(left[0].IsViewer());
    const auto reply = sink.TakeAs<LeaveRoomResponseProto>(sb, TableAction::kLeaveRoom);
    ASSERT_EQ(reply.size(), 1u);
    EXPECT_EQ(reply[0].Status(), kLeaveStatusWatching);
    const auto fold = OneBet();
    EXPECT_EQ(fold.BetInfo()->TypeBet(), kFold);
    EXPECT_TRUE(fold.IsFinish());
    EXPECT_FALSE(Engine().SeatOf(sb));
    EXPECT_EQ(Gold(sb), kStartGold - 100);
    // His standing up was announced once already; the end of the hand must not repeat it.
    EXPECT_TRUE(sink.TakeAs<OtherPlayerLeaveRoomResponseProto>(c, TableAction::kPlayerLeft).empty());
    // He watches: the room information lists him with position -1.
    ASSERT_TRUE(Send(sb, Request(TableAction::kRoomInfo)));
    const auto info = sink.TakeAs<PoKerJoinRoomResponseProto>(sb, TableAction::kRoomInfo);
    ASSERT_FALSE(info.empty());
    EXPECT_TRUE(info.back().IsViwer());
    for (const auto& p : info.back().Player())
        EXPECT_TRUE(p.PlayerId() != sb || p.Position() == -1);

    // Leaving between hands: status 0, chips back, out of the room.
    LeaveRoomRequestProto leave;
    ASSERT_TRUE(Send(bb, Request(TableAction::kLeaveRoom, leave)));
    EXPECT_EQ(sink.TakeAs<LeaveRoomResponseProto>(bb, TableAction::kLeaveRoom).at(0).Status(),
              kLeaveStatusLeft);
    left = sink.TakeAs<OtherPlayerLeaveRoomResponseProto>(c, TableAction::kPlayerLeft);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_FALSE(left[0].IsViewer());
    // He won the small blind's 100 and takes it along with his 10000.
    EXPECT_EQ(Gold(bb), kStartGold + 100);
    // Only bb is here: standing up to watch does not leave the room.
    EXPECT_EQ(exited, std::vector<UserId>{bb});
}

// The gold and silver frames (user command, money action) sent to `user`, taken out of the record.
std::vector<UpdateGoldAndSilverResponseBean> GoldSentTo(RecordingSink& sink, UserId user) {
    std::vector<UpdateGoldAndSilverResponseBean> out;
    auto& list = sink.frames[user];
    for (auto it = list.begin(); it != list.end();) {
        if (it->Command() == Zorvex::Contract::Command::kUser &&
            it->Action() == Zorvex::Contract::UserAction::kMoney) {
            out.push_back(UpdateGoldAndSilverResponseBean::Parser().ParseFrom(it->Data()));
            it = list.erase(it);
        } else {
            ++it;
        }
    }
    return out;
}

TEST_F(PokerRoomTest, APlayerWhoLeftDuringTheHandIsToldHisGoldWhenHisChipsComeBack) {
    HeadsUp();
    LeaveRoomRequestProto leave;
    ASSERT_TRUE(
        Send(bb, Request(TableAction::kLeaveRoom, leave))); // not his turn: his chips stay in the hand
    ASSERT_EQ(sink.TakeAs<LeaveRoomResponseProto>(bb, TableAction::kLeaveRoom).at(0).Status(),
              kLeaveStatusLeft);
    EXPECT_EQ(Gold(bb), kStartGold - 10000);
    EXPECT_TRUE(GoldSentTo(sink, bb).empty());

    Bet(sb, 100); // the call; his fold at his turn ends the hand and his chips go back into his gold
    EXPECT_FALSE(Engine().HandRunning());
    EXPECT_EQ(Gold(bb), kStartGold - 200);
    const auto told = GoldSentTo(sink, bb);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].Gold(), Gold(bb));
    EXPECT_EQ(told[0].Silver(), 0);
    // Whoever stays at the table keeps his chips there and is not told anything.
    EXPECT_TRUE(GoldSentTo(sink, sb).empty());
    EXPECT_TRUE(GoldSentTo(sink, c).empty());
}

TEST_F(PokerRoomTest, PlayerWhoStandsUpInARunningHandIsListedAsAWatcherAndFoldedAtHisTurn) {
    HeadsUp();
    LeaveRoomRequestProto standUp;
    standUp.SetIsToViewer(true);
    ASSERT_TRUE(Send(bb, Request(TableAction::kLeaveRoom, standUp))); // not his turn: his seat stays for now
    EXPECT_TRUE(Engine().HandRunning());
    // He no longer counts as playing, although the engine still holds his seat.
    EXPECT_FALSE(service->IsInRunningHand(bb));
    ASSERT_TRUE(Send(bb, Request(TableAction::kRoomInfo)));
    const auto info = sink.TakeAs<PoKerJoinRoomResponseProto>(bb, TableAction::kRoomInfo);
    ASSERT_FALSE(info.empty());
    EXPECT_TRUE(info.back().IsViwer());
    EXPECT_TRUE(info.back().IsPlaying());
    // He has a hidden seat and is a watcher at the same time, so counting catches a double entry.
    int listed = 0;
    for (const auto& p : info.back().Player()) {
        if (p.PlayerId() == bb) {
            ++listed;
            EXPECT_EQ(p.Position(), -1);
        }
    }
    EXPECT_EQ(listed, 1);
    // The call passes the turn to bb, who is folded without waiting for the timer.
    Bet(sb, 100);
    auto bets = Bets(c);
    ASSERT_EQ(bets.size(), 2u); // the call, then his fold
    EXPECT_EQ(bets[1].BetInfo()->PlayerId(), bb);
    EXPECT_EQ(bets[1].BetInfo()->TypeBet(), kFold);
    EXPECT_TRUE(bets[1].IsFinish());
    EXPECT_FALSE(Engine().SeatOf(bb));
    // The whole big blind is lost, as sb had matched it.
    EXPECT_EQ(Gold(bb), kStartGold - 200);
    EXPECT_EQ(Escrowed(bb), 0);
    // sb is still seated with his winnings in escrow, so only the sum shows his gain of 200.
    EXPECT_EQ(Gold(sb) + Escrowed(sb), kStartGold + 200);
}

TEST_F(PokerRoomTest, BuyInBetweenHandsIsBroadcast) {
    HeadsUp();
    timers.Advance(Millis{15000}); // sb folds
    sink.Clear();
    Core::Proto::PokerBuyInRequestProto request;
    request.SetMoneyBuyIn(4000);
    ASSERT_TRUE(Send(sb, Request(TableAction::kBuyIn, request)));
    const auto seen = sink.TakeAs<PokerBuyInResponseProto>(c, TableAction::kBuyIn);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].PlayerId(), sb);
    EXPECT_EQ(seen[0].MoneyBuyIn(), 4000);
    EXPECT_EQ(seen[0].Chip(), 9900 + 4000);
    EXPECT_EQ(seen[0].ErrorCode(), 0);
    EXPECT_EQ(sink.TakeAs<PokerBuyInResponseProto>(sb, TableAction::kBuyIn).size(), 1u);
    EXPECT_EQ(Gold(sb), kStartGold - 10000 - 4000);
    // The buy-in is in escrow at once, without waiting for a hand to end.
    EXPECT_EQ(Escrowed(sb), 13900);
    // A watcher cannot buy in.
    ASSERT_TRUE(Send(c, Request(TableAction::kBuyIn, request)));
    EXPECT_NE(sink.TakeAs<PokerBuyInResponseProto>(c, TableAction::kBuyIn).at(0).ErrorCode(), 0);
    EXPECT_EQ(Gold(c), kStartGold);
}

TEST_F(PokerRoomTest, TopUpsAreCutToTheMaximumBuyInAndRefusedAtIt) {
    HeadsUp();
    timers.Advance(Millis{15000}); // sb folds: 9,900 left of the 10,000 he sat down with
    sink.Clear();
    Core::Proto::PokerBuyInRequestProto request;
    request.SetMoneyBuyIn(20000);
    ASSERT_TRUE(Send(sb, Request(TableAction::kBuyIn, request)));
    const auto seen = sink.TakeAs<PokerBuyInResponseProto>(c, TableAction::kBuyIn);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].MoneyBuyIn(), 10100);
    EXPECT_EQ(seen[0].Chip(), 20000);
    EXPECT_EQ(sink.TakeAs<PokerBuyInResponseProto>(sb, TableAction::kBuyIn).size(), 1u);
    EXPECT_EQ(Gold(sb), kStartGold - 10000 - 10100);
    EXPECT_EQ(Escrowed(sb), 20000);
    // At the maximum every further top-up is refused to him alone, and no gold moves.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(Send(sb, Request(TableAction::kBuyIn, request)));
        const auto refused = sink.TakeAs<PokerBuyInResponseProto>(sb, TableAction::kBuyIn);
        ASSERT_EQ(refused.size(), 1u);
        EXPECT_NE(refused[0].ErrorCode(), 0);
        EXPECT_TRUE(sink.TakeAs<PokerBuyInResponseProto>(c, TableAction::kBuyIn).empty());
    }
    EXPECT_EQ(Gold(sb), kStartGold - 10000 - 10100);
    EXPECT_EQ(Escrowed(sb), 20000);
    EXPECT_EQ(Engine().Snapshot().seats[static_cast<std::size_t>(*Engine().SeatOf(sb) - 1)].chips, 20000);
}

TEST_F(PokerRoomTest, ChatIsRelayedToEveryoneWithACapAndARateLimit) {
    HeadsUp();
    sink.Clear();
    ChatRequestBean line;
    line.SetMessage("nice hand");
    ASSERT_TRUE(Send(c, Request(TableAction::kChat, line)));
    for (const UserId u : {a, b, c}) {
        const auto got = sink.TakeAs<ChatResponseBean>(u, TableAction::kChat);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].UserId(), c);
        EXPECT_EQ(got[0].Message(), "nice hand");
        EXPECT_EQ(got[0].Nickname(), "nick" + std::to_string(c));
        EXPECT_EQ(got[0].Time(), unixNow);
    }
    // 161 characters is one over the cap; then come an empty line, a control character, a lead
    // byte with a wrong follower and a three-byte sequence cut short, the last two being invalid
    // UTF-8. Each is answered to the sender alone.
    for (const std::string& bad : {std::string(161, 'x'), std::string(""), std::string("bad\nline"),
                                   std::string("\xC3\x28"), std::string("\xE2\x82")}) {
        line.SetMessage(bad);
        ASSERT_TRUE(Send(c, Request(TableAction::kChat, line)));
        const auto frames = sink.Take(c, TableAction::kChat);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].ResCase(), ProtoPackage::ResOneofCase::ErrorCode);
        EXPECT_TRUE(sink.Take(a, TableAction::kChat).empty());
    }
    line.SetMessage(std::string(160, 'y'));
    ASSERT_TRUE(Send(c, Request(TableAction::kChat, line)));
    EXPECT_EQ(sink.TakeAs<ChatResponseBean>(a, TableAction::kChat).size(), 1u);
    // Multi-byte text is valid and passes. The three copies make five accepted lines with the two
    // before; the five refused ones did not count.
    line.SetMessage("h\xC3\xA9 \xE2\x9C\x93");
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Send(c, Request(TableAction::kChat, line)));
    EXPECT_EQ(sink.TakeAs<ChatResponseBean>(a, TableAction::kChat).size(), 3u);
    sink.Clear();
    // Five lines in ten seconds: the sixth is refused, and goes through once the window has moved.
    ASSERT_TRUE(Send(c, Request(TableAction::kChat, line)));
    EXPECT_TRUE(sink.Take(a, TableAction::kChat).empty());
    EXPECT_EQ(sink.Take(c, TableAction::kChat).at(0).ResCase(), ProtoPackage::ResOneofCase::ErrorCode);
    // The accepted lines were all sent at the same clock time, so ten seconds clear the whole
    // window.
    timers.Advance(Millis{10000});
    sink.Clear();
    ASSERT_TRUE(Send(c, Request(TableAction::kChat, line)));
    EXPECT_EQ(sink.TakeAs<ChatResponseBean>(a, TableAction::kChat).size(), 1u);
}

TEST_F(PokerRoomTest, ChatRefusesInvisibleAndBidirectionalControlsAsNicknamesDo) {
    HeadsUp();
    sink.Clear();
    // Each would reorder or hide what the others read: "gg \u202Egnp.exe" shows as "gg exe.png".
    const std::vector<std::pair<const char*, std::string>> refused = {
        {"right-to-left override", "gg \u202Egnp.exe"},
        {"left-to-right embedding", "a\u202Ab"},
        {"pop directional formatting", "a\u202Cb"},
        {"right-to-left isolate", "a\u2067b\u2069"},
        {"right-to-left mark", "a\u200Fb"},
        {"arabic letter mark", "a\u061Cb"},
        {"zero-width space", "free\u200Bgold"},
        {"word joiner", "a\u2060b"},
        {"byte-order mark", "\uFEFFhi"},
        {"soft hyphen", "a\u00ADb"},
        {"line separator", "a\u2028b"},
        {"tag characters", "hi\U000E0041\U000E0042"},
        {"a C1 control", "a\u0085b"},
        {"a tab", "a\tb"},
    };
    ChatRequestBean line;
    for (const auto& [name, text] : refused) {
        SCOPED_TRACE(name);
        line.SetMessage(text);
        ASSERT_TRUE(Send(c, Request(TableAction::kChat, line)));
        const auto frames = sink.Take(c, TableAction::kChat);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].ResCase(), ProtoPackage::ResOneofCase::ErrorCode);
        EXPECT_TRUE(sink.Take(a, TableAction::kChat).empty());
    }
    // What shows as it reads goes through, joined emoji and other scripts included.
    const std::vector<std::string> relayed = {"Ch\u00FAc m\u1EEBng \u0111\u1EB9p qu\u00E1", "\u4F60\u597D",
                                              "\U0001F468\u200D\U0001F469\u200D\U0001F467",
                                              "\u2014 \u201Cwell played\u201D \u2026",
                                              "\u0645\u0631\u062D\u0628\u0627"};
    for (const std::string& text : relayed) {
        SCOPED_TRACE(text);
        timers.Advance(Millis{10000});
        sink.Clear();
        line.SetMessage(text);
        ASSERT_TRUE(Send(c, Request(TableAction::kChat, line)));
        const auto got = sink.TakeAs<ChatResponseBean>(a, TableAction::kChat);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].Message(), text);
    }
}

TEST_F(PokerRoomTest, RestartMidHandReturnsTheChipsOfTheLastCommittedHand) {
    HeadsUp();
    Bet(sb, 100);
    Bet(bb, 0);
    Bet(sb, 0);
    Bet(bb, 0);
    Bet(sb, 0);
    Bet(bb, 0);
    Bet(sb, 0);
    Bet(bb, 0); // showdown of hand 1: committed
    ASSERT_FALSE(Engine().HandRunning());
    // Taken between hands, when gold and escrow together are exact; these are the amounts a
    // restart must restore.
    const std::int64_t totalA = Gold(a) + Escrowed(a);
    const std::int64_t totalB = Gold(b) + Escrowed(b);
    EXPECT_EQ(totalA + totalB, 2 * kStartGold);
    timers.Advance(Millis{6000});
    ASSERT_TRUE(Engine().HandRunning());
    const auto next = sink.TakeAs<PokerStartGameResponseProto>(a, TableAction::kStartGame);
    ASSERT_EQ(next.size(), 1u);
    Bet(next[0].SbPlayerId(), 1000); // a raise in hand 2, never committed

    // The server goes away without finishing the hand; a new one starts on the same database.
    MakeService();
    // One row each for a and b; the watcher has no chips at the table.
    EXPECT_EQ(service->RefundedAtStart(), 2);
    EXPECT_EQ(Gold(a), totalA);
    EXPECT_EQ(Gold(b), totalB);
    EXPECT_EQ(Escrowed(a), 0);
    // Ledger rows add up to every balance.
    std::vector<std::pair<std::int64_t, std::int64_t>> sums;
    {
        // The block ends the query and then the lock before Gold is called below.
        auto lock = db.Lock();
        auto q = db.Prepare("SELECT account_id, SUM(amount) FROM ledger GROUP BY account_id");
        while (q.Step())
            sums.emplace_back(q.Int(0), q.Int(1));
    }
    // C never sat down but still has the row of his starting gold.
    EXPECT_EQ(sums.size(), 3u);
    for (const auto& [account, sum] : sums)
        EXPECT_EQ(sum, Gold(static_cast<UserId>(account))) << account; // the starting gold has its row too
}

class PokerRoomBotsTest : public TableFixture {
protected:
    PokerRoomBotsTest() : TableFixture(6) {}
};

TEST_F(PokerRoomBotsTest, BotsFillATableForAWatcherAndPlayOnTheirOwn) {
    const UserId a = NewUser("dev-a");
    Join(a);
    const auto& table = Engine();
    int bots = 0;
    for (const auto& seat : table.Snapshot().seats)
        bots += seat.occupied && BotDriver::IsBot(seat.player) ? 1 : 0;
    EXPECT_EQ(bots, 4); // one seat stays free for the watcher
    // The lobby counts the bots' seats; a room without a table has no count of its own.
    EXPECT_EQ(service->SeatsTaken(room.id), std::optional<int32_t>(4));
    EXPECT_EQ(service->SeatsTaken(room.id + 1), std::nullopt);
    Sit(
        a,
        0 +
            [&] {
                for (const auto& seat : table.Snapshot().seats)
                    if (!seat.occupied)
                        return seat.seat;
                return 0;
            }(),
        10000);
    ASSERT_TRUE(table.SeatOf(a));
    EXPECT_EQ(service->SeatsTaken(room.id), std::optional<int32_t>(5));
    // Let an hour of play go by; the human's turns time out. Chips are never created or lost.
    std::int64_t hands = 0;
    for (int step = 0; step < 3600 && !HasFailure(); ++step) {
        timers.Advance(Millis{1000});
        EXPECT_EQ(table.CheckChipInvariant(), "");
        hands = table.Snapshot().handNumber;
    }
    EXPECT_GT(hands, 20);
    for (const auto& seat : table.Snapshot().seats)
        EXPECT_TRUE(seat.occupied);
    // A second watcher: one bot gives up its seat between hands.
    const UserId b = NewUser("dev-b");
    Join(b);
    timers.RunUntilIdle(Millis{60000});
    bots = 0;
    int free = 0;
    for (const auto& seat : Engine().Snapshot().seats) {
        bots += seat.occupied && BotDriver::IsBot(seat.player) ? 1 : 0;
        free += seat.occupied ? 0 : 1;
    }
    EXPECT_LE(bots, 3);
    EXPECT_GE(free, 1);
}

// What a client plays out of a finish, which the next hand waits for.
TEST(FinishDisplayTest, FollowsThePotsAndTheBoardCardsStillToTurn) {
    struct Case {
        bool showdown;
        int potsWithWinners;
        int potsWithout;
        std::size_t boardShown;
        std::int64_t ms;
    };
    const Case cases[] = {
        {false, 1, 0, 0, 3000}, // everybody else folded, before the flop
        {false, 2, 0, 3, 3000}, // folded, whatever the pots
        {true, 1, 0, 5, 4500},  // showdown, the board already shown
        {true, 2, 0, 5, 5500},  // a further pot
        {true, 3, 1, 5, 6500},  // a pot without winners is not played out
        {true, 1, 0, 4, 5500},  // the river still to turn
        {true, 1, 0, 3, 6500},  // turn and river
        {true, 1, 0, 0, 7500},  // all in before the flop: at most three seconds for the board
        {true, 2, 0, 0, 8500},
    };
    for (const Case& c : cases) {
        Poker::HandFinished finish;
        finish.normalFinish = c.showdown;
        finish.board.assign(5, Poker::Card{});
        for (int i = 0; i < c.potsWithWinners; ++i) {
            Poker::PotResult pot;
            pot.amount = 100;
            pot.winners.push_back(Poker::PotWinner{});
            finish.pots.push_back(pot);
        }
        for (int i = 0; i < c.potsWithout; ++i)
            finish.pots.push_back(Poker::PotResult{});
        EXPECT_EQ(FinishDisplay(finish, c.boardShown), Millis{c.ms})
            << c.showdown << " " << c.potsWithWinners << " pots, board shown " << c.boardShown;
    }
}

TEST_F(PokerRoomTest, AFoldedHandAndAnAllInShowdownEachWaitForTheirOwnFinish) {
    HeadsUp();
    // Everybody else folded: 3 s and the margin.
    Bet(sb, -1);
    ASSERT_EQ(sink.Take(a, TableAction::kFinish).size(), 1u);
    timers.Advance(Millis{4499});
    EXPECT_TRUE(sink.Take(a, TableAction::kStartGame).empty());
    timers.Advance(Millis{1});
    const auto starts = sink.TakeAs<PokerStartGameResponseProto>(a, TableAction::kStartGame);
    ASSERT_EQ(starts.size(), 1u);
    // All in before the flop and called: the whole board still to turn, 4.5 + 3 s and the margin.
    const UserId first = starts[0].TurnPlayerId();
    const UserId second = first == a ? b : a;
    (void)Bets(a);
    auto view = [&](UserId u) { return Engine().Snapshot().seats[static_cast<std::size_t>(*Engine().SeatOf(u) - 1)]; };
    Bet(first, view(first).chips);
    const Poker::SeatView caller = view(second);
    Bet(second, std::min(caller.chips, view(first).roundBet - caller.roundBet));
    ASSERT_EQ(sink.Take(a, TableAction::kFinish).size(), 1u);
    ASSERT_FALSE(Engine().HandRunning());
    timers.Advance(Millis{8999});
    EXPECT_TRUE(sink.Take(a, TableAction::kStartGame).empty());
    // Whoever is left with chips plays on after it (a bust ends the table for two).
    timers.Advance(Millis{1});
    EXPECT_EQ(sink.Take(a, TableAction::kStartGame).size(), Engine().HandRunning() ? 1u : 0u);
}

// With a test setting bots leave between hands; another takes the seat in the same turn, so a watcher gets the
// leave and the join of that seat back to back.
TEST_F(PokerRoomBotsTest, BotsThatLeaveAreReplacedOnTheSameSeatAtOnce) {
    settings.botLeavePercent = 100;
    settings.botThinkMin = settings.botThinkMax = Millis{100};
    MakeService();
    const UserId a = NewUser("dev-a");
    Join(a);
    timers.Advance(Millis{2000});
    ASSERT_TRUE(Engine().HandRunning());
    sink.Clear();
    for (int i = 0; i < 200 && Engine().HandRunning(); ++i)
        timers.Advance(Millis{100});
    ASSERT_FALSE(Engine().HandRunning());
    // Each leave is followed at once by another bot's join, and the table is full of bots again.
    std::vector<std::pair<std::int32_t, std::int32_t>> churn; // (action, player)
    for (const auto& frame : sink.frames[a]) {
        if (frame.Action() == TableAction::kPlayerLeft)
            churn.emplace_back(frame.Action(),
                               OtherPlayerLeaveRoomResponseProto::Parser().ParseFrom(frame.Data()).PlayerId());
        else if (frame.Action() == TableAction::kPlayerJoined)
            churn.emplace_back(frame.Action(),
                               OtherPlayerJoinRoomResponseProto::Parser().ParseFrom(frame.Data()).PlayerId());
    }
    ASSERT_EQ(churn.size(), 8u);
    for (std::size_t i = 0; i < churn.size(); i += 2) {
        EXPECT_EQ(churn[i].first, TableAction::kPlayerLeft);
        EXPECT_EQ(churn[i + 1].first, TableAction::kPlayerJoined);
        EXPECT_NE(churn[i].second, churn[i + 1].second);
    }
    int bots = 0;
    for (const auto& seat : Engine().Snapshot().seats)
        bots += seat.occupied && BotDriver::IsBot(seat.player) ? 1 : 0;
    EXPECT_EQ(bots, 4);
}

} // namespace
} // namespace Zorvex::Server::Table::Testing
