#include "table/CardListText.h"

#include <gtest/gtest.h>

namespace {

TEST(CardListTextTest, WinnerLineListsSuitThenRankOfEachCard) {
    // Ace of spades (0), ten of hearts (39), king of clubs (49), queen of diamonds (46).
    const std::vector<ICardModel> cards = {ICardModel(0, 0), ICardModel(39, 39), ICardModel(49, 49),
                                           ICardModel(46, 46)};
    EXPECT_EQ(GameUtils::ConvertCardsToString(cards), " ♠A ♥10 ♣K ♦Q");
    EXPECT_EQ(GameUtils::ConvertCardsToString(std::vector<ICardModel>{}), "");
}

} // namespace
