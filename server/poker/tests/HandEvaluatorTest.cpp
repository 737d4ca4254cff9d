/*
 * Tests card numbering, the class table and hand evaluation, first on fixed examples and then on
 * shuffled decks. Fixed hands are written as text, parsed by ParseCards, and compared with the
 * text that Join makes of the best five. Random hands go through both DescribeHand and the plain
 * reference evaluator, whose results must agree in category and in order. The two ways of feeding
 * seven cards to HandEvaluator, as an array and card by card, must give the same value.
 */
#include "server/poker/HandEvaluator.h"

#include "server/poker/Deck.h"
#include "server/poker/Rng.h"
#include "server/poker/tests/ReferenceEvaluator.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace Zorvex::Server::Poker {
namespace {

using Testing::ParseCards;
using Testing::RefEvaluate5;
using Testing::RefEvaluateBest;

// Writes cards in the order given, with one space between them and none at the ends, so comparing
// the result with a string in the table also checks the order of the best five.
std::string Join(std::span<const Card> cards) {
    std::string out;
    for (const Card c : cards) {
        if (!out.empty()) {
            out.push_back(' ');
        }
        out.append(ToString(c));
    }
    return out;
}

// The checked ids fit four suits to a rank with the ace first: 2s is 4, and Kh is 12 * 4 + 3 = 51.
TEST(CardTest, IdsFollowTheClientNumbering) {
    EXPECT_EQ(ParseCard("As")->Id(), 0);
    EXPECT_EQ(ParseCard("Kh")->Id(), 51);
    EXPECT_EQ(ParseCard("2s")->Id(), 4);
    const Card tenOfHearts = *ParseCard("Th");
    EXPECT_EQ(tenOfHearts.Order(), 10);
    EXPECT_EQ(tenOfHearts.Suit(), 3);
    // Strength is a different scale from the id order: the ace has the lowest ids but the highest
    // strength, 12, and the deuce has strength 0.
    EXPECT_EQ(Card::FromId(0).Strength(), 12);
    EXPECT_EQ(Card::FromId(4).Strength(), 0);
    EXPECT_FALSE(ParseCard("1s"));
    EXPECT_FALSE(ParseCard("Ax"));
    for (int id = 0; id < Card::kCount; ++id) {
        EXPECT_EQ(ParseCard(ToString(Card::FromId(id)))->Id(), id);
    }
}

TEST(HandEvaluatorTest, RanksEveryClassOnceWithThePublishedCountPerCategory) {
    std::map<PKHandType, int> perCategory;
    for (int v = 1; v <= kHandClassCount; ++v) {
        ++perCategory[HandEvaluator::CategoryOf(static_cast<HandValue>(v))];
    }
    // The figures count rank patterns, not deals. There are 1,287 ways to pick five different
    // ranks, and taking away the 10 straights leaves 1,277, for high cards and again for flushes.
    // One pair is 13 ranks times 220 sets of three kickers, 2,860. The ten figures add up to
    // 7,462.
    const std::map<PKHandType, int> expected = {
        {PKHandType::HIGH_CARD, 1277},   {PKHandType::ONE_PAIR, 2860},
        {PKHandType::TWO_PAIR, 858},     {PKHandType::THREE_OF_A_KIND, 858},
        {PKHandType::STRAIGHT, 10},      {PKHandType::FLUSH, 1277},
        {PKHandType::FULL_HOUSE, 156},   {PKHandType::FOUR_OF_A_KIND, 156},
        {PKHandType::STRAIGHT_FLUSH, 9}, {PKHandType::STRAIGHT_FLUSH_KING, 1},
    };
    EXPECT_EQ(perCategory, expected);
    EXPECT_EQ(HandEvaluator::CategoryOf(0), PKHandType::ERROR);
    // One past the last class, so the upper bound is tested as well as the reserved value 0.
    EXPECT_EQ(HandEvaluator::CategoryOf(7463), PKHandType::ERROR);
}

TEST(HandEvaluatorTest, TablesStayBelow256KiB) {
    EXPECT_LT(HandEvaluator::Instance().TableBytes(), 256u * 1024u);
}

// The text in best must match card for card: the largest group comes first, then kickers from high
// to low, and in a five-high straight the ace stands last.
struct KnownHand {
    const char* cards;
    PKHandType category;
    const char* best;
};

// Every case has seven cards because the pointer form of Evaluate receives no length. Several
// hands hold a tempting wrong answer: with three pairs the lowest gives only a kicker, or nothing
// when an ace is there, and of two threes of a kind the lower one serves as the pair of a full
// house.
TEST(HandEvaluatorTest, KnownHandsGiveTheirCategoryAndBestFive) {
    const KnownHand cases[] = {
        {"Ts Jd Qc Kh Ad 2c 3s", PKHandType::STRAIGHT, "Ad Kh Qc Jd Ts"},
        {"As 2d 3c 4h 5d 9c Ks", PKHandType::STRAIGHT, "5d 4h 3c 2d As"},
        {"As 2d 3c 4h Kd 9c 8s", PKHandType::HIGH_CARD, "As Kd 9c 8s 4h"},
        {"Ts Js Qs Ks As 2c 3d", PKHandType::STRAIGHT_FLUSH_KING, "As Ks Qs Js Ts"},
        {"9h Th Jh Qh Kh 2c 3d", PKHandType::STRAIGHT_FLUSH, "Kh Qh Jh Th 9h"},
        // The five-high straight flush is a straight flush.
        {"Ad 2d 3d 4d 5d Kc Qc", PKHandType::STRAIGHT_FLUSH, "5d 4d 3d 2d Ad"},
        // Six to jack in a row, six to ten suited: the ten-high straight flush.
        {"6c 7c 8c 9c Tc Jd 2h", PKHandType::STRAIGHT_FLUSH, "Tc 9c 8c 7c 6c"},
        {"7s 7c 7d 7h Ks Kc 2d", PKHandType::FOUR_OF_A_KIND, "7s 7c 7d 7h Ks"},
        {"8s 8c 8d 4s 4c 4d Ah", PKHandType::FULL_HOUSE, "8s 8c 8d 4s 4c"},
        {"Qs Qc 5d 5h 3s 3c 2d", PKHandType::TWO_PAIR, "Qs Qc 5d 5h 3s"},
        {"Qs Qc 5d 5h 3s 3c Ad", PKHandType::TWO_PAIR, "Qs Qc 5d 5h Ad"},
        {"2h 5h 9h Jh Kh Ah 3c", PKHandType::FLUSH, "Ah Kh Jh 9h 5h"},
        {"9s 9c 9d Ah Kc 2d 3d", PKHandType::THREE_OF_A_KIND, "9s 9c 9d Ah Kc"},
        {"Js Jc 2d 5h 8c Td Kd", PKHandType::ONE_PAIR, "Js Jc Kd Td 8c"},
    };
    const HandEvaluator& ev = HandEvaluator::Instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cards);
        const auto cards = ParseCards(c.cards);
        const HandDescription d = DescribeHand(cards);
        EXPECT_EQ(d.category, c.category);
        EXPECT_EQ(Join(d.best), c.best);
        EXPECT_EQ(d.value, ev.Evaluate(cards.data()));
        EXPECT_EQ(HandEvaluator::CategoryOf(d.value), c.category);
    }
}

