#pragma once

#include "host/net/IoThread.h"

#include <asio.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace Host {

// A TCP client socket driven by one I/O thread.
//
// The calls are made from the owner's thread (the main thread of the client). Every socket
// operation runs on the I/O thread, and every completion handler is called there; a handler that
// needs the main thread hands its result over itself. The I/O thread must outlive the client.
//
// Typical use: Open (resolves, picks IPv6 or IPv4 from the first address, makes the socket),
// AsyncConnect, then one AsyncRead at a time, Send as often as needed, and Close when done.
class TcpClient : public std::enable_shared_from_this<TcpClient> {
public:
    using ConnectHandler = std::function<void(std::error_code)>;
    using ReadHandler = std::function<void(std::error_code, std::size_t)>;
    using WriteHandler = std::function<void(std::error_code)>;

    static std::shared_ptr<TcpClient> Create(IoThread& io);
    ~TcpClient();
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    // Resolves the host synchronously and opens a socket of the family of the first address
    // (IPv6 when it is an IPv6 address, IPv4 otherwise). The other addresses of that family are
    // kept as fall-backs for the connect.
    [[nodiscard]] std::error_code Open(const std::string& host, std::uint16_t port);
    bool IsIpv6() const { return ipv6_; }

    // Connects to the resolved addresses in order; the handler runs on the I/O thread.
    void AsyncConnect(ConnectHandler handler);

    // Reads what is there (at least one byte) into [data, data + size). One read at a time; the
    // buffer belongs to that read until its handler has run. A read of 0 bytes with no error
    // never happens: the end of the stream comes as asio::error::eof.
    void AsyncRead(void* data, std::size_t size, ReadHandler handler);

    // Queues the bytes; queued buffers leave whole and in the order of the calls. The handler (if
    // any) runs on the I/O thread once the buffer has been written or has failed.
    void Send(std::string bytes, WriteHandler handler = {});

    // Waits up to the time-out for the socket to be readable (data, end of stream or an error
    // waiting). Blocks the caller.
    struct PollResult {
        std::error_code error;
        bool readable = false;
    };
    [[nodiscard]] PollResult Poll(std::chrono::microseconds timeout);

    // Bytes that can be read without blocking.
    struct AvailableResult {
        std::error_code error;
        std::size_t bytes = 0;
    };
    [[nodiscard]] AvailableResult Available();

    // Poll and Available taken together in one step on the I/O thread, so no read completion runs
    // between them: readable with no byte waiting is then the end of the stream (or an error on it),
    // never bytes that a read took in the meantime.
    struct ProbeResult {
        std::error_code error;
        bool readable = false;
        std::size_t bytes = 0;
    };
    [[nodiscard]] ProbeResult Probe(std::chrono::microseconds timeout);

    // Closes the socket. Safe at any time, also while a connect, a read or a write is in flight:
    // those are cancelled, their handlers run with an error, and the socket is closed once the
    // last of them has run. Later reads and sends fail at once (on the I/O thread).
    void Close();

private:
    explicit TcpClient(IoThread& io);

    template <typename F> auto RunOnIo(F&& f) -> decltype(f());
    PollResult PollHere(std::chrono::microseconds timeout);
    AvailableResult AvailableHere();
    void ConnectTo(std::size_t index, ConnectHandler handler);
    void StartNextWrite();
    void OperationDone();

    IoThread& io_;
    // Touched only on the I/O thread from here on.
    asio::ip::tcp::socket socket_;
    std::vector<asio::ip::tcp::endpoint> endpoints_;
    bool ipv6_ = false;
    bool closing_ = false;
    int inFlight_ = 0;
    struct PendingWrite {
        std::string bytes;
        WriteHandler handler;
    };
    std::deque<PendingWrite> writes_;
    bool writing_ = false;
};

} // namespace Host
