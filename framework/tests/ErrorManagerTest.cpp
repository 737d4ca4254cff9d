/*
 * Checks how a numeric error code becomes a text key and how that key becomes the message the
 * player reads. The ErrorKeyTest cases call the static ErrorKey directly and need no runtime. The
 * fixture cases call AddServices first, because they go through the ErrorManager and
 * LanguageManager instances it creates, and they judge the resulting MessageBox or string.
 * Expected texts mostly come from the loaded localisation table through CommonText, so wording can
 * change there without touching these tests.
 */
#include "framework/ErrorManager.h"

#include "framework/ErrorCodes.h"
#include "framework/LanguageManager.h"
#include "framework/Overlays.h"
#include "framework/tests/FrameworkTestSupport.h"

#include <limits>

namespace {

// Both limits are held in 64 bits so that the rows kInt32Max + 400 and kInt32Min - 1 below are
// computed without overflow.
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

TEST(ErrorKeyTest, CodeRangeTable) {
    // Three outcomes are covered: a code with a member gives its name (121), a code without one
    // inside a known range gives its own digits (199 gives "199"), and a code outside the known
    // ranges gives COMMON_NOT_DEFINE (300). -99 still counts with the first hundred while -100
    // does not, as a division by 100 that truncates toward zero would have it.
    const std::pair<std::int64_t, const char*> cases[] = {
        {1, "SUCCESS"},
        {2, "WRONG_USER_OR_PASS"},
        {11, "FB_LINKED_TO_OTHER_ACC"},
        {12, "12"},
        {22, "DISCONNECT_TO_SERVER"},
        {0, "0"},
        {99, "99"},
        {-1, "-1"},
        {-5, "-5"},
        {-99, "-99"},
        {-100, "COMMON_NOT_DEFINE"},
        {-150, "COMMON_NOT_DEFINE"},
        {100, "100"},
        {102, "COMMON_USER_NOT_FOUND"},
        {112, "COMMON_DISCONNECT_BECAUSE_OTHER_PLAYER_LOGIN_YOUR_ACCOUNT"},
        {120, "COMMON_SERVER_MAINTENANCE"},
        {121, "COMMON_FORCE_UPDATE_NEW_VERSION"},
        {150, "COMMON_USER_NOT_AUTH"},
        {199, "199"},
        {200, "200"},
        {248, "FEATURE_FRIEND_CANT_ADD_FRIEND_WITH_MINE"},
        {300, "COMMON_NOT_DEFINE"},
        {350, "COMMON_NOT_DEFINE"},
        {399, "COMMON_NOT_DEFINE"},
        {402, "PAYMENT_USER_NOT_FOUND"},
        {428, "PAYMENT_CARD_LOCK_ACCOUNT"},
        {499, "499"},
        {500, "COMMON_NOT_DEFINE"},
        {1800, "COMMON_NOT_DEFINE"},
        {1899, "COMMON_NOT_DEFINE"},
        {1900, "1900"},
        {1998, "ALLGAME_GAMENOTACTIVE"},
        {1999, "ALLGAME_CANNOTCONNECTTOGAME"},
        {2000, "JOINGAME_PLAYER_NOT_FOUND_IN_GAME"},
        {2010, "2010"},
        {2023, "JOINGAME_SLOT_USING_BY_OTHER_PLAYER"},
        {2099, "2099"},
        {2100, "COMMON_NOT_DEFINE"},
        {2999, "COMMON_NOT_DEFINE"},
        {3000, "CARDGAME_CARD_NOT_FOUND"},
        {3011, "CARDGAME_CARD_SUIT_IS_LESS_THAN"},
        {3099, "3099"},
        {3100, "COMMON_NOT_DEFINE"},
        {kInt32Min, "COMMON_NOT_DEFINE"},
        {kInt32Max, "COMMON_NOT_DEFINE"},
        // Sums of a relative code and its range, judged in 64 bits.
        {kInt32Max + 400, "COMMON_NOT_DEFINE"},
        {kInt32Min - 1, "COMMON_NOT_DEFINE"},
        {std::int64_t{13} + 100, "COMMON_DISCONNECT_TO_SERVER"},
    };
    // The rows share one assertion, so the code is streamed to tell which row failed.
    for (const auto& [code, key] : cases) {
        EXPECT_EQ(ErrorManager::ErrorKey(code), key) << code;
    }
}

TEST(ErrorKeyTest, EveryMemberMapsToItsOwnName) {
    // Members outside their range's hundreds (COMMON_SUCCESS 0, *_NOT_DEFINE 99) are reached through
    // another range and are skipped.
    const std::pair<ErrorCodeSet, std::pair<int, int>> sets[] = {
        {ErrorCodeSet::Passport, {0, 99}},      {ErrorCodeSet::Common, {100, 199}},
        {ErrorCodeSet::Feature, {200, 299}},    {ErrorCodeSet::Payment, {400, 499}},
        {ErrorCodeSet::AllGame, {1900, 1999}},  {ErrorCodeSet::Joingame, {2000, 2099}},
        {ErrorCodeSet::CardGame, {3000, 3099}},
    };
    for (const auto& [set, range] : sets) {
        // Guards against an empty pass: if a set had no members, or its range filtered all of them
        // out, the inner loop would compare nothing and the test would still succeed.
        bool any = false;
        for (const auto& [name, value] : ErrorCodeMembers(set)) {
            if (value < range.first || value > range.second) {
                continue;
            }
            EXPECT_EQ(ErrorManager::ErrorKey(value), name);
            any = true;
        }
        EXPECT_TRUE(any);
    }
}

class ErrorManagerTest : public FrameworkTest {};

TEST_F(ErrorManagerTest, ShowsTheLocalisedMessageWithTheCommonTitle) {
    AddServices();
    MessageBox* box = ErrorManager::Instance()->ShowErrorMessage(2);
    // A null box has to end the test here, since the lines below dereference it.
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isShowing);
    EXPECT_EQ(box->title, CommonText("TITLE_COMMON_ERROR"));
    EXPECT_EQ(box->content, CommonText("WRONG_USER_OR_PASS"));
    // Needed beside the line above: if the text were missing from the table and both sides fell
    // back to the bare key, that comparison alone would still hold.
    EXPECT_NE(box->content, "WRONG_USER_OR_PASS");
    EXPECT_FALSE(box->IsPairShown());
}

