#pragma once

// Settings of zorvex-server: read from a JSON file, every key optional, with
// defaults that run on loopback out of the box. Command-line options override
// the file (ServerApp / main).

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace Zorvex::Server {

// One lobby: a stake inside a stake group, with the rooms that always exist.
struct LobbyConfig {
    int32_t lobbyId = 0;
    int32_t groupId = 0;
    int64_t stakeMoney = 0;
    int64_t minBuyIn = 0; // gold a player needs to sit in a room of this lobby
    int32_t rooms = 0;    // permanent rooms created at start-up
};

struct ServerConfig {
    // Network.
    std::string address = "127.0.0.1";
    uint16_t httpPort = 8898;
    uint16_t gamePort = 8899;
    std::string publicHost;     // host named in sign-in replies; empty: `address`
    std::string publicHostIpv6; // host_ipv6 of sign-in replies
    int httpThreads = 8;                        // account-service workers (all but password hashing)
    std::size_t httpMaxConnections = 2048;      // open account-service connections; more are answered busy
    // Open account-service connections from one address (0: no cap of its own); more are answered busy.
    // Behind a TLS terminator every connection comes from its address: raise it or set 0 there.
    std::size_t httpMaxConnectionsPerAddress = 128;
    int64_t httpRequestDeadlineMs = 5000;       // a request must arrive whole within this, however it trickles
    int64_t httpKeepAliveMs = 5000;             // an idle kept-alive connection is closed after this
    std::size_t httpQueueLimit = 256;           // requests waiting for a worker; more are answered busy
    int passwordHashThreads = 2;                // argon2id hashes at once (64 MiB each)
    std::size_t passwordHashQueueLimit = 64;    // sign-ups and sign-ins waiting for a hash; more are busy

    // Storage.
    std::filesystem::path dataDir; // empty: the XDG data directory

    // Accounts.
    int64_t sessionTtlSeconds = 7 * 24 * 3600;
    bool fastPasswordHashingForTests = false; // libsodium's minimum argon2id limits; never in production
    int signInMaxFailures = 5;                 // per (name, address) in the window; then that pair is refused
    int64_t signInWindowSeconds = 15 * 60;
    int64_t signInBackoffMaxSeconds = 30;      // longest pause a name or an address earns by failures
    int signUpsPerAddress = 20;                // sign-up attempts per address in the creation window
    int guestsPerAddress = 50;                 // new guest accounts per address in the creation window
    int64_t accountCreationWindowSeconds = 3600;
    std::string socialSecret = "zorvex-dev-social-secret"; // shared with the stand-in social-login provider
    // The built-in social secret and store key are refused on a non-loopback address unless this is set.
    bool allowDefaultSecrets = false;
    int64_t startingGold = 100000;

    // Client configuration sent in the init reply.
    std::string urlDownload;
    std::string linkFanpage;
    std::string linkStore;
    bool isEnableIap = true;
    int32_t newVersion = 1;
    int64_t moneyRewardAds = 1000;
    int64_t moneyRewardLoginFb = 5000;
    int videoDailyCap = 3;

    // Store: Ed25519 public key of the stand-in store (base64) and the gold of each product id.
    std::string storePublicKey = "9OiBI5GXp8gaJqehp86zfl9djd9eldz2trm1IxTCIDc=";
    std::map<std::string, int64_t> products = {
        {"zorvex.gold.small", 50000},        {"zorvex.gold.medium", 300000},
        {"zorvex.gold.large", 1000000},      {"zorvex.gold.medium.sale", 300000},
        {"zorvex.gold.large.sale", 1000000}};

    // Game connections.
    std::size_t maxFrameBytes = 64 * 1024;
    std::size_t maxQueuedBytes = 256 * 1024; // a client whose unsent output passes this is dropped
    int64_t pingIntervalMs = 15000;          // the server pings an idle client this often
    int64_t pingTimeoutMs = 45000;           // a ping unanswered this long ends the connection
    int64_t closeGraceMs = 5000;             // a connection told to go is closed after this at the latest
    std::size_t maxConnections = 10000;      // open game connections; more are closed at once
    std::size_t maxConnectionsPerAddress = 256; // open game connections from one address (0: no cap of its own)
    std::size_t preLoginFrameBytes = 4096;   // bytes a connection may hold of a frame before it has logged in
    int64_t loginDeadlineMs = 15000;         // a connection not logged in by then is closed
    int64_t partialFrameDeadlineMs = 10000;  // a frame begun must be whole within this
    std::size_t readPauseBytes = 64 * 1024;  // unsent output at which a client's requests wait
    std::size_t readResumeBytes = 16 * 1024; // ... until it is drained below this

    // Lobbies and rooms.
    int32_t roomSeats = 5;
    int32_t maxWatchersPerRoom = 20; // people in a room without a seat; a room is full when its seats are
    std::vector<LobbyConfig> lobbies = DefaultLobbies();

    // Bots for the tables (used by the poker table).
    int bots = 0;
    // A bot's think time is drawn between these.
    int64_t botThinkMinMs = 600;
    int64_t botThinkMaxMs = 2200;
    // Percent chance that a seated bot leaves after a hand (another bot takes the seat at once); for tests.
    int botLeavePercent = 0;
    // What the next hand waits beyond the finish the clients play out.
    int64_t finishMarginMs = 1500;

    static std::vector<LobbyConfig> DefaultLobbies();

    // Reads `file` over the defaults. Throws std::runtime_error naming the key that is wrong.
    static ServerConfig Load(const std::filesystem::path& file);
    // Same, from JSON text (tests).
    static ServerConfig Parse(const std::string& jsonText);

    // $XDG_DATA_HOME/zorvex-server, else ~/.local/share/zorvex-server, else ./zorvex-data.
    static std::filesystem::path DefaultDataDir();

    std::string AdvertisedHost() const { return publicHost.empty() ? address : publicHost; }
    // True for 127.0.0.0/8, ::1 and "localhost".
    [[nodiscard]] bool IsLoopbackAddress() const;
    [[nodiscard]] bool UsesDefaultSocialSecret() const;
    [[nodiscard]] bool UsesDefaultStoreKey() const;
};

} // namespace Zorvex::Server
