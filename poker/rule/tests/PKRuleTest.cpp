/*
 * Pins down the evaluator with hand-written cards: type and best five, short and invalid hands,
 * scores, names and the counting helpers. Cards are mostly written as text, turned into ids by Ids
 * and back by Text, so failures read as cards. The evaluator sorts and writes in place, so the
 * tests pass it mutable copies and prefill the output with a marker wherever untouched slots
 * matter. Expected scores are built from the same constants as the code, so changing a weight
 * there means changing it here.
 */
#include "poker/rule/PKRule.h"

#include "poker/rule/tests/RuleTestCards.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>
#include <set>

namespace Poker {

// Hand types print as their number in failure messages.
void PrintTo(PKHandType type, std::ostream* out) {
    *out << static_cast<int>(type);
}

namespace {

using RuleTest::Ids;
using RuleTest::Text;

// No valid card id is negative, so a slot that still holds this value was never written.
constexpr std::int32_t kUntouched = -7;

// Drops the suits by keeping the first character of each card's text, for hands where the order of
// equal ranks is not fixed by the rules.
std::string Ranks(const std::vector<std::int32_t>& ids) {
    std::string ranks;
    for (const std::int32_t id : ids) {
        ranks += Text(id).substr(0, 1);
    }
    return ranks;
}

struct HandCase {
    const char* name;
    const char* cards;
    PKHandType type;
    // The five best cards, best first. Where the five hold a rank twice, only the ranks are
    // compared (which card of a pair comes first is the sort's business).
    const char* best;
};

class BestHandTest : public testing::TestWithParam<HandCase> {};

TEST_P(BestHandTest, FindsTypeAndBestFive) {
    const HandCase& c = GetParam();
    std::vector<std::int32_t> cards = Ids(c.cards);
    const std::set<std::int32_t> given(cards.begin(), cards.end());
    std::array<std::int32_t, 5> output{};
    output.fill(kUntouched);

    EXPECT_EQ(PKRule::getBestHandType(output, cards), c.type);

    const std::vector<std::int32_t> got(output.begin(), output.end());
    const std::vector<std::int32_t> expected = Ids(c.best);
    const std::string expectedRanks = Ranks(expected);
    // Five different ranks leave only one possible order, so the exact cards can be compared.
    const bool distinctRanks = std::set<char>(expectedRanks.begin(), expectedRanks.end()).size() == 5;
    if (distinctRanks) {
        // Suits count here, which ties some cases to the order the sort leaves equal ranks in. For
        // 5s 6d 7h 8c 9s 9d 2h the last exchange swaps 9s with 8c and leaves 9d ahead of 9s, so
        // the straight takes 9d. A stable sort would put 9s first and fail that case.
        EXPECT_EQ(Text(got), c.best);
    } else {
        EXPECT_EQ(Ranks(got), expectedRanks) << Text(got);
    }
    // Rank text alone would not show one card of a pair taken twice; five distinct ids do.
    EXPECT_EQ(std::set<std::int32_t>(got.begin(), got.end()).size(), 5u) << Text(got);
    for (const std::int32_t id : got) {
        // This also catches a slot left unwritten, since the marker is not among the given cards.
        EXPECT_TRUE(given.contains(id)) << Text(got);
    }
}

// The cases aim at the borders between categories. In FlushBeatsStraight, for example, the ranks
// five to nine form the run {3, 5}, but 7d and 9c break the suit, so the window check fails and
// the five hearts win as a flush. The lambda turns each name into part of the test name, so names
// must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Hands, BestHandTest,
    testing::Values(
        HandCase{"HighCard", "2s 4c 6d 8h Ts Qc Ad", PKHandType::HIGH_CARD, "Ad Qc Ts 8h 6d"},
        HandCase{"AceTwoThreeFourKingIsNoStraight", "As 2d 3h 4c Ks", PKHandType::HIGH_CARD,
                 "As Ks 4c 3h 2d"},
        HandCase{"OnePair", "Kh 2c Ks 5d 9h Jc 3s", PKHandType::ONE_PAIR, "Kh Ks Jc 9h 5d"},
        HandCase{"TwoPairWithKicker", "9s 9h 4c 4d As 7d 2c", PKHandType::TWO_PAIR, "9s 9h 4c 4d As"},
        HandCase{"ThirdPairGivesTheKicker", "9s 9h 4c 4d Qs Qd 2c", PKHandType::TWO_PAIR, "Qs Qd 9s 9h 4c"},
        HandCase{"ThreeOfAKind", "7s 7h 7d Ac Kd 2s 4h", PKHandType::THREE_OF_A_KIND, "7s 7h 7d Ac Kd"},
        HandCase{"FullHouseTakesHighestPair", "7s 7h 7d 2c 2d As Ah", PKHandType::FULL_HOUSE,
                 "7s 7h 7d As Ah"},
        HandCase{"FullHouseOfTwoTrips", "7s 7h 7d Ac Ad As 2h", PKHandType::FULL_HOUSE, "Ac Ad As 7s 7h"},
        HandCase{"AceHighStraight", "Ts Jh Qd Kc As 2d 3h", PKHandType::STRAIGHT, "As Kc Qd Jh Ts"},
        HandCase{"FiveHighStraight", "As 2d 3h 4c 5s 9d Kh", PKHandType::STRAIGHT, "5s 4c 3h 2d As"},
        HandCase{"SixHighBeatsTheWheel", "As 2d 3h 4c 5s 6d Kh", PKHandType::STRAIGHT, "6d 5s 4c 3h 2d"},
        HandCase{"StraightOverAPair", "5s 6d 7h 8c 9s 9d 2h", PKHandType::STRAIGHT, "9d 8c 7h 6d 5s"},
        HandCase{"FlushTakesHighestFive", "2h 7h 9h Jh Kh 3h As", PKHandType::FLUSH, "Kh Jh 9h 7h 3h"},
        HandCase{"FlushBeatsStraight", "5h 6h 7d 8h 9c Kh 2h", PKHandType::FLUSH, "Kh 8h 6h 5h 2h"},
        HandCase{"FourOfAKind", "8h 8d 8c 8s Ks Kd 2c", PKHandType::FOUR_OF_A_KIND, "8s 8c 8d 8h Ks"},
        HandCase{"FourOfAKindOverTrips", "8s 8c 8d 8h Ks Kd Kc", PKHandType::FOUR_OF_A_KIND,
                 "8s 8c 8d 8h Ks"},
        HandCase{"StraightFlush", "9s Ts Js Qs Ks 2d 3h", PKHandType::STRAIGHT_FLUSH, "Ks Qs Js Ts 9s"},
        HandCase{"RoyalFlushInALongerRun", "Th Jh Qh Kh Ah 9h 2c", PKHandType::STRAIGHT_FLUSH_KING,
                 "Ah Kh Qh Jh Th"},
        HandCase{"LowerWindowOfTheRunIsSuited", "6d 7d 8d 9d Td Jc 2s", PKHandType::STRAIGHT_FLUSH,
                 "Td 9d 8d 7d 6d"},
        HandCase{"FiveHighStraightFlush", "Ac 2c 3c 4c 5c Kd 9h", PKHandType::STRAIGHT_FLUSH,
                 "5c 4c 3c 2c Ac"},
        HandCase{"FiveHighStraightFlushOverSixHighStraight", "Ac 2c 3c 4c 5c 6d 9h",
                 PKHandType::STRAIGHT_FLUSH, "5c 4c 3c 2c Ac"},
        HandCase{"FiveCardsOnly", "Qs Qd 3c 3h Qh", PKHandType::FULL_HOUSE, "Qs Qd Qh 3c 3h"}),
    [](const testing::TestParamInfo<HandCase>& info) { return std::string(info.param.name); });

struct ShortCase {
    const char* cards;
    PKHandType type;
    // The cards written from the first slot on; the slots after them keep their content.
    const char* filled;
};

// Short hands are judged by rank counts alone: a pair, trips or quads keep their type with fewer
// kickers, while cards without any pair give ERROR.
TEST(PKRuleShortHandTest, FewerThanFiveCardsFillWhatTheyCan) {
    const ShortCase cases[] = {
        {"", PKHandType::ERROR, ""},
        {"As", PKHandType::ERROR, ""},
        {"As Kd", PKHandType::ERROR, ""},
        {"As Kd 7h 2c", PKHandType::ERROR, ""},
        {"Ad 9c", PKHandType::ERROR, ""},
        {"As Ad", PKHandType::ONE_PAIR, "AA"},
        {"As Ad 9c", PKHandType::ONE_PAIR, "AA9"},
        {"5s 5d 5h", PKHandType::THREE_OF_A_KIND, "555"},
        {"5s 5d 5h Kc", PKHandType::THREE_OF_A_KIND, "555K"},
        {"Ah Ad Ac As", PKHandType::FOUR_OF_A_KIND, "AAAA"},
    };
    for (const ShortCase& c : cases) {
        std::vector<std::int32_t> cards = Ids(c.cards);
        std::array<std::int32_t, 5> output{};
        output.fill(kUntouched);
        EXPECT_EQ(PKRule::getBestHandType(output, cards), c.type) << c.cards;
        // `filled` has one rank character per written slot, so its length is also the index of the
        // first slot that must be untouched. "AA9" means slots 0 to 2 are written and 3 and 4 are
        // not.
        const std::size_t filled = std::string(c.filled).size();
        if (c.type != PKHandType::ERROR) {
            EXPECT_EQ(Ranks({output.begin(), output.begin() + static_cast<std::ptrdiff_t>(filled)}), c.filled)
                << c.cards;
        }
        // ERROR rows have an empty `filled`, so for them this loop checks all five slots.
        for (std::size_t i = filled; i < output.size(); ++i) {
            EXPECT_EQ(output[i], kUntouched) << c.cards << " slot " << i;
        }
    }
}

// The output is not compared because both pairs are already written when the missing kicker turns
// the result into ERROR. Callers must not read the array after ERROR.
TEST(PKRuleShortHandTest, TwoPairOfFourCardsHasNoKickerAndFails) {
    std::vector<std::int32_t> cards = Ids("As Ad Kh Kd");
    std::array<std::int32_t, 5> output{};
    EXPECT_EQ(PKRule::getBestHandType(output, cards), PKHandType::ERROR);
}

// The ids themselves have to be checked, since the rank and suit formulas can map bad ones to real
// cards: 52 gives rank 12 and suit 0, like id 0, and -4 gives rank 11 and suit 0, a king of
// spades.
TEST(PKRuleInvalidHandTest, InvalidIdsGiveErrorAndLeaveTheOutput) {
    const std::vector<std::vector<std::int32_t>> hands = {
        {0, 4, 8, 12, 0},   // a card twice
        {0, 4, 8, 12, 52},  // past the king of hearts
        {-1, 4, 8, 12, 16}, // the card back is no card
        {5, 9, 13, 17, 21, 25, -4},
    };
    // The loop copies each hand, because the evaluator takes a mutable span.
    for (std::vector<std::int32_t> cards : hands) {
        const std::vector<std::int32_t> before = cards;
        std::array<std::int32_t, 5> output{};
        output.fill(kUntouched);
        EXPECT_EQ(PKRule::getBestHandType(output, cards), PKHandType::ERROR);
        EXPECT_EQ(output,
                  (std::array<std::int32_t, 5>{kUntouched, kUntouched, kUntouched, kUntouched, kUntouched}));
        EXPECT_EQ(cards, before) << "an invalid hand is not sorted";
        EXPECT_FALSE(PKRule::isValidHand(cards));
    }
    // An empty set is valid here even though getBestHandType answers ERROR for it; 0 and 51 are
    // the two ends of the id range.
    EXPECT_TRUE(PKRule::isValidHand(std::vector<std::int32_t>{}));
    EXPECT_TRUE(PKRule::isValidHand(std::vector<std::int32_t>{0, 51}));
}

// The expected sums follow the formula: 0.1 for one suit, each card's level from 2 to 14 over 312,
// and 0.15 for a pair.
TEST(PKRuleScoreTest, TwoCardStartingHands) {
    struct {
        const char* cards;
        float score;
    } const cases[] = {
        {"As Ks", 0.1f + 14.0f / 312.0f + 13.0f / 312.0f},
        {"As Ad", 14.0f / 312.0f + 14.0f / 312.0f + 0.15f},
        {"7c 2d", 7.0f / 312.0f + 2.0f / 312.0f},
        {"2h 2c", 4.0f / 312.0f + 0.15f},
    };
    for (const auto& c : cases) {
        std::vector<std::int32_t> cards = Ids(c.cards);
        EXPECT_FLOAT_EQ(PKRule::GetScoreCards(cards), c.score) << c.cards;
    }
    std::vector<std::int32_t> suitedAceKing = Ids("As Ks");
    // The plain decimals check the formula's result separately: 0.1 + 27 / 312 is about 0.1865,
    // and 28 / 312 + 0.15 about 0.2397.
    EXPECT_NEAR(PKRule::GetScoreCards(suitedAceKing), 0.1865f, 1e-4f);
    std::vector<std::int32_t> aces = Ids("As Ad");
    EXPECT_NEAR(PKRule::GetScoreCards(aces), 0.2397f, 1e-4f);
}

TEST(PKRuleScoreTest, TwoIdsThatAreNoStartingHandScoreZero) {
    // Without the validity check these pairs would score: the first two would count as both suited
    // and paired, and 52 with 0 would look like two aces of spades.
    for (std::vector<std::int32_t> cards : {std::vector<std::int32_t>{-1, -1}, {12, 12}, {52, 0}}) {
        EXPECT_EQ(PKRule::GetScoreCards(cards), 0.0f) << Text(cards);
    }
}

// The score is the type's number times 0.125, so high card gives 0 and a royal flush 1.125. One,
// three or four cards score 0 even when they hold a pair or better.
TEST(PKRuleScoreTest, FiveOrMoreCardsScoreTheHandTypeByEighths) {
    struct {
        std::vector<std::int32_t> cards;
        float score;
    } const cases[] = {
        {Ids("2s 4c 6d 8h Ts"), 0.0f},
        {Ids("As Ad 4c 8d Js Qh 2c"), 0.125f},
        {Ids("Th Jh Qh Kh Ah 9h 2c"), 9 * 0.125f},
        {{0, 4, 8, 12, 0}, 0.125f}, // ERROR counts as much as a pair
        {Ids("As"), 0.0f},
        {Ids("As Ad Ah"), 0.0f},
        {Ids("As Ad Ah Ac"), 0.0f},
        {{}, 0.0f},
    };
    for (const auto& c : cases) {
        // The table is const and scoring reorders five or more cards, so each case is copied
        // first.
        std::vector<std::int32_t> cards = c.cards;
        EXPECT_FLOAT_EQ(PKRule::GetScoreCards(cards), c.score) << Text(c.cards);
    }
    std::vector<std::int32_t> cards = Ids("Ah 9c 2d Ks 5h");
    PKRule::GetScoreCards(cards);
    EXPECT_EQ(Text(cards), "2d 5h 9c Ks Ah") << "five or more cards are sorted in place";
}

TEST(PKRuleScoreTest, HandScoreCombinesHoleAndBoard) {
    const std::vector<std::int32_t> hole = Ids("As Ks");
    std::vector<std::int32_t> holeCopy = hole;
    // The hole score, about 0.1865, is the unit for the expectations below.
    const float h = PKRule::GetScoreCards(holeCopy);

    EXPECT_EQ(PKRule::getHandScore(std::nullopt, std::nullopt), 0.0f);
    // Empty hole cards end the scoring at once, whatever the board holds.
    EXPECT_EQ(PKRule::getHandScore(std::vector<std::int32_t>{}, hole), 0.0f);
    EXPECT_FLOAT_EQ(PKRule::getHandScore(hole, std::nullopt), 2 * h);
    // With an empty board the combined set is just the hole cards, so h is counted twice as the
    // whole hand and twice as the hole: 2h + 2h - 0.
    EXPECT_FLOAT_EQ(PKRule::getHandScore(hole, std::vector<std::int32_t>{}), 4 * h);
    // One hole card scores nothing of its own.
    EXPECT_EQ(PKRule::getHandScore(Ids("As"), std::vector<std::int32_t>{}), 0.0f);

    // Flop of a pair of kings: the board's three cards score nothing.
    EXPECT_FLOAT_EQ(PKRule::getHandScore(hole, Ids("Kd 7c 2h")), 2 * 0.125f + 2 * h);
    // Four to the royal flush on the turn: still a pair.
    EXPECT_FLOAT_EQ(PKRule::getHandScore(hole, Ids("Qs Js 2h Kd")), 2 * 0.125f + 2 * h);
    // River completes the royal flush over a board that is a straight by itself.
    const std::vector<std::int32_t> board = Ids("Qs Js Ts 9c 8d");
    // The royal flush counts 2 * 1.125, the hole cards add 2h, and the board's own straight takes
    // off 4 * 0.125 = 0.5, which leaves about 2.123.
    EXPECT_FLOAT_EQ(PKRule::getHandScore(hole, board), 2 * 9 * 0.125f + (2 * h - 4 * 0.125f));
    EXPECT_EQ(Text(board), "Qs Js Ts 9c 8d") << "the caller's board is not reordered";
}

// Names are tested by number, so renumbering the types fails here. Values outside 0 to 9 must give
// an empty string instead of a neighbouring name.
TEST(PKRuleNamesTest, ConvertCardTypeNamesEveryType) {
    const std::pair<int, const char*> names[] = {
        {-1, ""},
        {0, "HIGHT CARD"},
        {1, "PAIR"},
        {2, "TWO PAIR"},
        {3, "THREE OF A KIND"},
        {4, "STRAIGHT"},
        {5, "FLUSH"},
        {6, "FULL HOUSE"},
        {7, "FOUR OF A KIND"},
        {8, "STRAIGHT FLUSH"},
        {9, "ROYAL FLUSH"},
        {10, ""},
        {-2, ""},
        {1000, ""},
    };
    for (const auto& [value, name] : names) {
        EXPECT_EQ(PKRule::convertCardType(static_cast<PKHandType>(value)), name) << value;
    }
}

TEST(PKRuleHelpersTest, RanksSuitsAndSort) {
    // The rank is (id / 4 + 12) % 13: id 0 gives 12, id 4 gives 13 % 13 = 0, and id 51 gives 24 %
    // 13 = 11.
    EXPECT_EQ(PKRule::getCardRank(0), 12);  // ace of spades
    EXPECT_EQ(PKRule::getCardRank(4), 0);   // deuce of spades
    EXPECT_EQ(PKRule::getCardRank(51), 11); // king of hearts
    EXPECT_EQ(PKRule::getCardSuit(51), 3);

    std::vector<std::int32_t> cards = Ids("Ah 2c Kd 2s Ts");
    PKRule::sort(cards);
    // Only ranks are compared, as the order of the two deuces depends on the exchanges.
    EXPECT_EQ(Ranks(cards), "22TKA");
}

TEST(PKRuleHelpersTest, RunsAndCounts) {
    std::vector<std::int32_t> cards = Ids("2s 3c 4d 4h 7s 9c Tc Jd Qh Ah");
    PKRule::RankCounts ranks{};
    PKRule::SuitCounts suits{};
    PKRule::countCards(ranks, suits, cards);
    // The second call adds to the same arrays, so the checks below would show anything a bad id
    // had counted.
    PKRule::countCards(ranks, suits, std::vector<std::int32_t>{-1, 52}); // no cards: nothing counted
    EXPECT_EQ(ranks[2], 2);
    EXPECT_EQ(suits, (PKRule::SuitCounts{2, 3, 2, 3}));
    EXPECT_EQ(PKRule::countPairs(ranks), 1);
    EXPECT_EQ(PKRule::countThreeOfKinds(ranks), 0);
    EXPECT_EQ(PKRule::countNum(1, ranks), 8);

    // 2-3-4 (a run of three), 9-T-J-Q-A: the ace does not join the deuce, the run ends at the queen.
    std::vector<PKRule::Run> runs;
    PKRule::countStraights(runs, ranks);
    // Nine to queen are ranks 7 to 10, hence {7, 4}. The lone seven and the lone ace are shorter
    // than three and are left out.
    EXPECT_EQ(runs, (std::vector<PKRule::Run>{{0, 3}, {7, 4}}));

    // Queen, king and ace reach the last rank, so no absent rank follows inside the array to end
    // the run.
    PKRule::RankCounts topRun{};
    topRun[10] = topRun[11] = topRun[12] = 1;
    // countStraights appends, so the earlier runs must be cleared first.
    runs.clear();
    PKRule::countStraights(runs, topRun);
    EXPECT_EQ(runs, (std::vector<PKRule::Run>{{10, 3}}));
}

TEST(PKRuleHelpersTest, MaxPickAndRemove) {
    EXPECT_EQ(PKRule::getMax(std::vector<int>{}), -1);
    EXPECT_EQ(PKRule::getMax(std::vector<int>{4}), 0);
    // The two threes tie, and the first index wins.
    EXPECT_EQ(PKRule::getMax(std::vector<int>{1, 3, 3, 2}), 1);

    const std::vector<std::int32_t> cards = Ids("2s 9c 9h Ks");
    // Rank 7 is the nine. Starting at 0 finds 9c at index 1, starting at 2 skips it and finds 9h,
    // and asking for suit 3 passes over 9c as well.
    EXPECT_EQ(PKRule::pickActualCard(7, -1, cards, 0), 1);
    EXPECT_EQ(PKRule::pickActualCard(7, -1, cards, 2), 2);
    EXPECT_EQ(PKRule::pickActualCard(7, 3, cards, 0), 2);
    EXPECT_EQ(PKRule::pickActualCard(7, 0, cards, 0), -1);
    EXPECT_EQ(PKRule::pickActualCard(0, -1, cards, -1), -1);
    // A start beyond the end finds nothing and reads no card.
    EXPECT_EQ(PKRule::pickActualCard(0, -1, cards, 9), -1);
    EXPECT_TRUE(PKRule::checkIfHasNameInType(11, 0, cards));
    EXPECT_FALSE(PKRule::checkIfHasNameInType(11, 1, cards));
    // Both nines go in one call, and the others keep their order.
    EXPECT_EQ(Text(PKRule::removeOneCardFromHand(7, cards)), "2s Ks");
}

} // namespace
} // namespace Poker
