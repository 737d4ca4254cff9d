/*
 * Plays scripted hands on a Table and checks the events, error codes, snapshots and stacks that
 * come out. The fixture seats the players, starts a hand on a chosen deck and sends bets, keeping
 * the latest bet's full outcome so that a test can also look for the events that follow the bet.
 * Actions must be sent in turn order, and an amount is the chips added now, not the total bet. A
 * new table gives the button to the lowest taken seat in these tests, which fixes the blinds and
 * the first player to act. Hands continue on the same table, so later expectations depend on the
 * stacks and button left by earlier hands.
 */
#include "server/poker/Table.h"

#include "server/poker/tests/ReferenceEvaluator.h"

#include <gtest/gtest.h>
#include <string>

namespace Zorvex::Server::Poker {
namespace {

using Testing::ParseCards;

// Collects the events of one type in the order they were reported. The pointers lead into
// `o.events`, so the outcome must outlive them and must not be reassigned while they are in use.
template <class E> std::vector<const E*> All(const Outcome& o) {
    std::vector<const E*> found;
    for (const auto& e : o.events) {
        if (const E* p = std::get_if<E>(&e)) {
            found.push_back(p);
        }
    }
    return found;
}

// For outcomes that should hold exactly one E. A wrong count fails the test without stopping it;
// with no match the reference goes to a static default E, so the caller can still read fields.
// Otherwise it refers into `o` and is valid only as long as that outcome is unchanged.
template <class E> const E& Only(const Outcome& o) {
    const auto found = All<E>(o);
    EXPECT_EQ(found.size(), 1u);
    static const E none{};
    return found.empty() ? none : *found.front();
}

// Builds the expected limits in one call. Its parentheses also keep the commas together inside
// EXPECT_EQ, which bare braces would not do; that is why the vector literals in these tests are
// wrapped in parentheses.
DecisionLimits Limits(Chips minBet, Chips minRaise, Chips maxRaise, Chips currentBet) {
    return DecisionLimits{minBet, minRaise, maxRaise, currentBet};
}

// Stake 10: blinds 10 and 20, buy-ins 400 to 2,000. Player ids are seat x 100.
class TableTest : public ::testing::Test {
protected:
    // Runs after every fixture test, even one that stops in the middle of a hand, since chips in
    // the pot count as chips on the table. It sees only the `table` member in its final state; a
    // test with a table of its own must check that one itself.
    void TearDown() override { EXPECT_EQ(table.CheckChipInvariant(), ""); }

    // Seats each player with a buy-in that must lie between 400 and 2,000. A failed ASSERT leaves
    // only this helper, not the calling test.
    void Seat(std::initializer_list<std::pair<SeatNo, Chips>> seats) {
        for (const auto& [seat, chips] : seats) {
            ASSERT_TRUE(table.SitDown(seat, seat * 100, chips).Ok());
        }
    }
    // Hole cards of the dealt-in seats in ascending seat order, then the board.
    HandStarted Start(const std::string& cards = "") {
        // With the default empty text no cards are prescribed, so the tests that reach a showdown
        // that way assert nothing about who wins.
        const auto deck = Deck::StartingWith(ParseCards(cards));
        // EXPECT rather than ASSERT, because ASSERT macros can only be used in functions returning
        // void.
        EXPECT_TRUE(deck);
        Outcome o = table.StartHand(*deck);
        EXPECT_TRUE(o.Ok());
        // Returned by value: the outcome is local and its events go away with it.
        return Only<HandStarted>(o);
    }
    // Sends one action that must be accepted. The outcome may hold several BetApplied events,
    // since automatic folds of players who stood up follow in the same call; the first one belongs
    // to the requested action. References taken from `last` become invalid with the next Bet.
    BetApplied Bet(SeatNo seat, Chips amount) {
        last = table.Act(seat, amount);
        EXPECT_TRUE(last.Ok()) << "seat " << seat << " bet " << amount;
        const auto bets = All<BetApplied>(last);
        return bets.empty() ? BetApplied{} : *bets.front();
    }
    Chips ChipsOf(SeatNo seat) const {
        // The snapshot array starts at 0 for seat 1, hence the minus one.
        return table.Snapshot().seats[static_cast<std::size_t>(seat - 1)].chips;
    }

