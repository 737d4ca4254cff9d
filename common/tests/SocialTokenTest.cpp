/*
 * Checks that a minted social token gives its identity back, that expired, forged or damaged
 * tokens yield nothing, and that minting throws for fields the format cannot hold. Time is passed
 * in as a number, so no test depends on the clock.
 */
#include "common/SocialToken.h"

#include <gtest/gtest.h>

namespace Zorvex::Social {
namespace {

constexpr const char* kSecret = "a-test-secret-of-some-length";

TEST(SocialTokenTest, MintedTokenVerifiesUntilItExpires) {
    const std::string token = MintSocialToken({"fb_123", "Ann Lee", "https://pic.invalid/a", 1000}, kSecret);
    auto who = VerifySocialToken(token, kSecret, 999);
    ASSERT_TRUE(who);
    EXPECT_EQ(who->id, "fb_123");
    EXPECT_EQ(who->name, "Ann Lee");
    EXPECT_EQ(who->avatar, "https://pic.invalid/a");
    // The expiry second itself is already too late: 999 passes and 1000 does not.
    EXPECT_FALSE(VerifySocialToken(token, kSecret, 1000));
}

TEST(SocialTokenTest, RefusesForgedAndDamagedTokens) {
    const std::string token = MintSocialToken({"fb_123", "Ann", "", 1000}, kSecret);
    EXPECT_FALSE(VerifySocialToken(token, "another-secret-of-some-length", 0));
    // Another identity under the first token's signature.
    const std::string other = MintSocialToken({"fb_999", "Eve", "", 1000}, kSecret);
    // The second part starts at the dot, so the result is a well-formed token whose signature
    // covers a different body.
    const std::string spliced = other.substr(0, other.find('.')) + token.substr(token.find('.'));
    EXPECT_FALSE(VerifySocialToken(spliced, kSecret, 0));
    std::string flipped = token;
    // Picks a letter that differs from the present one, so the token is sure to change.
    flipped[3] = flipped[3] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(VerifySocialToken(flipped, kSecret, 0));
    EXPECT_FALSE(VerifySocialToken("", kSecret, 0));
    EXPECT_FALSE(VerifySocialToken("no-dot-here", kSecret, 0));
    // Both halves are empty here; the signature decodes to zero bytes instead of 32 and is
    // refused.
    EXPECT_FALSE(VerifySocialToken(".", kSecret, 0));
}

TEST(SocialTokenTest, MintRefusesIdsATokenCannotCarry) {
    EXPECT_THROW(MintSocialToken({"", "Ann", "", 1}, kSecret), std::invalid_argument);
    EXPECT_THROW(MintSocialToken({"a b", "Ann", "", 1}, kSecret), std::invalid_argument);
    EXPECT_THROW(MintSocialToken({"ok", "two\nlines", "", 1}, kSecret), std::invalid_argument);
}

} // namespace
} // namespace Zorvex::Social
