// The client from a fresh start to the home scene, against a real zorvex-server on loopback: each test
// starts its own server (free ports, fresh data folder) and runs `zorvex --headless --script` with a fresh
// client data folder, then looks at the script's outcome and the server's log.
#include "tests/e2e/Processes.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace Zorvex::E2E {
namespace {

using namespace std::chrono_literals;

// The gold a new account starts with in these tests, and how the client shows it.
constexpr const char* kStartingGold = "123456";
constexpr const char* kStartingGoldShown = "$123.456";
// After the small gold pack (50000) and after one rewarded video (1000), as the client shows them.
constexpr const char* kGoldAfterPurchaseShown = "$173.456";
constexpr const char* kGoldAfterVideoShown = "$124.456";

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A zorvex-server on 127.0.0.1 with ports the system picks and its own data folder.
class TestServer {
public:
    explicit TestServer(const std::filesystem::path& folder) : folder_(folder) {}

    void Start() {
        std::filesystem::create_directories(folder_ / "data");
        const std::filesystem::path config = folder_ / "server.json";
        std::ofstream(config) << R"({"fast_password_hashing_for_tests": true, "starting_gold": )"
                              << kStartingGold << "}\n";
        std::string error;
        ASSERT_TRUE(
            process_.Start(ZORVEX_SERVER_PROGRAM,
                           {"--config", config.string(), "--data-dir", (folder_ / "data").string(),
                            "--address", "127.0.0.1", "--http-port", "0", "--game-port", "0", "--bots", "0"},
                           error))
            << error;
        auto ready = process_.WaitForLine("event=listening", 60s);
        ASSERT_TRUE(ready) << "the server did not start:\n" << process_.Output();
        auto port = LogField(*ready, "http_port");
        ASSERT_TRUE(port) << *ready;
        accountPort_ = *port;
    }

    // SIGTERM and a clean exit.
    void Stop() {
        if (!process_.Running())
            return;
        process_.Signal(SIGTERM);
        auto status = process_.Wait(30s);
        EXPECT_EQ(status, std::optional<int>(0)) << process_.Output();
    }

    void Kill() { process_.Kill(); }

    const std::string& accountPort() const { return accountPort_; }
    ChildProcess& process() { return process_; }

    // The values of a field over the log lines that contain `event`.
    std::vector<std::string> Values(const std::string& event, const std::string& key) const {
        std::vector<std::string> values;
        for (const auto& line : process_.Lines())
            if (line.find(event) != std::string::npos)
                if (auto v = LogField(line, key))
                    values.push_back(*v);
        return values;
    }

private:
    std::filesystem::path folder_;
    ChildProcess process_;
    std::string accountPort_;
};

class SignInEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        texts_ = LoadEnglishTexts(std::filesystem::path(ZORVEX_SOURCE_DIR) / "assets/Localization/Texts.tsv");
        server_.Start();
    }

    void TearDown() override {
        client_.Kill();
        server_.Stop();
    }

    std::filesystem::path ClientData(const std::string& name) { return temp_.path() / ("client-" + name); }

    // Starts the client on the named script of the scripts folder, its ${NAME} values filled in.
    void StartClient(const std::string& scriptName, const std::filesystem::path& dataDir,
                     std::map<std::string, std::string> values = {},
                     std::vector<std::string> extraArgs = {}) {
        for (const auto& [term, text] : texts_)
            values.emplace(term, text);
        values.emplace("GOLD", kStartingGoldShown);
        values.emplace("GOLD_AFTER_PURCHASE", kGoldAfterPurchaseShown);
        values.emplace("GOLD_AFTER_VIDEO", kGoldAfterVideoShown);
        const std::string script =
            ExpandScript(ReadFile(std::filesystem::path(ZORVEX_E2E_SCRIPT_DIR) / scriptName), values);
        const std::filesystem::path file = temp_.path() / (std::to_string(++runs_) + "-" + scriptName);
        std::ofstream(file) << script;
        std::string error;
        std::vector<std::string> args = {
            "--headless", "--server",       "127.0.0.1", "--account-port", server_.accountPort(),
            "--data-dir", dataDir.string(), "--script",  file.string()};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        ASSERT_TRUE(client_.Start(ZORVEX_CLIENT_PROGRAM, args, error)) << error;
    }

    // Waits for the client to end; its exit status.
    int FinishClient() {
        auto status = client_.Wait(180s);
        if (!status) {
            client_.Kill();
            ADD_FAILURE() << "the client did not finish its script:\n" << client_.Output();
            return -1;
        }
        return *status;
    }

    void RunClient(const std::string& scriptName, const std::filesystem::path& dataDir,
                   std::map<std::string, std::string> values = {}, std::vector<std::string> extraArgs = {}) {
        StartClient(scriptName, dataDir, std::move(values), std::move(extraArgs));
        EXPECT_EQ(FinishClient(), 0) << scriptName << ":\n" << client_.Output();
    }

    TempFolder temp_{"zorvex-e2e"};
    TestServer server_{temp_.path() / "server"};
    ChildProcess client_;
    std::map<std::string, std::string> texts_;
    int runs_ = 0;
};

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