// Covers four ways to be no hand: four cards, the same card twice, eight cards, and an id of 60
// when the deck ends at 51.
TEST(HandEvaluatorTest, DescribeRefusesWhatIsNoHand) {
    EXPECT_EQ(DescribeHand(ParseCards("As Kd Qh Jc")).category, PKHandType::ERROR);
    EXPECT_EQ(DescribeHand(ParseCards("As As Qh Jc Tc")).category, PKHandType::ERROR);
    EXPECT_EQ(DescribeHand(ParseCards("As Ks Qh Jc Tc 9c 8c 7c")).category, PKHandType::ERROR);
    const std::array<Card, 5> notACard = {Card::FromId(1), Card::FromId(2), Card::FromId(3), Card::FromId(4),
                                          Card::FromId(60)};
    EXPECT_EQ(DescribeHand(notACard).category, PKHandType::ERROR);
}

// Random hands of five to seven cards against the plain evaluator: the same
// category, the same order between any two hands, and best five cards that
// are the hand's own and worth the whole hand.
TEST(HandEvaluatorTest, AgreesWithThePlainEvaluatorOnRandomHands) {
    const HandEvaluator& ev = HandEvaluator::Instance();
    Rng rng(20261227);
    for (const std::size_t size : {5u, 6u, 7u}) {
        SCOPED_TRACE(size);
        std::vector<Card> previous;
        Testing::RefValue previousRef;
        HandValue previousValue = 0;
        for (int i = 0; i < 30000; ++i) {
            const Deck deck = Deck::Shuffled(rng);
            std::vector<Card> cards(deck.Cards().begin(), deck.Cards().begin() + static_cast<long>(size));
            const Testing::RefValue ref = RefEvaluateBest(cards);
            const HandDescription d = DescribeHand(cards);
            // The cast works because the reference evaluator numbers its categories 0 to 9 in the
            // same way as PKHandType; renumbering the enum would break this comparison.
            ASSERT_EQ(static_cast<int>(d.category), ref.category) << Join(cards);
            // Only seven-card hands can go to the pointer form, so the five- and six-card hands
            // are checked through DescribeHand alone.
            if (size == 7) {
                ASSERT_EQ(ev.Evaluate(cards.data()), d.value) << Join(cards);
            }
            for (const Card b : d.best) {
                ASSERT_NE(std::find(cards.begin(), cards.end(), b), cards.end()) << Join(cards);
            }
            // Belonging to the hand is not enough, since a weaker choice of five would pass the
            // loop above; scoring the five again must give the value of the full hand.
            ASSERT_EQ(RefEvaluate5(d.best), ref) << Join(cards);
            // HandValue and RefValue use different scales, so only their order can be compared.
            // Testing both less-than and equality tells apart all three outcomes for a pair of
            // hands. The first hand of each size has no predecessor and skips this.
            if (!previous.empty()) {
                ASSERT_EQ(d.value < previousValue, ref < previousRef)
                    << Join(cards) << " / " << Join(previous);
                ASSERT_EQ(d.value == previousValue, ref == previousRef)
                    << Join(cards) << " / " << Join(previous);
            }
            previous = cards;
            previousRef = ref;
            previousValue = d.value;
        }
    }
}

TEST(HandEvaluatorTest, AccumulatorMatchesTheArrayForm) {
    const HandEvaluator& ev = HandEvaluator::Instance();
    Rng rng(7);
    for (int i = 0; i < 1000; ++i) {
        const Deck deck = Deck::Shuffled(rng);
        // Each deck needs a fresh accumulator, since Add builds on the one passed in and cards
        // from the last deck would otherwise stay counted.
        HandAccumulator acc;
        for (int k = 0; k < 7; ++k) {
            acc = ev.Add(acc, deck[static_cast<std::size_t>(k)]);
        }
        EXPECT_EQ(ev.Evaluate(acc), ev.Evaluate(deck.Cards().first<7>()));
    }
}

} // namespace
} // namespace Zorvex::Server::Poker
