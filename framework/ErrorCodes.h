#pragma once

#include "messages/contract/ErrorCodes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using Zorvex::Contract::AllGameErrorCode;
using Zorvex::Contract::CardGameErrorCode;
using Zorvex::Contract::CommonErrorCode;
using Zorvex::Contract::FeatureErrorCode;
using Zorvex::Contract::JoingameErrorCode;
using Zorvex::Contract::PassportErrorCode;
using Zorvex::Contract::PaymentErrorCode;

// The hundreds of each code range.
namespace ErrorPrefix {
inline constexpr int PassportErrorCode = 0;
inline constexpr int CommonErrorCode = 1;
inline constexpr int FeatureErrorCode = 2;
inline constexpr int PaymentErrorCode = 4;
inline constexpr int AllGameErrorCode = 19;
inline constexpr int JoingameErrorCode = 20;
inline constexpr int CardGameErrorCode = 30;
} // namespace ErrorPrefix

// The seven enumerations as (name, value) lists, in declaration order.
enum class ErrorCodeSet { Passport, Common, Feature, Payment, AllGame, Joingame, CardGame };
const std::vector<std::pair<std::string_view, std::int32_t>>& ErrorCodeMembers(ErrorCodeSet set);
// The member name of `value` in `set`; nullopt when the set has no such member.
std::optional<std::string_view> ErrorCodeName(ErrorCodeSet set, std::int32_t value);
