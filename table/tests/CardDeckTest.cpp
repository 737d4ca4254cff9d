/*
 * Checks drawing from a 52-card deck: a draw moves a card from cards to outCards, reset brings it
 * back, and a bounded draw chooses among the cards whose order level fits. The decks here supply
 * their models through createCard, and PlainDeck can also replace the random index so that a draw
 * is predictable.
 */
#include "host/core/tests/HostTestSupport.h"
#include "table/ICardDeck.h"

#include <gtest/gtest.h>
#include <set>

namespace {

// A deck of plain models whose level is the id (order levels 1..13), with a scripted random index.
class PlainDeck : public ICardDeck {
public:
    // initCards runs from this constructor because a virtual createCard call made during the base
    // constructor would not reach the override below.
    PlainDeck() { initCards(); }
    CardPtr createCard(std::int32_t id) override { return std::make_shared<ICardModel>(id, id); }

    // -1: the real random source; otherwise always the index `pick` clamped to the range.
    int pick = -1;

protected:
    int Range(int minInclusive, int maxExclusive) override {
        if (pick < 0) {
            return ICardDeck::Range(minInclusive, maxExclusive);
        }
        // A large pick means the last index: for the range 0 to 4 (exclusive) and pick 1000 the
        // result is min(0 + 1000, 4 - 1) = 3.
        return std::min(minInclusive + pick, maxExclusive - 1);
    }
};

// A deck whose models repeat: ids 0..25, each made twice.
class RepeatingDeck : public ICardDeck {
public:
    RepeatingDeck() { initCards(); }
    // Integer division pairs the ids: 0 and 1 both give card 0, 50 and 51 both give card 25.
    CardPtr createCard(std::int32_t id) override { return std::make_shared<ICardModel>(id / 2, id / 2); }
};

// Adds nothing to its base; it serves as a distinct type that no card of PlainDeck has.
class OtherModel : public ICardModel {
public:
    using ICardModel::ICardModel;
};

TEST(CardDeck, BaseDeckHasNoModels) {
    ICardDeck deck;
    EXPECT_TRUE(deck.cards.empty());
    EXPECT_EQ(deck.shiftRandom(), nullptr);
    EXPECT_EQ(deck.shiftRandomBiger(1), nullptr);
    EXPECT_EQ(deck.shiftRandomSmaller(13), nullptr);
    EXPECT_EQ(deck.shift(0), nullptr);
}

TEST(CardDeck, InitHoldsTheFiftyTwoCards) {
    PlainDeck deck;
    ASSERT_EQ(deck.cards.size(), 52u);
    EXPECT_TRUE(deck.outCards.empty());
    for (const auto& [id, model] : deck.cards) {
        EXPECT_EQ(model->getId(), id);
    }
}

// The second model of each pair meets an id already held, so of 52 models 26 are kept and 26 are
// logged.
TEST(CardDeck, DuplicateIdKeepsTheFirstAndIsLogged) {
    HostTest::LogCapture log;
    RepeatingDeck deck;
    EXPECT_EQ(deck.cards.size(), 26u);
    EXPECT_EQ(log.Count(Host::LogLevel::Error), 26u);
    EXPECT_TRUE(log.Contains(Host::LogLevel::Error, "DA CO CARD NAY TRONG BO BAI: 0"));
    EXPECT_TRUE(log.Contains(Host::LogLevel::Error, "DA CO CARD NAY TRONG BO BAI: 25"));
}

TEST(CardDeck, ShiftMovesAndShiftNoRemoveLooks) {
    PlainDeck deck;
    auto looked = deck.shiftNoRemove(7);
    ASSERT_NE(looked, nullptr);
    EXPECT_EQ(deck.cards.size(), 52u);

    auto drawn = deck.shift(7);
    EXPECT_EQ(drawn, looked);
    EXPECT_EQ(deck.cards.size(), 51u);
    EXPECT_EQ(deck.outCards.count(7), 1u);
    EXPECT_EQ(deck.shift(7), nullptr);
    EXPECT_EQ(deck.shiftNoRemove(7), nullptr);
    EXPECT_EQ(deck.shift(52), nullptr);
    EXPECT_EQ(deck.shift(-1), nullptr);

    deck.reset();
    EXPECT_EQ(deck.cards.size(), 52u);
    EXPECT_TRUE(deck.outCards.empty());
    // Pointer equality: reset puts back the very model that was drawn, not a new one with the same
    // id.
    EXPECT_EQ(deck.shiftNoRemove(7), drawn);
}

TEST(CardDeck, RandomDrawsEmptyTheDeckWithoutRepeats) {
    PlainDeck deck;
    std::set<int> seen;
    for (int i = 0; i < 52; ++i) {
        auto card = deck.shiftRandom();
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(seen.insert(card->getId()).second);
    }
    EXPECT_EQ(deck.shiftRandom(), nullptr);
    EXPECT_EQ(deck.outCards.size(), 52u);
}

// The order level is id / 4 + 1, so levels 10..13 are the ids 36..51 (sixteen cards) and levels
// 1..2 are the ids 0..7 (eight cards).
TEST(CardDeck, BoundedDrawsKeepTheBoundWhileAnyCardFits) {
    PlainDeck deck;
    // Order levels 10..13: sixteen cards.
    for (int i = 0; i < 16; ++i) {
        auto card = deck.shiftRandomBiger(10);
        ASSERT_NE(card, nullptr);
        EXPECT_GE(card->getOrderLevel(), 10);
    }
    // None fits any more: a random card instead, and the draw ends.
    auto fallback = deck.shiftRandomBiger(10);
    ASSERT_NE(fallback, nullptr);
    EXPECT_LT(fallback->getOrderLevel(), 10);

    // The fallback draw above may have taken one of the eight low cards, so the count below needs
    // a full deck again.
    deck.reset();
    for (int i = 0; i < 8; ++i) {
        auto card = deck.shiftRandomSmaller(2);
        ASSERT_NE(card, nullptr);
        EXPECT_LE(card->getOrderLevel(), 2);
    }
    auto other = deck.shiftRandomSmaller(2);
    ASSERT_NE(other, nullptr);
    EXPECT_GT(other->getOrderLevel(), 2);
}

TEST(CardDeck, BoundNoCardReachesFallsBackAtOnce) {
    PlainDeck deck;
    deck.pick = 0;
    auto high = deck.shiftRandomBiger(15);
    ASSERT_NE(high, nullptr);
    EXPECT_EQ(high->getId(), 0); // the first card of the whole deck
    auto low = deck.shiftRandomSmaller(0);
    ASSERT_NE(low, nullptr);
    // Id 0 left with the first draw, so index 0 of the remaining cards is id 1.
    EXPECT_EQ(low->getId(), 1);
    EXPECT_EQ(deck.cards.size(), 50u);
}

// Level 13 is the ids 48..51 and level 1 the ids 0..3, so the last index gives 51 and 3 and the
// first index gives 48. The cards drawn on the way are not the first of either group.
TEST(CardDeck, BoundedDrawPicksAmongTheFittingCards) {
    PlainDeck deck;
    deck.pick = 1000; // the last index of whatever list is drawn from
    EXPECT_EQ(deck.shiftRandomBiger(13)->getId(), 51);
    EXPECT_EQ(deck.shiftRandomSmaller(1)->getId(), 3);
    deck.pick = 0;
    EXPECT_EQ(deck.shiftRandomBiger(13)->getId(), 48);
    EXPECT_EQ(deck.shiftRandom()->getId(), 0);
}

// A typed draw that meets a model of another type returns null and leaves the card in the deck, so
// it costs no card.
TEST(CardDeck, DrawOfAnotherModelTypeMovesNothing) {
    PlainDeck deck;
    EXPECT_EQ(deck.shiftRandom<OtherModel>(), nullptr);
    EXPECT_EQ(deck.cards.size(), 52u);
    EXPECT_TRUE(deck.outCards.empty());
}

// showCard writes rank before suit: id 39 gives 39 / 4 + 1 = 10 and 39 % 4 = 3, the heart.
TEST(CardDeck, ShowCardLogsSymbols) {
    HostTest::LogCapture log;
    ICardDeck::showCard({std::make_shared<ICardModel>(0, 0), std::make_shared<ICardModel>(39, 39)});
    EXPECT_TRUE(log.Contains(Host::LogLevel::Log, "A♠ 10♥ "));
}

} // namespace
