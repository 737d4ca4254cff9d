/*
 * Carries one client connection from its first byte to its close. A readable socket is read into
 * the server's scratch buffer; the bytes go through the pre-login buffer while nobody is signed
 * in, else straight to the frame reader, and whole frames are dispatched to the server. Answers
 * are queued and written in batches, one write at a time. Reading stops while the outgoing queue
 * is too long or a request is being answered elsewhere; whoever ends that state handles the
 * buffered frames before waiting on the socket again.
 */
#include "server/game/GameSession.h"

#include "server/game/GameServer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <unistd.h>
#include <asio/write.hpp>
#include <utility>
#include <vector>
#include <spdlog/spdlog.h>

namespace Zorvex::Server {

PageBuffer::~PageBuffer() {
    Release();
}

// The first non-empty call maps the pages, sized by its capacity rounded up: with 4096-byte pages
// a capacity of 5000 maps (5000 + 4095) / 4096 * 4096 = 8192 bytes. The mapping does not grow, so
// later calls must not pass a larger capacity until Release. A refused call changes nothing.
bool PageBuffer::Append(const unsigned char* data, std::size_t size, std::size_t capacity) {
    if (std::size_t{size_} + size > std::min<std::size_t>(capacity, kMaxBytes))
        return false;
    if (mapped_ == 0 && size > 0) {
        const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        const std::size_t bytes = (capacity + page - 1) / page * page;
        void* at = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (at == MAP_FAILED)
            throw std::bad_alloc();
        data_ = static_cast<unsigned char*>(at);
        mapped_ = static_cast<std::uint32_t>(bytes);
    }
    // An empty append may come while data_ is still null, which memcpy must not be given even for
    // zero bytes.
    if (size > 0)
        std::memcpy(data_ + size_, data, size);
    size_ += static_cast<std::uint32_t>(size);
    return true;
}

// Moves the remaining bytes to the front, over a range that can overlap, hence memmove. A count
// past the end empties the buffer; the pages stay mapped until Release.
void PageBuffer::Consume(std::size_t count) {
    count = std::min<std::size_t>(count, size_);
    if (count < size_)
        std::memmove(data_, data_ + count, size_ - count);
    size_ -= static_cast<std::uint32_t>(count);
}

void PageBuffer::Release() {
    if (mapped_ != 0)
        ::munmap(data_, mapped_);
    data_ = nullptr;
    size_ = mapped_ = 0;
}

namespace {
// Reads served in one turn before other connections get theirs.
constexpr int kReadsPerTurn = 4;
// Frames gathered into one write.
constexpr std::size_t kFramesPerWrite = 64;
// A client sending garbage gets one log line per interval.
constexpr auto kBadRequestLogInterval = std::chrono::seconds(10);
} // namespace

GameSession::GameSession(asio::ip::tcp::socket socket, GameServer& server)
    : socket_(std::move(socket)), server_(server), reader_(server.Config().maxFrameBytes) {
    openedAt = Clock::now();
    lastHeard = openedAt;
}

void GameSession::Start() {
    asio::error_code ignored;
    socket_.non_blocking(true, ignored);
    socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
    WaitReadable();
}

// Arms one wait, unless a flag says the session reads nothing now. Whoever clears paused_ or
// suspended_ has to get here again, or the connection is no longer read. The handler's shared
// pointer keeps the session alive until it runs.
void GameSession::WaitReadable() {
    if (closed_ || closing_ || paused_ || suspended_)
        return;
    socket_.async_wait(
        asio::ip::tcp::socket::wait_read,
        [self = shared_from_this()](const asio::error_code& error) { self->OnReadable(error); });
}

// Returns true when the input is used up to an unfinished frame, the caller's cue to read more.
// The flags are tested afresh before each frame, because the frame just dispatched may have
// closed, suspended or paused the session; the frames behind it then stay in the reader.
bool GameSession::HandleFrames() {
    while (!closed_ && !closing_) {
        if (suspended_)
            return false;
        if (queuedBytes_ >= server_.Config().readPauseBytes) {
            // The client reads slower than it asks: its further requests wait until it has caught up.
            paused_ = true;
            return false;
        }
        Core::Proto::ProtoPackage frame;
        const auto result = reader_.Next(frame);
        if (result == Core::Proto::FrameReader::Result::NeedMore)
            break;
        if (result == Core::Proto::FrameReader::Result::BadFrame) {
            if (uint64_t unlogged = 0; const auto skipped = NoteBadRequest(unlogged))
                spdlog::info("event=bad_frame user={} bad_requests_unlogged={} unlogged_before={}", user, *skipped,
                             unlogged);
            continue;
        }
        if (result == Core::Proto::FrameReader::Result::ProtocolError) {
            if (uint64_t unlogged = 0; MayLog(unlogged))
                spdlog::warn("event=protocol_error user={} detail=\"length prefix too long or frame too large\" "
                             "unlogged_before={}",
                             user, unlogged);
            Close("protocol error");
            return false;
        }
        server_.Dispatch(*this, frame);
    }
    if (closed_ || closing_)
        return false;
    NotePartial();
    return true;
}

// An empty time point stands for no unfinished frame. Once set, the start is kept while input
// remains pending, so a client sending a byte now and then does not move it forward.
void GameSession::NotePartial() {
    if (PendingInputBytes() == 0)
        partialSince = {};
    else if (partialSince == Clock::time_point{})
        partialSince = Clock::now();
}

bool GameSession::TakePreLogin(const unsigned char* data, std::size_t n) {
    const std::size_t cap = server_.Config().preLoginFrameBytes;
    const auto tooLarge = [&] {
        uint64_t unlogged = 0;
        if (MayLog(unlogged))
            spdlog::warn("event=protocol_error user=0 detail=\"frame too large before the login\" cap={} "
                         "unlogged_before={}",
                         cap, unlogged);
        Close("frame too large before the login");
        return false;
    };
    if (!preLogin_.Append(data, n, cap))
        return tooLarge();
    // Whole frames go on; the frame reader reports a prefix it cannot read.
    for (;;) {
        const unsigned char* bytes = preLogin_.Data();
        const std::size_t held = preLogin_.Size();
        std::size_t length = 0;
        std::size_t prefix = 0;
        bool prefixDone = false;
        while (prefix < held && prefix < Core::Proto::FrameReader::kMaxPrefixBytes) {
            // Seven bits per byte, lowest first; a set top bit means another byte follows. The
            // bytes 0xAC 0x02 give 44 + (2 << 7) = 300 with prefix 2, so the whole frame takes 302
            // bytes.
            length |= static_cast<std::size_t>(bytes[prefix] & 0x7F) << (7 * prefix);
            if ((bytes[prefix++] & 0x80) == 0) {
                prefixDone = true;
                break;
            }
        }
        if (!prefixDone && prefix < Core::Proto::FrameReader::kMaxPrefixBytes)
            return true; // the prefix is not all there yet
        if (!prefixDone) {
            reader_.Append(bytes, held); // a prefix too long: the reader refuses it
            preLogin_.Release();
            return true;
        }
        // Judged as soon as the prefix is complete, so an oversized frame is refused before its
        // body arrives. The cap covers the prefix too.
        if (prefix + length > cap)
            return tooLarge();
        if (held < prefix + length)
            return true;
        reader_.Append(bytes, prefix + length);
        // After the append, since Consume shifts the bytes that `bytes` points at.
        preLogin_.Consume(prefix + length);
        if (preLogin_.Size() == 0) {
            preLogin_.Release();
            return true;
        }
    }
}

void GameSession::OnReadable(const asio::error_code& error) {
    if (closed_ || closing_)
        return;
    if (error) {
        Close("wait failed");
        return;
    }
    const std::size_t preLoginCap = server_.Config().preLoginFrameBytes;
    for (int turn = 0; turn < kReadsPerTurn; ++turn) {
        // Before the login a connection holds at most a small frame: reads stop one byte past it.
        std::size_t room = server_.ScratchSize();
        // The extra byte lets an oversized frame show itself: with a cap of 4096 and 1000 bytes
        // held, room is 4097 - 1000 = 3097, and a read that fills it makes 4097 bytes, which
        // Append refuses.
        if (user == 0)
            room = std::min(room, preLoginCap + 1 - std::min(preLogin_.Size(), preLoginCap));
        asio::error_code readError;
        const std::size_t n = socket_.read_some(asio::buffer(server_.Scratch(), room), readError);
        if (readError == asio::error::would_block || readError == asio::error::try_again)
            break;
        if (readError) {
            Close(readError == asio::error::eof ? "peer closed" : "read failed");
            return;
        }
        lastHeard = Clock::now();
        if (user == 0) {
            if (!TakePreLogin(server_.Scratch(), n))
                return;
        } else {
            if (preLogin_.Size() > 0) {
                // Signed in meanwhile: the unfinished frame goes on to the reader first.
                reader_.Append(preLogin_.Data(), preLogin_.Size());
                preLogin_.Release();
            }
            reader_.Append(server_.Scratch(), n);
        }
        // No wait is armed here: the session is closed or closing, or Resume or OnWritten takes up
        // reading again.
        if (!HandleFrames())
            return;
        if (user == 0 && reader_.Buffered() == 0) {
            // Nothing of the reader's buffer stays between the allocator's long-lived objects.
            reader_ = Core::Proto::FrameReader(server_.Config().maxFrameBytes);
        }
        if (n < room)
            break;
    }
    WaitReadable();
}

// The login may have succeeded during the suspension; bytes still in preLogin_ must then reach the
// reader before anything read later, or the stream would be out of order. While paused_ is set,
// the rest is left to OnWritten.
void GameSession::Resume() {
    if (!suspended_ || closed_)
        return;
    suspended_ = false;
    if (user != 0 && preLogin_.Size() > 0) {
        reader_.Append(preLogin_.Data(), preLogin_.Size());
        preLogin_.Release();
    }
    if (!paused_ && HandleFrames())
        WaitReadable();
}

std::optional<uint64_t> GameSession::NoteBadRequest(uint64_t& unlogged) {
    const auto now = Clock::now();
    // The interval is checked first, so MayLog is not asked inside it. With bad requests at 0, 3,
    // 7 and 12 seconds and MayLog agreeing, the first returns 0, the next two nothing and the last
    // 2.
    if ((badRequestLoggedAt_ != Clock::time_point{} && now - badRequestLoggedAt_ < kBadRequestLogInterval) ||
        !MayLog(unlogged)) {
        ++badRequestsUnlogged_;
        return std::nullopt;
    }
    badRequestLoggedAt_ = now;
    return std::exchange(badRequestsUnlogged_, 0);
}

bool GameSession::MayLog(uint64_t& unlogged) {
    return server_.RefusalLog().Allow(PeerAddress(), &refusalLog_, unlogged);
}

const std::string& GameSession::PeerAddress() const {
    static const std::string kNone;
    return peer != nullptr ? *peer : kNone;
}

// May close the session, which callers must expect. closing_ is not checked, so frames can still
// be added during a flush. With a write under way the frame waits in the queue until OnWritten.
void GameSession::Send(const Core::Proto::ProtoPackage& frame) {
    if (closed_)
        return;
    std::string bytes = Core::Proto::WriteDelimited(frame);
    queuedBytes_ += static_cast<std::uint32_t>(bytes.size());
    if (queuedBytes_ > server_.Config().maxQueuedBytes) {
        if (uint64_t unlogged = 0; MayLog(unlogged))
            spdlog::warn("event=client_dropped user={} reason=\"outgoing queue over limit\" queued_bytes={} "
                         "unlogged_before={}",
                         user, queuedBytes_, unlogged);
        Close("outgoing queue over limit");
        return;
    }
    queue_.push_back(std::move(bytes));
    if (!writing_)
        WriteNext();
}

void GameSession::WriteNext() {
    if (closed_)
        return;
    if (queue_.empty()) {
        writing_ = false;
        if (closing_)
            Close("closed after flush");
        return;
    }
    writing_ = true;
    // Everything queued (up to a bound) goes out in one gathered write.
    std::vector<asio::const_buffer> buffers;
    // The buffers point into the queued strings, which must stay in the queue until OnWritten pops
    // them. Send may append meanwhile: push_back on a deque leaves references to its elements
    // valid.
    framesInWrite_ = static_cast<std::uint32_t>(std::min(queue_.size(), kFramesPerWrite));
    buffers.reserve(framesInWrite_);
    for (std::uint32_t i = 0; i < framesInWrite_; ++i)
        buffers.emplace_back(asio::buffer(queue_[i]));
    asio::async_write(socket_, buffers, [self = shared_from_this()](const asio::error_code& error, std::size_t) {
        if (self->closed_)
            return;
        if (error) {
            self->Close("write failed");
            return;
        }
        self->OnWritten();
    });
}

void GameSession::OnWritten() {
    for (std::uint32_t i = 0; i < framesInWrite_; ++i) {
        queuedBytes_ -= static_cast<std::uint32_t>(queue_.front().size());
        queue_.pop_front();
    }
    framesInWrite_ = 0;
    if (paused_ && queuedBytes_ <= server_.Config().readResumeBytes) {
        // writing_ is still true here, so answers produced by HandleFrames just join the queue and
        // leave with the WriteNext below.
        paused_ = false;
        // First the requests already read, then the socket again.
        if (!suspended_ && HandleFrames())
            WaitReadable();
        if (closed_)
            return;
    }
    WriteNext();
}

// Stops reading at once while writes go on; WriteNext closes when the queue is empty. With
// writing_ false the queue is already empty, because Send starts a write whenever none is running.
void GameSession::CloseAfterFlush() {
    if (closed_ || closing_)
        return;
    closing_ = true;
    closeDeadline = Clock::now() + std::chrono::milliseconds(server_.Config().closeGraceMs);
    if (!writing_)
        Close("closed after flush");
}

void GameSession::Close(const char* reason) {
    if (closed_)
        return;
    // Set before the cleanup, so a call that comes back here on the way returns at once and the
    // server is told once.
    closed_ = true;
    spdlog::debug("event=connection_closed user={} reason=\"{}\"", user, reason);
    // Within the address's share too: an address that opens connection after connection to send garbage
    // cannot write a line with each close.
    if (uint64_t unlogged = 0; badRequestsUnlogged_ > 0 && MayLog(unlogged))
        spdlog::info("event=bad_requests_unlogged user={} count={} unlogged_before={}", user, badRequestsUnlogged_,
                     unlogged);
    asio::error_code ignored;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
    queue_.clear();
    queuedBytes_ = 0;
    preLogin_.Release();
    server_.OnClosed(*this);
}

} // namespace Zorvex::Server
