#pragma once

// The game server's TCP side: accepts connections (up to `max_connections`),
// keeps the sessions and the signed-in user of each, pings idle clients and
// drops dead ones, connections that do not log in by their deadline and
// frames that are not completed in time. Runs
// on one I/O thread (the io_context it is given); nothing here is touched
// from another thread except through asio::post.

#include "server/config/ServerConfig.h"
#include "server/log/LogBudget.h"
#include "server/rooms/TableService.h"

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Zorvex::Server {

class GameSession;
class SessionProtocol;

class GameServer : public ClientSink {
public:
    using Clock = std::chrono::steady_clock;

    GameServer(asio::io_context& io, const ServerConfig& config, SessionProtocol& protocol);
    ~GameServer() override;

    // Binds address:port (0 picks a free port) and starts accepting; returns the bound port. Throws on
    // failure.
    uint16_t Listen(const std::string& address, uint16_t port);
    // Closes the acceptor and every connection.
    void Stop();

    void SendTo(UserId user, const Core::Proto::ProtoPackage& frame) override;

    // Makes `session` the connection of `user`; an older connection of that user gets the disconnect notice
    // (code 12: another login to this account) and is closed.
    void BindUser(GameSession& session, UserId user);
    [[nodiscard]] bool IsOnline(UserId user) const { return byUser_.count(user) != 0; }
    // Whether a line about a request of `user` may be written now, within his connection's share of the log
    // (GameSession::MayLog); true for a user without a connection.
    [[nodiscard]] bool MayLogFor(UserId user, uint64_t& unlogged);
    [[nodiscard]] std::size_t SessionCount() const { return sessions_.size(); }

    // Called by the protocol for every frame of a session.
    void Dispatch(GameSession& session, const Core::Proto::ProtoPackage& frame);
    // Called by a session once its socket is closed.
    void OnClosed(GameSession& session);

    [[nodiscard]] const ServerConfig& Config() const { return config_; }
    [[nodiscard]] unsigned char* Scratch() { return scratch_.data(); }
    [[nodiscard]] std::size_t ScratchSize() const { return scratch_.size(); }
    // The shares of the log that refusals of the sessions from each address may take.
    [[nodiscard]] AddressLogBudgets& RefusalLog() { return refusalLog_; }
    // Open connections from `address`.
    [[nodiscard]] std::size_t ConnectionsFrom(const std::string& address) const;

private:
    void Accept();
    void ScheduleSweep();
    void Sweep();

    asio::io_context& io_;
    const ServerConfig& config_;
    SessionProtocol& protocol_;
    asio::ip::tcp::acceptor acceptor_;
    asio::steady_timer acceptRetry_;
    asio::steady_timer sweepTimer_;
    std::unordered_map<GameSession*, std::shared_ptr<GameSession>> sessions_;
    std::unordered_map<UserId, GameSession*> byUser_;
    // Open connections by peer address; each session points at its address's key.
    std::unordered_map<std::string, std::size_t> byAddress_;
    AddressLogBudgets refusalLog_;
    std::vector<unsigned char> scratch_;
    Clock::time_point refusalLoggedAt_;
    uint64_t refusedUnlogged_ = 0;
    std::size_t closedSinceTrim_ = 0;
    bool stopped_ = false;
};

// Disconnect-notice codes (added to 100 by the client: the common error range).
inline constexpr int32_t kNoticeOtherLogin = 12;

} // namespace Zorvex::Server
