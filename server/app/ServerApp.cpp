/*
 * Builds the server's parts in dependency order, runs them and takes them down again. Three
 * connections open the same database file: one for the account service, one for the game side and
 * one for the database worker. Start() creates storage first, then tables, rooms, protocol and
 * game server, and begins the I/O thread only once both ports are bound. From then on game_
 * belongs to that thread, so Stop() and ConnectionCount() reach it by posting to io_ and waiting
 * for a promise. The destructor relies on Stop() having joined the thread before it frees
 * anything.
 */
#include "server/app/ServerApp.h"

#include "server/account/AccountService.h"
#include "server/account/AccountStore.h"
#include "server/game/GameServer.h"
#include "server/game/SessionProtocol.h"
#include "server/money/Wallet.h"
#include "server/rooms/RoomManager.h"
#include "server/storage/Database.h"
#include "server/storage/DatabaseWorker.h"
#include "server/storage/Schema.h"
#include "server/log/LogValue.h"

#include <asio/executor_work_guard.hpp>
#include <asio/post.hpp>
#include <chrono>
#include <filesystem>
#include <future>
#include <spdlog/spdlog.h>
#include <stdexcept>
#include <system_error>
#include <string>
#include <vector>

namespace Zorvex::Server {

namespace {

// Passed as a function to both the protocol and the account service, so the two sides read the
// same wall clock.
int64_t UnixSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Rooms without a poker table: nobody is ever in a running hand.
class NoTables : public TableService {};

// The built-in social secret and store key are public: anyone can mint social tokens and receipts with
// them. They do on loopback, for development; elsewhere only when the settings say so.
void CheckSecrets(const ServerConfig& config) {
    std::vector<std::string> defaults;
    if (config.UsesDefaultSocialSecret())
        defaults.emplace_back("social_secret");
    if (config.UsesDefaultStoreKey())
        defaults.emplace_back("store_public_key");
    if (defaults.empty())
        return;
    // Joined with commas for the message: with both defaults in use it becomes
    // "social_secret,store_public_key".
    std::string keys;
    for (const auto& key : defaults)
        keys += (keys.empty() ? "" : ",") + key;
    // Only a non-loopback address without the override is fatal; loopback, or an explicit
    // allow_default_secrets, goes on to the warning below.
    if (!config.IsLoopbackAddress() && !config.allowDefaultSecrets)
        throw std::runtime_error("the built-in " + keys + " is public; set it, or allow_default_secrets, to serve on " +
                                 config.address);
    spdlog::warn("event=default_secrets keys={} detail=\"built-in development values: anyone can forge social "
                 "sign-ins or purchases\"",
                 keys);
}

} // namespace

// A null `tables` is replaced by NoTables, so tables_ can be dereferenced without a check from
// here on.
ServerApp::ServerApp(ServerConfig config, std::unique_ptr<TableService> tables)
    : config_(std::move(config)), tables_(tables ? std::move(tables) : std::make_unique<NoTables>()) {
    if (config_.dataDir.empty())
        config_.dataDir = ServerConfig::DefaultDataDir();
}

// The typed null selects the other constructor; a bare nullptr would convert to a TableFactory
// just as well and be ambiguous. NoTables holds the place until Start() runs the factory.
ServerApp::ServerApp(ServerConfig config, TableFactory tables)
    : ServerApp(std::move(config), std::unique_ptr<TableService>()) {
    tableFactory_ = std::move(tables);
}

ServerApp::~ServerApp() {
    Stop();
    // The table service holds the database and the accounts by reference and
    // its timers live on io_: it goes first.
    game_.reset();
    // Reverse of construction: the game server was given the protocol, the protocol the rooms, and
    // the rooms the tables, so each user goes before what it uses.
    protocol_.reset();
    rooms_.reset();
    tables_.reset();
}

void ServerApp::Start() {
    // Checked before the disk is touched, so a refused configuration creates no directory or
    // database.
    CheckSecrets(config_);
    std::filesystem::create_directories(config_.dataDir);
    std::filesystem::permissions(config_.dataDir, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    const auto dbFile = config_.dataDir / "zorvex.db";
    httpDb_ = std::make_unique<Database>(dbFile);
    // The schema is made through the first connection before the others open, so every store built
    // below finds its tables.
    CreateSchema(*httpDb_);
    gameDb_ = std::make_unique<Database>(dbFile);
    // Accounts, tokens and the ledger are for this user alone, also in files made by an older version.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        // The -wal and -shm files may not exist at this moment; the error code keeps a missing one
        // from throwing.
        std::error_code ignored;
        std::filesystem::permissions(dbFile.string() + suffix,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace, ignored);
    }
    httpAccounts_ = std::make_unique<AccountStore>(*httpDb_, config_.startingGold);
    gameAccounts_ = std::make_unique<AccountStore>(*gameDb_, config_.startingGold);
    gameAccounts_->PurgeExpiredSessions(UnixSeconds());
    wallet_ = std::make_unique<Wallet>(*gameDb_);
    workDb_ = std::make_unique<Database>(dbFile);
    workAccounts_ = std::make_unique<AccountStore>(*workDb_, config_.startingGold);
    workWallet_ = std::make_unique<Wallet>(*workDb_);
    dbWorker_ = std::make_unique<DatabaseWorker>(io_);
    // Runs only now because TableHost carries references to the open game database and its
    // accounts. A factory that returns null leaves NoTables in place. The leaveRoom callback uses
    // rooms_, which is created further down, so the factory may store it but must not call it.
    if (tableFactory_) {
        if (auto made = tableFactory_(TableHost{io_, *gameDb_, *gameAccounts_, config_,
                                                [this](UserId user) { (void)rooms_->Leave(user); }}))
            tables_ = std::move(made);
    }
    // Takes a reference to the table service, so tables_ must not be replaced after this.
    rooms_ = std::make_unique<RoomManager>(config_, *tables_);
    protocol_ = std::make_unique<SessionProtocol>(config_, *gameAccounts_, *wallet_, *rooms_, UnixSeconds);
    protocol_->UseDatabaseWorker(*dbWorker_, *workAccounts_, *workWallet_);
    game_ = std::make_unique<GameServer>(io_, config_, *protocol_);
    tables_->Attach(*game_);

    try {
        // Has to precede the account service, which is given the port actually bound; with
        // game_port 0 the system picks one.
        gamePort_ = game_->Listen(config_.address, config_.gamePort);
    } catch (const std::system_error& e) {
        throw std::runtime_error("cannot listen on " + config_.address + ":" + std::to_string(config_.gamePort) +
                                 ": " + e.code().message());
    }
    accounts_ = std::make_unique<AccountService>(config_, *httpAccounts_, gamePort_, UnixSeconds);
    std::string error;
    if (!accounts_->Start(config_.httpPort, error)) {
        game_->Stop(); // the I/O thread does not run yet
        throw std::runtime_error("cannot listen on " + config_.address + ":" + std::to_string(config_.httpPort) +
                                 ": " + error);
    }
    httpPort_ = accounts_->Port();

    ioThread_ = std::thread([this] {
        // Without the guard run() would return whenever nothing is pending; with it the loop lasts
        // until Stop() calls io_.stop().
        auto work = asio::make_work_guard(io_);
        try {
            io_.run();
        } catch (const std::exception& e) {
            spdlog::critical("event=io_thread_failed error={}", LogValue(e.what()));
        }
    });
    // Set last: if Start() throws earlier, Stop() returns at once and never waits for a thread
    // that was not started.
    started_ = true;
    spdlog::info("event=listening address={} http_port={} game_port={} data_dir={} bots={}",
                 LogValue(config_.address), httpPort_, gamePort_, LogValue(config_.dataDir.string()), config_.bots);
}

void ServerApp::Stop() {
    if (!started_)
        return;
    started_ = false;
    accounts_->Stop();
    std::promise<void> done;
    // The session maps have no lock and belong to the I/O thread, so the closing runs there.
    // Capturing `done` by reference works because this function waits for it before returning.
    asio::post(io_, [this, &done] {
        game_->Stop();
        done.set_value();
    });
    done.get_future().wait();
    // Work still queued commits; its answers find their connections closed.
    dbWorker_->Stop();
    io_.stop();
    ioThread_.join();
    // Let the completions of the closed connections run so that everything they hold is freed here.
    io_.restart();
    io_.poll();
    spdlog::info("event=stopped");
}

} // namespace Zorvex::Server

namespace Zorvex::Server {

std::size_t ServerApp::ConnectionCount() {
    // Needs the I/O thread to be running, and must be called from a different thread: on the I/O
    // thread itself the wait would block the very handler it waits for.
    std::promise<std::size_t> count;
    asio::post(io_, [this, &count] { count.set_value(game_->SessionCount()); });
    return count.get_future().get();
}

} // namespace Zorvex::Server
