/*
 * Drives a seat's card views from two parallel lists, where cards[i] is the value for handCard[i].
 * Showing writes the value into the view before revealing it and stops at the shorter list, so
 * spare views or values are left alone. Highlighting needs the poker card type and goes through
 * CardAt, while showing and hiding work on the general card interface.
 */
#include "poker/views/PKPlayerHand.h"

#include "host/core/ComponentRegistry.h"
#include "host/core/Debug.h"
#include "poker/PKCard.h"

#include <algorithm>

namespace Poker {

PKCard* PKPlayerHand::CardAt(std::size_t index) const {
    if (index >= handCard.size()) {
        return nullptr;
    }
    ICard* view = handCard[index].Get();
    if (view == nullptr) {
        return nullptr;
    }
    auto* card = dynamic_cast<PKCard*>(view);
    // Only a live view of another card type is logged; an index past the end or an empty reference
    // gives null silently.
    if (card == nullptr) {
        Host::Debug::LogError("A poker hand's card view " + std::to_string(index) + " is not a poker card");
    }
    return card;
}

void PKPlayerHand::ShowCards() {
    const std::size_t n = std::min(cards.size(), handCard.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (ICard* view = handCard[i].Get()) {
            view->OnParseData(cards[i].getId());
            view->ShowCard();
        }
    }
}

void PKPlayerHand::OnFrontCards() {
    const std::size_t n = std::min(cards.size(), handCard.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (ICard* view = handCard[i].Get()) {
            view->OnParseData(cards[i].getId());
            view->OnFrontCard();
        }
    }
}

void PKPlayerHand::HideCards() {
    for (const Host::WeakRef<ICard>& ref : handCard) {
        if (ICard* view = ref.Get()) {
            view->HideCard();
        }
    }
}

void PKPlayerHand::Clear() {
    // Lights the cards before hiding them, so a hand dimmed for the winner display does not come
    // back dimmed in the next round.
    OnHighLightCards(true);
    HideCards();
}

void PKPlayerHand::OnHighLightCards(bool onHightLight) {
    for (std::size_t i = 0; i < handCard.size(); ++i) {
        if (PKCard* card = CardAt(i)) {
            card->OnHighLight(onHightLight);
        }
    }
}

void PKPlayerHand::OnHighLightCards(const std::vector<ICardModel>& values, bool onHighLight) {
    // Dimming has to come first; in the other order it would also put out the cards just lit.
    OnHighLightCards(false);
    IPlayerHand::OnHighLightCards(values, onHighLight);
}

void PKPlayerHand::OnHighLightCard(const ICardModel& id, bool onHightLight) {
    // There is no early exit, so views sharing the id all change, and an id this hand does not
    // hold changes nothing.
    for (std::size_t i = 0; i < cards.size() && i < handCard.size(); ++i) {
        if (cards[i].getId() == id.getId()) {
            if (PKCard* card = CardAt(i)) {
                card->OnHighLight(onHightLight);
            }
        }
    }
}

void PKPlayerHand::Bind(PKPlayerHand& c, Host::ComponentBinding& b) {
    IPlayerHand::Bind(c, b);
}

} // namespace Poker
