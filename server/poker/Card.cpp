/*
 * Converts cards to and from two-letter text, using each letter's index in its string as the
 * strength or suit number, so both strings must keep Card's order.
 */
#include "server/poker/Card.h"

namespace Zorvex::Server::Poker {

namespace {
constexpr std::string_view kStrengthLetters = "23456789TJQKA";
constexpr std::string_view kSuitLetters = "scdh";
} // namespace

// Matching is case-sensitive. "Td" gives strength 8 and suit 2, hence id 38.
std::optional<Card> ParseCard(std::string_view text) {
    if (text.size() != 2) {
        return std::nullopt;
    }
    const auto strength = kStrengthLetters.find(text[0]);
    const auto suit = kSuitLetters.find(text[1]);
    if (strength == std::string_view::npos || suit == std::string_view::npos) {
        return std::nullopt;
    }
    return Card::FromStrength(static_cast<int>(strength), static_cast<int>(suit));
}

std::string ToString(Card card) {
    return {kStrengthLetters[static_cast<std::size_t>(card.Strength())],
            kSuitLetters[static_cast<std::size_t>(card.Suit())]};
}

} // namespace Zorvex::Server::Poker
