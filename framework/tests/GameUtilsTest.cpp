/*
 * Checks the two money formats, the float conversion in front of them, and constants that other
 * code depends on. FormatMoney shortens an amount to at most one decimal and a unit,
 * FormatMoneyDot writes all digits in groups of three, and the float forms go through a truncation
 * that maps NaN to 0 and limits values to the 64-bit range. The functions are called directly, so
 * no fixture is needed; the only shared state touched is the global locale, which its test
 * restores.
 */
#include "framework/GameUtils.h"

#include "framework/GameDefine.h"
#include "server/poker/PokerTypes.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

namespace {

// One amount with its expected text in both formats.
struct MoneyCase {
    std::int64_t amount;
    const char* shortForm;
    const char* dotForm;
};

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

TEST(GameUtilsTest, MoneyFormatsTable) {
    // The short form cuts and does not round: 999999 gives 999.9K, not 1M, and 1999999 gives 1.9M.
    // A zero decimal is dropped, so 1050 (1.05 thousand) becomes 1K. Negative amounts are cut
    // toward zero as well. kMin has its own row because its positive counterpart does not fit in
    // 64 bits, so simply negating it would overflow.
    const MoneyCase cases[] = {
        {0, "0", "0"},
        {100, "100", "100"},
        {999, "999", "999"},
        {1000, "1K", "1.000"},
        {1001, "1K", "1.001"},
        {1050, "1K", "1.050"},
        {1234, "1.2K", "1.234"},
        {12345, "12.3K", "12.345"},
        {100000, "100K", "100.000"},
        {100500, "100.5K", "100.500"},
        {999999, "999.9K", "999.999"},
        {1000000, "1M", "1.000.000"},
        {1234567, "1.2M", "1.234.567"},
        {1999999, "1.9M", "1.999.999"},
        {25000000000, "25B", "25.000.000.000"},
        {1500000000000, "1.5T", "1.500.000.000.000"},
        {2100000000000000, "2.1Qa", "2.100.000.000.000.000"},
        {kMax, "9.2Qi", "9.223.372.036.854.775.807"},
        {-1234, "-1.2K", "-1.234"},
        {-123456, "-123.4K", "-123.456"},
        {-999, "-999", "-999"},
        {kMin, "-9.2Qi", "-9.223.372.036.854.775.808"},
    };
    for (const MoneyCase& c : cases) {
        EXPECT_EQ(GameUtils::FormatMoney(c.amount), c.shortForm) << c.amount;
        EXPECT_EQ(GameUtils::FormatMoneyDot(c.amount, "."), c.dotForm) << c.amount;
    }
}

TEST(GameUtilsTest, DotFormTakesAnySeparator) {
    EXPECT_EQ(GameUtils::FormatMoneyDot(1234567, ","), "1,234,567");
    // An empty separator leaves the plain digits.
    EXPECT_EQ(GameUtils::FormatMoneyDot(1234567, ""), "1234567");
    // Six digits fill two groups exactly, so there is one separator between them and none in
    // front.
    EXPECT_EQ(GameUtils::FormatMoneyDot(123456, " "), "123 456");
}

TEST(GameUtilsTest, FloatFormsTruncateMapNanAndSaturate) {
    EXPECT_EQ(GameUtils::FormatMoney(1234.9f), "1.2K");
    // Truncation gives 0, and the sign must vanish with it: "0", not "-0".
    EXPECT_EQ(GameUtils::FormatMoney(-0.9f), "0");
    EXPECT_EQ(GameUtils::FormatMoney(std::numeric_limits<float>::quiet_NaN()), "0");
    EXPECT_EQ(GameUtils::FormatMoneyDot(std::numeric_limits<float>::quiet_NaN()), "0");
    EXPECT_EQ(GameUtils::FormatMoney(std::numeric_limits<float>::infinity()), "9.2Qi");
    EXPECT_EQ(GameUtils::FormatMoney(-std::numeric_limits<float>::infinity()), "-9.2Qi");
    EXPECT_EQ(GameUtils::FormatMoneyDot(1e30f), "9.223.372.036.854.775.807");
    EXPECT_EQ(GameUtils::FormatMoneyDot(-1e30f), "-9.223.372.036.854.775.808");
    // As a float this literal is 2^63, one above kMax, so it must be limited before the cast,
    // which would otherwise be undefined. The negative value on the next line is exactly kMin.
    EXPECT_EQ(GameUtils::TruncateAmount(9.2233720368547758e18f), kMax);
    EXPECT_EQ(GameUtils::TruncateAmount(-9.2233720368547758e18f), kMin);
    EXPECT_EQ(GameUtils::FormatMoneyDot(1000.5f), "1.000");
}

// A global locale whose decimal point is a comma and whose thousands separator is a space, made in the test
// itself so that it runs on a machine with only the C locales; the money forms stay as they are.
TEST(GameUtilsTest, GlobalLocaleWithACommaDecimalPointDoesNotChangeTheForms) {
    struct CommaDecimal : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return ' '; }
        // The character with the value 3, not the digit '3': numpunct reads group sizes from the
        // character values.
        std::string do_grouping() const override { return "\3"; }
    };
    // The new locale takes ownership of the facet and releases it with its last copy, so no delete
    // is needed. The old locale is kept for the restore.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    // A stream takes the global locale when it is constructed, so the probe has to be made after
    // the switch.
    std::ostringstream probe;
    probe << 1.5;
    const std::string probed = probe.str();
    const std::string money = GameUtils::FormatMoney(std::int64_t{1234567});
    const std::string moneyFloat = GameUtils::FormatMoney(1234567.0f);
    const std::string dotted = GameUtils::FormatMoneyDot(std::int64_t{1234567}, ".");
    const std::string small = GameUtils::FormatMoney(1234.9f);
    // All results are collected before this restore and checked after it, so that a failed check
    // is reported under the normal locale and later tests are not affected.
    std::locale::global(previous);
    // The locale was in force: a stream made under it writes a comma.
    EXPECT_EQ(probed, "1,5");
    EXPECT_EQ(money, "1.2M");
    EXPECT_EQ(moneyFloat, "1.2M");
    EXPECT_EQ(dotted, "1.234.567");
    EXPECT_EQ(small, "1.2K");
    EXPECT_EQ(std::locale().name(), previous.name());
}

