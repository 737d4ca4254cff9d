/*
 * Accepts TCP connections, reads form POSTs from them and passes each complete request to a
 * handler whose answer is written back as JSON. One thread runs all socket work: the accept loop
 * admits or refuses a client, and an admitted one becomes a Connection that cycles through
 * reading, parsing, handling and writing. A Connection has no owner but the callbacks pending on
 * it and the responder, and dies when the last of them is released. Answers given on other threads
 * are posted back to the server's thread, so connection state needs no lock; only the open count
 * and the per-address slots are shared wider.
 */
#include "server/account/HttpServer.h"
#include "server/log/LogValue.h"
#include "server/net/PeerAddress.h"

#include <array>
#include <asio/post.hpp>
#include <asio/read.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>
#include <charconv>
#include <chrono>
#include <spdlog/spdlog.h>

namespace Zorvex::Server {

namespace {

constexpr int64_t kRefusalLogIntervalMs = 10000;

// The steady clock keeps log intervals right when the wall clock is changed.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A malformed escape is kept as it stands instead of failing the request: "a%20b+c" becomes "a b
// c", while "100%" and "%zz" come out unchanged. The result may hold any byte, zero included, so
// callers must check it themselves.
std::string FormDecode(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '+') {
            out += ' ';
        } else if (in[i] == '%' && i + 2 < in.size() && HexValue(in[i + 1]) >= 0 && HexValue(in[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(in[i + 1]) * 16 + HexValue(in[i + 2]));
            i += 2;
        } else {
            out += in[i];
        }
    }
    return out;
}

const char* StatusText(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 413:
        return "Payload Too Large";
    case 431:
        return "Request Header Fields Too Large";
    case 503:
        return "Service Unavailable";
    default:
        return "Error";
    }
}

std::string Response(int status, std::string_view body, bool keepAlive) {
    std::string out = "HTTP/1.1 " + std::to_string(status) + " " + StatusText(status) + "\r\n";
    if (!body.empty())
        out += "Content-Type: application/json\r\n";
    // The length is sent even when it is 0, since a client that keeps the connection open finds
    // the end of the answer by it.
    out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    out += body;
    return out;
}

// The request line and the headers, without the empty line that ends them.
bool ParseHeadLines(std::string_view head, HttpRequestHead& out) {
    const std::size_t lineEnd = head.find("\r\n");
    const std::string_view line = head.substr(0, lineEnd);
    head = lineEnd == std::string_view::npos ? std::string_view() : head.substr(lineEnd + 2);
    const std::size_t sp1 = line.find(' ');
    const std::size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
    if (sp2 == std::string_view::npos)
        return false;
    const std::string_view method = line.substr(0, sp1);
    const std::string_view target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    // The version is everything after the second space, so a target with a raw space is refused:
    // "POST /a b HTTP/1.1" yields the version "b HTTP/1.1".
    const std::string_view version = line.substr(sp2 + 1);
    if (version != "HTTP/1.1" && version != "HTTP/1.0")
        return false;
    out.isPost = method == "POST";
    out.path = std::string(target.substr(0, target.find('?')));
    // HTTP/1.1 stays open by default and HTTP/1.0 closes; a Connection header further down can
    // override either.
    out.keepAlive = version == "HTTP/1.1";
    bool haveLength = false;
    out.bodyBytes = 0;
    out.expectContinue = false;
    while (!head.empty()) {
        const std::size_t end = head.find("\r\n");
        const std::string_view field = head.substr(0, end);
        head = end == std::string_view::npos ? std::string_view() : head.substr(end + 2);
        const std::size_t colon = field.find(':');
        if (colon == std::string_view::npos || colon == 0)
            return false;
        const std::string_view name = field.substr(0, colon);
        const std::string_view value = Trim(field.substr(colon + 1));
        if (EqualsIgnoreCase(name, "Content-Length")) {
            std::size_t length = 0;
            const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), length);
            // The whole value must be digits: "12abc" stops short of the end, and a number too
            // large for size_t sets ec. Both refuse the request.
            if (ec != std::errc() || ptr != value.data() + value.size() || value.empty())
                return false;
            // Repeated lengths are tolerated only when they agree; with two different ones the end
            // of the body, and so the start of the next request, would be ambiguous.
            if (haveLength && length != out.bodyBytes)
                return false;
            haveLength = true;
            out.bodyBytes = length;
        } else if (EqualsIgnoreCase(name, "Transfer-Encoding")) {
            return false; // bodies come with a length
        } else if (EqualsIgnoreCase(name, "Expect")) {
            out.expectContinue = EqualsIgnoreCase(value, "100-continue");
        } else if (EqualsIgnoreCase(name, "Connection")) {
            if (EqualsIgnoreCase(value, "close"))
                out.keepAlive = false;
            else if (EqualsIgnoreCase(value, "keep-alive"))
                out.keepAlive = true;
        }
    }
    return true;
}

} // namespace

