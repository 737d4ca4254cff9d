/*
 * Runs the server app inside the test process with its poker tables on hand-stepped timers, next
 * to a second database connection for creating accounts and reading gold. The app calls back into
 * MakeTables, which builds the table service and keeps the I/O context that OnIo and Advance post
 * to later.
 */
#include "server/table/tests/TableTestServer.h"

#include "server/money/Wallet.h"
#include "server/tests/TestServer.h"

#include <asio/post.hpp>
#include <chrono>
#include <future>

namespace Zorvex::Server::Table::Testing {

namespace {

// Wall-clock time. The table service gets it too, and Advance does not move it.
std::int64_t UnixSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

TableTestServer::TableTestServer(const std::filesystem::path& dataDir)
    : manual_(std::make_unique<ManualTimers>()) {
    app_ = std::make_unique<ServerApp>(Server::Testing::TestConfig(dataDir),
                                       [this](const ServerApp::TableHost& host) { return MakeTables(host); });
    app_->Start();
    testDb_ = std::make_unique<Database>(dataDir / "zorvex.db");
    testAccounts_ = std::make_unique<AccountStore>(*testDb_, app_->Config().startingGold);
}

std::unique_ptr<TableService> TableTestServer::MakeTables(const ServerApp::TableHost& host) {
    io_ = &host.io;
    AccountStore& accounts = host.accounts;
    TableSettings settings;
    settings.seed = 99;
    auto tables = std::make_unique<PokerTableService>(
        *manual_, host.db,
        [&accounts](PlayerId player) {
            PlayerProfile profile;
            if (const auto user = accounts.GetUser(player)) {
                profile.nickName = user->nickName;
                profile.avatar = user->avatar;
            }
            return profile;
        },
        settings, 0, UnixSeconds);
    tables->SetRoomExit(host.leaveRoom);
    return tables;
}

TableTestServer::~TableTestServer() {
    Stop();
}

void TableTestServer::Stop() {
    app_->Stop();
}

std::string TableTestServer::Token(const std::string& device, AccountId* account) {
    // The same device name leads to the same account, so a second call gives a returning player a
    // new session.
    const AccountId id = testAccounts_->FindOrCreateGuest(device, UnixSeconds());
    if (account != nullptr)
        *account = id;
    return testAccounts_->IssueSession(id, 3600, UnixSeconds());
}

std::int64_t TableTestServer::Gold(AccountId account) {
    // -1 stands for an account without a gold value, which keeps it apart from a balance of 0.
    return Wallet(*testDb_).Gold(account).value_or(-1);
}

// Must not be called from the I/O thread: it would block the thread that has to run the posted
// work. The captured references stay valid because the function waits for the promise.
void TableTestServer::OnIo(const std::function<void()>& fn) {
    std::promise<void> done;
    asio::post(*io_, [&] {
        fn();
        done.set_value();
    });
    done.get_future().wait();
}

void TableTestServer::Advance(Millis step) {
    OnIo([&] { manual_->Advance(step); });
}

} // namespace Zorvex::Server::Table::Testing
