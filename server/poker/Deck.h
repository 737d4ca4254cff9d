#pragma once

// A deck in dealing order. The table deals two hole cards to each dealt-in
// seat in ascending seat order (the first two cards to the lowest seat), then
// the five board cards.

#include "server/poker/Card.h"
#include "server/poker/Rng.h"

#include <array>
#include <optional>
#include <span>

namespace Zorvex::Server::Poker {

class Deck {
public:
    // Ace of spades first, king of hearts last.
    static Deck Ordered();
    static Deck Shuffled(Rng& rng);
    // `front` first, then every other card in id order; nullopt when `front`
    // repeats a card.
    static std::optional<Deck> StartingWith(std::span<const Card> front);

    Card operator[](std::size_t i) const { return cards_[i]; }
    std::span<const Card> Cards() const { return cards_; }

private:
    std::array<Card, Card::kCount> cards_{};
};

} // namespace Zorvex::Server::Poker