TEST_F(ErrorManagerTest, EmptyContentShowsNotDefine) {
    AddServices();
    MessageBox* box = ErrorManager::Instance()->ShowCommonErrorMessage("");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->content, CommonText("COMMON_NOT_DEFINE"));
}

TEST_F(ErrorManagerTest, PrefixFormsAddTheHundredsInSixtyFourBits) {
    AddServices();
    // 20 in the common hundreds becomes 120, the maintenance code.
    EXPECT_EQ(ErrorManager::Instance()->ShowErrorMessage(20, ErrorPrefix::CommonErrorCode)->content,
              CommonText("COMMON_SERVER_MAINTENANCE"));
    // 2147483647 + 4 * 100 is 2147484047, which no longer fits in 32 bits; the sum has to be made
    // in 64 bits and then lands outside the known ranges.
    EXPECT_EQ(
        ErrorManager::Instance()->ShowErrorMessage(std::numeric_limits<std::int32_t>::max(), 4)->content,
        CommonText("COMMON_NOT_DEFINE"));
    // A string as second argument selects the form that replaces the common title, not the one
    // that adds a prefix.
    EXPECT_EQ(ErrorManager::Instance()->ShowErrorMessage(3, "Custom")->title, "Custom");
}

TEST_F(ErrorManagerTest, LookupFormsTheCommonsTermAndFallsBackToTheKey) {
    // The rows are built for the fallbacks: RATE_TITLE has no Vietnamese text, EMPTY has no
    // English text, and RATE_TITLE stands under both Commons and Default so that the two
    // categories can be told apart.
    Host::LocalisationTable::ParseResult parsed =
        Host::LocalisationTable::Parse("Key\tEnglish\tVietnamese\nCommons/RATE_TITLE\tRate us\t\n"
                                       "Commons/EMPTY\t\tx\nDefault/RATE_TITLE\tdefault\t\n");
    ASSERT_TRUE(parsed.ok);
    // Replaces the table that SetUp loaded from the assets. ClientServices was given this object's
    // address, so the services need no new install.
    localisation.SetTable(parsed.table);
    AddServices();
    LanguageManager* language = LanguageManager::Instance();
    EXPECT_EQ(language->GetString("RATE_TITLE"), "Rate us");
    EXPECT_EQ(language->GetString("RATE_TITLE", LanguageCategory::Default), "default");
    // An empty cell is treated like a missing key: both return the key itself.
    EXPECT_EQ(language->GetString("EMPTY"), "EMPTY");
    EXPECT_EQ(language->GetString("MISSING"), "MISSING");
    language->ChangeLanguage("Vietnamese");
    // The fallback is the key, not the text of another language: "Rate us" exists in English and
    // is still not used.
    EXPECT_EQ(language->GetString("RATE_TITLE"), "RATE_TITLE");
    EXPECT_EQ(language->GetString("EMPTY"), "x");
    EXPECT_TRUE(language->IsLanguage("Vietnamese"));
    EXPECT_EQ(language->AllLanguage(), (std::vector<std::string>{"English", "Vietnamese"}));
}

} // namespace
