// One address against a zorvex-server child process with its default connection caps: from 127.0.0.2 it
// keeps HTTP_HELD connections to the account service open (each with a request begun and never finished) and
// GAME_HELD to the game port (never logging in), opening a new one whenever the server closes one. Meanwhile
// guests from eight other loopback addresses sign in, then log in to the game port, one after another.
// Prints how many of them got through and how many connections the one address held. Not run by the tests.
//   zorvex_server_address_share_probe PROGRAM [HTTP_HELD=2100] [GAME_HELD=10050] [SIGN_INS=96] [LOGINS=136]

#include "bench/server/ProcessProbes.h"
#include "server/tests/TestServer.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace Zorvex::Server;
using namespace Zorvex::Bench;

int ConnectFrom(const char* from, uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    const int one = 1;
    (void)::setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &one,
                       sizeof one); // the port comes with connect
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from, &local.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A guest sign-in from `from`; the token, or "" when refused or unanswered within 10 s.
std::string GuestFrom(const char* from, uint16_t port, const std::string& device) {
    const int fd = ConnectFrom(from, port);
    if (fd < 0)
        return {};
    const std::string body = "device_id=" + device;
    const std::string request = "POST /user/login/device HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                                "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n" + body;
    (void)::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string reply;
    char buffer[4096];
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        reply.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    const auto at = reply.find("\"token\":\"");
    if (at == std::string::npos)
        return {};
    return reply.substr(at + 9, reply.find('"', at + 9) - at - 9);
}

// Keeps `count` connections from `from` open to `port`, each sent `hello` once, reopening the closed ones.
class Holder {
public:
    Holder(const char* from, uint16_t port, std::size_t count, std::string hello)
        : from_(from), port_(port), hello_(std::move(hello)), fds_(count, -1) {
        thread_ = std::thread([this] { Run(); });
    }
    ~Holder() {
        stop_ = true;
        thread_.join();
        for (const int fd : fds_) {
            if (fd >= 0)
                ::close(fd);
        }
    }
    std::atomic<uint64_t> reopened{0};

private:
    void Run() {
        char sink[4096];
        while (!stop_.load()) {
            for (int& fd : fds_) {
                if (fd >= 0) {
                    const ssize_t n = ::recv(fd, sink, sizeof sink, MSG_DONTWAIT);
                    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                        ::close(fd);
                        fd = -1;
                    }
                }
                if (fd < 0) {
                    fd = ConnectFrom(from_, port_);
                    if (fd >= 0) {
                        (void)::send(fd, hello_.data(), hello_.size(), MSG_NOSIGNAL);
                        ++reopened;
                    }
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }
    const char* from_;
    uint16_t port_;
    std::string hello_;
    std::vector<int> fds_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: " << argv[0] << " PROGRAM [HTTP_HELD] [GAME_HELD] [SIGN_INS] [LOGINS]\n";
        return 2;
    }
    const std::string program = argv[1];
    const std::size_t httpHeld = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 2100;
    const std::size_t gameHeld = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 10050;
    const int signIns = argc > 4 ? std::atoi(argv[4]) : 96;
    const int logins = argc > 5 ? std::atoi(argv[5]) : 136;
    ::signal(SIGPIPE, SIG_IGN);
    RaiseDescriptorLimit();
    Testing::TempDir dir;
    const auto config = dir.Path() / "server.json";
    // The default caps; only the guests per address are raised, so that the other guests are never refused
    // for that.
    std::ofstream(config) << R"({"guests_per_address": 1000000})";
    Testing::ServerProcess server(program,
                                  {"--config", config.string(), "--data-dir", (dir.Path() / "d").string(),
                                   "--http-port", "0", "--game-port", "0", "--address", "127.0.0.1"},
                                  dir.Path() / "server.log");
    Holder http("127.0.0.2", server.httpPort, httpHeld, "POST /user/login HTTP/1.1\r\nHost: x\r\n");
    Holder game("127.0.0.2", server.gamePort, gameHeld, std::string("\x05", 1));
    std::this_thread::sleep_for(std::chrono::seconds(5)); // the one address holds what it can
    const long serverFds = OpenDescriptors(server.Pid());
    const char* others[] = {"127.0.0.3", "127.0.0.4", "127.0.0.5", "127.0.0.6",
                            "127.0.0.7", "127.0.0.8", "127.0.0.9", "127.0.0.10"};
    int signedIn = 0;
    int loggedIn = 0;
    std::vector<std::string> tokens;
    for (int i = 0; i < std::max(signIns, logins); ++i) {
        const std::string token = GuestFrom(others[i % 8], server.httpPort, "share-" + std::to_string(i));
        if (i < signIns && !token.empty())
            ++signedIn;
        if (i >= logins)
            continue;
        try {
            Testing::GameClient client(server.gamePort, others[i % 8]);
            if (!token.empty() &&
                client.InitAndLogin(token).ResCase() == Core::Proto::ProtoPackage::ResOneofCase::Data)
                ++loggedIn;
        } catch (const std::exception&) {
            // refused or closed
        }
    }
    std::printf(
        "one address: tries to hold %zu http and %zu game connections, opened %llu and %llu; the server "
        "held %ld descriptors after 5 s\n",
        httpHeld, gameHeld, static_cast<unsigned long long>(http.reopened.load()),
        static_cast<unsigned long long>(game.reopened.load()), serverFds);
    std::printf("others: signed_in=%d of %d logged_in=%d of %d\n", signedIn, signIns, loggedIn, logins);
    return signedIn == signIns && loggedIn == logins ? 0 : 1;
}
