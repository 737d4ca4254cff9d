/*
 * Checks how the results of poker steps are turned into wire messages, with no server or socket
 * involved. Each test fills a Poker result struct by hand, passes it to BetMessage or
 * FinishMessage and reads the fields of the message that comes back.
 */
#include "server/table/TableMessages.h"

#include <gtest/gtest.h>

namespace Zorvex::Server::Table {
namespace {

using Poker::PKBetType;

TEST(TableMessagesTest, RoundClosingBetCarriesPotsPutbacksAndOnlyTheNewCards) {
    Poker::BetApplied bet;
    bet.seat = 2;
    bet.player = 22;
    bet.type = PKBetType::CALL;
    bet.added = 300;
    bet.nextSeat = 4;
    // The numbers differ so that a swapped field shows: 200 has to come out as MinRaise and 400 as
    // MaxRaise, while 5000 may appear as neither.
    bet.limits = Poker::DecisionLimits{0, 200, 5000, 400};
    bet.roundClosed = true;
    // 3000000000 is above the 32-bit signed maximum of 2147483647, so a pot narrowed to 32 bits on
    // the way fails the check.
    bet.pots = {Poker::Pot{900, {2, 4}}, Poker::Pot{3000000000LL, {4}}};
    bet.newCards = {Poker::Card::FromId(51)};
    bet.putbacks = {Poker::Putback{4, 44, 700}};
    SeatPlayers seats{};
    seats[2] = 22;
    seats[4] = 44;
    const auto out = BetMessage(bet, seats, 15.0f);
    EXPECT_EQ(out.NextPlayerId(), 44);
    EXPECT_TRUE(out.NewCircle());
    EXPECT_FALSE(out.IsFinish());
    ASSERT_EQ(out.Pots().Count(), 2);
    EXPECT_EQ(out.Pots()[1], 3000000000LL);
    ASSERT_EQ(out.NewCards()->CardId().Count(), 1);
    EXPECT_EQ(out.NewCards()->CardId()[0], 51);
    ASSERT_EQ(out.PutbackMoney().Count(), 1);
    EXPECT_EQ(out.PutbackMoney()[0].PlayerId(), 44);
    EXPECT_EQ(out.PutbackMoney()[0].PutBackPlayerChip(), 700);
    EXPECT_EQ(out.MinRaise(), 200);
    EXPECT_EQ(out.MaxRaise(), 400); // the bet to reach, not the stack

    // The last bet of the hand: isFinish, no new round, no cards.
    bet.handFinished = true;
    // The struct still has roundClosed set and a card in newCards, so handFinished alone must
    // suppress both in the message. With no next seat the player id becomes 0.
    bet.nextSeat = Poker::kNoSeat;
    const auto last = BetMessage(bet, seats, 15.0f);
    EXPECT_TRUE(last.IsFinish());
    EXPECT_FALSE(last.NewCircle());
    EXPECT_FALSE(last.HasNewCards());
    EXPECT_EQ(last.NextPlayerId(), 0);
}

TEST(TableMessagesTest, FinishListsEveryPlayerAndOnlyPotsWithWinners) {
    Poker::HandFinished finish;
    finish.board = {Poker::Card::FromId(0), Poker::Card::FromId(1), Poker::Card::FromId(2)};
    // The first pot is shared 250 + 250 = 500. The second has an empty winner list and must be
    // dropped, which leaves a count of 1.
    finish.pots = {Poker::PotResult{500, {1, 3}, {{1, 11, 250}, {3, 33, 250}}},
                   Poker::PotResult{100, {1}, {}}};
    Poker::PlayerResult folded;
    folded.seat = 2;
    folded.player = 22;
    folded.chipsAfter = 900;
    folded.folded = true;
    folded.hole = {Poker::Card::FromId(8), Poker::Card::FromId(9)};
    finish.players = {folded};
    finish.normalFinish = false;
    const auto out = FinishMessage(finish);
    ASSERT_EQ(out.Pots().Count(), 1);
    EXPECT_EQ(out.Pots()[0].Chip(), 500);
    ASSERT_EQ(out.Pots()[0].WinPlayers().Count(), 2);
    EXPECT_EQ(out.Pots()[0].WinPlayers()[1], 33);
    ASSERT_EQ(out.Players().Count(), 1);
    EXPECT_EQ(out.Players()[0].PlayerId(), 22);
    EXPECT_EQ(out.Players()[0].Chip(), 900);
    EXPECT_EQ(out.Players()[0].Cards()->CardId().Count(), 2);
    // A folded player still shows his two cards, but his hand type is -1.
    EXPECT_EQ(out.Players()[0].CardType(), -1);
    EXPECT_TRUE(out.Players()[0].HasBestCards());
    EXPECT_EQ(out.CommunityCards()->CardId().Count(), 3);
    EXPECT_FALSE(out.NormalFinish());
}

} // namespace
} // namespace Zorvex::Server::Table
