#include "table/ICardDeck.h"

#include <string>

ICardDeck::ICardDeck() {
    initCards(); // NOLINT(clang-analyzer-optin.cplusplus.VirtualCall): the base's own, as the header says
}

void ICardDeck::initCards() {
    for (std::int32_t id = 0; id < 52; ++id) {
        // From the base constructor this reaches only the base createCard, which makes no model (see the
        // header); derived decks run initCards again from their own constructors.
        CardPtr model = createCard(id); // NOLINT(clang-analyzer-optin.cplusplus.VirtualCall)
        if (!model) {
            continue;
        }
        if (cards.contains(model->getId())) {
            Host::Debug::LogError("DA CO CARD NAY TRONG BO BAI: " + std::to_string(model->getId()));
            continue;
        }
        cards.emplace(model->getId(), std::move(model));
    }
}

ICardDeck::CardPtr ICardDeck::createCard(std::int32_t) {
    return nullptr;
}

ICardDeck::CardPtr ICardDeck::shift(std::int32_t id) {
    auto it = cards.find(id);
    if (it == cards.end()) {
        return nullptr;
    }
    CardPtr model = it->second;
    cards.erase(it);
    outCards[id] = model;
    return model;
}

ICardDeck::CardPtr ICardDeck::shiftNoRemove(std::int32_t id) const {
    auto it = cards.find(id);
    return it == cards.end() ? nullptr : it->second;
}

void ICardDeck::reset() {
    for (auto& [id, model] : outCards) {
        cards[id] = std::move(model);
    }
    outCards.clear();
}

void ICardDeck::showCard(const std::vector<CardPtr>& models) {
    std::string text;
    for (const CardPtr& model : models) {
        if (model) {
            text += model->getOrderSymbol() + model->getMatterSymbol() + " ";
        }
    }
    Host::Debug::Log(text);
}

int ICardDeck::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(engine_);
}
