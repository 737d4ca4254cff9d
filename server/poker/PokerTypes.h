#pragma once

// Names and value types shared by the poker engine: chips, seats, players,
// the bet, role and hand kinds as the client numbers them, and the table's
// stake multiples.

#include <cstdint>

namespace Zorvex::Server::Poker {

// Every amount at the table (chips, bets, pots, blinds, buy-ins).
using Chips = std::int64_t;
// Seat numbers run from 1 to kSeatCount; 0 means "no seat".
using SeatNo = int;
// The user id of the player in a seat.
using PlayerId = std::int32_t;

inline constexpr int kSeatCount = 5;
inline constexpr SeatNo kNoSeat = 0;

// Multiples of a lobby's stake.
inline constexpr Chips SMALL_BLIND_MULTI = 1;
inline constexpr Chips BIG_BLIND_MULTI = 2;
inline constexpr Chips MIN_BUYIN_MULTI = 40;
inline constexpr Chips MAX_BUYIN_MULTI = 200;

enum class PKBetType : std::int32_t {
    NONE = 0,
    CHECK = 1,
    CALL = 2,
    RAISE = 3,
    ALLIN = 4,
    FOLD = 5,
    SMALL_BLIND = 20,
    BIG_BLIND = 21,
};

enum class PKRoleType : std::int32_t {
    PLAYER = 0,
    DEALER = 1,
    SMAILBLIND = 2,
    BIGBLIND = 3,
    DEALDER_BIGBLIND = 4,
};

enum class PKHandType : std::int32_t {
    ERROR = -1,
    HIGH_CARD = 0,
    ONE_PAIR = 1,
    TWO_PAIR = 2,
    THREE_OF_A_KIND = 3,
    STRAIGHT = 4,
    FLUSH = 5,
    FULL_HOUSE = 6,
    FOUR_OF_A_KIND = 7,
    STRAIGHT_FLUSH = 8,
    // The ace-high straight flush.
    STRAIGHT_FLUSH_KING = 9,
};

} // namespace Zorvex::Server::Poker
