// The client from a fresh start to the home scene, against a real zorvex-server on loopback: each test
// starts its own server (free ports, fresh data folder) and runs `zorvex --headless --script` with a fresh
// client data folder, then looks at the script's outcome and the server's log.
#include "tests/e2e/EndToEnd.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace Zorvex::E2E {
namespace {

using namespace std::chrono_literals;

using SignInEndToEnd = ClientServerTest;

TEST_F(SignInEndToEnd, FirstStartOpensTheLoginDialog) {
    RunClient("FirstStart.txt", ClientData("a"));
    EXPECT_EQ(server_.process().CountLines("event=sign_in "), 0u)
        << "nothing signs in by itself on a first start";
}

TEST_F(SignInEndToEnd, GuestReachesTheHomeScene) {
    RunClient("GuestToHome.txt", ClientData("a"));
    EXPECT_EQ(server_.Values("event=sign_in ", "how"), std::vector<std::string>{"device"});
    EXPECT_EQ(server_.Values("event=login ", "user").size(), 1u) << server_.process().Output();
}

TEST_F(SignInEndToEnd, SocialLoginReachesTheHomeSceneAndSignsInAgainAutomatically) {
    const auto data = ClientData("a");
    RunClient("SocialToHome.txt", data, {}, {"--test-player", "Minh Anh"});
    // The saved social record starts the social login again by itself; the test player answers again.
    RunClient("SocialAutomaticSignIn.txt", data, {}, {"--test-player", "Minh Anh"});
    const auto how = server_.Values("event=sign_in ", "how");
    EXPECT_EQ(how, (std::vector<std::string>{"social", "social"})) << server_.process().Output();
    const auto accounts = server_.Values("event=sign_in ", "account");
    ASSERT_EQ(accounts.size(), 2u);
    EXPECT_EQ(accounts[0], accounts[1]);
}

TEST_F(SignInEndToEnd, CancelledSocialLoginStaysAtTheLoginDialog) {
    RunClient("SocialCancelled.txt", ClientData("a"), {}, {"--test-player", ""});
    EXPECT_TRUE(server_.Values("event=sign_in ", "how").empty()) << server_.process().Output();
}

TEST_F(SignInEndToEnd, GuestSeesTheStartingGoldAtHome) {
    RunClient("GuestGoldAtHome.txt", ClientData("a"));
}

TEST_F(SignInEndToEnd, RestartSignsInAutomaticallyAsTheSameGuest) {
    const auto data = ClientData("a");
    RunClient("GuestToHome.txt", data);
    RunClient("AutomaticSignIn.txt", data);
    auto accounts = server_.Values("event=sign_in ", "account");
    auto users = server_.Values("event=login ", "user");
    ASSERT_EQ(accounts.size(), 2u) << server_.process().Output();
    EXPECT_EQ(accounts[0], accounts[1]);
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[0], users[1]);
}

TEST_F(SignInEndToEnd, SignUpSignOutAndSignInAgain) {
    RunClient("SignUpSignOutSignIn.txt", ClientData("a"),
              {{"NAME", "e2e_alice"}, {"PASSWORD", "s3cret pass"}});
    EXPECT_EQ(server_.Values("event=register", "account").size(), 1u) << server_.process().Output();
    auto users = server_.Values("event=login ", "user");
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[0], users[1]);
}

TEST_F(SignInEndToEnd, WrongPasswordShowsTheLocalisedMessage) {
    const std::map<std::string, std::string> account{{"NAME", "e2e_bob"}, {"PASSWORD", "right-one"}};
    RunClient("SignUpToHome.txt", ClientData("a"), account);
    RunClient("WrongPassword.txt", ClientData("b"), {{"NAME", "e2e_bob"}, {"PASSWORD", "wrong-one"}});
    EXPECT_EQ(server_.process().CountLines("event=sign_in_failed"), 1u) << server_.process().Output();
}

TEST_F(SignInEndToEnd, ServerKilledAtHomeLeadsToTheDisconnectBoxAndBackToLoading) {
    const std::filesystem::path atHome = temp_.path() / "at-home.png";
    StartClient("ServerKilled.txt", ClientData("a"), {{"AT_HOME", atHome.string()}});
    // The script takes a screenshot once it is at home: that is when the server goes.
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (!std::filesystem::exists(atHome) && client_.Running() &&
           std::chrono::steady_clock::now() < deadline) {
        if (client_.Wait(100ms))
            break;
    }
    ASSERT_TRUE(std::filesystem::exists(atHome)) << "the client did not reach home:\n" << client_.Output();
    server_.Kill();
    EXPECT_EQ(FinishClient(), 0) << client_.Output();
}

// The home screen's paid and free gold, through the stand-in store and ad network, against the real server.
using HomeEndToEnd = SignInEndToEnd;

TEST_F(HomeEndToEnd, BuyingGoldInTheShopIsCreditedOnce) {
    RunClient("BuyGold.txt", ClientData("a"), {}, {"--test-purchase", "buy"});
    EXPECT_EQ(server_.Values("event=purchase_credited", "product"),
              std::vector<std::string>{"\"zorvex.gold.small\""})
        << server_.process().Output();
    EXPECT_EQ(server_.process().CountLines("event=purchase_replayed"), 0u);
}

TEST_F(HomeEndToEnd, WatchingAVideoCreditsItsReward) {
    RunClient("WatchVideo.txt", ClientData("a"), {}, {"--test-ad", "watched"});
    // The server credited the reward once, to the user who signed in.
    const auto users = server_.Values("event=login ", "user");
    ASSERT_EQ(users.size(), 1u) << server_.process().Output();
    EXPECT_EQ(server_.Values("event=video_credited", "user"), users) << server_.process().Output();
    EXPECT_EQ(server_.Values("event=video_credited", "gold"), std::vector<std::string>{"1000"});
    EXPECT_EQ(server_.process().CountLines("event=video_refused"), 0u);
}


} // namespace
} // namespace Zorvex::E2E
