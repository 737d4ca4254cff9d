#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Zorvex::Client {

// What the command line asks of the client.
struct ClientOptions {
    static constexpr const char* kDefaultServer = "127.0.0.1";
    static constexpr int kDefaultAccountPort = 8898;

    // The one server address: the account service and the game server.
    std::string server = kDefaultServer;
    // The account service's port (the game server's port comes with the sign-in reply).
    int accountPort = kDefaultAccountPort;
    // Empty: the XDG data folder.
    std::filesystem::path dataDir;
    bool headless = false;
    std::filesystem::path script;
    std::filesystem::path screenshot;
    // The on-screen log.
    bool log = false;
    // Headless answers to the stand-in social login, in order: a test player's name, or "" for Cancel.
    std::vector<std::string> testPlayers;
    // Headless answers to the stand-in store's purchase sheets, in order: "buy" or "cancel".
    std::vector<std::string> testPurchases;
    // Headless outcomes of the stand-in ad network's videos, in order: "watched", "skipped" or "failed".
    std::vector<std::string> testAds;
};

// The outcome of reading the command line: options to run with, or an exit status with the text to print
// (the help, or what was wrong).
struct ParsedOptions {
    std::optional<ClientOptions> options;
    int exitStatus = 0;
    std::string output;
};

ParsedOptions ParseClientOptions(const std::vector<std::string>& args);
ParsedOptions ParseClientOptions(int argc, const char* const* argv);

} // namespace Zorvex::Client
