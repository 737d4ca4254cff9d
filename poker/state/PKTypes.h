#pragma once

#include "messages/contract/Poker.h"

#include <cstdint>
#include <limits>

namespace Poker {

using Zorvex::Contract::PKBetType;
using Zorvex::Contract::PKRoleType;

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
