/*
 * Derives a card's suit and order from its id and turns them into display symbols.
 */
#include "table/ICardModel.h"

ICardModel::ICardModel(std::int32_t id_) : id(id_) {}

ICardModel::ICardModel(std::int32_t id_, std::int32_t level_) {
    initCardModel(id_, level_);
}

// Id 47 with level 43 gives matter 3, order 12 (47 / 4 = 11, plus 1) and orderLevel 11. Id -1
// gives matter -1 and order 1, because C++ division truncates toward zero.
void ICardModel::initCardModel(std::int32_t id_, std::int32_t level_) {
    id = id_;
    level = level_;
    matter = id_ % 4;
    order = id_ / 4 + 1;
    orderLevel = level_ / 4 + 1;
}

std::string ICardModel::getMatterSymbol() const {
    switch (matter) {
    case 0:
        return "♠";
    case 1:
        return "♣";
    case 2:
        return "♦";
    case 3:
        return "♥";
    default:
        return "";
    }
}

std::string ICardModel::getOrderSymbol() const {
    switch (order) {
    case 1:
        return "A";
    case 11:
        return "J";
    case 12:
        return "Q";
    case 13:
        return "K";
    default:
        return std::to_string(order);
    }
}
