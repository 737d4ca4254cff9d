/*
 * Checks how JSON text becomes a ServerConfig: the defaults for an empty object, the keys that are
 * read, and the exception for input that is malformed or out of range.
 */
#include "server/config/ServerConfig.h"

#include <gtest/gtest.h>

namespace Zorvex::Server {
namespace {

TEST(ServerConfigTest, DefaultsRunOnLoopback) {
    const ServerConfig c = ServerConfig::Parse("{}");
    EXPECT_EQ(c.address, "127.0.0.1");
    EXPECT_EQ(c.httpPort, 8898);
    EXPECT_FALSE(c.fastPasswordHashingForTests);
    EXPECT_FALSE(c.lobbies.empty());
    // With no keys given, clients are told the same host that the server listens on.
    EXPECT_EQ(c.AdvertisedHost(), "127.0.0.1");
}

TEST(ServerConfigTest, ReadsKeysAndLobbies) {
    const ServerConfig c = ServerConfig::Parse(R"({
        "address": "::1", "game_port": 0, "social_secret": "0123456789abcdef-x",
        "products": {"gold.a": 10},
        "lobbies": [{"lobby_id": 7, "group_id": 2, "stake_money": 50, "rooms": 1}]})");
    EXPECT_EQ(c.address, "::1");
    // Zero has to pass the range check, since the test servers use it to get a free port from the
    // system.
    EXPECT_EQ(c.gamePort, 0);
    EXPECT_EQ(c.socialSecret, "0123456789abcdef-x");
    ASSERT_EQ(c.products.size(), 1u);
    ASSERT_EQ(c.lobbies.size(), 1u);
    // 50 * 20 = 1000.
    EXPECT_EQ(c.lobbies[0].minBuyIn, 1000); // twenty stakes unless given
}

TEST(ServerConfigTest, WrongValuesNameTheirKey) {
    // Most entries break one rule each, such as a port above 65535, a number given as a string or
    // a resume mark above the pause mark. The last two are an array instead of an object and JSON
    // that is cut short.
    const char* bad[] = {R"({"http_port": 70000})",
                         R"({"http_port": "80"})",
                         R"({"social_secret": "short"})",
                         R"({"lobbies": [{"lobby_id": 1}]})",
                         R"({"products": {"x": -5}})",
                         R"({"read_pause_bytes": 4096, "read_resume_bytes": 8192})",
                         R"({"read_pause_bytes": 300000})",
                         R"({"http_max_connections": 0})",
                         R"({"allow_default_secrets": 1})",
                         "[1]",
                         "{"};
    for (const char* text : bad)
        EXPECT_THROW(ServerConfig::Parse(text), std::runtime_error) << text;
    // The loop already covers that this text throws; here the message must also tell an operator
    // which key to correct.
    try {
        ServerConfig::Parse(R"({"http_port": 70000})");
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("http_port"), std::string::npos);
    }
}

} // namespace
} // namespace Zorvex::Server
