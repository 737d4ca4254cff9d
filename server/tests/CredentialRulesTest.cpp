/*
 * Runs the account field validators directly on strings, with no server behind them. Names and
 * nicknames go through tables of cases that print the offending value on failure, while passwords,
 * device ids and avatars are checked by single assertions. Several inputs sit right at a length
 * limit or one past it, so moving a limit in the rules makes a case here fail.
 */
#include "server/account/CredentialRules.h"

#include <gtest/gtest.h>

namespace Zorvex::Server {
namespace {

// Lengths 4 and 20 pass, 3 and 21 fail. A letter outside ASCII is refused here, although nicknames
// accept such letters.
TEST(CredentialRulesTest, UserNames) {
    struct Case {
        const char* name;
        bool valid;
    } cases[] = {{"alice", true},
                 {"Al_1.x", true},
                 {"abcd", true},
                 {"abc", false},
                 {"a23456789012345678901", false},
                 {"12345678901234567890", true},
                 {".alice", false},
                 {"al ice", false},
                 {"alice'--", false},
                 {"ålice", false},
                 {"", false},
                 {"a;b\"c", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsValidUserName(c.name), c.valid) << c.name;
}

TEST(CredentialRulesTest, Passwords) {
    EXPECT_TRUE(IsValidPassword("secret"));
    EXPECT_TRUE(IsValidPassword("pass word with spaces & ünïcode"));
    EXPECT_FALSE(IsValidPassword("short"));
    EXPECT_FALSE(IsValidPassword(std::string(65, 'x')));
    EXPECT_FALSE(IsValidPassword(std::string("abc\ndefg")));
    // The explicit length of 8 keeps the zero byte and the letter after it; without it the string
    // would end at "abcdef", a plausible six-character password.
    EXPECT_FALSE(IsValidPassword(std::string("abcdef\0g", 8)));
}

// Length is counted in letters, not bytes: twenty 3-byte letters make 60 bytes and pass, while 21
// plain ones fail.
TEST(CredentialRulesTest, Nicknames) {
    struct Case {
        std::string nick;
        bool valid;
    } cases[] = {{"Bob", true},
                 {"Nguyễn Văn A", true},
                 {"a", false},
                 {"ab", true},
                 {" Bob", false},
                 {"Bob ", false},
                 {"Bob<script>", false},
                 {"Bob\x01", false},
                 {"\xC3\x28", false},       // malformed UTF-8
                 {"\xC0\xAF\x41", false},   // overlong encoding
                 {"ab\xE2\x80\x8B", false}, // zero-width space
                 {"ab\xD8\x9C", false},     // Arabic letter mark, a bidirectional control
                 {std::string(21, 'x'), false},
                 {"ệệệệệệệệệệệệệệệệệệệệ", true}}; // 20 letters of 3 bytes each
    for (const auto& c : cases)
        EXPECT_EQ(IsValidNickname(c.nick), c.valid) << c.nick;
}

TEST(CredentialRulesTest, DeviceIdsAndAvatars) {
    EXPECT_TRUE(IsValidDeviceId("3f2a-99b1"));
    // An empty device id is refused, unlike an empty avatar.
    EXPECT_FALSE(IsValidDeviceId(""));
    EXPECT_FALSE(IsValidDeviceId("has space"));
    EXPECT_FALSE(IsValidDeviceId(std::string(129, 'a')));
    EXPECT_TRUE(IsValidAvatar(""));
    EXPECT_TRUE(IsValidAvatar("https://example.invalid/a.png"));
    EXPECT_FALSE(IsValidAvatar("a\nb"));
}

} // namespace
} // namespace Zorvex::Server
