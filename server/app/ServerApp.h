#pragma once

// zorvex-server put together: storage, the account service on its HTTP
// threads and the game server on its I/O thread.

#include "server/config/ServerConfig.h"
#include "server/rooms/TableService.h"

#include <asio/io_context.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace Zorvex::Server {

class Database;
class DatabaseWorker;
class AccountStore;
class Wallet;
class RoomManager;
class SessionProtocol;
class GameServer;
class AccountService;

class ServerApp {
public:
    // What a table service built at start-up may use; all of it outlives the service.
    struct TableHost {
        asio::io_context& io;
        Database& db;
        AccountStore& accounts;
        const ServerConfig& config;
        // Takes a player out of his room's bookkeeping (after the table stood him up).
        std::function<void(UserId)> leaveRoom;
    };
    using TableFactory = std::function<std::unique_ptr<TableService>(const TableHost&)>;

    // `tables` may be null: rooms are then kept without a poker table.
    explicit ServerApp(ServerConfig config, std::unique_ptr<TableService> tables = nullptr);
    // The table service is made by `tables` in Start(), once the database is open.
    ServerApp(ServerConfig config, TableFactory tables);
    ~ServerApp();
    ServerApp(const ServerApp&) = delete;
    ServerApp& operator=(const ServerApp&) = delete;

    // Opens the database under the data directory and starts both services. Throws on failure.
    void Start();
    // Stops both services and waits for their threads. Safe to call twice.
    void Stop();

    [[nodiscard]] uint16_t HttpPort() const { return httpPort_; }
    [[nodiscard]] uint16_t GamePort() const { return gamePort_; }
    [[nodiscard]] const ServerConfig& Config() const { return config_; }
    // Open game connections; asks the I/O thread and waits for its answer.
    [[nodiscard]] std::size_t ConnectionCount();

private:
    ServerConfig config_;
    asio::io_context io_;
    TableFactory tableFactory_;
    std::unique_ptr<TableService> tables_;
    std::unique_ptr<Database> httpDb_;
    std::unique_ptr<Database> gameDb_;
    std::unique_ptr<AccountStore> httpAccounts_;
    std::unique_ptr<AccountStore> gameAccounts_;
    std::unique_ptr<Wallet> wallet_;
    // The game server's off-thread database work: its own connection, and the thread that uses it.
    std::unique_ptr<Database> workDb_;
    std::unique_ptr<AccountStore> workAccounts_;
    std::unique_ptr<Wallet> workWallet_;
    std::unique_ptr<DatabaseWorker> dbWorker_;
    std::unique_ptr<RoomManager> rooms_;
    std::unique_ptr<SessionProtocol> protocol_;
    std::unique_ptr<GameServer> game_;
    std::unique_ptr<AccountService> accounts_;
    std::thread ioThread_;
    uint16_t httpPort_ = 0;
    uint16_t gamePort_ = 0;
    bool started_ = false;
};

} // namespace Zorvex::Server
