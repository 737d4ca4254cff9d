/*
 * Checks the evaluator against known totals by running whole card spaces through it rather than
 * samples. The seven-card test tallies each HandValue passed to its callback, then folds that
 * tally into ten categories with CategoryOf. The five-card test goes through DescribeHand instead,
 * counts the category it reports and marks the value it returns. The tests share no state, and the
 * five-card one also proves that no class number is left unreachable.
 */
#include "server/poker/HandEnumeration.h"
#include "server/poker/HandEvaluator.h"

#include <array>
#include <bitset>
#include <gtest/gtest.h>
#include <vector>

namespace Zorvex::Server::Poker {
namespace {

// Every one of the 133,784,560 seven-card hands.
TEST(HandEvaluatorExhaustiveTest, SevenCardCategoryCountsMatchThePublishedFigures) {
    const HandEvaluator& ev = HandEvaluator::Instance();
    // Slot 0 is kept so that a value can index the vector directly; real classes start at 1, and a
    // hand that failed to evaluate would show up in slot 0.
    std::vector<long long> perValue(kHandClassCount + 1, 0);
    ForEverySevenCardHand(ev, [&](HandValue v) { ++perValue[v]; });
    EXPECT_EQ(perValue[0], 0);
    std::array<long long, 10> counts{};
    std::size_t reached = 0;
    for (int v = 1; v <= kHandClassCount; ++v) {
        const auto category = static_cast<std::size_t>(HandEvaluator::CategoryOf(static_cast<HandValue>(v)));
        counts.at(category) += perValue[static_cast<std::size_t>(v)];
        reached += perValue[static_cast<std::size_t>(v)] > 0 ? 1 : 0;
    }
    const std::array<long long, 10> published = {23294460, 58627800, 31433400, 6461620, 6180020,
                                                 4047644,  3473184,  224848,   37260,   4324};
    EXPECT_EQ(counts, published);
    EXPECT_EQ(reached, 4824u); // seven cards reach 4,824 of the 7,462 classes
}

// Every one of the 2,598,960 five-card hands reaches every class.
TEST(HandEvaluatorExhaustiveTest, FiveCardHandsReachAllClasses) {
    std::array<long long, 10> counts{};
    std::bitset<kHandClassCount + 1> seen;
    std::array<Card, 5> h{};
    // Each inner loop starts one above the loop around it, so every set of five ids comes up once,
    // in ascending order, and no hand holds the same card twice.
    for (int a = 0; a < 52; ++a) {
        for (int b = a + 1; b < 52; ++b) {
            for (int c = b + 1; c < 52; ++c) {
                for (int d = c + 1; d < 52; ++d) {
                    for (int e = d + 1; e < 52; ++e) {
                        h = {Card::FromId(a), Card::FromId(b), Card::FromId(c), Card::FromId(d),
                             Card::FromId(e)};
                        const HandDescription desc = DescribeHand(h);
                        ASSERT_NE(desc.category, PKHandType::ERROR);
                        ++counts.at(static_cast<std::size_t>(desc.category));
                        seen.set(desc.value);
                    }
                }
            }
        }
    }
    // The high card figure is 1,277 rank sets times 1,020 suit patterns (4^5 less the 4 that make
    // a flush), which gives 1,302,540.
    const std::array<long long, 10> published = {1302540, 1098240, 123552, 54912, 10200,
                                                 5108,    3744,    624,    36,    4};
    EXPECT_EQ(counts, published);
    EXPECT_EQ(seen.count(), static_cast<std::size_t>(kHandClassCount));
}

} // namespace
} // namespace Zorvex::Server::Poker
