#pragma once

// The game server with the table service, assembled in-process on its own
// I/O thread, for the loopback tests. The tables run on a manual clock that
// the tests step on the I/O thread.

#include "server/account/AccountStore.h"
#include "server/config/ServerConfig.h"
#include "server/game/GameServer.h"
#include "server/game/SessionProtocol.h"
#include "server/money/Wallet.h"
#include "server/rooms/RoomManager.h"
#include "server/storage/Database.h"
#include "server/table/PokerTableService.h"

#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

namespace Zorvex::Server::Table::Testing {

class TableTestServer {
public:
    explicit TableTestServer(const std::filesystem::path& dataDir);
    ~TableTestServer();
    TableTestServer(const TableTestServer&) = delete;
    TableTestServer& operator=(const TableTestServer&) = delete;

    [[nodiscard]] std::uint16_t Port() const { return port_; }
    // A guest account and a session token for it.
    std::string Token(const std::string& device, AccountId* account = nullptr);
    std::int64_t Gold(AccountId account);
    // Runs `fn` on the I/O thread and waits for it.
    void OnIo(const std::function<void()>& fn);
    // Steps the tables' manual clock on the I/O thread.
    void Advance(Millis step);
    void Stop();

private:
    ServerConfig config_;
    asio::io_context io_;
    std::unique_ptr<Database> testDb_;
    std::unique_ptr<AccountStore> testAccounts_;
    std::unique_ptr<Database> gameDb_;
    std::unique_ptr<AccountStore> accounts_;
    std::unique_ptr<Wallet> wallet_;
    std::unique_ptr<ManualTimers> manual_;
    std::unique_ptr<PokerTableService> tables_;
    std::unique_ptr<RoomManager> rooms_;
    std::unique_ptr<SessionProtocol> protocol_;
    std::unique_ptr<GameServer> game_;
    std::thread ioThread_;
    std::uint16_t port_ = 0;
    bool stopped_ = false;
};

} // namespace Zorvex::Server::Table::Testing
