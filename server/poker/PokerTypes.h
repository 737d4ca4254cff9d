#pragma once

// Names and value types shared by the poker engine: chips, seats, players,
// and the wire contract's bet, role and hand kinds and stake multiples.

#include "messages/contract/Poker.h"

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

// The contract's stake multiples and bet, role and hand kinds.
using Contract::StakeMultiple::BIG_BLIND_MULTI;
using Contract::StakeMultiple::MAX_BUYIN_MULTI;
using Contract::StakeMultiple::MIN_BUYIN_MULTI;
using Contract::StakeMultiple::SMALL_BLIND_MULTI;
using Contract::PKBetType;
using Contract::PKHandType;
using Contract::PKRoleType;

} // namespace Zorvex::Server::Poker
