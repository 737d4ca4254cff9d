/*
 * Tests how chips put in by each seat are cut into pots and how the unmatched part of a bet is
 * found. BuildPots runs over a table of cases and its whole result is compared, including amounts,
 * eligible seats and their order. FindUncalled is checked with a lone highest bet and with a
 * matched one.
 */
#include "server/poker/Pots.h"

#include <gtest/gtest.h>

namespace Zorvex::Server::Poker {
namespace {

// A contribution reads seat, total chips, and whether the seat can still win; a pot reads amount,
// then the seats that can win it.
struct PotCase {
    const char* name;
    std::vector<Contribution> contributions;
    std::vector<Pot> pots;
};

TEST(PotsTest, BuildsMainAndSidePotsFromTotalContributions) {
    const PotCase cases[] = {
        {"one level", {{1, 100, true}, {2, 100, true}, {3, 100, true}}, {{300, {1, 2, 3}}}},
        {"folded chips stay in the pot", {{1, 100, true}, {2, 40, false}, {3, 100, true}}, {{240, {1, 3}}}},
        {"three all-ins and a caller",
         {{1, 400, true}, {2, 800, true}, {3, 1200, true}, {4, 1200, true}},
         {{1600, {1, 2, 3, 4}}, {1200, {2, 3, 4}}, {800, {3, 4}}}},
        {"a folded player's chips above a short all-in",
         {{1, 100, true}, {2, 500, false}, {3, 500, true}},
         {{300, {1, 3}}, {800, {3}}}},
        {"levels with the same players are merged",
         {{1, 50, false}, {2, 300, true}, {3, 300, true}, {4, 120, false}},
         {{770, {2, 3}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BuildPots(c.contributions), c.pots);
    }
}

TEST(PotsTest, FindsTheUncalledPartOfTheSingleHighestContribution) {
    // The highest total is 300 and the next is 120, so 180 was never matched. When two seats share
    // the top amount, as below, nothing is uncalled.
    const std::vector<Contribution> bet = {{1, 300, true}, {2, 100, false}, {3, 120, true}};
    const auto uncalled = FindUncalled(bet);
    ASSERT_TRUE(uncalled);
    EXPECT_EQ(uncalled->seat, 1);
    EXPECT_EQ(uncalled->amount, 180);

    const std::vector<Contribution> called = {{1, 300, true}, {2, 300, true}, {3, 20, false}};
    EXPECT_FALSE(FindUncalled(called));
}

} // namespace
} // namespace Zorvex::Server::Poker
