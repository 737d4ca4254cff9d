#pragma once

// A playing card by its id 0..51: suit = id % 4 (spade, club, diamond,
// heart), printed order = id / 4 + 1 (1 ace, 2..10, 11 jack, 12 queen,
// 13 king). The evaluator ranks cards by strength: 0 deuce ... 12 ace.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Zorvex::Server::Poker {

class Card {
public:
    static constexpr int kCount = 52;

    constexpr Card() = default;
    // `id` must lie in 0..51; use IsValidId first for outside input.
    static constexpr Card FromId(int id) { return Card(static_cast<std::uint8_t>(id)); }
    // `strength` 0 (deuce) .. 12 (ace), `suit` 0..3.
    static constexpr Card FromStrength(int strength, int suit) {
        return FromId(((strength + 1) % 13) * 4 + suit);
    }
    static constexpr bool IsValidId(int id) { return id >= 0 && id < kCount; }

    constexpr int Id() const { return id_; }
    constexpr int Suit() const { return id_ % 4; }
    // The printed order: 1 ace ... 13 king.
    constexpr int Order() const { return id_ / 4 + 1; }
    // The order for comparing hands: 0 deuce ... 12 ace.
    constexpr int Strength() const { return (id_ / 4 + 12) % 13; }

    friend constexpr bool operator==(Card a, Card b) = default;

private:
    constexpr explicit Card(std::uint8_t id) : id_(id) {}
    std::uint8_t id_ = 0;
};

// "As", "Td", "2c", "Kh": strength letter then suit letter (s, c, d, h).
std::optional<Card> ParseCard(std::string_view text);
std::string ToString(Card card);

} // namespace Zorvex::Server::Poker
