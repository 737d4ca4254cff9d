#pragma once

#include <cstdint>
#include <string>

// The value of one card, shared with the server as a card id 0..51: id = (order - 1) * 4 + suit, so
// suit ("matter") = id mod 4 (0 spades, 1 clubs, 2 diamonds, 3 hearts) and order = id div 4 + 1 (1 ace,
// 2..10, 11 jack, 12 queen, 13 king). The ace of spades is 0, the king of hearts 51; -1 is no card (it
// names the image of the card back).
//
// `level` is a per-game sort key chosen by the game's model and `orderLevel` (level div 4 + 1) the card's
// order for comparisons in that game.
class ICardModel {
public:
    // Sets the id only; level, order level, suit and order stay 0.
    explicit ICardModel(std::int32_t id);
    // Sets every field from the id and the game's level.
    ICardModel(std::int32_t id, std::int32_t level);
    ICardModel(const ICardModel&) = default;
    ICardModel& operator=(const ICardModel&) = default;
    virtual ~ICardModel() = default;

    void initCardModel(std::int32_t id, std::int32_t level);

    std::int32_t getId() const { return id; }
    std::int32_t getLevel() const { return level; }
    std::int32_t getOrderLevel() const { return orderLevel; }
    std::int32_t getOrder() const { return order; }
    std::int32_t getMatter() const { return matter; }
    void setId(std::int32_t v) { id = v; }
    void setLevel(std::int32_t v) { level = v; }
    void setOrderLevel(std::int32_t v) { orderLevel = v; }
    void setOrder(std::int32_t v) { order = v; }
    void setMatter(std::int32_t v) { matter = v; }

    bool isOrder(std::int32_t n) const { return order == n; }
    bool isAce() const { return order == 1; }
    bool isPig() const { return order == 2; }
    bool isJack() const { return order == 11; }
    bool isQueen() const { return order == 12; }
    bool isKing() const { return order == 13; }

    // "♠", "♣", "♦", "♥" for suits 0..3; empty for any other value.
    std::string getMatterSymbol() const;
    // "A", "J", "Q", "K" for 1, 11, 12, 13; any other order as decimal text.
    std::string getOrderSymbol() const;

protected:
    std::int32_t id = 0;
    std::int32_t level = 0;
    std::int32_t orderLevel = 0;
    std::int32_t matter = 0;
    std::int32_t order = 0;
};
