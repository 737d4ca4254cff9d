/*
 * Feeds hand-made chip figures to the betting rules and compares the results, so a wrong amount
 * shows up without a scene, a table state or a server. The rules build on one another: a raise has
 * a floor, wanted amounts are held between that floor and the stack, and the choice of buttons and
 * toggles follows from how call, floor and stack compare. Amounts are the chips the user adds,
 * with -1 for a fold and 0 for a check. The tests share only the figure builder and one marker
 * value, so they can run in any order.
 */
#include "poker/controls/PKBetRules.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Poker;

// The turn panel shows instead of an automatic bet.
constexpr std::int64_t kPanel = -99;

// Fills the figures by position, so reordering the fields of BetFigures would silently change the
// cases below. The raise-open flag keeps its default, which is open: rows with a minimum raise of
// 0 still expect a raise button.
BetFigures F(std::int64_t toCall, std::int64_t sb, std::int64_t bb, std::int64_t minRaise, std::int64_t own) {
    return BetFigures{toCall, sb, bb, minRaise, own};
}

TEST(PKBetRulesTest, RaiseFloorIsNeverBelowTheCallAndNeverAboveTheStack) {
    struct Case {
        const char* name;
        BetFigures f;
        std::int64_t floor;
    };
    // The floor is the larger of call plus big blind and the server's minimum, rounded up to the
    // small blind and capped at the stack. A call of 150 with blinds 100/200 gives 350, rounded up
    // to 400. With only 360 chips, 400 is out of reach, so 350 stands.
    const std::vector<Case> cases = {
        {"nothing to call: a big blind", F(0, 50, 100, 0, 10000), 100},
        {"call plus a big blind, rounded up to the small blind", F(150, 100, 200, 0, 10000), 400},
        {"the server's minimum raise already holds the call", F(200, 100, 200, 400, 10000), 400},
        {"a larger server minimum raise wins", F(400, 100, 200, 1000, 10000), 1000},
        {"the first decision of a hand: call and minimum both the big blind", F(200, 100, 200, 200, 10000),
         400},
        {"capped at the stack: an all-in", F(200, 100, 200, 0, 300), 300},
        {"rounding up would pass the stack: kept as it is", F(150, 100, 200, 0, 360), 350},
        {"no blinds known", F(150, 0, 0, 0, 1000), 150},
        {"a server minimum below the call (short stack)", F(500, 100, 200, 300, 300), 300},
        {"no chips", F(100, 50, 100, 200, 0), 0},
        {"a negative amount to call counts as none", F(-20, 50, 100, 0, 1000), 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RaiseFloor(c.f), c.floor);
    }
}

TEST(PKBetRulesTest, RaiseAmountsStayWithinTheFloorAndTheStack) {
    struct Case {
        std::int64_t wanted, floor, maxBet, sb, expected;
    };
    // Rounding comes before the floor has its last word: 450 with a small blind of 300 rounds down
    // to 300, which is under the floor of 400, so 400 results. The all-in threshold for 1000 chips
    // is 990, hence the pair 990 and 989.
    const std::vector<Case> cases = {
        {990, 100, 1000, 100, 1000},                              // from 99 % of the stack on: all-in
        {989, 100, 1000, 10, 980},                                // otherwise rounded down to the small blind
        {50, 100, 1000, 100, 100},                                // below the floor: the floor
        {5000, 100, 1000, 100, 1000}, {450, 400, 1000, 300, 400}, // rounding down never undercuts the floor
        {-100, 400, 1000, 100, 400},  {700, 0, 1000, 0, 700},     // no small blind: no rounding
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.wanted));
        EXPECT_EQ(ClampRaise(c.wanted, c.floor, c.maxBet, c.sb), c.expected);
    }
}

TEST(PKBetRulesTest, SliderAmountsAreExactForLargeStacks) {
    // A plain product would be 995. Near its end the slider has to give the whole stack, or a few
    // chips would stay behind on an intended all-in.
    EXPECT_EQ(SliderAmount(0.995, 1000), 1000);
    EXPECT_EQ(SliderAmount(0.5, 1000), 500);
    EXPECT_EQ(SliderAmount(0.0, 1000), 0);
    // 2^40 + 3 chips: a single-precision product would be off by thousands.
    const std::int64_t big = (std::int64_t{1} << 40) + 3;
    // The odd stack also pins the rounding direction: the exact half ends in .5 and the exact
    // quarter in .75, and both fractions must be dropped. Rounding to nearest would give one chip
    // more on the quarter.
    EXPECT_EQ(SliderAmount(0.5, big), big / 2);
    EXPECT_EQ(SliderAmount(0.25, big), big / 4);
    // A mark is measured from the floor, not from zero: 100 + 0.4 * 900 = 460, rounded down to
    // 400. Likewise 640 becomes 600 and 820 becomes 800.
    EXPECT_EQ(MarkAmount(100, 1000, 0.4, 100), 400);
    EXPECT_EQ(MarkAmount(100, 1000, 0.6, 100), 600);
    EXPECT_EQ(MarkAmount(100, 1000, 0.8, 100), 800);
}

