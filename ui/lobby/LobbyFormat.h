#pragma once

#include <cstdint>
#include <string>

// The stake texts of the lobby and the room creation: blinds and buy-in range as multiples of a lobby's
// stake, in the short money form.
namespace LobbyFormat {

// stake x factor in 64 bits, held at the type's ends instead of overflowing (the stake comes from the
// server).
std::int64_t StakeTimes(std::int64_t stake, std::int64_t factor);
// The minimum buy-in of a stake (40 x stake).
std::int64_t MinBuyIn(std::int64_t stake);
// "{0}$ / {1}$": small and big blind (1 x and 2 x stake).
std::string Blinds(std::int64_t stake);
// "{0}$ / {1}$": minimum and maximum buy-in (40 x and 200 x stake).
std::string BuyInRange(std::int64_t stake);

} // namespace LobbyFormat