// An absent field and one sent empty look the same to the caller.
std::string HttpRequest::Field(const char* name) const {
    auto it = form.find(name);
    return it == form.end() ? std::string() : it->second;
}

// Pairs are split before they are decoded, so an escaped '&' or '=' stays part of its key or
// value. "a=1&a=2&&b" gives a="1" and b="": emplace leaves the first a in place, the empty pair is
// skipped and a key without '=' gets an empty value.
std::map<std::string, std::string> HttpServer::ParseForm(std::string_view body) {
    std::map<std::string, std::string> fields;
    while (!body.empty()) {
        const std::size_t amp = body.find('&');
        const std::string_view pair = body.substr(0, amp);
        body = amp == std::string_view::npos ? std::string_view() : body.substr(amp + 1);
        if (pair.empty())
            continue;
        const std::size_t eq = pair.find('=');
        std::string key = FormDecode(pair.substr(0, eq));
        std::string value = eq == std::string_view::npos ? std::string() : FormDecode(pair.substr(eq + 1));
        fields.emplace(std::move(key), std::move(value));
    }
    return fields;
}

HttpRequestHead HttpServer::ParseRequestHead(std::string_view buffer, const HttpLimits& limits) {
    HttpRequestHead out;
    const std::size_t end = buffer.find("\r\n\r\n");
    if (end == std::string_view::npos) {
        // With no end of head in sight, a buffer already over the limit can no longer become an
        // acceptable head, so reading on is pointless.
        if (buffer.size() > limits.maxHeaderBytes)
            out.status = 431;
        return out;
    }
    if (end + 4 > limits.maxHeaderBytes) {
        out.status = 431;
        return out;
    }
    if (!ParseHeadLines(buffer.substr(0, end), out)) {
        out.status = 400;
        return out;
    }
    // The announced length is judged without waiting for the body, which bounds what a connection
    // has to buffer.
    if (out.bodyBytes > limits.maxBodyBytes) {
        out.status = 413;
        return out;
    }
    out.headerBytes = end + 4;
    out.complete = true;
    return out;
}

// One client connection: reads a request, hands it over, writes the answer, and with keep-alive reads the
// next. Lives on the server's thread; the responder reaches it through asio::post.
class HttpServer::Connection : public std::enable_shared_from_this<Connection> {
public:
    // `remoteAddr` holds one of its address's slots, given back with the connection.
    Connection(HttpServer& server, asio::ip::tcp::socket socket, std::string remoteAddr)
        : server_(server), socket_(std::move(socket)), timer_(server.io_), remoteAddr_(std::move(remoteAddr)) {
        ++server_.open_;
    }
    ~Connection() {
        // The last reference may be the responder's, so this can run on a handler's thread. That
        // is why the slot map is locked and the count atomic.
        server_.ReleaseAddressSlot(remoteAddr_);
        --server_.open_;
    }

