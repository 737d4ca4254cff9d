// Compares the client's evaluator with the server's over seeded random hands: the same hand type,
// and five chosen cards that are worth as much as the whole hand.

#include "poker/rule/PKRule.h"
#include "poker/rule/tests/RuleTestCards.h"
#include "server/poker/HandEvaluator.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <random>
#include <set>

namespace Poker {
namespace {

namespace Server = Zorvex::Server::Poker;

Server::HandDescription Describe(std::span<const std::int32_t> ids) {
    std::vector<Server::Card> cards;
    for (const std::int32_t id : ids) {
        cards.push_back(Server::Card::FromId(id));
    }
    return Server::DescribeHand(cards);
}

// A deck of the cards whose rank and suit pass the filter; narrow decks make the rare hands common.
template <typename Filter> std::vector<std::int32_t> Deck(Filter keep) {
    std::vector<std::int32_t> deck;
    for (std::int32_t id = 0; id < 52; ++id) {
        if (keep(PKRule::getCardRank(id), PKRule::getCardSuit(id))) {
            deck.push_back(id);
        }
    }
    return deck;
}

TEST(PKRuleOracleTest, AgreesWithTheServerOnRandomHands) {
    const std::vector<std::vector<std::int32_t>> decks = {
        Deck([](int, int) { return true; }),
        // Aces and deuces to sixes: five-high and six-high straights, also suited.
        Deck([](int rank, int) { return rank <= 4 || rank == 12; }),
        // Tens to aces: broadway straights and royal flushes.
        Deck([](int rank, int) { return rank >= 8; }),
        // Two suits: flushes and straight flushes everywhere.
        Deck([](int, int suit) { return suit <= 1; }),
        // Four ranks: quads and full houses.
        Deck([](int rank, int) { return rank % 4 == 0; }),
    };
    std::mt19937 random(20261227u);
    std::array<int, 10> seen{};
    for (const std::vector<std::int32_t>& source : decks) {
        std::vector<std::int32_t> deck = source;
        for (int round = 0; round < 4000; ++round) {
            std::shuffle(deck.begin(), deck.end(), random);
            const std::size_t size = 5 + static_cast<std::size_t>(round % 3);
            const std::vector<std::int32_t> hand(deck.begin(),
                                                 deck.begin() + static_cast<std::ptrdiff_t>(size));
            std::vector<std::int32_t> cards = hand;
            std::array<std::int32_t, 5> best{};
            best.fill(-1);

            const PKHandType type = PKRule::getBestHandType(best, cards);
            const Server::HandDescription whole = Describe(hand);
            ASSERT_EQ(static_cast<int>(type), static_cast<int>(whole.category)) << RuleTest::Text(hand);
            ++seen[static_cast<std::size_t>(type)];

            const std::set<std::int32_t> given(hand.begin(), hand.end());
            const std::set<std::int32_t> chosen(best.begin(), best.end());
            ASSERT_EQ(chosen.size(), 5u) << RuleTest::Text(hand) << " -> " << RuleTest::Text(best);
            ASSERT_TRUE(std::includes(given.begin(), given.end(), chosen.begin(), chosen.end()))
                << RuleTest::Text(hand) << " -> " << RuleTest::Text(best);
            ASSERT_EQ(Describe(best).value, whole.value)
                << RuleTest::Text(hand) << " -> " << RuleTest::Text(best);
        }
    }
    for (std::size_t type = 0; type < seen.size(); ++type) {
        EXPECT_GT(seen[type], 0) << "no random hand of type " << type;
    }
}

} // namespace
} // namespace Poker
