/*
 * A TCP connection whose socket work runs on the I/O thread. The asynchronous calls post a task
 * there and report through handlers on that thread; Open, Poll, Available and Probe wait for their
 * answer through RunOnIo. Open must succeed before AsyncConnect, since it resolves the addresses
 * and opens the socket. inFlight_ counts running operations and closing_ marks a requested close;
 * together they delay the actual close until the last handler has run.
 */
#include "host/net/TcpClient.h"

#include <future>
#include <poll.h>
#include <utility>

namespace Host {

// The asynchronous calls use shared_from_this, which needs the object to be held by a shared_ptr
// from the start.
std::shared_ptr<TcpClient> TcpClient::Create(IoThread& io) {
    return std::shared_ptr<TcpClient>(new TcpClient(io));
}

TcpClient::TcpClient(IoThread& io) : io_(io), socket_(io.Context()) {}

// Posted tasks and running operations hold a reference to the client, so none of them is left
// here. The error_code overload keeps close from throwing.
TcpClient::~TcpClient() {
    std::error_code ignored;
    socket_.close(ignored);
}

// Runs f on the I/O thread and waits for its result (at once when already there).
template <typename F> auto TcpClient::RunOnIo(F&& f) -> decltype(f()) {
    // Posting and then waiting on the I/O thread itself would deadlock, because the thread would
    // be waiting for its own next task.
    if (io_.InThisThread()) {
        return f();
    }
    // The future carries back the result, or an exception thrown by f.
    std::packaged_task<decltype(f())()> task(std::forward<F>(f));
    auto result = task.get_future();
    asio::post(io_.Context(), [&task] { task(); });
    return result.get();
}

// Resolves the name on the calling thread, blocking it, then opens the socket on the I/O thread.
// It does not connect.
std::error_code TcpClient::Open(const std::string& host, std::uint16_t port) {
    asio::ip::tcp::resolver resolver(io_.Context());
    std::error_code error;
    auto results = resolver.resolve(host, std::to_string(port), error);
    if (error) {
        return error;
    }
    if (results.empty()) {
        return asio::error::host_not_found;
    }
    // A socket is opened for one address family, so the first result chooses it and the others are
    // filtered: from v6 A, v4 B, v6 C the list keeps A and C.
    const auto first = results.begin()->endpoint();
    ipv6_ = first.address().is_v6();
    std::vector<asio::ip::tcp::endpoint> endpoints;
    for (const auto& entry : results) {
        if (entry.endpoint().address().is_v6() == ipv6_) {
            endpoints.push_back(entry.endpoint());
        }
    }
    const auto protocol = ipv6_ ? asio::ip::tcp::v6() : asio::ip::tcp::v4();
    return RunOnIo([this, protocol, endpoints = std::move(endpoints)]() mutable {
        endpoints_ = std::move(endpoints);
        std::error_code openError;
        socket_.open(protocol, openError);
        return openError;
    });
}

// The handler never runs inside this call, even on the I/O thread, because the work is posted. It
// gets operation_aborted after Close and bad_descriptor when Open has not prepared a socket.
void TcpClient::AsyncConnect(ConnectHandler handler) {
    asio::post(io_.Context(), [self = shared_from_this(), handler = std::move(handler)]() mutable {
        if (self->closing_ || !self->socket_.is_open() || self->endpoints_.empty()) {
            handler(self->closing_ ? asio::error::operation_aborted : asio::error::bad_descriptor);
            return;
        }
        // Counted once for the whole walk over the addresses, matched by the single OperationDone
        // at its end.
        ++self->inFlight_;
        self->ConnectTo(0, std::move(handler));
    });
}

// Tries the resolved addresses in order; a cancelled attempt (Close) stops the walk.
void TcpClient::ConnectTo(std::size_t index, ConnectHandler handler) {
    socket_.async_connect(endpoints_[index], [self = shared_from_this(), index,
                                              handler = std::move(handler)](std::error_code error) mutable {
        // With three addresses, a failure at index 0 or 1 moves on and one at index 2 is reported.
        // The failed socket is closed first; async_connect opens it again for the next address.
        if (error && !self->closing_ && index + 1 < self->endpoints_.size()) {
            std::error_code ignored;
            self->socket_.close(ignored);
            self->ConnectTo(index + 1, std::move(handler));
            return;
        }
        // A connection that succeeds just as Close arrives is still reported as aborted.
        handler(self->closing_ ? std::error_code(asio::error::operation_aborted) : error);
        self->OperationDone();
    });
}

// Completes with whatever arrives first, up to size bytes, not necessarily a full buffer. The
// memory at data is not owned here and must stay valid until the handler runs.
void TcpClient::AsyncRead(void* data, std::size_t size, ReadHandler handler) {
    asio::post(io_.Context(), [self = shared_from_this(), data, size,
                               handler = std::move(handler)]() mutable {
        if (self->closing_ || !self->socket_.is_open()) {
            handler(self->closing_ ? asio::error::operation_aborted : asio::error::bad_descriptor, 0);
            return;
        }
        // An empty read would complete at once with zero bytes and no error, telling the caller
        // nothing, so it is reported as an error.
        if (size == 0) {
            handler(asio::error::no_buffer_space, 0);
            return;
        }
        ++self->inFlight_;
        self->socket_.async_read_some(asio::buffer(data, size), [self, handler = std::move(handler)](
                                                                    std::error_code error, std::size_t n) {
            handler(error, n);
            self->OperationDone();
        });
    });
}

// Queues the bytes, so sends go out whole and in the order they were posted. The handler may be
// empty.
void TcpClient::Send(std::string bytes, WriteHandler handler) {
    asio::post(io_.Context(), [self = shared_from_this(), bytes = std::move(bytes),
                               handler = std::move(handler)]() mutable {
        if (self->closing_ || !self->socket_.is_open()) {
            if (handler) {
                handler(self->closing_ ? asio::error::operation_aborted : asio::error::bad_descriptor);
            }
            return;
        }
        self->writes_.push_back({std::move(bytes), std::move(handler)});
        // async_write may take several partial writes, and two at once could mix their bytes.
        // While one runs, its completion picks up the new entry.
        if (!self->writing_) {
            self->StartNextWrite();
        }
    });
}

void TcpClient::StartNextWrite() {
    if (writes_.empty()) {
        writing_ = false;
        return;
    }
    writing_ = true;
    ++inFlight_;
    // The buffer points into the front entry, so that entry stays in the queue until the write
    // completes.
    asio::async_write(socket_, asio::buffer(writes_.front().bytes),
                      [self = shared_from_this()](std::error_code error, std::size_t) {
                          PendingWrite done = std::move(self->writes_.front());
                          self->writes_.pop_front();
                          if (done.handler) {
                              done.handler(error);
                          }
                          if (error || self->closing_) {
                              // The stream is unusable: what is still queued fails with the same error.
                              const auto reason =
                                  error ? error : std::error_code(asio::error::operation_aborted);
                              auto rest = std::move(self->writes_);
                              self->writes_.clear();
                              for (auto& pending : rest) {
                                  if (pending.handler) {
                                      pending.handler(reason);
                                  }
                              }
                              self->writing_ = false;
                          } else {
                              // The next write raises inFlight_ before OperationDone lowers it, so
                              // the count goes 1, 2, 1 and does not touch zero between queued
                              // writes.
                              self->StartNextWrite();
                          }
                          self->OperationDone();
                      });
}

// Called once for each increment of inFlight_, after the operation's handler. With a read and a
// write running at Close, the first to finish leaves 1 and the second closes the socket.
void TcpClient::OperationDone() {
    --inFlight_;
    if (closing_ && inFlight_ == 0) {
        std::error_code ignored;
        socket_.close(ignored);
    }
}

// The wait takes place on the I/O thread, so nothing else there runs until data arrives or the
// timeout ends.
TcpClient::PollResult TcpClient::Poll(std::chrono::microseconds timeout) {
    return RunOnIo([this, timeout] { return PollHere(timeout); });
}

TcpClient::AvailableResult TcpClient::Available() {
    return RunOnIo([this] { return AvailableHere(); });
}

// Both steps run in one task, so no read handler can take the bytes between them. Readable with
// zero bytes and no error is how the end of the stream shows.
TcpClient::ProbeResult TcpClient::Probe(std::chrono::microseconds timeout) {
    return RunOnIo([this, timeout] {
        ProbeResult result;
        const PollResult polled = PollHere(timeout);
        result.error = polled.error;
        result.readable = polled.readable;
        if (!result.error && result.readable) {
            const AvailableResult waiting = AvailableHere();
            result.error = waiting.error;
            result.bytes = waiting.bytes;
        }
        return result;
    });
}

// On the I/O thread.
TcpClient::PollResult TcpClient::PollHere(std::chrono::microseconds timeout) {
    PollResult result;
    if (closing_ || !socket_.is_open()) {
        result.error = asio::error::bad_descriptor;
        return result;
    }
    pollfd entry{};
    entry.fd = socket_.native_handle();
    entry.events = POLLIN;
    // A negative timeout becomes 0, which checks without waiting. 1,500,000 microseconds become 1
    // second and 500,000,000 nanoseconds.
    const auto micros = timeout.count() < 0 ? 0 : timeout.count();
    timespec wait{};
    wait.tv_sec = static_cast<time_t>(micros / 1000000);
    wait.tv_nsec = static_cast<long>((micros % 1000000) * 1000);
    int ready = 0;
    do {
        // A signal can interrupt the wait; that is not an error, so it is started again. A return
        // of 0 means the timeout passed, and the result keeps its defaults.
        ready = ::ppoll(&entry, 1, &wait, nullptr);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0) {
        result.error = std::error_code(errno, std::system_category());
    } else if (ready > 0) {
        if (entry.revents & POLLNVAL) {
            result.error = asio::error::bad_descriptor;
        } else {
            // A hang-up or socket error counts as readable, because a read would then return at
            // once with the end of stream or the error.
            result.readable = (entry.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
        }
    }
    return result;
}

// On the I/O thread.
TcpClient::AvailableResult TcpClient::AvailableHere() {
    AvailableResult result;
    if (closing_ || !socket_.is_open()) {
        result.error = asio::error::bad_descriptor;
        return result;
    }
    // The number of bytes that can be read without blocking; a failure goes straight into
    // result.error.
    result.bytes = socket_.available(result.error);
    return result;
}

// Posted like the other operations, so it takes effect after those posted earlier from the same
// thread. Repeated calls do nothing.
void TcpClient::Close() {
    asio::post(io_.Context(), [self = shared_from_this()] {
        if (self->closing_) {
            return;
        }
        // Set before the cancel, so the cancelled handlers see it: the connect walk stops and
        // queued writes fail. Nothing here clears it, so later connects, reads, sends and polls
        // are refused.
        self->closing_ = true;
        std::error_code ignored;
        if (self->inFlight_ > 0) {
            // Cancel first; the socket is closed once the last cancelled handler has run.
            self->socket_.cancel(ignored);
        } else {
            self->socket_.close(ignored);
        }
    });
}

} // namespace Host
