#include "server/table/tests/TableTestServer.h"

#include "server/storage/Schema.h"

#include <asio/executor_work_guard.hpp>
#include <chrono>

namespace Zorvex::Server::Table::Testing {

namespace {

std::int64_t UnixSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

TableTestServer::TableTestServer(const std::filesystem::path& dataDir) {
    config_.address = "127.0.0.1";
    config_.gamePort = 0;
    config_.dataDir = dataDir;
    config_.fastPasswordHashingForTests = true;
    std::filesystem::create_directories(dataDir);
    const auto file = dataDir / "zorvex.db";
    testDb_ = std::make_unique<Database>(file);
    CreateSchema(*testDb_);
    testAccounts_ = std::make_unique<AccountStore>(*testDb_, config_.startingGold);
    gameDb_ = std::make_unique<Database>(file);
    accounts_ = std::make_unique<AccountStore>(*gameDb_, config_.startingGold);
    wallet_ = std::make_unique<Wallet>(*gameDb_);
    manual_ = std::make_unique<ManualTimers>();
    TableTimers& timers = *manual_;
    AccountStore& accounts = *accounts_;
    TableSettings settings;
    settings.seed = 99;
    tables_ = std::make_unique<PokerTableService>(
        timers, *gameDb_,
        [&accounts](PlayerId player) {
            PlayerProfile profile;
            if (const auto user = accounts.GetUser(player)) {
                profile.nickName = user->nickName;
                profile.avatar = user->avatar;
            }
            return profile;
        },
        settings, 0, UnixSeconds);
    rooms_ = std::make_unique<RoomManager>(config_, *tables_);
    tables_->SetRoomExit([this](UserId user) { (void)rooms_->Leave(user); });
    protocol_ = std::make_unique<SessionProtocol>(config_, *accounts_, *wallet_, *rooms_, UnixSeconds);
    game_ = std::make_unique<GameServer>(io_, config_, *protocol_);
    tables_->Attach(*game_);
    port_ = game_->Listen(config_.address, 0);
    ioThread_ = std::thread([this] {
        auto work = asio::make_work_guard(io_);
        io_.run();
    });
}

TableTestServer::~TableTestServer() {
    Stop();
}

void TableTestServer::Stop() {
    if (stopped_)
        return;
    stopped_ = true;
    OnIo([this] { game_->Stop(); });
    io_.stop();
    ioThread_.join();
    io_.restart();
    io_.poll();
}

std::string TableTestServer::Token(const std::string& device, AccountId* account) {
    const AccountId id = testAccounts_->FindOrCreateGuest(device, UnixSeconds());
    if (account != nullptr)
        *account = id;
    return testAccounts_->IssueSession(id, 3600, UnixSeconds());
}

std::int64_t TableTestServer::Gold(AccountId account) {
    return Wallet(*testDb_).Gold(account).value_or(-1);
}

void TableTestServer::OnIo(const std::function<void()>& fn) {
    std::promise<void> done;
    asio::post(io_, [&] {
        fn();
        done.set_value();
    });
    done.get_future().wait();
}

void TableTestServer::Advance(Millis step) {
    OnIo([&] { manual_->Advance(step); });
}

} // namespace Zorvex::Server::Table::Testing
