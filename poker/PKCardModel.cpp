/*
 * Gives a card its poker level: id 2 becomes level 54, while id 51 keeps 51.
 */
#include "poker/PKCardModel.h"

namespace Poker {

PKCardModel::PKCardModel(std::int32_t id) : ICardModel(id) {
    initCardModel(id, PokerLevel(id));
}

PKCardModel::PKCardModel(std::int32_t id, std::int32_t level) : ICardModel(id, level) {}

} // namespace Poker