    // GoogleTest builds a new fixture for each test, so every test begins with an empty table and
    // no previous button.
    Table table{10};
    Outcome last;
};

// Plays a full hand of checks to the showdown, then starts a second one to see the button and both
// blinds change places.
TEST_F(TableTest, HeadsUpTheDealerPostsTheBigBlindAndTheSmallBlindActsFirst) {
    Seat({{2, 1000}, {4, 1000}});
    const HandStarted h = Start();
    EXPECT_EQ(h.dealer, 2);
    EXPECT_EQ(h.bigBlindSeat, 2);
    EXPECT_EQ(h.smallBlindSeat, 4);
    ASSERT_EQ(h.players.size(), 2u);
    EXPECT_EQ(h.players[0].role, PKRoleType::DEALDER_BIGBLIND);
    EXPECT_EQ(h.players[0].blind, 20);
    EXPECT_EQ(h.players[1].role, PKRoleType::SMAILBLIND);
    EXPECT_EQ(h.players[1].blind, 10);
    EXPECT_EQ(h.firstToAct, 4);
    // Seat 4 has 10 in and faces 20: the call is 10, the smallest raise is that call plus the big
    // blind of 20, so 30, and the most is the 990 behind.
    EXPECT_EQ(h.limits, Limits(10, 30, 990, 20));

    BetApplied b = Bet(4, 10);
    EXPECT_EQ(b.type, PKBetType::CALL);
    EXPECT_EQ(b.nextSeat, 2);
    EXPECT_EQ(b.limits, Limits(0, 20, 980, 20));
    b = Bet(2, 0);
    EXPECT_EQ(b.type, PKBetType::CHECK);
    EXPECT_TRUE(b.roundClosed);
    EXPECT_FALSE(b.handFinished);
    EXPECT_EQ(b.newCards.size(), 3u);
    EXPECT_EQ(b.pots, (std::vector<Pot>{{40, {2, 4}}}));
    EXPECT_EQ(b.nextSeat, 4); // the first player after the dealer
    // A new round starts with a bet to reach of 0, and the smallest bet is one big blind again.
    EXPECT_EQ(b.limits, Limits(0, 20, 980, 0));
    // Two rounds of checks, flop and turn, each bring one more card; the checks after the loop
    // close the river.
    for (int street = 0; street < 2; ++street) {
        EXPECT_EQ(Bet(4, 0).nextSeat, 2);
        b = Bet(2, 0);
        EXPECT_EQ(b.newCards.size(), 1u);
    }
    Bet(4, 0);
    b = Bet(2, 0);
    EXPECT_TRUE(b.handFinished);
    EXPECT_TRUE(Only<HandFinished>(last).normalFinish);
    EXPECT_EQ(Only<HandFinished>(last).board.size(), 5u);

    const HandStarted next = Start();
    EXPECT_EQ(next.dealer, 4);
    EXPECT_EQ(next.bigBlindSeat, 4);
    EXPECT_EQ(next.firstToAct, 2);
}

// Follows the turn order through a whole orbit on both sides of the flop, then checks that button
// and blinds each move one seat in the next hand.
TEST_F(TableTest, FiveHandedTheBlindsFollowTheButtonAndThePlayerAfterTheBigBlindActsFirst) {
    Seat({{1, 1000}, {2, 1000}, {3, 1000}, {4, 1000}, {5, 1000}});
    HandStarted h = Start();
    EXPECT_EQ(h.dealer, 1);
    EXPECT_EQ(h.smallBlindSeat, 2);
    EXPECT_EQ(h.bigBlindSeat, 3);
    EXPECT_EQ(h.firstToAct, 4);
    EXPECT_EQ(h.limits, Limits(20, 40, 1000, 20));
    EXPECT_EQ(h.players[0].role, PKRoleType::DEALER);
    EXPECT_EQ(h.players[2].role, PKRoleType::BIGBLIND);

    EXPECT_EQ(Bet(4, 20).nextSeat, 5);
    EXPECT_EQ(Bet(5, 20).nextSeat, 1);
    EXPECT_EQ(Bet(1, 20).nextSeat, 2);
    BetApplied b = Bet(2, 10);
    EXPECT_EQ(b.nextSeat, 3);
    EXPECT_EQ(b.limits.minBet, 0); // the big blind's option
    b = Bet(3, 0);
    EXPECT_TRUE(b.roundClosed);
    EXPECT_EQ(b.nextSeat, 2);
    EXPECT_EQ(b.pots, (std::vector<Pot>{{100, {1, 2, 3, 4, 5}}}));
    // The flop checks run from seat 2 round to the dealer; `s % 5 + 1` wraps seat 5 to seat 1, who
    // acts last and closes the round.
    for (SeatNo s : {2, 3, 4, 5}) {
        EXPECT_EQ(Bet(s, 0).nextSeat, s % 5 + 1);
    }
    EXPECT_EQ(Bet(1, 0).nextSeat, 2); // the turn
    Bet(2, 100);
    for (SeatNo s : {3, 4, 5}) {
        Bet(s, -1);
    }
    EXPECT_TRUE(Bet(1, -1).handFinished);
    // Nobody called the 100, so it comes back, and seat 2 wins the pot of 100 to which he gave 20:
    // 1000 - 20 + 100 = 1080.
    EXPECT_EQ(ChipsOf(2), 1080);

    h = Start();
    EXPECT_EQ(h.dealer, 2);
    EXPECT_EQ(h.smallBlindSeat, 3);
    EXPECT_EQ(h.bigBlindSeat, 4);
    EXPECT_EQ(h.firstToAct, 5);
}

// The first hand exists to bring seat 3 down to 25 chips: he posts 20 and adds 375 of his 420,
// then folds on the flop.
TEST_F(TableTest, APlayerWhoCouldNotKeepABigBlindAfterPostingIsPassedOverForTheBlind) {
    Seat({{1, 1000}, {2, 1000}, {3, 420}, {4, 1000}});
    Start();
    Bet(4, 395);
    Bet(1, -1);
    Bet(2, -1);
    EXPECT_TRUE(Bet(3, 375).roundClosed);
    Bet(3, 0);
    const BetApplied facing = Bet(4, 100);
    EXPECT_EQ(facing.nextSeat, 3);
    EXPECT_EQ(facing.limits, Limits(100, 0, 0, 100)); // the call is more than his stack
    const BetApplied fold = Bet(3, -1);
    EXPECT_TRUE(fold.handFinished);
    // Putback amounts cover only the part nobody matched: seat 4 gets his whole flop bet of 100
    // back, while the 395 he put in before the flop was called and stays in the pot.
    EXPECT_EQ(fold.putbacks, (std::vector<Putback>{{4, 400, 100}}));
    ASSERT_EQ(ChipsOf(3), 25);

    // 25 chips would leave him 15 after the small blind: the blind moves on.
    const HandStarted h = Start();
    EXPECT_EQ(h.dealer, 2);
    // Seat 3 would be next after the dealer. With him skipped, seat 4 posts the small blind, the
    // big blind wraps round to seat 1, and seat 2 acts first although he is the dealer.
    EXPECT_EQ(h.smallBlindSeat, 4);
    EXPECT_EQ(h.bigBlindSeat, 1);
    EXPECT_EQ(h.firstToAct, 2);
    ASSERT_EQ(h.players.size(), 4u);
    EXPECT_EQ(h.players[2].seat, 3);
    EXPECT_EQ(h.players[2].blind, 0);
    EXPECT_EQ(h.players[2].role, PKRoleType::PLAYER);
    EXPECT_TRUE(h.sittingOut.empty());
}

// Wears seat 2 down from hand to hand. He puts in 385 before the flop and folds, leaving 45; each
// later fold costs him the small blind of 10, giving 35 and then 25.
TEST_F(TableTest, HeadsUpAShortPlayerDueTheButtonLeavesItToTheOtherAndOneWhoCannotPostSitsOut) {
    Seat({{2, 430}, {4, 1000}});
    Start();
    Bet(4, 375);
    Bet(2, 365);
    Bet(4, 100);
    Bet(2, -1);
    ASSERT_EQ(ChipsOf(2), 45);
    HandStarted h = Start();
    EXPECT_EQ(h.dealer, 4);
    EXPECT_EQ(h.smallBlindSeat, 2);
    Bet(2, -1);
    ASSERT_EQ(ChipsOf(2), 35);

    // Seat 2 is due the button but 35 chips cannot keep a big blind after posting one.
    h = Start();
    // Posting 20 out of 35 would leave 15, less than a big blind, so seat 4 keeps the button for a
    // second hand. The small blind still works for seat 2, because 35 - 10 = 25.
    EXPECT_EQ(h.dealer, 4);
    EXPECT_EQ(h.bigBlindSeat, 4);
    EXPECT_EQ(h.smallBlindSeat, 2);
    Bet(2, -1);
    ASSERT_EQ(ChipsOf(2), 25);
    // With 25 chips even the small blind would leave only 15, so seat 2 can take neither role and
    // a single player is not enough for a hand.
    EXPECT_EQ(table.StartHand(Deck::Ordered()).error, EngineError::NotEnoughPlayers);
}

TEST_F(TableTest, ABustedPlayerSitsOutUntilHeBuysIn) {
    Seat({{1, 400}, {2, 1000}, {3, 1000}});
    // Seat 1 gets 7c 2d, seat 2 8h 9h and seat 3 the aces, which hold up on this board, so the
    // all-in player is certain to lose.
    Start("7c 2d 8h 9h As Ad Kh 9s 4c Jd 3h");
    Bet(1, 400);
    Bet(2, -1);
    const BetApplied call = Bet(3, 380);
    EXPECT_TRUE(call.handFinished); // nobody left to bet: the board is run out
    // The run-out cards are reported only in the board of the HandFinished event, not as new cards
    // of the bet.
    EXPECT_TRUE(call.newCards.empty());
    const HandFinished& f = Only<HandFinished>(last);
    EXPECT_TRUE(f.normalFinish);
    EXPECT_EQ(f.board, ParseCards("Kh 9s 4c Jd 3h"));
    EXPECT_EQ(ChipsOf(1), 0);
    // The pot is 400 + 10 + 400 = 810, with the folded small blind in it; seat 3 had 600 left,
    // which makes 1410.
    EXPECT_EQ(ChipsOf(3), 1410);

    const HandStarted h = Start();
    EXPECT_EQ(h.sittingOut, std::vector<SeatNo>{1});
    EXPECT_EQ(h.dealer, 2);
    EXPECT_EQ(h.bigBlindSeat, 2);
    EXPECT_EQ(h.smallBlindSeat, 3);

    // A hand is running here. Seat 2 is in it and may not top up, while seat 1 was left out and
    // may, so his refusals below concern the amount alone.
    EXPECT_EQ(table.BuyIn(2, 400).error, EngineError::PlayerInHand);
    EXPECT_EQ(table.BuyIn(1, 399).error, EngineError::InvalidAmount);
    EXPECT_EQ(table.BuyIn(1, 2001).error, EngineError::InvalidAmount);
    const Outcome topUp = table.BuyIn(1, 400);
    ASSERT_TRUE(topUp.Ok());
    EXPECT_EQ(Only<PlayerBoughtIn>(topUp).chips, 400);
    Bet(3, -1);
    EXPECT_EQ(Start().players.size(), 3u);
}

// The request itself must lie in the buy-in range before it is cut to the room left. From 1600, a
// request for 2000 is cut to 400 and accepted; from 1700 only 300 would fit, which is below the
// minimum of 400, so it is refused; 2001 is refused even where there is plenty of room.
TEST_F(TableTest, ATopUpNeverTakesTheStackAboveTheMaximumBuyIn) {
    struct Case {
        Chips stack;
        Chips asked;
        EngineError error;
        Chips added;
    };
    // The stake of 10: buy-ins from 400 to 2,000.
    for (const Case c : {Case{2000, 2000, EngineError::InvalidAmount, 0}, Case{2000, 400, EngineError::InvalidAmount, 0},
                         Case{1700, 400, EngineError::InvalidAmount, 0}, Case{1600, 2000, EngineError::None, 400},
                         Case{1000, 2000, EngineError::None, 1000}, Case{400, 800, EngineError::None, 800},
                         Case{400, 2001, EngineError::InvalidAmount, 0}}) {
        SCOPED_TRACE(std::to_string(c.stack) + " topped up by " + std::to_string(c.asked));
        // Replaces the table so that seats 1 and 2 are free again for each case.
        table = Table(10);
        Seat({{1, c.stack}, {2, 1000}});
        const Outcome topUp = table.BuyIn(1, c.asked);
        EXPECT_EQ(topUp.error, c.error);
        if (topUp.Ok()) {
            EXPECT_EQ(Only<PlayerBoughtIn>(topUp).amount, c.added);
            EXPECT_EQ(Only<PlayerBoughtIn>(topUp).chips, c.stack + c.added);
        }
        EXPECT_EQ(ChipsOf(1), c.stack + c.added);
    }
}

// Seat 1 raises to 400, a full raise of 380. Seat 2's all-in to 600 adds only 200 to that, so seat
// 1 may call but not raise again, whereas seat 3, who has yet to act, keeps the right to raise.
TEST_F(TableTest, AShortAllInDoesNotReopenTheBettingForPlayersWhoHaveActed) {
    Seat({{1, 1000}, {2, 600}, {3, 1000}});
    Start();
    EXPECT_EQ(table.Act(1, 39).error, EngineError::InvalidBet); // a raise of 19 is below the big blind
    BetApplied b = Bet(1, 400);
    EXPECT_EQ(b.type, PKBetType::RAISE);
    EXPECT_EQ(b.limits, Limits(390, 590, 590, 400)); // a full re-raise is more than his stack
    // Adding 500 makes 510: more than a call, less than a full raise and not his whole stack, so
    // it fits none of the allowed bets.
    EXPECT_EQ(table.Act(2, 500).error, EngineError::InvalidBet);
    b = Bet(2, 590);
    EXPECT_EQ(b.type, PKBetType::ALLIN);
    // The call is 600 - 20 = 580. The smallest raise still uses the last full raise of 380, not
    // the short 200: 580 + 380 = 960.
    EXPECT_EQ(b.limits, Limits(580, 960, 980, 600)); // seat 3 has not acted yet
    b = Bet(3, 580);
    EXPECT_EQ(b.type, PKBetType::CALL);
    EXPECT_EQ(b.nextSeat, 1);
    EXPECT_EQ(b.limits, Limits(200, 0, 0, 600));
    // Going all-in with the remaining 600 counts as a raise here, so it is refused as well.
    EXPECT_EQ(table.Act(1, 600).error, EngineError::InvalidBet);
    EXPECT_EQ(table.Act(1, 300).error, EngineError::InvalidBet);
    b = Bet(1, 200);
    EXPECT_TRUE(b.roundClosed);
    EXPECT_EQ(b.pots, (std::vector<Pot>{{1800, {1, 2, 3}}}));
    // Seat 2 comes first after the dealer but is all-in, so the flop starts with seat 3.
    EXPECT_EQ(b.nextSeat, 3);
}

TEST_F(TableTest, AFullAllInRaiseReopensTheBetting) {
    Seat({{1, 2000}, {2, 1000}, {3, 2000}});
    Start();
    Bet(1, 400);
    Bet(2, 990); // to 1,000: a raise of 600, more than the last raise of 380
    const BetApplied b = Bet(3, 980);
    // The 600 raise is now the last full one: seat 1 calls with 600, raises with at least 600 +
    // 600 = 1200, and has 1600 behind.
    EXPECT_EQ(b.limits, Limits(600, 1200, 1600, 1000));
    EXPECT_EQ(Bet(1, 1200).type, PKBetType::RAISE);
}

TEST_F(TableTest, ThreeWayAllInMakesAMainPotAndTwoSidePots) {
    Seat({{1, 400}, {2, 800}, {3, 1200}, {4, 2000}});
    // Seats 1, 2 and 3 make three aces, three kings and three queens, so the shortest stack has
    // the best hand and each side pot falls to the next one. Seat 4 has only a high card.
    Start("As Ah Ks Kh Qs Qh 7c 2d Ad Kd Qc 5h 9s");
    // Seat 4 bets exactly what seat 3 can match in total, so nothing is uncalled and no chips go
    // back.
    Bet(4, 1200);
    EXPECT_EQ(Bet(1, 400).type, PKBetType::ALLIN);
    Bet(2, 790);
    const BetApplied b = Bet(3, 1180);
    EXPECT_EQ(b.type, PKBetType::ALLIN);
    EXPECT_TRUE(b.handFinished);
    EXPECT_TRUE(b.putbacks.empty());
    // Each stack size caps a layer: 4 x 400 = 1600, then 3 x 400 = 1200 between 400 and 800, then
    // 2 x 400 = 800 between 800 and 1200.
    const std::vector<Pot> pots = {{1600, {1, 2, 3, 4}}, {1200, {2, 3, 4}}, {800, {3, 4}}};
    EXPECT_EQ(b.pots, pots);

    const HandFinished& f = Only<HandFinished>(last);
    ASSERT_EQ(f.pots.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(f.pots[i].amount, pots[i].amount);
        ASSERT_EQ(f.pots[i].winners.size(), 1u);
        EXPECT_EQ(f.pots[i].winners[0].seat, static_cast<SeatNo>(i + 1));
    }
    const std::vector<Chips> after = {1600, 1200, 800, 800};
    for (SeatNo s = 1; s <= 4; ++s) {
        EXPECT_EQ(ChipsOf(s), after[static_cast<std::size_t>(s - 1)]);
        EXPECT_EQ(f.players[static_cast<std::size_t>(s - 1)].chipsAfter,
                  after[static_cast<std::size_t>(s - 1)]);
    }
    EXPECT_EQ(f.players[0].category, PKHandType::THREE_OF_A_KIND);
    EXPECT_EQ(f.players[0].best, ParseCards("As Ad Ah Kd Qc"));
    EXPECT_EQ(f.players[3].category, PKHandType::HIGH_CARD);
    EXPECT_EQ(f.tableChipsBefore, f.tableChipsAfter);
}

// One way of reaching a pot that does not divide by three. If the small blind completes, the pot
// is 4 x 20 = 80; if he folds before the flop, it is 3 x 20 + 10 = 70.
struct SplitCase {
    const char* name;
    bool smallBlindCompletes;
    std::vector<Chips> amounts; // seats 3, 4, 1
};

TEST_F(TableTest, APotSplitThreeWaysGivesTheOddChipsFromTheLeftOfTheDealer) {
    const SplitCase cases[] = {{"pot of 70", false, {24, 23, 23}}, {"pot of 80", true, {27, 27, 26}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case uses its own table so that the button starts at seat 1 again; the chip check
        // at the end of the loop is needed because TearDown does not see this table.
        Table t(10);
        for (SeatNo s = 1; s <= 4; ++s) {
            ASSERT_TRUE(t.SitDown(s, s * 100, 1000).Ok());
        }
        // Everybody plays the royal flush on the board.
        ASSERT_TRUE(
            t.StartHand(*Deck::StartingWith(ParseCards("2c 3d 4c 5d 6c 7d 8c 9d As Ks Qs Js Ts"))).Ok());
        ASSERT_TRUE(t.Act(4, 20).Ok());
        ASSERT_TRUE(t.Act(1, 20).Ok());
        ASSERT_TRUE(t.Act(2, c.smallBlindCompletes ? 10 : -1).Ok());
        ASSERT_TRUE(t.Act(3, 0).Ok());
        if (c.smallBlindCompletes) {
            // After completing, seat 2 opens the flop and has to fold, or he would share the royal
            // flush on the board and the split would be four ways.
            ASSERT_TRUE(t.Act(2, -1).Ok());
        }
        Outcome o;
        for (int street = 0; street < 3; ++street) {
            for (SeatNo s : {3, 4, 1}) {
                o = t.Act(s, 0);
                ASSERT_TRUE(o.Ok());
            }
        }
        const HandFinished& f = Only<HandFinished>(o);
        ASSERT_EQ(f.pots.size(), 1u);
        const auto& winners = f.pots[0].winners;
        ASSERT_EQ(winners.size(), 3u);
        EXPECT_EQ(winners[0].seat, 3);
        EXPECT_EQ(winners[1].seat, 4);
        EXPECT_EQ(winners[2].seat, 1);
        for (std::size_t i = 0; i < 3; ++i) {
            // 70 is 3 x 23 with one odd chip, for seat 3; 80 is 3 x 26 with two, for seats 3 and
            // 4. The dealer, seat 1, comes last in this order.
            EXPECT_EQ(winners[i].amount, c.amounts[i]);
        }
        EXPECT_EQ(f.players[0].category, PKHandType::STRAIGHT_FLUSH_KING);
        EXPECT_EQ(t.CheckChipInvariant(), "");
    }
}

TEST_F(TableTest, AnUncalledBetGoesBackToItsOwner) {
    Seat({{1, 1000}, {2, 1000}});
    Start();
    Bet(2, 10);
    Bet(1, 0);
    Bet(2, 200);
    const BetApplied fold = Bet(1, -1);
    EXPECT_TRUE(fold.roundClosed);
    EXPECT_TRUE(fold.handFinished);
    EXPECT_EQ(fold.putbacks, (std::vector<Putback>{{2, 200, 200}}));
    EXPECT_EQ(fold.pots, (std::vector<Pot>{{40, {2}}}));
    const HandFinished& f = Only<HandFinished>(last);
    EXPECT_FALSE(f.normalFinish);
    EXPECT_EQ(f.board.size(), 3u);
    // The pot of 40 holds 20 from each player, so the winner gains 20 once his 200 is back.
    EXPECT_EQ(ChipsOf(2), 1020);
    EXPECT_EQ(ChipsOf(1), 980);
}

// Seat 1 puts in 2000 in total and seat 2 can match only 600, so 1400 goes back and the pot is 2 x
// 600.
TEST_F(TableTest, AnAllInAboveTheOtherStackIsPartlyReturned) {
    Seat({{1, 2000}, {2, 600}});
    Start();
    Bet(2, 90);
    Bet(1, 1980);
    const BetApplied call = Bet(2, 500);
    EXPECT_EQ(call.type, PKBetType::ALLIN);
    EXPECT_TRUE(call.handFinished);
    EXPECT_EQ(call.putbacks, (std::vector<Putback>{{1, 100, 1400}}));
    EXPECT_EQ(call.pots, (std::vector<Pot>{{1200, {1, 2}}}));
}

TEST_F(TableTest, EverybodyFoldsToTheBigBlind) {
    Seat({{1, 1000}, {2, 1000}, {3, 1000}, {4, 1000}, {5, 1000}});
    Start();
    for (SeatNo s : {4, 5, 1}) {
        EXPECT_FALSE(Bet(s, -1).handFinished);
    }
    const BetApplied b = Bet(2, -1);
    EXPECT_TRUE(b.handFinished);
    EXPECT_EQ(b.nextSeat, kNoSeat);
    // Only 10 of the big blind was matched, by the small blind. The other 10 goes back to seat 3,
    // leaving a pot of 20 and a net gain of 10.
    EXPECT_EQ(b.putbacks, (std::vector<Putback>{{3, 300, 10}}));
    EXPECT_EQ(b.pots, (std::vector<Pot>{{20, {3}}}));
    const HandFinished& f = Only<HandFinished>(last);
    EXPECT_FALSE(f.normalFinish);
    EXPECT_TRUE(f.board.empty());
    ASSERT_EQ(f.players.size(), 5u);
    EXPECT_EQ(f.players[2].chipsAfter, 1010);
    EXPECT_EQ(f.players[1].chipsAfter, 990);
    // Without a board only his two hole cards are known, too few for a hand category.
    EXPECT_EQ(f.players[2].category, PKHandType::ERROR);
    EXPECT_TRUE(f.players[0].folded);
}

TEST_F(TableTest, ATimedOutPlayerChecksWhenHeCanAndFoldsOtherwise) {
    Seat({{1, 1000}, {2, 1000}});
    Start();
    // A timer for a player who is not to act is refused, and the turn stays with seat 2.
    EXPECT_EQ(table.TimeOut(1).error, EngineError::NotPlayerTurn);
    Bet(2, 10);
    Outcome o = table.TimeOut(1);
    ASSERT_TRUE(o.Ok());
    BetApplied b = Only<BetApplied>(o);
    EXPECT_EQ(b.type, PKBetType::CHECK);
    EXPECT_TRUE(b.timedOut);
    EXPECT_TRUE(b.roundClosed);

    Bet(2, 40);
    o = table.TimeOut(1);
    ASSERT_TRUE(o.Ok());
    b = *All<BetApplied>(o).front();
    EXPECT_EQ(b.type, PKBetType::FOLD);
    EXPECT_TRUE(b.timedOut);
    EXPECT_TRUE(b.handFinished);
    EXPECT_EQ(ChipsOf(2), 1020);
}

struct RefusedBet {
    const char* name;
    SeatNo seat;
    Chips amount;
    EngineError error;
};

TEST_F(TableTest, RefusedBetsChangeNothing) {
    Seat({{1, 1000}, {2, 1000}, {3, 1000}});
    EXPECT_EQ(table.Act(1, 0).error, EngineError::NoHand);
    Start();
    // Seat 1 is the dealer without a blind: the call is 20 and the smallest raise 40, so 10 and 39
    // fall just outside the allowed bets. Seat 9 gets the turn error, not a seat error.
    const RefusedBet cases[] = {
        {"not his turn", 2, 10, EngineError::NotPlayerTurn},
        {"no such seat", 9, 20, EngineError::NotPlayerTurn},
        {"below -1", 1, -2, EngineError::InvalidBet},
        {"a check facing a bet", 1, 0, EngineError::InvalidBet},
        {"less than the call", 1, 10, EngineError::InvalidBet},
        {"a raise below the minimum", 1, 39, EngineError::InvalidBet},
        {"more than his stack", 1, 1001, EngineError::InvalidBet},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TableSnapshot before = table.Snapshot();
        const Outcome o = table.Act(c.seat, c.amount);
        EXPECT_EQ(o.error, c.error);
        EXPECT_TRUE(o.events.empty());
        EXPECT_EQ(table.Snapshot(), before);
    }
    EXPECT_EQ(ErrorCodeOf(EngineError::NotPlayerTurn), 3009);
    // Integer division: any code from 3000 to 3099 passes.
    EXPECT_EQ(ErrorCodeOf(EngineError::InvalidBet) / 100, 30);
    EXPECT_EQ(Bet(1, 40).type, PKBetType::RAISE); // the smallest raise is allowed
}

TEST_F(TableTest, APlayerWhoStandsUpDuringAHandIsFoldedAtHisTurnAndLeavesAtItsEnd) {
    Seat({{1, 1000}, {2, 1000}, {3, 1000}});
    Start();
    const Outcome up = table.StandUp(3);
    ASSERT_TRUE(up.Ok());
    // It is not seat 3's turn yet, so standing up only marks him; his fold and his departure are
    // reported by later actions.
    EXPECT_TRUE(up.events.empty());
    EXPECT_TRUE(table.Snapshot().seats[2].leaving);
    EXPECT_EQ(table.BuyIn(3, 400).error, EngineError::PlayerInHand);
    Bet(1, 20);
    // Storing the outcome in `last` keeps it alive; pointers into a temporary would dangle after
    // this statement.
    const auto bets = All<BetApplied>(last = table.Act(2, 10));
    ASSERT_EQ(bets.size(), 2u);
    EXPECT_EQ(bets[0]->nextSeat, 3);
    EXPECT_EQ(bets[1]->seat, 3);
    EXPECT_EQ(bets[1]->type, PKBetType::FOLD);
    EXPECT_TRUE(bets[1]->automatic);
    EXPECT_TRUE(bets[1]->roundClosed);
    EXPECT_EQ(bets[1]->nextSeat, 2);
    Bet(2, 100);
    Bet(1, -1);
    const auto left = All<PlayerLeft>(last);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->seat, 3);
    // He loses just the big blind he had posted: 1000 - 20 = 980. The 3000 chips bought in less
    // these 980 leave the 2020 still owed.
    EXPECT_EQ(left[0]->chips, 980);
    EXPECT_FALSE(table.Snapshot().seats[2].occupied);
    EXPECT_EQ(table.ChipsOwed(), 2020);

    // The player to act who stands up is folded at once; one who is not dealt in leaves at once.
    ASSERT_TRUE(table.SitDown(3, 300, 400).Ok());
    Start();
    const SeatNo toAct = table.ToAct();
    const Outcome fold = table.StandUp(toAct);
    ASSERT_EQ(All<BetApplied>(fold).size(), 1u);
    EXPECT_EQ(All<BetApplied>(fold)[0]->type, PKBetType::FOLD);
    EXPECT_TRUE(All<BetApplied>(fold)[0]->automatic);
}

// What a room-information or resume reply is built from, in the middle of a hand.
TEST_F(TableTest, TheSnapshotDescribesTheRunningHand) {
    Seat({{1, 1000}, {2, 1000}, {3, 1000}});
    const HandStarted h = Start();
    Bet(1, 60);
    Bet(2, 50);
    Bet(3, 40);
    Bet(2, 100);
    const TableSnapshot snap = table.Snapshot();
    EXPECT_TRUE(snap.handRunning);
    EXPECT_EQ(snap.street, Street::Flop);
    EXPECT_EQ(snap.dealer, 1);
    EXPECT_EQ(snap.smallBlindSeat, 2);
    EXPECT_EQ(snap.bigBlindSeat, 3);
    EXPECT_EQ(snap.toAct, 3);
    // Seat 3 has 1000 - 60 = 940 behind. He faces a bet of 100, which is also the last full raise,
    // so the smallest raise is 200.
    EXPECT_EQ(snap.limits, Limits(100, 200, 940, 100));
    EXPECT_EQ(snap.board.size(), 3u);
    EXPECT_EQ(snap.pots, (std::vector<Pot>{{180, {1, 2, 3}}})); // the chips of earlier rounds
    const SeatView& bettor = snap.seats[1];
    EXPECT_EQ(bettor.player, 200);
    EXPECT_EQ(bettor.chips, 840);
    EXPECT_EQ(bettor.roundBet, 100);
    EXPECT_EQ(bettor.handBet, 160);
    // An opening bet is reported as a raise as well.
    EXPECT_EQ(bettor.betType, PKBetType::RAISE);
    EXPECT_EQ(bettor.role, PKRoleType::SMAILBLIND);
    EXPECT_EQ(bettor.chipsAtHandStart, 1000);
    EXPECT_EQ(snap.seats[0].betType, PKBetType::NONE); // not acted yet in this round
    EXPECT_EQ(snap.seats[0].role, PKRoleType::DEALER);
    EXPECT_TRUE(snap.seats[2].inHand);
    EXPECT_FALSE(snap.seats[3].occupied);
    // `h.players` lists the dealt-in seats in ascending order, so index 1 is seat 2.
    EXPECT_EQ(table.HoleCards(2), h.players[1].hole);
    EXPECT_FALSE(table.HoleCards(4));
    EXPECT_EQ(table.SeatOf(300), 3);
}

TEST_F(TableTest, SittingDownChecksTheSeatThePlayerAndTheBuyIn) {
    Seat({{1, 1000}});
    EXPECT_EQ(table.SitDown(0, 7, 1000).error, EngineError::InvalidSeat);
    EXPECT_EQ(table.SitDown(6, 7, 1000).error, EngineError::InvalidSeat);
    EXPECT_EQ(table.SitDown(1, 7, 1000).error, EngineError::SeatTaken);
    // Player 100 already holds seat 1, so he is refused although seat 2 is free; player 7 is not
    // seated, which lets the other cases fail for their own reason.
    EXPECT_EQ(table.SitDown(2, 100, 1000).error, EngineError::AlreadySeated);
    EXPECT_EQ(table.SitDown(2, 7, 399).error, EngineError::InvalidAmount);
    EXPECT_EQ(table.SitDown(2, 7, 2001).error, EngineError::InvalidAmount);
    EXPECT_EQ(table.StartHand(Deck::Ordered()).error, EngineError::NotEnoughPlayers);
    EXPECT_EQ(table.StandUp(2).error, EngineError::SeatEmpty);
    // With no hand running he leaves at once, and the same outcome carries the PlayerLeft event.
    const Outcome left = table.StandUp(1);
    ASSERT_TRUE(left.Ok());
    EXPECT_EQ(Only<PlayerLeft>(left).chips, 1000);
    EXPECT_EQ(table.ChipsOwed(), 0);
}

} // namespace
} // namespace Zorvex::Server::Poker
