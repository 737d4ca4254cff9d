#pragma once

#include "table/ICardModel.h"

#include <concepts>
#include <string>
#include <vector>

namespace GameUtils {

// The card list of the chat's winner line: for each card in order a blank, its suit symbol and its rank
// symbol (the ace of spades and the ten of hearts give " ♠A ♥10"); the empty string for no cards.
template <class Card>
requires std::derived_from<Card, ICardModel>
std::string ConvertCardsToString(const std::vector<Card>& cards) {
    std::string out;
    for (const ICardModel& card : cards) {
        out += ' ';
        out += card.getMatterSymbol();
        out += card.getOrderSymbol();
    }
    return out;
}

} // namespace GameUtils
