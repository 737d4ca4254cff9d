#pragma once

// zorvex-server's own ServerApp with the poker table service on a manual clock, for the loopback tests: the
// wiring is the program's, only the tables' timers are the tests' (stepped on the I/O thread).

#include "server/account/AccountStore.h"
#include "server/app/ServerApp.h"
#include "server/storage/Database.h"
#include "server/table/PokerTableService.h"
#include "server/table/TableTimers.h"

#include <asio/io_context.hpp>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace Zorvex::Server::Table::Testing {

class TableTestServer {
public:
    explicit TableTestServer(const std::filesystem::path& dataDir);
    ~TableTestServer();
    TableTestServer(const TableTestServer&) = delete;
    TableTestServer& operator=(const TableTestServer&) = delete;

    [[nodiscard]] std::uint16_t Port() const { return app_->GamePort(); }
    // A guest account and a session token for it.
    std::string Token(const std::string& device, AccountId* account = nullptr);
    std::int64_t Gold(AccountId account);
    // Runs `fn` on the I/O thread and waits for it.
    void OnIo(const std::function<void()>& fn);
    // Steps the tables' manual clock on the I/O thread.
    void Advance(Millis step);
    void Stop();

private:
    // The app's table service: the poker tables on the manual clock.
    std::unique_ptr<TableService> MakeTables(const ServerApp::TableHost& host);

    std::unique_ptr<ManualTimers> manual_;
    asio::io_context* io_ = nullptr;
    std::unique_ptr<ServerApp> app_;
    // The tests' own connection to the database (accounts and gold as the tests set and read them).
    std::unique_ptr<Database> testDb_;
    std::unique_ptr<AccountStore> testAccounts_;
};

} // namespace Zorvex::Server::Table::Testing
