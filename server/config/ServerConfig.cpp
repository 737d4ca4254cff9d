/*
 * Turns a JSON file into a ServerConfig by laying the keys it finds over the defaults in the
 * struct. Load() reads the text, Parse() turns syntax errors into the same exception type as bad
 * values, and FromJson() goes through the keys with small typed readers. A reader leaves its
 * target alone when the key is absent, so checks between two settings come after both have been
 * read and also compare against defaults. Keys that no reader asks for are ignored. The remaining
 * functions supply computed defaults and tell whether the built-in secrets or a loopback address
 * are in use.
 */
#include "server/config/ServerConfig.h"

#include <cstdlib>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>

namespace Zorvex::Server {

namespace {

using nlohmann::json;

// Gives every bad value the same form, for example: config: "address" must be a string. Being
// noreturn, it lets callers carry on without an else.
[[noreturn]] void Fail(const std::string& key, const std::string& what) {
    throw std::runtime_error("config: \"" + key + "\" " + what);
}

// Both bounds are inclusive, and callers must choose them to fit T, because the value is narrowed
// only after the check.
template <typename T> void ReadInt(const json& j, const char* key, T& out, int64_t min, int64_t max) {
    auto it = j.find(key);
    if (it == j.end())
        return;
    // Strict about the JSON type: 8080 is accepted, while 8080.0 and "8080" are refused.
    if (!it->is_number_integer())
        Fail(key, "must be an integer");
    const auto v = it->get<int64_t>();
    // Compared at 64 bits before the cast: an http_port of 70000 is reported here, where a direct
    // cast to uint16_t would quietly give 4464.
    if (v < min || v > max)
        Fail(key, "must be between " + std::to_string(min) + " and " + std::to_string(max));
    out = static_cast<T>(v);
}

// A key that is present with an empty string does replace the default; only an absent key keeps
// it.
void ReadString(const json& j, const char* key, std::string& out) {
    auto it = j.find(key);
    if (it == j.end())
        return;
    if (!it->is_string())
        Fail(key, "must be a string");
    out = it->get<std::string>();
}

void ReadBool(const json& j, const char* key, bool& out) {
    auto it = j.find(key);
    if (it == j.end())
        return;
    // Numbers and strings are not converted, so 1 or "true" is an error.
    if (!it->is_boolean())
        Fail(key, "must be true or false");
    out = it->get<bool>();
}

// A quarter of the int64_t range: four amounts at this limit still add up without overflow.
constexpr int64_t kMaxMoney = std::numeric_limits<int64_t>::max() / 4;

// Builds the whole list or throws at the first bad entry; an empty list is valid and gives no
// lobbies.
std::vector<LobbyConfig> ReadLobbies(const json& list) {
    if (!list.is_array())
        Fail("lobbies", "must be a list");
    std::vector<LobbyConfig> lobbies;
    std::set<int32_t> ids;
    for (const auto& item : list) {
        if (!item.is_object())
            Fail("lobbies", "entries must be objects");
        LobbyConfig lobby;
        ReadInt(item, "lobby_id", lobby.lobbyId, 1, std::numeric_limits<int32_t>::max());
        ReadInt(item, "group_id", lobby.groupId, 1, std::numeric_limits<int32_t>::max());
        ReadInt(item, "stake_money", lobby.stakeMoney, 1, kMaxMoney);
        // Set before the optional key is read, so an absent min_buy_in keeps twenty stakes: stake
        // 100 gives 2000. An explicit 0 is kept and asks for no minimum.
        lobby.minBuyIn = lobby.stakeMoney * 20;
        ReadInt(item, "min_buy_in", lobby.minBuyIn, 0, kMaxMoney);
        ReadInt(item, "rooms", lobby.rooms, 0, 1000);
        // The readers above refuse anything below 1 for these three, so a zero here can only mean
        // the key was missing.
        if (lobby.lobbyId == 0 || lobby.groupId == 0 || lobby.stakeMoney == 0)
            Fail("lobbies", "entries need lobby_id, group_id and stake_money");
        // insert() reports false in `second` when the id is already in the set, which catches a
        // duplicate anywhere in the list.
        if (!ids.insert(lobby.lobbyId).second)
            Fail("lobbies", "lobby_id " + std::to_string(lobby.lobbyId) + " appears twice");
        lobbies.push_back(lobby);
    }
    return lobbies;
}

ServerConfig FromJson(const json& j) {
    if (!j.is_object())
        throw std::runtime_error("config: the file must hold a JSON object");
    ServerConfig c;
    ReadString(j, "address", c.address);
    ReadInt(j, "http_port", c.httpPort, 0, 65535);
    // Port 0 is allowed for both services and lets the system choose a free port.
    ReadInt(j, "game_port", c.gamePort, 0, 65535);
    ReadString(j, "public_host", c.publicHost);
    ReadString(j, "public_host_ipv6", c.publicHostIpv6);
    ReadInt(j, "http_threads", c.httpThreads, 1, 256);
    ReadInt(j, "http_max_connections", c.httpMaxConnections, 1, 1000000);
    ReadInt(j, "http_max_connections_per_address", c.httpMaxConnectionsPerAddress, 0, 1000000);
    ReadInt(j, "http_request_deadline_ms", c.httpRequestDeadlineMs, 100, int64_t{600} * 1000);
    ReadInt(j, "http_keep_alive_ms", c.httpKeepAliveMs, 100, int64_t{600} * 1000);
    ReadInt(j, "http_queue_limit", c.httpQueueLimit, 1, 1000000);
    ReadInt(j, "password_hash_threads", c.passwordHashThreads, 1, 64);
    ReadInt(j, "password_hash_queue_limit", c.passwordHashQueueLimit, 1, 1000000);
    // Read through a string so that an empty value leaves the path empty; ServerApp then fills in
    // DefaultDataDir().
    std::string dataDir;
    ReadString(j, "data_dir", dataDir);
    if (!dataDir.empty())
        c.dataDir = dataDir;

    // From one minute to 365 days, which is 31,536,000 seconds.
    ReadInt(j, "session_ttl_seconds", c.sessionTtlSeconds, 60, int64_t{365} * 24 * 3600);
    ReadBool(j, "fast_password_hashing_for_tests", c.fastPasswordHashingForTests);
    ReadInt(j, "sign_in_max_failures", c.signInMaxFailures, 1, 1000);
    ReadInt(j, "sign_in_window_seconds", c.signInWindowSeconds, 1, int64_t{24} * 3600);
    ReadInt(j, "sign_in_backoff_max_seconds", c.signInBackoffMaxSeconds, 1, int64_t{3600});
    ReadInt(j, "sign_ups_per_address", c.signUpsPerAddress, 1, 1000000);
    ReadInt(j, "guests_per_address", c.guestsPerAddress, 1, 1000000);
    ReadInt(j, "account_creation_window_seconds", c.accountCreationWindowSeconds, 1, int64_t{7} * 24 * 3600);
    ReadBool(j, "allow_default_secrets", c.allowDefaultSecrets);
    ReadString(j, "social_secret", c.socialSecret);
    // The built-in secret is checked too and passes with 24 characters. Length is counted in
    // bytes.
    if (c.socialSecret.size() < 16)
        Fail("social_secret", "must be at least 16 characters");
    ReadInt(j, "starting_gold", c.startingGold, 0, kMaxMoney);

    ReadString(j, "url_download", c.urlDownload);
    ReadString(j, "link_fanpage", c.linkFanpage);
    ReadString(j, "link_store", c.linkStore);
    ReadBool(j, "is_enable_iap", c.isEnableIap);
    ReadInt(j, "new_version", c.newVersion, 0, std::numeric_limits<int32_t>::max());
    ReadInt(j, "money_reward_ads", c.moneyRewardAds, 0, kMaxMoney);
    ReadInt(j, "money_reward_login_fb", c.moneyRewardLoginFb, 0, kMaxMoney);
    ReadInt(j, "video_daily_cap", c.videoDailyCap, 0, 1000);

    ReadString(j, "store_public_key", c.storePublicKey);
    if (auto it = j.find("products"); it != j.end()) {
        if (!it->is_object())
            Fail("products", "must map product ids to gold amounts");
        // A products object replaces the built-in list instead of adding to it; an empty object
        // leaves nothing for sale.
        c.products.clear();
        for (const auto& [id, gold] : it->items()) {
            // The type test comes first: get() on a string would throw the JSON library's own
            // exception, without naming the key.
            if (!gold.is_number_integer() || gold.get<int64_t>() <= 0 || gold.get<int64_t>() > kMaxMoney)
                Fail("products", "gold of \"" + id + "\" must be a positive integer");
            c.products[id] = gold.get<int64_t>();
        }
    }

    ReadInt(j, "max_frame_bytes", c.maxFrameBytes, 64, 10 * 1024 * 1024);
    ReadInt(j, "max_queued_bytes", c.maxQueuedBytes, 1024, 64 * 1024 * 1024);
    ReadInt(j, "ping_interval_ms", c.pingIntervalMs, 10, int64_t{3600} * 1000);
    ReadInt(j, "ping_timeout_ms", c.pingTimeoutMs, 10, int64_t{3600} * 1000);
    ReadInt(j, "close_grace_ms", c.closeGraceMs, 10, int64_t{600} * 1000);
    ReadInt(j, "max_connections", c.maxConnections, 1, 10000000);
    ReadInt(j, "max_connections_per_address", c.maxConnectionsPerAddress, 0, 10000000);
    ReadInt(j, "pre_login_frame_bytes", c.preLoginFrameBytes, 64, 10 * 1024 * 1024);
    ReadInt(j, "login_deadline_ms", c.loginDeadlineMs, 10, int64_t{3600} * 1000);
    ReadInt(j, "partial_frame_deadline_ms", c.partialFrameDeadlineMs, 10, int64_t{3600} * 1000);
    ReadInt(j, "read_pause_bytes", c.readPauseBytes, 1024, 64 * 1024 * 1024);
    ReadInt(j, "read_resume_bytes", c.readResumeBytes, 0, 64 * 1024 * 1024);
    // Equal values are allowed; then reading resumes at the same level at which it paused.
    if (c.readResumeBytes > c.readPauseBytes)
        Fail("read_resume_bytes", "must not be above read_pause_bytes");
    // Pausing has to start before the limit at which a client is dropped, or it would never get
    // the chance to drain. Since defaults take part, setting only max_queued_bytes to 32768 fails
    // here: the default pause level of 65536 is not below it.
    if (c.readPauseBytes >= c.maxQueuedBytes)
        Fail("read_pause_bytes", "must be below max_queued_bytes");

    ReadInt(j, "room_seats", c.roomSeats, 2, 9);
    ReadInt(j, "max_watchers_per_room", c.maxWatchersPerRoom, 0, 100000);
    // As with products, a list in the file replaces the default lobbies completely.
    if (auto it = j.find("lobbies"); it != j.end())
        c.lobbies = ReadLobbies(*it);
    ReadInt(j, "bots", c.bots, 0, 10000);
    ReadInt(j, "bot_think_min_ms", c.botThinkMinMs, 0, 60000);
    ReadInt(j, "bot_think_max_ms", c.botThinkMaxMs, 0, 60000);
    // Also compared with defaults: a file that sets only bot_think_min_ms to 3000 fails, because
    // the default maximum is 2200.
    if (c.botThinkMaxMs < c.botThinkMinMs)
        Fail("bot_think_max_ms", "must not be below bot_think_min_ms");
    ReadInt(j, "bot_leave_percent", c.botLeavePercent, 0, 100);
    ReadInt(j, "finish_margin_ms", c.finishMarginMs, 0, 60000);
    return c;
}

} // namespace

std::vector<LobbyConfig> ServerConfig::DefaultLobbies() {
    // Three stake groups of two lobbies each; the buy-in is twenty stakes.
    std::vector<LobbyConfig> lobbies;
    const int64_t stakes[] = {100, 200, 1000, 2000, 10000, 20000};
    // Integer division pairs the lobbies: i = 3 gives lobby 4 in group 2, with stake 2000, buy-in
    // 40000 and 3 rooms.
    for (int i = 0; i < 6; ++i)
        lobbies.push_back({i + 1, i / 2 + 1, stakes[i], stakes[i] * 20, 3});
    return lobbies;
}

ServerConfig ServerConfig::Parse(const std::string& jsonText) {
    json j;
    try {
        // The library's parse_error is not a std::runtime_error, so it is translated to keep one
        // exception type for callers.
        j = json::parse(jsonText);
    } catch (const json::parse_error& e) {
        throw std::runtime_error(std::string("config: not valid JSON: ") + e.what());
    }
    return FromJson(j);
}

ServerConfig ServerConfig::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("config: cannot read " + file.string());
    // The file is read whole; an empty one opens without trouble and then fails in Parse() as
    // invalid JSON.
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str());
}

std::filesystem::path ServerConfig::DefaultDataDir() {
    // Only absolute paths count. A relative or empty XDG_DATA_HOME falls through to HOME, and the
    // same test there falls through to the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/')
        return std::filesystem::path(xdg) / "zorvex-server";
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return std::filesystem::path(home) / ".local" / "share" / "zorvex-server";
    return std::filesystem::current_path() / "zorvex-data";
}


bool ServerConfig::IsLoopbackAddress() const {
    if (address == "localhost" || address == "::1")
        return true;
    return address.rfind("127.", 0) == 0;
}

bool ServerConfig::UsesDefaultSocialSecret() const {
    // Compares with a freshly built ServerConfig, so the default is written once, in the header,
    // and this test follows when it changes.
    return socialSecret == ServerConfig().socialSecret;
}

bool ServerConfig::UsesDefaultStoreKey() const {
    return storePublicKey == ServerConfig().storePublicKey;
}

} // namespace Zorvex::Server
