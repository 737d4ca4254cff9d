#pragma once

// A small HTTP/1.1 server for the account service: one asio thread reads
// requests (headers and a Content-Length body) from every connection without
// blocking, each request under a deadline that trickled bytes do not extend;
// complete requests go to a handler, which answers through a Responder from
// any thread. Only POST with a form body is served: fields come from the body
// alone, never from the query string.

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

namespace Zorvex::Server {

struct HttpRequest {
    std::string path; // without the query string
    std::string remoteAddr;
    std::map<std::string, std::string> form;

    // A form field of the body; empty when absent.
    [[nodiscard]] std::string Field(const char* name) const;
};

struct HttpLimits {
    std::size_t maxHeaderBytes = 8 * 1024;
    std::size_t maxBodyBytes = 16 * 1024;
    int64_t requestDeadlineMs = 5000; // from the first byte of a request to its last
    int64_t keepAliveIdleMs = 5000;   // an idle kept-alive connection is closed after this
    int64_t writeDeadlineMs = 10000;
    std::size_t maxConnections = 2048; // more are answered `busyBody` and closed
    std::size_t maxConnectionsPerAddress = 0; // from one address (0: no cap of its own); more are answered busy
    std::string busyBody;              // JSON answered when the connection cap is reached
};

// The request line and headers of one request, read from the start of a connection's bytes.
struct HttpRequestHead {
    // 0 while the head is incomplete or once it is read; else the HTTP status that refuses the request.
    int status = 0;
    bool complete = false;
    std::string path; // without the query string
    bool isPost = false;
    bool keepAlive = true;
    bool expectContinue = false;
    std::size_t headerBytes = 0; // with the empty line that ends the head
    std::size_t bodyBytes = 0;
};

class HttpServer {
public:
    // Sends the JSON body of the answer; callable once, from any thread.
    using Responder = std::function<void(std::string jsonBody)>;
    using Handler = std::function<void(HttpRequest request, Responder respond)>;

    HttpServer(HttpLimits limits, Handler handler);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds address:port exclusively (0 picks a free port) and serves on a thread of its own. On failure
    // returns false with the reason in `error`.
    [[nodiscard]] bool Start(const std::string& address, uint16_t port, std::string& error);
    void Stop();
    [[nodiscard]] uint16_t Port() const { return port_; }
    [[nodiscard]] std::size_t OpenConnections() const { return open_.load(); }

    // Decodes an application/x-www-form-urlencoded body; the first of repeated fields wins.
    static std::map<std::string, std::string> ParseForm(std::string_view body);
    // Reads the head of the request that `buffer` starts with, within `limits` (pure, for any split of the
    // bytes): incomplete, refused with a status, or complete with its fields.
    static HttpRequestHead ParseRequestHead(std::string_view buffer, const HttpLimits& limits);

private:
    class Connection;
    void Accept();
    // Counts a connection from `address`; false when that address holds its cap already.
    bool TakeAddressSlot(const std::string& address);
    void ReleaseAddressSlot(const std::string& address);

    HttpLimits limits_;
    Handler handler_;
    std::atomic<std::size_t> open_{0}; // before io_: connections still held by io_ count down when it goes
    // Open connections by peer address (a connection may go on a worker thread, hence the lock); before io_
    // for the same reason.
    std::mutex addressMutex_;
    std::unordered_map<std::string, std::size_t> perAddress_;
    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_;
    std::thread thread_;
    uint16_t port_ = 0;
    int64_t lastRefusalLogMs_ = 0;
    uint64_t refusedSinceLog_ = 0;
};

} // namespace Zorvex::Server
