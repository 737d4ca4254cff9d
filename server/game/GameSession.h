#pragma once

// One client connection of the game server: reads frames, queues frames to
// send, and holds the little state of the session. Lives on the game
// server's I/O thread only. Holds no read buffer of its own: reads go into
// the server's scratch buffer once the socket is readable, and only the
// bytes of an unfinished frame stay with the session.
//
// Back-pressure: while more than `read_pause_bytes` wait to be sent, the
// session handles no further requests and reads nothing; it goes on once the
// client has taken its answers down to `read_resume_bytes`. Queued frames go
// out together in one write. Only a client whose queue still passes
// `max_queued_bytes` (one that does not read at all) is dropped.

#include "messages/Frame.h"
#include "server/account/AccountStore.h"
#include "server/log/LogBudget.h"
#include "server/rooms/TableService.h"

#include <asio/ip/tcp.hpp>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace Zorvex::Server {

class GameServer;

// Bytes in pages of their own (mmap), not from the allocator: what such a buffer held goes back to the system
// the moment it is freed, whatever long-lived objects the allocator placed around it.
class PageBuffer {
public:
    PageBuffer() = default;
    ~PageBuffer();
    PageBuffer(const PageBuffer&) = delete;
    PageBuffer& operator=(const PageBuffer&) = delete;

    // Appends up to `capacity` bytes in all (the pages are mapped on first use); false when they do not fit.
    [[nodiscard]] bool Append(const unsigned char* data, std::size_t size, std::size_t capacity);
    void Consume(std::size_t count);
    void Release();
    [[nodiscard]] const unsigned char* Data() const { return data_; }
    [[nodiscard]] std::size_t Size() const { return size_; }

private:
    // A pre-login frame is a few KB: 32-bit sizes keep every idle connection 8 bytes smaller.
    // What it holds at most, whatever capacity Append is given (its pages rounded up stay within 32 bits).
    static constexpr std::size_t kMaxBytes = std::size_t{1} << 30;
    unsigned char* data_ = nullptr;
    std::uint32_t size_ = 0;
    std::uint32_t mapped_ = 0;
};

class GameSession : public std::enable_shared_from_this<GameSession> {
public:
    using Clock = std::chrono::steady_clock;

    GameSession(asio::ip::tcp::socket socket, GameServer& server);
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    void Start();
    // Queues one frame. A client whose queue passes the limit is dropped.
    void Send(const Core::Proto::ProtoPackage& frame);
    // Sends what is queued, then closes; reads nothing more.
    void CloseAfterFlush();
    void Close(const char* reason);

    [[nodiscard]] bool IsOpen() const { return !closed_; }
    [[nodiscard]] bool IsClosing() const { return closing_; }
    [[nodiscard]] std::size_t QueuedBytes() const { return queuedBytes_; }
    // Bytes of a frame begun but not yet whole (or of frames waiting while reading is paused).
    [[nodiscard]] std::size_t PendingInputBytes() const { return reader_.Buffered() + preLogin_.Size(); }
    [[nodiscard]] bool IsReadPaused() const { return paused_ || suspended_; }
    // Holds the session's further requests (unread) until Resume, while one is answered off the I/O thread.
    void Suspend() { suspended_ = true; }
    void Resume();

    // Counts a malformed request. Returns the number not logged since the last logged one when this one is
    // to be logged (the first of each interval, within the share MayLog gives), nothing otherwise; `unlogged`
    // is then MayLog's.
    [[nodiscard]] std::optional<uint64_t> NoteBadRequest(uint64_t& unlogged);
    // Whether a line about a request of this session (a login, a join, a refusal) may be written now, within
    // its own share and its address's; `unlogged` then holds the lines about its address left out since the
    // last one written.
    [[nodiscard]] bool MayLog(uint64_t& unlogged);
    // The peer's address ("" once closed), as the server counts its connections.
    [[nodiscard]] const std::string& PeerAddress() const;

    // Signed-in account, 0 before the login.
    UserId user = 0;
    AccountId account = 0;
    Clock::time_point openedAt;
    Clock::time_point lastHeard;
    Clock::time_point partialSince; // when the unfinished frame began
    Clock::time_point pingSentAt;
    Clock::time_point closeDeadline;
    // The server's entry of the peer's address (its key), set at accept; null once closed.
    const std::string* peer = nullptr;
    bool pingOutstanding = false;

private:
    void WaitReadable();
    void OnReadable(const asio::error_code& error);
    // Handles the whole frames read so far; false when the session closed or stopped reading.
    bool HandleFrames();
    void WriteNext();
    void OnWritten();
    // Before the login: takes `n` bytes read; whole frames go on to the frame reader, an unfinished one stays
    // in `preLogin_`. False when the connection sent more than a login-sized frame and was closed.
    bool TakePreLogin(const unsigned char* data, std::size_t n);
    void NotePartial();

    // The flags first, beside pingOutstanding, so that they share one word.
    bool writing_ = false;
    bool paused_ = false;
    bool suspended_ = false;
    bool closing_ = false;
    bool closed_ = false;
    asio::ip::tcp::socket socket_;
    GameServer& server_;
    Core::Proto::FrameReader reader_;
    // An unfinished frame before the login (see PageBuffer), at most pre_login_frame_bytes.
    PageBuffer preLogin_;
    std::deque<std::string> queue_;
    // At most max_queued_bytes (64 MB) and one frame: the client is dropped past it.
    std::uint32_t queuedBytes_ = 0;
    std::uint32_t framesInWrite_ = 0;
    Clock::time_point badRequestLoggedAt_;
    uint64_t badRequestsUnlogged_ = 0;
    ConnectionLogBudget refusalLog_;
};

} // namespace Zorvex::Server