TEST(GameUtilsTest, SavedRecordKey) {
    // Saved records are found under this text, so changing it would leave existing ones unread.
    // EXPECT_STREQ compares the characters, not the pointers.
    EXPECT_STREQ(GameDefine::USER_ZORVEX_LOCALDATA, "KEY_USER_LOCAL_DATA");
}

// The client's and the server's stake multiples are one definition, the contract's: the same objects,
// not equal copies.
TEST(GameUtilsTest, StakeMultiplesAreTheServersOwn) {
    namespace Client = GameDefine::POKERDefine;
    namespace Server = Zorvex::Server::Poker;
    // Compares addresses, since equal values would also pass if each side had its own copy that
    // could drift apart.
    EXPECT_EQ(&Client::SMALL_BLIND_MULTI, &Server::SMALL_BLIND_MULTI);
    EXPECT_EQ(&Client::BIG_BLIND_MULTI, &Server::BIG_BLIND_MULTI);
    EXPECT_EQ(&Client::MIN_BUYIN_MULTI, &Server::MIN_BUYIN_MULTI);
    EXPECT_EQ(&Client::MAX_BUYIN_MULTI, &Server::MAX_BUYIN_MULTI);
    // Checked at compile time: a changed multiple that breaks these relations stops the build
    // before any test runs.
    static_assert(Client::BIG_BLIND_MULTI == 2 * Client::SMALL_BLIND_MULTI);
    static_assert(Client::MIN_BUYIN_MULTI < Client::MAX_BUYIN_MULTI);
}

} // namespace