    // Separate from the constructor because Arm and Read need a shared_ptr to own the object
    // already. The first request's deadline runs from here, so a client that connects and stays
    // silent is dropped as well.
    void Start() {
        asio::error_code error;
        socket_.set_option(asio::ip::tcp::no_delay(true), error);
        Arm(server_.limits_.requestDeadlineMs);
        Read();
    }

private:
    // One timer serves the request, idle and write deadlines in turn; setting a new expiry cancels
    // the pending wait, whose callback then returns on its error. It holds only a weak pointer, so
    // a waiting timer does not keep a finished connection alive.
    void Arm(int64_t ms) {
        timer_.expires_after(std::chrono::milliseconds(ms));
        timer_.async_wait([weak = weak_from_this()](const asio::error_code& error) {
            if (error)
                return;
            if (auto self = weak.lock())
                self->Close();
        });
    }

    // The captured self keeps the connection, and with it chunk_, alive until the read completes.
    // Only one read may be pending at a time, as they all fill the same chunk_.
    void Read() {
        socket_.async_read_some(asio::buffer(chunk_),
                                [self = shared_from_this()](const asio::error_code& error, std::size_t n) {
                                    self->OnRead(error, n);
                                });
    }

    void OnRead(const asio::error_code& error, std::size_t n) {
        if (closed_)
            return;
        // The peer closing its side arrives here as an error too; a half-received request is
        // dropped without an answer.
        if (error) {
            Close();
            return;
        }
        if (idle_) {
            // The first byte of the next request starts its deadline.
            idle_ = false;
            Arm(server_.limits_.requestDeadlineMs);
        }
        buffer_.append(chunk_.data(), n);
        Parse();
    }

    void Parse() {
        const HttpLimits& limits = server_.limits_;
        // Zero means the head has not been parsed yet; a parsed one counts at least its 4 closing
        // bytes. While the body trickles in, the head is therefore not parsed again.
        if (headerBytes_ == 0) {
            HttpRequestHead head = ParseRequestHead(buffer_, limits);
            if (head.status != 0)
                return Fail(head.status);
            if (!head.complete)
                return Read();
            path_ = std::move(head.path);
            isPost_ = head.isPost;
            keepAlive_ = head.keepAlive;
            expectContinue_ = head.expectContinue;
            bodyBytes_ = head.bodyBytes;
            headerBytes_ = head.headerBytes;
            if (expectContinue_ && buffer_.size() < headerBytes_ + bodyBytes_) {
                // The client waits for the go-ahead before it sends its body (curl does so for larger bodies).
                expectContinue_ = false;
                static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
                // The text is static because async_write does not copy it. Reading resumes only
                // after this write, and the request deadline keeps running meanwhile.
                asio::async_write(socket_, asio::buffer(kContinue),
                                  [self = shared_from_this()](const asio::error_code& error, std::size_t) {
                                      if (self->closed_)
                                          return;
                                      if (error)
                                          return self->Close();
                                      self->Read();
                                  });
                return;
            }
        }
        // With a head of 120 bytes and a body of 30, parsing goes on once 150 bytes are buffered;
        // if 200 are there, the last 50 stay for the next request.
        if (buffer_.size() < headerBytes_ + bodyBytes_)
            return Read();
        // The request has arrived in full, so its deadline ends. No timer runs while the handler
        // works; Write arms the next one.
        timer_.cancel();
        HttpRequest request;
        request.path = std::move(path_);
        request.remoteAddr = remoteAddr_;
        // ParseForm copies the fields out, so the buffer can be cut right after it.
        request.form = ParseForm(std::string_view(buffer_).substr(headerBytes_, bodyBytes_));
        buffer_.erase(0, headerBytes_ + bodyBytes_); // what follows belongs to the next request
        headerBytes_ = 0;
        bodyBytes_ = 0;
        if (!isPost_)
            return Fail(405);
        auto& io = server_.io_;
        // The handler is called on the server's thread, so every other connection waits until it
        // returns; slow work belongs elsewhere. The responder holds the connection, which counts
        // as open until the responder is released. No read is pending meanwhile, so a client that
        // leaves is noticed only when the answer is written.
        server_.handler_(std::move(request), [self = shared_from_this(), &io](std::string body) {
            asio::post(io, [self, body = std::move(body)] { self->Write(200, body, self->keepAlive_); });
        });
    }

