#pragma once

#include <cstdint>
#include <limits>

namespace Poker {

// A player's bet type as the table messages carry it (an int32 on the wire).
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

// A player's role in the current hand (an int32 on the wire), spelled as the server names them.
enum class PKRoleType : std::int32_t {
    PLAYER = 0,
    DEALER = 1,
    SMAILBLIND = 2,
    BIGBLIND = 3,
    // Only ever read from a player entry of the room information.
    DEALDER_BIGBLIND = 4,
};

// Chip sums of server-sent amounts: a sum past the 64-bit range stops at its bound instead of overflowing.
constexpr std::int64_t AddChips(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return sum;
}

constexpr std::int64_t SubChips(std::int64_t a, std::int64_t b) {
    std::int64_t diff = 0;
    if (__builtin_sub_overflow(a, b, &diff))
        return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return diff;
}

} // namespace Poker
