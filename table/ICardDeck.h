#pragma once

#include "host/core/Debug.h"
#include "table/ICardModel.h"

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <random>
#include <vector>

// A deck of the 52 cards: `cards` holds the models still in the deck, `outCards` the ones drawn, both by
// card id. The deck type provides the models (createCard). A derived deck runs initCards from its own
// constructor: the base constructor's call can only reach the base createCard, which makes no model.
class ICardDeck {
public:
    using CardPtr = std::shared_ptr<ICardModel>;

    ICardDeck();
    ICardDeck(const ICardDeck&) = delete;
    ICardDeck& operator=(const ICardDeck&) = delete;
    virtual ~ICardDeck() = default;

    std::map<std::int32_t, CardPtr> cards;
    std::map<std::int32_t, CardPtr> outCards;

    // Puts the model of every id 0..51 into `cards`; a second model with an id already there is not added
    // and is logged as an error. A missing model (nullptr) is skipped.
    virtual void initCards();
    // The model of a card id; none in the base.
    virtual CardPtr createCard(std::int32_t id);

    // Moves the model of the id from `cards` to `outCards` and returns it; nullptr when the deck lacks it.
    CardPtr shift(std::int32_t id);
    // The model of the id when the deck holds it, else nullptr; nothing moves.
    CardPtr shiftNoRemove(std::int32_t id) const;

    // A uniformly random model of the deck, drawn with shift; nullptr for an empty deck (or when the drawn
    // model is not a T, in which case nothing is drawn).
    template <class T = ICardModel> std::shared_ptr<T> shiftRandom();
    // A random model whose order level is at least (Biger) or at most (Smaller) `level`, drawn with shift;
    // when no model left satisfies the bound, or probing failed (logged), a random model instead.
    template <class T = ICardModel> std::shared_ptr<T> shiftRandomBiger(std::int32_t level);
    template <class T = ICardModel> std::shared_ptr<T> shiftRandomSmaller(std::int32_t level);

    // Every drawn model returns to `cards`; `outCards` is emptied.
    void reset();

    // Logs one line: each model's order symbol, suit symbol and a blank ("A♠ 10♥ ").
    static void showCard(const std::vector<CardPtr>& models);

protected:
    // A whole number with minInclusive <= n < maxExclusive, each equally likely.
    virtual int Range(int minInclusive, int maxExclusive);

private:
    enum class Bound { AtLeast, AtMost };
    template <class T> std::shared_ptr<T> DrawAs(std::int32_t id);
    template <class T> std::shared_ptr<T> ShiftRandomBounded(std::int32_t level, Bound bound);
    std::mt19937 engine_{std::random_device{}()};
};

template <class T> std::shared_ptr<T> ICardDeck::DrawAs(std::int32_t id) {
    auto it = cards.find(id);
    if (it == cards.end()) {
        return nullptr;
    }
    auto typed = std::dynamic_pointer_cast<T>(it->second);
    if (!typed) {
        return nullptr;
    }
    shift(id);
    return typed;
}

template <class T> std::shared_ptr<T> ICardDeck::shiftRandom() {
    if (cards.empty()) {
        return nullptr;
    }
    std::vector<std::int32_t> ids;
    ids.reserve(cards.size());
    for (const auto& [id, model] : cards) {
        ids.push_back(id);
    }
    return DrawAs<T>(ids[static_cast<std::size_t>(Range(0, static_cast<int>(ids.size())))]);
}

// Picks uniformly among the models that satisfy the bound (the same outcome as probing random ids until one
// fits, without probing forever when none does).
template <class T> std::shared_ptr<T> ICardDeck::ShiftRandomBounded(std::int32_t level, Bound bound) {
    try {
        std::vector<std::int32_t> fitting;
        for (const auto& [id, model] : cards) {
            const std::int32_t orderLevel = model->getOrderLevel();
            if (bound == Bound::AtLeast ? orderLevel >= level : orderLevel <= level) {
                fitting.push_back(id);
            }
        }
        if (!fitting.empty()) {
            return DrawAs<T>(fitting[static_cast<std::size_t>(Range(0, static_cast<int>(fitting.size())))]);
        }
    } catch (const std::exception& e) {
        Host::Debug::LogException(e, "shiftRandom");
    }
    return shiftRandom<T>();
}

template <class T> std::shared_ptr<T> ICardDeck::shiftRandomBiger(std::int32_t level) {
    return ShiftRandomBounded<T>(level, Bound::AtLeast);
}

template <class T> std::shared_ptr<T> ICardDeck::shiftRandomSmaller(std::int32_t level) {
    return ShiftRandomBounded<T>(level, Bound::AtMost);
}