    // Closes after the answer, because after a refused head nobody can tell where the next request
    // would begin.
    void Fail(int status) {
        keepAlive_ = false;
        Write(status, "", false);
    }

    void Write(int status, const std::string& body, bool keepAlive) {
        if (closed_)
            return;
        // Kept in a member since async_write only refers to the bytes; it must not change until
        // the write completes.
        out_ = Response(status, body, keepAlive);
        Arm(server_.limits_.writeDeadlineMs);
        asio::async_write(socket_, asio::buffer(out_),
                          [self = shared_from_this(), keepAlive](const asio::error_code& error, std::size_t) {
                              if (self->closed_)
                                  return;
                              if (error || !keepAlive) {
                                  self->Close();
                                  return;
                              }
                              self->out_.clear();
                              // Leftover bytes are the start of a request sent early. They are
                              // parsed at once, under a fresh request deadline, as a read could
                              // wait for data the client has no reason to send.
                              if (self->buffer_.empty()) {
                                  self->idle_ = true;
                                  self->Arm(self->server_.limits_.keepAliveIdleMs);
                                  self->Read();
                              } else {
                                  self->Arm(self->server_.limits_.requestDeadlineMs);
                                  self->Parse();
                              }
                          });
    }

    // May be called repeatedly. Closing the socket makes pending operations complete with an
    // error; their callbacks see closed_ and return, which releases the references that kept the
    // connection alive.
    void Close() {
        if (closed_)
            return;
        closed_ = true;
        asio::error_code ignored;
        timer_.cancel();
        socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        socket_.close(ignored);
    }

    // A plain reference: the server must outlive its connections, and so also the responders that
    // hold them.
    HttpServer& server_;
    asio::ip::tcp::socket socket_;
    asio::steady_timer timer_;
    std::string remoteAddr_;
    std::array<char, 4096> chunk_{};
    // Bytes received but not yet consumed; may reach into the next request.
    std::string buffer_;
    std::string out_;
    std::string path_;
    std::size_t headerBytes_ = 0;
    std::size_t bodyBytes_ = 0;
    bool isPost_ = false;
    bool keepAlive_ = true;
    // True only between a written answer and the first byte of the next request.
    bool idle_ = false;
    bool expectContinue_ = false;
    bool closed_ = false;
};

HttpServer::HttpServer(HttpLimits limits, Handler handler)
    : limits_(std::move(limits)), handler_(std::move(handler)), acceptor_(io_) {}

// The thread must be joined before the members go, since it uses them and destroying a joinable
// std::thread ends the process.
HttpServer::~HttpServer() {
    Stop();
}

// Each step runs only if the one before it succeeded, so `error` holds the first failure. On
// failure no thread is started, and a later Stop returns at once.
bool HttpServer::Start(const std::string& address, uint16_t port, std::string& error) {
    asio::error_code ec;
    const auto ip = asio::ip::make_address(address, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    const asio::ip::tcp::endpoint endpoint(ip, port);
    // SO_REUSEADDR only lets a restart bind over connections in TIME_WAIT; without SO_REUSEPORT a second
    // listener on the port is refused.
    acceptor_.open(endpoint.protocol(), ec);
    if (!ec)
        acceptor_.set_option(asio::ip::tcp::acceptor::reuse_address(true), ec);
    if (!ec)
        acceptor_.bind(endpoint, ec);
    if (!ec)
        acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        error = ec.message();
        asio::error_code ignored;
        acceptor_.close(ignored);
        return false;
    }
    // Read back from the socket, since port 0 lets the system choose.
    port_ = acceptor_.local_endpoint().port();
    // The first accept is queued before the thread starts; run() returns as soon as it has no
    // work.
    Accept();
    thread_ = std::thread([this] {
        try {
            io_.run();
        } catch (const std::exception& e) {
            // An exception that escapes a callback ends the loop: serving stops, while the process
            // goes on.
            spdlog::critical("event=http_thread_failed error={}", LogValue(e.what()));
        }
    });
    return true;
}

