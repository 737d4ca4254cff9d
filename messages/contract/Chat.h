#pragma once

// The table chat's limits, shared by the client and the server: the server refuses a line longer than
// kChatMaxBytes bytes of UTF-8 and a player's line past kChatBurst within kChatWindowMs (counting the lines
// it took); the client's input stops at the same size.

#include <cstddef>
#include <cstdint>

namespace Zorvex::Contract {

inline constexpr std::size_t kChatMaxBytes = 160;
inline constexpr int kChatBurst = 5;
inline constexpr std::int64_t kChatWindowMs = 10000;

} // namespace Zorvex::Contract
