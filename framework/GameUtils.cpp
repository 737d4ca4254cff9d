/*
 * Turns amounts into text by working on their decimal digits, so no rounding or locale is
 * involved. Both integer forms take the digits from MagnitudeDigits and put the sign in front
 * themselves; the float forms first pass through TruncateAmount.
 */
#include "framework/GameUtils.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// The decimal digits of |amount|; the magnitude is taken as unsigned so the smallest amount has one too.
std::string MagnitudeDigits(std::int64_t amount) {
    // Negating the smallest amount as signed would overflow; unsigned wrap-around gives
    // 9223372036854775808.
    const std::uint64_t magnitude = amount < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(amount)
                                               : static_cast<std::uint64_t>(amount);
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude);
    // to_chars writes no terminator, so the length comes from result.ptr. A 64-bit magnitude has
    // at most 20 digits and fits the buffer.
    return std::string(buffer.data(), result.ptr);
}

constexpr std::array<std::string_view, 7> kSuffixes = {"", "K", "M", "B", "T", "Qa", "Qi"};

} // namespace

namespace GameUtils {

std::string FormatMoney(std::int64_t amount) {
    const std::string digits = MagnitudeDigits(amount);
    const std::size_t d = digits.size();
    // Whole groups of three after the leading digits: 1234567 has d = 7, so n = 2, one integer
    // digit, and the result is "1.2M".
    std::size_t n = (d - 1) / 3;
    if (n > 6) {
        n = 6;
    }
    std::string out = amount < 0 ? "-" : "";
    if (n == 0) {
        return out + digits;
    }
    const std::size_t integerDigits = d - 3 * n;
    out.append(digits, 0, integerDigits);
    // Only the first digit cut off is looked at: 1050 gives "1K" and 1999 gives "1.9K".
    if (digits[integerDigits] != '0') {
        out.push_back('.');
        out.push_back(digits[integerDigits]);
    }
    out.append(kSuffixes[n]);
    return out;
}

std::int64_t TruncateAmount(float amount) {
    if (std::isnan(amount)) {
        return 0;
    }
    // 2^63 is exactly representable; anything at or above it (or below -2^63) saturates.
    constexpr double kLimit = 9223372036854775808.0;
    const double value = static_cast<double>(amount);
    // Converting a double outside the 64-bit range is undefined behaviour, so both ends are caught
    // before the cast. -2^63 itself fits, hence the strict comparison below.
    if (value >= kLimit) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (value < -kLimit) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(value);
}

std::string FormatMoney(float amount) {
    return FormatMoney(TruncateAmount(amount));
}

std::string FormatMoneyDot(std::int64_t amount, std::string_view separator) {
    const std::string digits = MagnitudeDigits(amount);
    std::string out = amount < 0 ? "-" : "";
    const std::size_t d = digits.size();
    for (std::size_t i = 0; i < d; ++i) {
        // d - i digits are still to be written; for 1234567 a separator goes in at i = 1 and i =
        // 4, giving "1.234.567" with ".".
        if (i > 0 && (d - i) % 3 == 0) {
            out.append(separator);
        }
        out.push_back(digits[i]);
    }
    return out;
}

std::string FormatMoneyDot(float amount) {
    return FormatMoneyDot(TruncateAmount(amount), ".");
}

} // namespace GameUtils