// Does nothing before a successful Start or on a second call. It must not be called from the
// handler on the server's thread, which would then join itself. Callbacks still pending are not
// run; they are destroyed with io_, and the connections they hold go with them.
void HttpServer::Stop() {
    if (!thread_.joinable())
        return;
    io_.stop();
    thread_.join();
    asio::error_code ignored;
    acceptor_.close(ignored); // the thread is gone: nothing else touches it now
}

// One accept is pending at a time, and each completion queues the next. The error path returns
// early and leaves that to its timer, so that two loops never run side by side.
void HttpServer::Accept() {
    acceptor_.async_accept([this](const asio::error_code& error, asio::ip::tcp::socket socket) {
        if (!acceptor_.is_open())
            return;
        if (error) {
            // Out of descriptors and the like: try again once a connection has gone.
            auto retry = std::make_shared<asio::steady_timer>(io_, std::chrono::milliseconds(100));
            // The callback holds the timer; without that the timer would be destroyed on return
            // and its wait cancelled.
            retry->async_wait([this, retry](const asio::error_code& e) {
                if (!e)
                    Accept();
            });
            return;
        }
        const std::string address = PeerAddress(socket);
        const bool peerError = address.empty();
        const bool overall = open_.load() >= limits_.maxConnections;
        // The slot is taken last, so a client refused for another reason does not use one up. Once
        // taken, it passes to the Connection, whose destructor gives it back.
        if (peerError || overall || !TakeAddressSlot(address)) {
            // Answered in one non-blocking write: a refused client holds nothing here.
            ++refusedSinceLog_;
            const int64_t now = NowMs();
            // The count includes the present refusal. After a warning at 20000 ms, refusals at
            // 21000 and 25000 are only counted, and the one at 30000 logs refused=3.
            if (now - lastRefusalLogMs_ >= kRefusalLogIntervalMs) {
                spdlog::warn("event=http_connection_refused reason={} cap={} address_cap={} refused={}",
                             overall ? "\"connection cap reached\"" : "\"address cap reached\"",
                             limits_.maxConnections, limits_.maxConnectionsPerAddress, refusedSinceLog_);
                lastRefusalLogMs_ = now;
                refusedSinceLog_ = 0;
            }
            asio::error_code ignored;
            // A blocking write to a client that does not read would hold up the only thread; here
            // the answer is simply lost if it cannot be sent at once.
            socket.non_blocking(true, ignored);
            const std::string busy = Response(503, limits_.busyBody, false);
            (void)socket.write_some(asio::buffer(busy), ignored);
            socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
            socket.close(ignored);
        } else {
            std::make_shared<Connection>(*this, std::move(socket), std::move(address))->Start();
        }
        Accept();
    });
}

bool HttpServer::TakeAddressSlot(const std::string& address) {
    std::lock_guard lock(addressMutex_);
    // Creates the entry at 0 for a new address. With a cap of 2, the first two connections raise
    // it to 2 and the third is refused.
    std::size_t& open = perAddress_[address];
    if (limits_.maxConnectionsPerAddress != 0 && open >= limits_.maxConnectionsPerAddress) {
        if (open == 0)
            perAddress_.erase(address);
        return false;
    }
    ++open;
    return true;
}

void HttpServer::ReleaseAddressSlot(const std::string& address) {
    std::lock_guard lock(addressMutex_);
    auto it = perAddress_.find(address);
    // Entries are removed at zero, so the map does not grow with every address that has ever
    // connected.
    if (it != perAddress_.end() && --it->second == 0)
        perAddress_.erase(it);
}

} // namespace Zorvex::Server
