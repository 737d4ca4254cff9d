/*
 * Builds the deck of PKCardModel cards and deals hands from it. The three deal methods differ only
 * in the draw they hand to DealWith, which runs that draw DEAL_CARD_NUMBER times and collects the
 * cards.
 */
#include "poker/PKCardDeck.h"

namespace Poker {

namespace {

template <class Draw> std::vector<std::shared_ptr<PKCardModel>> DealWith(Draw draw) {
    std::vector<std::shared_ptr<PKCardModel>> hand;
    for (int i = 0; i < PKCardDeck::DEAL_CARD_NUMBER; ++i) {
        // A draw that yields no card is skipped, so the hand holds no null entries and may be
        // shorter than asked.
        if (auto card = draw()) {
            hand.push_back(std::move(card));
        }
    }
    return hand;
}

} // namespace

PKCardDeck::PKCardDeck() {
    // The base constructor could not reach this deck's createCard.
    initCards();
}

ICardDeck::CardPtr PKCardDeck::createCard(std::int32_t id) {
    return std::make_shared<PKCardModel>(id);
}

std::vector<std::shared_ptr<PKCardModel>> PKCardDeck::deal() {
    return DealWith([this] { return shiftRandom<PKCardModel>(); });
}

std::vector<std::shared_ptr<PKCardModel>> PKCardDeck::dealBiger(std::int32_t level) {
    return DealWith([this, level] { return shiftRandomBiger<PKCardModel>(level); });
}

std::vector<std::shared_ptr<PKCardModel>> PKCardDeck::dealSmaller(std::int32_t level) {
    return DealWith([this, level] { return shiftRandomSmaller<PKCardModel>(level); });
}

} // namespace Poker
