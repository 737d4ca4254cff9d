/*
 * Builds decks in which each of the 52 cards appears once, whether ordered, shuffled or led by
 * chosen cards.
 */
#include "server/poker/Deck.h"

#include <cstdint>

namespace Zorvex::Server::Poker {

Deck Deck::Ordered() {
    Deck deck;
    for (int id = 0; id < Card::kCount; ++id) {
        deck.cards_[static_cast<std::size_t>(id)] = Card::FromId(id);
    }
    return deck;
}

Deck Deck::Shuffled(Rng& rng) {
    Deck deck = Ordered();
    for (std::uint32_t i = Card::kCount - 1; i > 0; --i) {
        // The bound i + 1 lets a card stay in place; without that, some orders could never occur.
        const std::uint32_t j = rng.Below(i + 1);
        std::swap(deck.cards_[i], deck.cards_[j]);
    }
    return deck;
}

std::optional<Deck> Deck::StartingWith(std::span<const Card> front) {
    if (front.size() > static_cast<std::size_t>(Card::kCount)) {
        return std::nullopt;
    }
    Deck deck;
    // One bit per card id, used both to refuse repeats and to fill the rest. A front of 4 cards
    // leaves 48 to append.
    std::uint64_t used = 0;
    std::size_t n = 0;
    for (const Card c : front) {
        if ((used >> c.Id() & 1u) != 0) {
            return std::nullopt;
        }
        used |= 1ull << c.Id();
        deck.cards_[n++] = c;
    }
    for (int id = 0; id < Card::kCount; ++id) {
        if ((used >> id & 1u) == 0) {
            deck.cards_[n++] = Card::FromId(id);
        }
    }
    return deck;
}

} // namespace Zorvex::Server::Poker
