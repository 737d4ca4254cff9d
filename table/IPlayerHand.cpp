/*
 * Keeps the card values of a seat's hand and builds them from ids through one factory shared by
 * all hands. Storing values here redraws nothing.
 */
#include "table/IPlayerHand.h"

#include "host/core/ComponentRegistry.h"
#include "table/ICard.h"

#include <utility>

namespace {
IPlayerHand::CardFactory& Factory() {
    static IPlayerHand::CardFactory factory;
    return factory;
}
} // namespace

void IPlayerHand::Bind(IPlayerHand& c, Host::ComponentBinding& b) {
    b.References("handCard", c.handCard);
}

void IPlayerHand::SetCardFactory(CardFactory factory) {
    Factory() = std::move(factory);
}

ICardModel IPlayerHand::MakeCard(std::int32_t id) {
    if (const CardFactory& factory = Factory()) {
        return factory(id);
    }
    // Order stays 0 on this path, so isAce is false even for id 0.
    return ICardModel(id);
}

void IPlayerHand::ParseCards(const std::vector<ICardModel>& values) {
    cards = values;
}

// The list is built aside and moved in last, so a factory that throws leaves the old cards in
// place.
void IPlayerHand::ParseCards(std::span<const std::int32_t> ids) {
    std::vector<ICardModel> made;
    made.reserve(ids.size());
    for (std::int32_t id : ids) {
        made.push_back(MakeCard(id));
    }
    cards = std::move(made);
}

void IPlayerHand::OnHighLightCards(const std::vector<ICardModel>& values, bool onHighLight) {
    for (const ICardModel& value : values) {
        OnHighLightCard(value, onHighLight);
    }
}
