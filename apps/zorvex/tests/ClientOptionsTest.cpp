/*
 * Checks ParseClientOptions through its vector overload, without a program name or a running
 * client. The accepted cases compare the fields of the resulting options; the refused ones and the
 * help check the exit status and the text. Where the options are dereferenced, an ASSERT on the
 * optional comes first, since reading an empty one is undefined behaviour.
 */
#include "apps/zorvex/ClientOptions.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using Zorvex::Client::ClientOptions;
using Zorvex::Client::ParseClientOptions;

TEST(ClientOptionsTest, DefaultsServeTheLoopbackAccountService) {
    auto parsed = ParseClientOptions(std::vector<std::string>{});
    ASSERT_TRUE(parsed.options);
    EXPECT_EQ(parsed.options->server, "127.0.0.1");
    EXPECT_EQ(parsed.options->accountPort, 8898);
    EXPECT_TRUE(parsed.options->dataDir.empty());
    EXPECT_FALSE(parsed.options->headless);
    EXPECT_FALSE(parsed.options->log);
    EXPECT_TRUE(parsed.options->script.empty());
    EXPECT_TRUE(parsed.options->screenshot.empty());
}

TEST(ClientOptionsTest, EveryOptionIsRead) {
    // --script is absent because it must name an existing file, while the data folder and the
    // screenshot are taken as plain paths.
    auto parsed = ParseClientOptions(std::vector<std::string>{"--server", "::1", "--account-port", "40001",
                                                              "--data-dir", "d", "--headless", "--screenshot",
                                                              "s.png", "--log"});
    ASSERT_TRUE(parsed.options) << parsed.output;
    EXPECT_EQ(parsed.options->server, "::1");
    EXPECT_EQ(parsed.options->accountPort, 40001);
    EXPECT_EQ(parsed.options->dataDir, "d");
    EXPECT_TRUE(parsed.options->headless);
    EXPECT_EQ(parsed.options->screenshot, "s.png");
    EXPECT_TRUE(parsed.options->log);
}

TEST(ClientOptionsTest, TestPlayersAnswerSocialLoginsInOrder) {
    // The flag between the two players shows that each --test-player takes one value, and the
    // empty string must survive as an entry of its own because it stands for a cancel.
    auto parsed = ParseClientOptions(
        std::vector<std::string>{"--test-player", "Minh Anh", "--headless", "--test-player", ""});
    ASSERT_TRUE(parsed.options) << parsed.output;
    EXPECT_EQ(parsed.options->testPlayers, (std::vector<std::string>{"Minh Anh", ""}));
}

TEST(ClientOptionsTest, TestPurchasesAndAdsAnswerTheStandInsInOrder) {
    // The two kinds are interleaved on purpose: each list keeps its own order, whatever stands
    // between its entries.
    auto parsed = ParseClientOptions(std::vector<std::string>{"--test-purchase", "buy", "--test-ad", "skipped",
                                                              "--test-purchase", "cancel", "--test-ad", "watched"});
    ASSERT_TRUE(parsed.options) << parsed.output;
    EXPECT_EQ(parsed.options->testPurchases, (std::vector<std::string>{"buy", "cancel"}));
    EXPECT_EQ(parsed.options->testAds, (std::vector<std::string>{"skipped", "watched"}));
}

TEST(ClientOptionsTest, BadValuesEndWithAnErrorStatus) {
    // 0 and 65536 lie just outside the accepted ports 1 to 65535, and 80x is not wholly a number.
    // The empty server address gets past the parser and is caught by the separate check after it;
    // the last case has no value at all.
    const std::vector<std::vector<std::string>> cases = {
        {"--account-port", "0"},
        {"--account-port", "65536"},
        {"--account-port", "80x"},
        {"--server", ""},
        {"--script", "no-such-script-file.txt"},
        {"--unknown"},
        {"--test-purchase", "maybe"},
        {"--test-ad", "half"},
        {"--server"},
    };
    // EXPECT lets the loop go on after a failure, and the option's name in the message tells which
    // case it was.
    for (const auto& args : cases) {
        auto parsed = ParseClientOptions(args);
        EXPECT_FALSE(parsed.options) << args[0];
        EXPECT_NE(parsed.exitStatus, 0) << args[0];
        EXPECT_FALSE(parsed.output.empty()) << args[0];
    }
}

TEST(ClientOptionsTest, HelpPrintsEveryOptionAndSucceeds) {
    auto parsed = ParseClientOptions(std::vector<std::string>{"--help"});
    EXPECT_FALSE(parsed.options);
    // Help yields no options, just like an error, so the zero status is what tells the two apart
    // and sends the text to standard output in the client's main.
    EXPECT_EQ(parsed.exitStatus, 0);
    for (const char* name :
         {"--server", "--account-port", "--data-dir", "--headless", "--script", "--screenshot", "--log"})
        EXPECT_NE(parsed.output.find(name), std::string::npos) << name;
}
