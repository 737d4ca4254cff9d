/*
 * Checks how a card model derives rank and suit from its id: order is id / 4 + 1 (1..13) and
 * matter is id % 4 (0..3). The level is a separate number passed beside the id, and the order
 * level follows from it by the same division. Symbols and named checks such as isAce depend on the
 * resulting order and matter.
 */
#include "table/ICardModel.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct IdCase {
    int id;
    int order;
    int matter;
    const char* orderSymbol;
    const char* matterSymbol;
};

TEST(CardModel, IdSchemeGivesOrderSuitAndSymbols) {
    const IdCase cases[] = {
        {0, 1, 0, "A", "♠"},   {1, 1, 1, "A", "♣"},    {2, 1, 2, "A", "♦"},   {3, 1, 3, "A", "♥"},
        {4, 2, 0, "2", "♠"},   {39, 10, 3, "10", "♥"}, {40, 11, 0, "J", "♠"}, {45, 12, 1, "Q", "♣"},
        {50, 13, 2, "K", "♦"}, {51, 13, 3, "K", "♥"},
    };
    for (const auto& c : cases) {
        ICardModel card(c.id, c.id);
        // Puts the id into the failure message, since all cases run through the same checks.
        SCOPED_TRACE(c.id);
        EXPECT_EQ(card.getId(), c.id);
        EXPECT_EQ(card.getLevel(), c.id);
        EXPECT_EQ(card.getOrder(), c.order);
        EXPECT_EQ(card.getMatter(), c.matter);
        EXPECT_EQ(card.getOrderLevel(), c.id / 4 + 1);
        EXPECT_EQ(card.getOrderSymbol(), c.orderSymbol);
        EXPECT_EQ(card.getMatterSymbol(), c.matterSymbol);
        EXPECT_TRUE(card.isOrder(c.order));
    }
}

TEST(CardModel, OneArgumentConstructorSetsTheIdOnly) {
    ICardModel card(51);
    EXPECT_EQ(card.getId(), 51);
    EXPECT_EQ(card.getLevel(), 0);
    EXPECT_EQ(card.getOrder(), 0);
    EXPECT_EQ(card.getMatter(), 0);
    // 0 and not 0 / 4 + 1 = 1: the order level is expected to be set by initCardModel, not worked
    // out from the level on reading.
    EXPECT_EQ(card.getOrderLevel(), 0);
    EXPECT_EQ(card.getOrderSymbol(), "0");
    EXPECT_EQ(card.getMatterSymbol(), "♠");

    // Id and level part ways here: 51 / 4 + 1 = 13 and 51 % 4 = 3 come from the id, 7 / 4 + 1 = 2
    // from the level.
    card.initCardModel(51, 7);
    EXPECT_EQ(card.getOrder(), 13);
    EXPECT_EQ(card.getMatter(), 3);
    EXPECT_EQ(card.getOrderLevel(), 2);
}

// A suit outside 0..3 has an empty symbol, while an order with no letter is written as its number,
// even past the king.
TEST(CardModel, SymbolsOutsideTheDeckRange) {
    ICardModel card(0);
    card.setMatter(4);
    EXPECT_EQ(card.getMatterSymbol(), "");
    card.setMatter(-1);
    EXPECT_EQ(card.getMatterSymbol(), "");
    card.setOrder(10);
    EXPECT_EQ(card.getOrderSymbol(), "10");
    card.setOrder(14);
    EXPECT_EQ(card.getOrderSymbol(), "14");
}

TEST(CardModel, NamedOrders) {
    struct Named {
        int id;
        bool ace, pig, jack, queen, king;
    };
    // By id / 4 + 1 these are the orders 1, 2, 11, 12, 13 and 6; the last has no name, so all five
    // checks are false.
    const Named cases[] = {{0, true, false, false, false, false},  {5, false, true, false, false, false},
                           {42, false, false, true, false, false}, {47, false, false, false, true, false},
                           {49, false, false, false, false, true}, {20, false, false, false, false, false}};
    for (const auto& c : cases) {
        ICardModel card(c.id, c.id);
        SCOPED_TRACE(c.id);
        EXPECT_EQ(card.isAce(), c.ace);
        EXPECT_EQ(card.isPig(), c.pig);
        EXPECT_EQ(card.isJack(), c.jack);
        EXPECT_EQ(card.isQueen(), c.queen);
        EXPECT_EQ(card.isKing(), c.king);
    }
}

} // namespace
