#pragma once

#include <cstdint>

// Constants of the game.
namespace GameDefine {

// The settings-store key of the saved local record.
inline constexpr const char* USER_ZORVEX_LOCALDATA = "KEY_USER_LOCAL_DATA";
inline constexpr int MAX_TIME_WATCH_ADS = 3;

// Multiples of a lobby's stake.
namespace POKERDefine {
inline constexpr std::int64_t SMALL_BLIND_MULTI = 1;
inline constexpr std::int64_t BIG_BLIND_MULTI = 2;
inline constexpr std::int64_t MIN_BUYIN_MULTI = 40;
inline constexpr std::int64_t MAX_BUYIN_MULTI = 200;
} // namespace POKERDefine

} // namespace GameDefine
