/*
 * Accepts game connections, tracks them and ends those that miss a deadline. An accepted socket
 * becomes a GameSession held in sessions_ and counted per address; its frames come back through
 * Dispatch() to the protocol, and BindUser() ties it to an account once it logs in. A repeating
 * sweep pings quiet sessions and closes overdue ones, and OnClosed() undoes all the bookkeeping.
 * The maps have no lock, so everything after Listen() must run on the thread that runs io_. Loops
 * that may close sessions work on copies, because closing erases from sessions_.
 */
#include "server/game/GameServer.h"

#include "messages/base.h"
#include "server/game/GameSession.h"
#include "server/game/SessionProtocol.h"
#include "server/log/LogValue.h"
#include "server/net/PeerAddress.h"

#include <algorithm>
#include <malloc.h>
#include <asio/post.hpp>
#include <spdlog/spdlog.h>

namespace Zorvex::Server {

namespace {
constexpr std::size_t kScratchBytes = 16 * 1024;
// At most one refusal line is written per interval, so a flood of connections does not become a
// flood of log lines.
constexpr auto kRefusalLogInterval = std::chrono::seconds(10);
// Closed connections after which freed memory is handed back to the system.
constexpr std::size_t kTrimAfterClosed = 256;
} // namespace

GameServer::GameServer(asio::io_context& io, const ServerConfig& config, SessionProtocol& protocol)
    : io_(io), config_(config), protocol_(protocol), acceptor_(io), acceptRetry_(io), sweepTimer_(io),
      scratch_(kScratchBytes) {}

GameServer::~GameServer() = default;

// Each step throws std::system_error on failure, which ServerApp::Start() turns into a readable
// message. The accept and the timer are only queued here; their handlers wait until io_ runs.
uint16_t GameServer::Listen(const std::string& address, uint16_t port) {
    const asio::ip::tcp::endpoint endpoint(asio::ip::make_address(address), port);
    acceptor_.open(endpoint.protocol());
    // Must be set before bind(): it lets a restarted server take the port while old connections
    // still linger in TIME_WAIT.
    acceptor_.set_option(asio::ip::tcp::acceptor::reuse_address(true));
    acceptor_.bind(endpoint);
    acceptor_.listen(asio::socket_base::max_listen_connections);
    Accept();
    ScheduleSweep();
    // Asks the socket, since a requested port of 0 has been replaced by the one the system chose.
    return acceptor_.local_endpoint().port();
}

void GameServer::Stop() {
    // Set before anything is cancelled: a handler that had already completed and is waiting its
    // turn gets no error, and only this flag stops it from carrying on.
    stopped_ = true;
    asio::error_code ignored;
    acceptor_.close(ignored);
    acceptRetry_.cancel();
    sweepTimer_.cancel();
    // Closing leads to OnClosed(), which erases from sessions_ and would invalidate a loop over
    // the map itself. The copies also keep each session alive during its Close().
    std::vector<std::shared_ptr<GameSession>> all;
    all.reserve(sessions_.size());
    for (auto& [raw, session] : sessions_)
        all.push_back(session);
    for (auto& session : all)
        session->Close("server stopping");
}

// Keeps one accept pending at a time. Every path that goes on accepting must call Accept() again,
// or the server silently stops taking connections.
void GameServer::Accept() {
    acceptor_.async_accept([this](const asio::error_code& error, asio::ip::tcp::socket socket) {
        if (stopped_)
            return;
        if (error) {
            // Out of descriptors and the like: wait a little instead of spinning.
            spdlog::warn("event=accept_failed error={}", LogValue(error.message()));
            acceptRetry_.expires_after(std::chrono::milliseconds(100));
            acceptRetry_.async_wait([this](const asio::error_code& e) {
                if (!e && !stopped_)
                    Accept();
            });
            return;
        }
        const std::string address = PeerAddress(socket);
        // Without an address the connection cannot be counted against the per-address cap, so it
        // is refused.
        const bool peerError = address.empty();
        // Tested before the new session is added, so with a cap of 10000 the connection that finds
        // 10000 open is refused.
        const bool overall = sessions_.size() >= config_.maxConnections;
        if (peerError || overall ||
            (config_.maxConnectionsPerAddress != 0 && ConnectionsFrom(address) >= config_.maxConnectionsPerAddress)) {
            // Refusals between log lines are added up: if they come 1, 4 and 12 seconds after the
            // last line, the first two are only counted and the third logs refused=3.
            ++refusedUnlogged_;
            const auto now = Clock::now();
            if (now - refusalLoggedAt_ >= kRefusalLogInterval) {
                spdlog::warn("event=connection_refused reason={} cap={} address_cap={} refused={}",
                             overall ? "\"connection cap reached\"" : "\"address cap reached\"",
                             config_.maxConnections, config_.maxConnectionsPerAddress, refusedUnlogged_);
                refusalLoggedAt_ = now;
                refusedUnlogged_ = 0;
            }
            asio::error_code ignored;
            socket.close(ignored);
            Accept();
            return;
        }
        auto session = std::make_shared<GameSession>(std::move(socket), *this);
        const auto counted = byAddress_.try_emplace(std::move(address), 0).first;
        ++counted->second;
        // Points at the map's own key, so the entry must stay in byAddress_ for as long as a
        // session is counted in it.
        session->peer = &counted->first;
        // Registered and counted before Start(), so that a session which closes right away is
        // found by OnClosed() and its count given back.
        sessions_.emplace(session.get(), session);
        session->Start();
        Accept();
    });
}

// A user without a connection has no log allowance to spend, so the answer is true with `unlogged`
// at 0; otherwise the session decides.
bool GameServer::MayLogFor(UserId user, uint64_t& unlogged) {
    unlogged = 0;
    auto it = byUser_.find(user);
    return it == byUser_.end() || it->second->MayLog(unlogged);
}

std::size_t GameServer::ConnectionsFrom(const std::string& address) const {
    auto it = byAddress_.find(address);
    return it == byAddress_.end() ? 0 : it->second;
}

void GameServer::ScheduleSweep() {
    // Four sweeps per ping interval, within 5 to 1000 ms: the default 15000 gives 3750 and is cut
    // to 1000, while 10 gives 2 and is raised to 5. Deadlines can run over by about one period.
    const auto period = std::clamp<int64_t>(config_.pingIntervalMs / 4, 5, 1000);
    sweepTimer_.expires_after(std::chrono::milliseconds(period));
    sweepTimer_.async_wait([this](const asio::error_code& error) {
        if (error || stopped_)
            return;
        Sweep();
        // Armed again only after the sweep has finished, so two sweeps never overlap.
        ScheduleSweep();
    });
}

void GameServer::Sweep() {
    const auto now = GameSession::Clock::now();
    const auto interval = std::chrono::milliseconds(config_.pingIntervalMs);
    const auto timeout = std::chrono::milliseconds(config_.pingTimeoutMs);
    const auto loginDeadline = std::chrono::milliseconds(config_.loginDeadlineMs);
    const auto frameDeadline = std::chrono::milliseconds(config_.partialFrameDeadlineMs);
    std::vector<std::pair<std::shared_ptr<GameSession>, const char*>> expired;
    std::vector<std::shared_ptr<GameSession>> toPing;
    // The branches exclude one another, so a session gets one verdict per sweep. This pass only
    // collects; closing and sending wait until the loop over the map is over.
    for (auto& [raw, session] : sessions_) {
        if (session->IsClosing()) {
            // A session already on its way out is held to its close deadline alone, not to the
            // login or ping rules.
            if (now >= session->closeDeadline)
                expired.emplace_back(session, "close grace over");
        } else if (session->user == 0 && now - session->openedAt >= loginDeadline) {
            expired.emplace_back(session, "no login in time");
        } else if (!session->IsReadPaused() && session->PendingInputBytes() > 0 &&
                   now - session->partialSince >= frameDeadline) {
            // Paused sessions are exempt: while the server itself is not reading, the client has
            // no way to complete its frame.
            expired.emplace_back(session, "frame not completed in time");
        } else if (session->pingOutstanding) {
            // With the defaults, a client that falls silent is pinged after 15 s and closed 45 s
            // later, about 60 s in all plus sweep delay.
            if (now - session->pingSentAt >= timeout)
                expired.emplace_back(session, "ping unanswered");
        } else if (now - session->lastHeard >= interval) {
            toPing.push_back(session);
        }
    }
    for (auto& [session, reason] : expired)
        session->Close(reason);
    expired.clear();
    if (closedSinceTrim_ >= kTrimAfterClosed) {
        // Many connections have closed: once their sessions are freed (in the turns already queued, which
        // run first), their buffers are free but kept by the allocator. Give them back then.
        closedSinceTrim_ = 0;
        asio::post(io_, [] { malloc_trim(0); });
    }
    Core::Proto::ProtoPackage ping;
    ping.SetCommand(1);
    ping.SetAction(3);
    for (auto& session : toPing) {
        // Makes the next sweeps measure the timeout from pingSentAt instead of sending another
        // ping.
        session->pingOutstanding = true;
        session->pingSentAt = now;
        session->Send(ping);
    }
}

// A frame for a user who is not connected is dropped; nothing is queued for a later login.
void GameServer::SendTo(UserId user, const Core::Proto::ProtoPackage& frame) {
    auto it = byUser_.find(user);
    if (it != byUser_.end())
        it->second->Send(frame);
}

// Keeps at most one session per account, the newest. A repeated login on the same session changes
// nothing.
void GameServer::BindUser(GameSession& session, UserId user) {
    auto it = byUser_.find(user);
    if (it != byUser_.end() && it->second != &session) {
        GameSession& older = *it->second;
        if (uint64_t unlogged = 0; session.MayLog(unlogged))
            spdlog::info("event=login_elsewhere user={} unlogged_before={}", user, unlogged);
        // With user at 0, OnClosed() for the older session skips the sign-out, which would
        // otherwise hit the account now in use on the new connection.
        older.user = 0; // the account now belongs to the new connection
        protocol_.SendDisconnectNotice(older, kNoticeOtherLogin);
        // Flushes first so that the notice just queued can still reach the client.
        older.CloseAfterFlush();
    }
    // The same connection switches accounts: going from user 7 to 9 removes entry 7 and signs 7
    // out. This must happen before session.user is overwritten below.
    if (session.user != 0 && session.user != user) {
        auto own = byUser_.find(session.user);
        if (own != byUser_.end() && own->second == &session) {
            byUser_.erase(own);
            protocol_.OnSignedOut(session.user);
        }
    }
    session.user = user;
    byUser_[user] = &session;
}

void GameServer::Dispatch(GameSession& session, const Core::Proto::ProtoPackage& frame) {
    protocol_.Handle(*this, session, frame);
}

void GameServer::OnClosed(GameSession& session) {
    if (session.user != 0) {
        auto it = byUser_.find(session.user);
        // Only the session that the map still names may sign the user out.
        if (it != byUser_.end() && it->second == &session) {
            byUser_.erase(it);
            protocol_.OnSignedOut(session.user);
        }
    }
    auto it = sessions_.find(&session);
    // A second call for the same session ends here, so the address count is lowered only once.
    if (it == sessions_.end())
        return;
    if (session.peer != nullptr) {
        auto counted = byAddress_.find(*session.peer);
        // Cleared before the erase below, which destroys the string it points to.
        session.peer = nullptr;
        // The last connection from an address removes its entry, so the map holds only addresses
        // with open connections.
        if (counted != byAddress_.end() && --counted->second == 0)
            byAddress_.erase(counted);
    }
    ++closedSinceTrim_;
    // The session may be running one of its own member functions: let it go once this turn is over.
    asio::post(io_, [keep = std::move(it->second)] {});
    // The entry's pointer has been moved into the posted handler. asio::post never runs a handler
    // inside the call, so the session outlives this function.
    sessions_.erase(it);
}

} // namespace Zorvex::Server
