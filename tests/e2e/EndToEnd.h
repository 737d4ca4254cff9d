#pragma once
// What the end-to-end tests share: a zorvex-server of its own per test (free ports, fresh data folder) and the
// client run on a driver script with a fresh data folder.
#include "tests/e2e/Processes.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace Zorvex::E2E {

using namespace std::chrono_literals;

// The gold a new account starts with in these tests, and how the client shows it.
inline constexpr const char* kStartingGold = "123456";
inline constexpr const char* kStartingGoldShown = "$123.456";
// After the small gold pack (50000) and after one rewarded video (1000), as the client shows them.
inline constexpr const char* kGoldAfterPurchaseShown = "$173.456";
inline constexpr const char* kGoldAfterVideoShown = "$124.456";

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A zorvex-server on 127.0.0.1 with ports the system picks and its own data folder.
class TestServer {
public:
    explicit TestServer(const std::filesystem::path& folder) : folder_(folder) {}

    // `settings`: further members of the configuration's JSON object ("\"key\": value, ...").
    // `logLevel`: the server's --log-level.
    void Start(int bots = 0, const std::string& settings = "", const std::string& logLevel = "info") {
        std::filesystem::create_directories(folder_ / "data");
        const std::filesystem::path config = folder_ / "server.json";
        std::ofstream(config) << R"({"fast_password_hashing_for_tests": true, "starting_gold": )"
                              << kStartingGold << (settings.empty() ? "" : ", " + settings) << "}\n";
        std::string error;
        ASSERT_TRUE(
            process_.Start(ZORVEX_SERVER_PROGRAM,
                           {"--config", config.string(), "--data-dir", (folder_ / "data").string(),
                            "--address", "127.0.0.1", "--http-port", "0", "--game-port", "0", "--bots", std::to_string(bots),
                            "--log-level", logLevel},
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

// The client and a server of its own for each test; a fixture names how many bots the server runs.
class ClientServerTest : public ::testing::Test {
protected:
    // Bots the server seats at the tables.
    virtual int Bots() const { return 0; }
    // Further server settings, as members of its JSON configuration.
    virtual std::string ServerSettings() const { return ""; }
    // The server's log level ("debug" adds a line per hand start with every seat).
    virtual std::string ServerLogLevel() const { return "info"; }

    void SetUp() override {
        texts_ = LoadEnglishTexts(std::filesystem::path(ZORVEX_SOURCE_DIR) / "assets/Localization/Texts.tsv");
        server_.Start(Bots(), ServerSettings(), ServerLogLevel());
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
        StartClientAs(client_, scriptName, dataDir, std::move(values), std::move(extraArgs));
    }

    // The same for another client process of the test (several clients at one server).
    void StartClientAs(ChildProcess& client, const std::string& scriptName, const std::filesystem::path& dataDir,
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
        ASSERT_TRUE(client.Start(ZORVEX_CLIENT_PROGRAM, args, error)) << error;
    }

    // Waits for the client to end; its exit status.
    int FinishClient(std::chrono::seconds limit = 180s) {
        auto status = client_.Wait(limit);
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

} // namespace Zorvex::E2E
