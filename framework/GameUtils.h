#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Money and text formatting. Pure functions, any thread; never affected by the process locale.
namespace GameUtils {

// The short form: 1,000 or more in magnitude is cut to one truncated decimal (dropped when 0) and a suffix
// K, M, B, T, Qa or Qi; smaller amounts are shown whole; "-" in front of a negative amount.
std::string FormatMoney(std::int64_t amount);
// Truncated toward zero to 64 bits first; NaN counts as 0, values beyond the 64-bit range saturate.
std::string FormatMoney(float amount);

// The full form: digits grouped by three from the right with `separator` between groups.
std::string FormatMoneyDot(std::int64_t amount, std::string_view separator);
// Truncated like FormatMoney(float), grouped with ".".
std::string FormatMoneyDot(float amount);

// The float-to-amount conversion of the float forms.
std::int64_t TruncateAmount(float amount);

// The card list of the chat's winner line, ConvertCardsToString, is in table/CardListText.h, beside the cards.

} // namespace GameUtils
