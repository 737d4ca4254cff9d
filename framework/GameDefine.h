#pragma once

#include "messages/contract/Poker.h"

#include <cstdint>

// Constants of the game.
namespace GameDefine {

// The settings-store key of the saved local record.
inline constexpr const char* USER_ZORVEX_LOCALDATA = "KEY_USER_LOCAL_DATA";
inline constexpr int MAX_TIME_WATCH_ADS = 3;

// Multiples of a lobby's stake.
namespace POKERDefine {
using Zorvex::Contract::StakeMultiple::BIG_BLIND_MULTI;
using Zorvex::Contract::StakeMultiple::MAX_BUYIN_MULTI;
using Zorvex::Contract::StakeMultiple::MIN_BUYIN_MULTI;
using Zorvex::Contract::StakeMultiple::SMALL_BLIND_MULTI;
} // namespace POKERDefine

} // namespace GameDefine
