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
    std::vector<long long> perValue(kHandClassCount + 1, 0);
    const HandAccumulator a0;
    for (int c0 = 0; c0 < 46; ++c0) {
        const auto a1 = ev.Add(a0, Card::FromId(c0));
        for (int c1 = c0 + 1; c1 < 47; ++c1) {
            const auto a2 = ev.Add(a1, Card::FromId(c1));
            for (int c2 = c1 + 1; c2 < 48; ++c2) {
                const auto a3 = ev.Add(a2, Card::FromId(c2));
                for (int c3 = c2 + 1; c3 < 49; ++c3) {
                    const auto a4 = ev.Add(a3, Card::FromId(c3));
                    for (int c4 = c3 + 1; c4 < 50; ++c4) {
                        const auto a5 = ev.Add(a4, Card::FromId(c4));
                        for (int c5 = c4 + 1; c5 < 51; ++c5) {
                            const auto a6 = ev.Add(a5, Card::FromId(c5));
                            for (int c6 = c5 + 1; c6 < 52; ++c6) {
                                ++perValue[ev.Evaluate(ev.Add(a6, Card::FromId(c6)))];
                            }
                        }
                    }
                }
            }
        }
    }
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
    const std::array<long long, 10> published = {1302540, 1098240, 123552, 54912, 10200,
                                                 5108,    3744,    624,    36,    4};
    EXPECT_EQ(counts, published);
    EXPECT_EQ(seen.count(), static_cast<std::size_t>(kHandClassCount));
}

} // namespace
} // namespace Zorvex::Server::Poker
