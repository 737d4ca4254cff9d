#pragma once

// The poker values that travel in the table messages, shared by the client and the server: the bet, role
// and hand-type numbers (int32 on the wire) and the multiples of a lobby's stake.

#include <cstdint>

namespace Zorvex::Contract {

// A player's bet type.
enum class PKBetType : std::int32_t {
    // No bet yet in this betting round; also the type recorded for a posted blind.
    NONE = 0,
    CHECK = 1,
    CALL = 2,
    RAISE = 3,
    ALLIN = 4,
    FOLD = 5,
    // Icon and chips of the blinds on the views.
    SMALL_BLIND = 20,
    BIG_BLIND = 21,
};

// A player's role in the current hand, spelled as the server names them.
enum class PKRoleType : std::int32_t {
    PLAYER = 0,
    DEALER = 1,
    SMAILBLIND = 2,
    BIGBLIND = 3,
    // Only ever read from a player entry of the room information.
    DEALDER_BIGBLIND = 4,
};

// The hand types of the finish message and the player records.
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

// Multiples of a lobby's stake: the blinds and the buy-in bounds.
namespace StakeMultiple {
inline constexpr std::int64_t SMALL_BLIND_MULTI = 1;
inline constexpr std::int64_t BIG_BLIND_MULTI = 2;
inline constexpr std::int64_t MIN_BUYIN_MULTI = 40;
inline constexpr std::int64_t MAX_BUYIN_MULTI = 200;
} // namespace StakeMultiple

} // namespace Zorvex::Contract
