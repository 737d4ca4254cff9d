/*
 * Pins the pattern rules shared by FormatText and PlaceholdersOf: indexed placeholders, doubled
 * braces for literal ones, and nullopt for a pattern that cannot be read.
 */
#include "framework/TextFormat.h"

#include <gtest/gtest.h>

namespace {

TEST(TextFormatTest, FillsPlaceholdersByIndex) {
    EXPECT_EQ(FormatText("You got {0} gold", {"25.000"}), "You got 25.000 gold");
    EXPECT_EQ(FormatText("{1} then {0}, {1} again", {"a", "b"}), "b then a, b again");
    EXPECT_EQ(FormatText("no placeholder", {"x"}), "no placeholder");
    EXPECT_EQ(FormatText("", {}), "");
    EXPECT_EQ(FormatText("{{0}} is literal, {0} is not", {"v"}), "{0} is literal, v is not");
}

TEST(TextFormatTest, BadPatternsFail) {
    // With one argument only index 0 exists, so "x {1}" fails although its syntax is valid; the
    // last pattern has an index too large for a 32-bit int.
    for (const char* bad :
         {"{", "}", "{0", "0}", "{}", "{a}", "{0,5}", "{0:N0}", "{-1}", "{ 0}", "x {1}", "{99999999999}"}) {
        EXPECT_EQ(FormatText(bad, {"only one"}), std::nullopt) << bad;
    }
}

TEST(TextFormatTest, ArgumentsAreNeverPatterns) {
    // Player text with braces or printf directives goes in as it is.
    EXPECT_EQ(FormatText("Hello {0}", {"%s%n{1}{"}), "Hello %s%n{1}{");
    EXPECT_EQ(FormatText("%d %s {0}", {"x"}), "%d %s x");
}

TEST(TextFormatTest, PlaceholdersOfAText) {
    // A repeated index counts once, and gaps are kept.
    EXPECT_EQ(PlaceholdersOf("a {0} b {2} {0}"), (std::set<int>{0, 2}));
    EXPECT_EQ(PlaceholdersOf("none {{here}}"), std::set<int>{});
    EXPECT_EQ(PlaceholdersOf("bad {x}"), std::nullopt);
}

} // namespace
