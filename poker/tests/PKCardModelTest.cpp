/*
 * Pins down how a poker card's id turns into suit, rank and strength, and how the deck hands cards
 * out two at a time. Ids group by rank, four suits to a rank, with aces first; the level lifts
 * aces above kings, and the order level is derived from it. The deck tests rely on that order
 * level as the bound for restricted deals.
 */
#include "poker/PKCardModel.h"

#include "poker/PKCardDeck.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using Poker::PKCardDeck;
using Poker::PKCardModel;

// An ace's level is its id plus 52, other levels equal the id, and the order level is level / 4 +
// 1. Id 3 gives 55 / 4 + 1 = 14, while id 51 gives 51 / 4 + 1 = 13. The plain order ignores the
// lift, so an ace stays 1 there.
TEST(PKCardModel, AcesRankAboveKings) {
    struct Case {
        int id;
        int level;
        int orderLevel;
        int order;
        const char* symbols;
    };
    const Case cases[] = {{0, 52, 14, 1, "A♠"},  {3, 55, 14, 1, "A♥"},    {4, 4, 2, 2, "2♠"},
                          {7, 7, 2, 2, "2♥"},    {39, 39, 10, 10, "10♥"}, {48, 48, 13, 13, "K♠"},
                          {51, 51, 13, 13, "K♥"}};
    for (const auto& c : cases) {
        PKCardModel card(c.id);
        SCOPED_TRACE(c.id);
        EXPECT_EQ(card.getId(), c.id);
        EXPECT_EQ(card.getLevel(), c.level);
        EXPECT_EQ(card.getOrderLevel(), c.orderLevel);
        EXPECT_EQ(card.getOrder(), c.order);
        EXPECT_EQ(card.getMatter(), c.id % 4);
        EXPECT_EQ(card.getOrderSymbol() + card.getMatterSymbol(), c.symbols);
    }
}

TEST(PKCardModel, OrderLevelsRunTwoToFourteen) {
    for (int id = 0; id < 52; ++id) {
        PKCardModel card(id);
        const int expected = id < 4 ? 14 : id / 4 + 1;
        EXPECT_EQ(card.getOrderLevel(), expected) << id;
    }
}

TEST(PKCardModel, LevelOfTheCallersChoice) {
    // A level passed in replaces the lifted one, so this ace gets 0 / 4 + 1 = 1 and ranks lowest.
    // It still counts as an ace, so isAce() cannot depend on the level.
    PKCardModel card(0, 0);
    EXPECT_EQ(card.getLevel(), 0);
    EXPECT_EQ(card.getOrderLevel(), 1);
    EXPECT_TRUE(card.isAce());
}

TEST(PKCardDeck, HoldsTheFiftyTwoPokerCards) {
    PKCardDeck deck;
    ASSERT_EQ(deck.cards.size(), 52u);
    for (const auto& [id, model] : deck.cards) {
        // The deck stores its cards through a base pointer; the cast proves that they are the
        // poker kind, with aces lifted, and not plain cards.
        auto poker = std::dynamic_pointer_cast<PKCardModel>(model);
        ASSERT_NE(poker, nullptr);
        EXPECT_EQ(poker->getLevel(), PKCardModel::PokerLevel(id));
    }
}

TEST(PKCardDeck, DealsTwoCardsAndRunsOut) {
    PKCardDeck deck;
    std::set<int> seen;
    for (int hand = 0; hand < 26; ++hand) {
        auto cards = deck.deal();
        ASSERT_EQ(cards.size(), static_cast<std::size_t>(PKCardDeck::DEAL_CARD_NUMBER));
        for (const auto& c : cards) {
            // insert() reports false for an id already present, so a card dealt twice fails here.
            // 26 hands of two use up all 52 cards, after which deal() returns an empty hand until
            // reset() refills the deck.
            EXPECT_TRUE(seen.insert(c->getId()).second);
        }
    }
    EXPECT_TRUE(deck.deal().empty());
    deck.reset();
    EXPECT_EQ(deck.cards.size(), 52u);
}

TEST(PKCardDeck, BoundedDealsKeepTheBound) {
    PKCardDeck deck;
    // Aces only reach 14: four cards, two hands.
    for (int hand = 0; hand < 2; ++hand) {
        for (const auto& c : deck.dealBiger(14)) {
            EXPECT_TRUE(c->isAce());
        }
    }
    // Both bounds are inclusive: a limit of 2 still allows the cards of order level 2. The three
    // hands together put 2 * 3 = 6 cards into outCards.
    for (const auto& c : deck.dealSmaller(2)) {
        EXPECT_TRUE(c->isPig());
    }
    EXPECT_EQ(deck.outCards.size(), 6u);
}

TEST(PKCardDeck, BoundNoCardReachesDrawsRandomCards) {
    PKCardDeck deck;
    // No order level reaches 15 or falls to 1, so the bound is dropped and the hand is still full.
    // The cards leave the deck as usual: 52 - 4 = 48.
    EXPECT_EQ(deck.dealBiger(15).size(), 2u);
    EXPECT_EQ(deck.dealSmaller(1).size(), 2u);
    EXPECT_EQ(deck.cards.size(), 48u);
}

} // namespace