TEST(PKBetRulesTest, TurnPanelForNothingToCallSomethingToCallAndACallThatTakesEveryChip) {
    struct Case {
        const char* name;
        BetFigures f;
        bool check, call, allIn, bet, raise, lowAllIn;
        std::string_view key;
        std::int64_t amount;
    };
    // When the floor reaches the stack, the outcome depends on the call. With nothing to call and
    // 80 chips, the low all-in replaces the bet button; with 300 to call of 500, the floor is also
    // the stack (300 + 200), yet the raise button stays. The last column is the stack when nothing
    // is to call, otherwise the call capped at the stack.
    const std::vector<Case> cases = {
        {"nothing to call", F(0, 50, 100, 0, 10000), true, false, false, true, false, false,
         "GAME_CHECKORBET", 10000},
        {"nothing to call, stack at most the floor", F(0, 50, 100, 0, 80), true, false, false, false, false,
         true, "GAME_CHECKORBET", 80},
        {"something to call", F(200, 100, 200, 400, 10000), false, true, false, false, true, false,
         "GAME_CALLFOR", 200},
        {"call below the stack, raise only as all-in", F(300, 100, 200, 0, 500), false, true, false, false,
         true, false, "GAME_CALLFOR", 300},
        {"calling takes every chip", F(500, 100, 200, 0, 500), false, false, true, false, false, false,
         "GAME_ALLINFOR", 500},
        {"call beyond the stack", F(800, 100, 200, 0, 500), false, false, true, false, false, false,
         "GAME_ALLINFOR", 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TurnPanel p = DecideTurnPanel(c.f);
        EXPECT_EQ(p.check, c.check);
        EXPECT_EQ(p.call, c.call);
        EXPECT_EQ(p.allIn, c.allIn);
        EXPECT_EQ(p.bet, c.bet);
        EXPECT_EQ(p.raise, c.raise);
        EXPECT_EQ(p.lowAllIn, c.lowAllIn);
        EXPECT_EQ(p.captionKey, c.key);
        EXPECT_EQ(p.amount, c.amount);
    }
}

TEST(PKBetRulesTest, OffTurnTogglesFollowTheAmountToCall) {
    const OffTurnToggles below = DecideOffTurnToggles(F(200, 100, 200, 0, 1000));
    EXPECT_TRUE(below.fold && below.checkFold && below.check && below.callAny);
    EXPECT_FALSE(below.allIn);
    // Equality counts as a call for every chip: at 1000 to call of 1000, all-in replaces check and
    // call-any, while fold and check/fold stay.
    const OffTurnToggles all = DecideOffTurnToggles(F(1000, 100, 200, 0, 1000));
    EXPECT_TRUE(all.fold && all.checkFold && all.allIn);
    EXPECT_FALSE(all.check || all.callAny);
}

TEST(PKBetRulesTest, EveryAutomaticBetKindWhenItsTurnComes) {
    struct Case {
        AutoBetEnum kind;
        std::int64_t nothing, something, everyChip, somethingFacingAllIn;
    };
    // Columns: nothing to call; 200 to call of 1000; 1500 to call of 1000; 200 to call with someone all-in.
    const std::vector<Case> cases = {
        {AutoBetEnum::FOLD, -1, -1, -1, -1},
        {AutoBetEnum::CHECK_FOLD, 0, -1, -1, -1},
        {AutoBetEnum::CHECK, 0, kPanel, kPanel, kPanel},
        {AutoBetEnum::CALL, 0, 200, 1000, kPanel},
        {AutoBetEnum::CALL_ANY, 0, 200, 1000, kPanel},
        {AutoBetEnum::ALL_IN, 1000, 1000, 1000, 1000},
        {AutoBetEnum::NONE, kPanel, kPanel, kPanel, kPanel},
    };
    auto run = [](AutoBetEnum kind, std::int64_t toCall, bool allIn) {
        // An empty result means the user must decide himself. It maps to -99 because that cannot
        // be mistaken for a bet: the only negative amount sent is -1, the fold.
        return AutoBetAmount(kind, F(toCall, 50, 100, 0, 1000), allIn).value_or(kPanel);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        EXPECT_EQ(run(c.kind, 0, false), c.nothing);
        EXPECT_EQ(run(c.kind, 200, false), c.something);
        EXPECT_EQ(run(c.kind, 1500, false), c.everyChip);
        // Same 200 to call, but someone is all-in: both call kinds now hand the decision back to
        // the user, whereas the folding kinds and all-in still act on their own.
        EXPECT_EQ(run(c.kind, 200, true), c.somethingFacingAllIn);
    }
    // A negative amount to call is a check for every kind that can check.
    EXPECT_EQ(run(AutoBetEnum::CALL_ANY, -50, false), 0);
    EXPECT_EQ(run(AutoBetEnum::CHECK, -50, false), 0);
    // The call is held between 0 and the stack, so -50 becomes a check and 1500 becomes the 1000
    // chips he has.
    EXPECT_EQ(CallAmount(F(-50, 50, 100, 0, 1000)), 0);
    EXPECT_EQ(CallAmount(F(1500, 50, 100, 0, 1000)), 1000);
}

TEST(PKBetRulesTest, WithRaisingClosedTheTurnPanelOffersNoBetRaiseOrAllInThatWouldRaise) {
    struct Case {
        const char* name;
        std::int64_t toCall, own;
        bool call, allIn;
    };
    const std::vector<Case> cases = {
        {"facing an all-in he covers", 300, 5000, true, false},
        {"a call that takes every chip stays (it is a call)", 500, 500, false, true},
        {"a call beyond the stack stays", 800, 500, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BetFigures f = F(c.toCall, 100, 200, 0, c.own);
        // The flag has to be cleared explicitly, since a minimum raise of 0 does not close raising
        // by itself in these rules.
        f.raiseOpen = false;
        const TurnPanel p = DecideTurnPanel(f);
        EXPECT_FALSE(p.bet || p.raise || p.lowAllIn);
        EXPECT_EQ(p.call, c.call);
        EXPECT_EQ(p.allIn, c.allIn);
        // A ticked all-in sends only what a call would.
        const std::optional<std::int64_t> allIn = AutoBetAmount(AutoBetEnum::ALL_IN, f, false);
        // With 300 to call of 5000, an all-in would be a raise, so no amount comes back. With 500
        // or 800 to call of 500, it is merely a call and goes through.
        EXPECT_EQ(allIn.has_value(), c.allIn);
    }
    // 150 chips are below the big blind of 200, so with raising open this would be the low all-in
    // case. Closed, only the check is left of the two.
    BetFigures nothing = F(0, 100, 200, 0, 150);
    nothing.raiseOpen = false;
    const TurnPanel p = DecideTurnPanel(nothing);
    EXPECT_TRUE(p.check);
    EXPECT_FALSE(p.bet || p.lowAllIn);
}

TEST(PKBetRulesTest, TheUsersOwnAmountToCallIsTheBetToReachLessHisBet) {
    EXPECT_EQ(OwnToCall(600, 200), 400);
    EXPECT_EQ(OwnToCall(200, 200), 0);
    EXPECT_EQ(OwnToCall(0, 0), 0);
    EXPECT_EQ(OwnToCall(100, 300), 0); // a put-back can leave him above the rest
}

// maxRaise is the most the player to act can bring his round bet to. The toggles stand while a decision of
// the user's can still come in the hand: in this round, or on a later street.
TEST(PKBetRulesTest, ADecisionCanComeUntilTheUserHasActedMatchedAndCannotBePassed) {
    struct Case {
        const char* name;
        // In order: the user's round bet, the bet to reach, whether he has acted, the most the
        // player to act can reach, and whether betting can still follow on a later street. Rows
        // that omit the last value leave it false.
        RoundStanding standing;
        bool comes;
    };
    // The answer is false only if he has acted, matched the bet, cannot be passed and no later
    // betting is possible. At 600 matched with a reach of 600 nobody can pass him, so the toggles
    // go; the same figures with the last value true keep them. A reach of 19800 keeps them too.
    const std::vector<Case> cases = {
        {"preflop as big blind, callers before him: his option", {200, 200, false, 20000}, true},
        {"preflop as big blind facing a short all-in call of 200", {200, 200, false, 200}, true},
        {"flop after checks, before anyone bet", {0, 0, false, 19800}, true},
        {"flop: he checked, the next can bet past him", {0, 0, true, 19800}, true},
        {"turn after a bet: he is behind it", {0, 600, true, 19800}, true},
        {"he called 600, the next can raise past him", {600, 600, true, 19800}, true},
        {"river: he raised to 1000, the player to act can reach 500 at most", {1000, 1000, true, 500}, false},
        {"river: he called, the player to act can only call (raising closed)", {600, 600, true, 600}, false},
        {"no figures yet (a hand's start)", {0, 0, false, 0}, true},
        {"before the flop he called 100, a short stack to act can reach 50, others can bet on the flop",
         {100, 100, true, 50, true}, true},
        {"turn: he called, raising closed, another can still bet on the river", {600, 600, true, 600, true}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecisionCanCome(c.standing), c.comes);
    }
}

} // namespace
