#pragma once

// zorvex-server put together: storage, the account service on its HTTP
// threads and the game server on its I/O thread.

#include "server/config/ServerConfig.h"
#include "server/rooms/TableService.h"

#include <asio/io_context.hpp>
#include <cstdint>
#include <memory>
#include <thread>

namespace Zorvex::Server {

class Database;
class AccountStore;
class Wallet;
class RoomManager;
class SessionProtocol;
class GameServer;
class AccountService;

class ServerApp {
public:
    // `tables` may be null: rooms are then kept without a poker table.
    explicit ServerApp(ServerConfig config, std::unique_ptr<TableService> tables = nullptr);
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
    std::unique_ptr<TableService> tables_;
    std::unique_ptr<Database> httpDb_;
    std::unique_ptr<Database> gameDb_;
    std::unique_ptr<AccountStore> httpAccounts_;
    std::unique_ptr<AccountStore> gameAccounts_;
    std::unique_ptr<Wallet> wallet_;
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
