// Fuzzed frames against a zorvex-server child process: many connections send random and malformed frames
// (random bytes, bad and oversized length prefixes, cut-off prefixes, frames with random command, action and
// payload, mutated copies of real frames), some before the login and some after a real one, reconnecting
// whenever the server closes them. Meanwhile a signed-in client pings every 100 ms and a new guest signs in
// and logs in every 2 s. Prints the server's resident memory and open descriptors every 10 s and a summary:
// whether it stayed up, answered the others, and how its memory and log grew. Not run by the tests.
//   zorvex_server_frame_fuzz_probe PROGRAM [SECONDS=180] [CONNECTIONS=200] [THREADS=8]

#include "messages/Frame.h"
#include "messages/userMessage.h"
#include "bench/server/ProcessProbes.h"
#include "server/tests/TestServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <httplib.h>
#include <iostream>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <random>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace Zorvex::Server;
using namespace Zorvex::Bench;
using Clock = std::chrono::steady_clock;

bool Alive(int pid) {
    return ::kill(pid, 0) == 0;
}

std::string Frame(int32_t command, int32_t action, const std::string& data) {
    Core::Proto::ProtoPackage frame;
    frame.SetCommand(command);
    frame.SetAction(action);
    frame.SetData(data);
    return Core::Proto::WriteDelimited(frame);
}

std::string Varint(uint64_t value) {
    std::string out;
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
    return out;
}

// The commands and actions the server answers, so that fuzzed payloads reach its handlers.
constexpr std::pair<int32_t, int32_t> kKnown[] = {
    {1, 1},   {1, 2},   {1, 4},   {1, 5},   {1, 8},   {1, 20},  {1, 21},  {1, 22},  {1, 25},  {1, 26},
    {1, 27},  {2, 1},   {2, 2},   {3, 10},  {3, 11},  {3, 12},  {3, 13},  {3, 20},  {3, 21},  {4, 1},
    {6, 1},   {6, 2},   {6, 3},   {6, 4},   {61, 1},  {61, 2},  {61, 3},  {61, 4},  {61, 5},  {61, 11},
    {61, 12}, {61, 13}, {61, 25}, {61, 26}, {61, 27}, {61, 31}, {61, 32}, {61, 33}, {61, 111}};

class Fuzzer {
public:
    explicit Fuzzer(uint32_t seed) : random_(seed) {}

    std::string Bytes(std::size_t n) {
        std::string out(n, '\0');
        for (char& c : out)
            c = static_cast<char>(random_());
        return out;
    }
    std::size_t Below(std::size_t n) { return n == 0 ? 0 : random_() % n; }

    std::string Next(const std::vector<std::string>& real) {
        switch (Below(8)) {
        case 0: // bytes with no framing at all
            return Bytes(1 + Below(600));
        case 1: { // a well-formed prefix over bytes that are no frame
            const std::size_t n = Below(400);
            return Varint(n) + Bytes(n);
        }
        case 2: // a prefix larger than any frame (some over the 32-bit range), with a little of its body
            return Varint((uint64_t{1} << (16 + Below(40))) + Below(1000)) + Bytes(Below(64));
        case 3: // a prefix cut off: continuation bits only
            return std::string(1 + Below(11), static_cast<char>(0x80 | Below(128)));
        case 4: // a frame cut off midway, to be followed by whatever comes next
        {
            const std::string whole =
                Frame(static_cast<int32_t>(Below(70)), static_cast<int32_t>(Below(130)), Bytes(Below(300)));
            return whole.substr(0, 1 + Below(whole.size()));
        }
        case 5: { // a real frame with some bytes flipped
            std::string frame = real[Below(real.size())];
            for (std::size_t i = 0, flips = 1 + Below(4); i < flips; ++i)
                frame[Below(frame.size())] = static_cast<char>(random_());
            return frame;
        }
        default: { // a whole frame for a known handler with a random payload
            const auto [command, action] = kKnown[Below(std::size(kKnown))];
            return Frame(command, action, Bytes(Below(200)));
        }
        }
    }

private:
    std::mt19937 random_;
};

struct Counts {
    std::atomic<uint64_t> frames{0};
    std::atomic<uint64_t> bytes{0};
    std::atomic<uint64_t> reconnects{0};
    std::atomic<uint64_t> loggedIn{0};
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: " << argv[0] << " PROGRAM [SECONDS] [CONNECTIONS] [THREADS]\n";
        return 2;
    }
    const std::string program = argv[1];
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 180;
    const std::size_t connections = argc > 3 ? static_cast<std::size_t>(std::atoi(argv[3])) : 200;
    const std::size_t threads = argc > 4 ? static_cast<std::size_t>(std::atoi(argv[4])) : 8;
    ::signal(SIGPIPE, SIG_IGN);
    RaiseDescriptorLimit();

    Testing::TempDir dir;
    const auto config = dir.Path() / "server.json";
    // The default limits, but every connection comes from loopback and each guest needs an account.
    std::ofstream(config) << R"({"guests_per_address": 1000000, "fast_password_hashing_for_tests": true})";
    const auto log = dir.Path() / "server.log";
    Testing::ServerProcess server(program,
                                  {"--config", config.string(), "--data-dir", (dir.Path() / "d").string(),
                                   "--http-port", "0", "--game-port", "0", "--address", "127.0.0.1"},
                                  log);
    const int pid = server.Pid();
    httplib::Client http("127.0.0.1", server.httpPort);
    http.set_keep_alive(true);
    auto guest = [&](const std::string& device) -> std::string {
        auto res =
            http.Post("/user/login/device", "device_id=" + device, "application/x-www-form-urlencoded");
        if (!res || res->status != 200)
            return {};
        const auto body = nlohmann::json::parse(res->body, nullptr, false);
        return body.contains("data") ? body["data"].value("token", std::string()) : std::string();
    };
    // Guests for the connections that log in before they fuzz.
    std::vector<std::string> tokens;
    for (std::size_t i = 0; i < connections; ++i)
        tokens.push_back(guest("fuzz-" + std::to_string(i)));

    Core::Proto::LoginRequestBean login;
    login.SetToken(tokens.front());
    const std::vector<std::string> real = {Frame(1, 1, ""), Frame(1, 20, login.ToByteString()),
                                           Frame(1, 2, ""), Frame(61, 12, std::string("\x08\x01", 2)),
                                           Frame(61, 111, std::string("\x10\x80\x7D", 3))};

    const long rssStart = RssKiB(pid);
    const long fdStart = OpenDescriptors(pid);
    std::atomic<bool> stop{false};
    Counts counts;
    std::vector<std::thread> fuzzers;
    for (std::size_t t = 0; t < threads; ++t) {
        fuzzers.emplace_back([&, t] {
            Fuzzer fuzz(static_cast<uint32_t>(1000 + t));
            std::vector<int> fds;
            for (std::size_t i = t; i < connections; i += threads)
                fds.push_back(-1);
            std::vector<std::size_t> owner;
            for (std::size_t i = t; i < connections; i += threads)
                owner.push_back(i);
            char sink[65536];
            while (!stop.load()) {
                for (std::size_t k = 0; k < fds.size() && !stop.load(); ++k) {
                    int& fd = fds[k];
                    if (fd < 0) {
                        fd = ConnectLoopback(server.gamePort, true);
                        if (fd < 0)
                            continue;
                        ++counts.reconnects;
                        // Every third connection logs in for real before its fuzzed frames.
                        if (fuzz.Below(3) == 0) {
                            Core::Proto::LoginRequestBean own;
                            own.SetToken(tokens[owner[k]]);
                            const std::string hello = Frame(1, 1, "") + Frame(1, 20, own.ToByteString());
                            (void)::send(fd, hello.data(), hello.size(), MSG_NOSIGNAL);
                            ++counts.loggedIn;
                        }
                    }
                    const std::string bytes = fuzz.Next(real);
                    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                    // Read what came back; a closed connection is opened again on the next pass.
                    const ssize_t got = ::recv(fd, sink, sizeof sink, MSG_DONTWAIT);
                    if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                        ::close(fd);
                        fd = -1;
                    } else if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                        ::close(fd);
                        fd = -1;
                    } else if (sent > 0) {
                        ++counts.frames;
                        counts.bytes += static_cast<uint64_t>(sent);
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            for (const int fd : fds) {
                if (fd >= 0)
                    ::close(fd);
            }
        });
    }

    // The others: one signed-in client pinging, and a new guest every 2 s signing in and logging in.
    std::vector<double> pingMs;
    uint64_t pingFailures = 0;
    uint64_t logins = 0;
    uint64_t loginFailures = 0;
    long rssMax = rssStart;
    long fdMax = fdStart;
    Testing::GameClient idle(server.gamePort);
    const bool idleIn =
        idle.InitAndLogin(guest("fuzz-idle")).ResCase() == Core::Proto::ProtoPackage::ResOneofCase::Data;
    const auto start = Clock::now();
    auto nextLogin = start;
    auto nextSample = start;
    int sample = 0;
    std::printf("t_s  rss_MiB  fds  frames  reconnects  log_MiB\n");
    while (Clock::now() - start < std::chrono::seconds(seconds) && Alive(pid)) {
        const auto sent = Clock::now();
        idle.Send(1, 2);
        if (idle.ReceiveOn(1, 2, std::chrono::seconds(5)))
            pingMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        else
            ++pingFailures;
        if (Clock::now() >= nextLogin) {
            nextLogin += std::chrono::seconds(2);
            try {
                Testing::GameClient fresh(server.gamePort);
                const std::string token = guest("fuzz-other-" + std::to_string(logins + loginFailures));
                if (!token.empty() &&
                    fresh.InitAndLogin(token).ResCase() == Core::Proto::ProtoPackage::ResOneofCase::Data)
                    ++logins;
                else
                    ++loginFailures;
            } catch (const std::exception&) {
                ++loginFailures;
            }
        }
        if (Clock::now() >= nextSample) {
            nextSample += std::chrono::seconds(10);
            const long rss = RssKiB(pid);
            const long fds = OpenDescriptors(pid);
            rssMax = std::max(rssMax, rss);
            fdMax = std::max(fdMax, fds);
            std::error_code error;
            const auto logBytes = std::filesystem::file_size(log, error);
            std::printf("%3d  %7.1f  %4ld  %8llu  %6llu  %7.2f\n", sample * 10,
                        static_cast<double>(rss) / 1024.0, fds,
                        static_cast<unsigned long long>(counts.frames.load()),
                        static_cast<unsigned long long>(counts.reconnects.load()),
                        static_cast<double>(error ? 0 : logBytes) / (1024.0 * 1024.0));
            std::fflush(stdout);
            ++sample;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const double ran = std::chrono::duration<double>(Clock::now() - start).count();
    stop = true;
    for (auto& thread : fuzzers)
        thread.join();
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const bool alive = Alive(pid);
    const long rssEnd = alive ? RssKiB(pid) : -1;
    const long fdEnd = alive ? OpenDescriptors(pid) : -1;
    bool answersAfter = false;
    if (alive) {
        try {
            Testing::GameClient after(server.gamePort);
            answersAfter = after.InitAndLogin(guest("fuzz-after")).ResCase() ==
                           Core::Proto::ProtoPackage::ResOneofCase::Data;
        } catch (const std::exception&) {
        }
    }
    std::error_code error;
    const auto logBytes = std::filesystem::file_size(log, error);
    long logLines = 0;
    std::map<std::string, long> events; // lines by their event= key
    {
        std::ifstream in(log);
        std::string line;
        while (std::getline(in, line)) {
            ++logLines;
            const auto at = line.find("event=");
            ++events[at == std::string::npos ? std::string("(none)")
                                             : line.substr(at + 6, line.find(' ', at) - at - 6)];
        }
    }
    const int exitStatus = alive ? server.Terminate() : -1;
    std::printf("ran_s=%.0f connections=%zu frames=%llu bytes=%llu reconnects=%llu logged_in_first=%llu\n",
                ran, connections, static_cast<unsigned long long>(counts.frames.load()),
                static_cast<unsigned long long>(counts.bytes.load()),
                static_cast<unsigned long long>(counts.reconnects.load()),
                static_cast<unsigned long long>(counts.loggedIn.load()));
    std::printf(
        "server_up=%s idle_client_in=%s pings=%zu ping_failures=%llu ping_p50_ms=%.3f ping_p99_ms=%.3f "
        "ping_max_ms=%.3f\n",
        alive ? "yes" : "NO", idleIn ? "yes" : "NO", pingMs.size(),
        static_cast<unsigned long long>(pingFailures), Percentile(pingMs, 0.5), Percentile(pingMs, 0.99),
        Percentile(pingMs, 1.0));
    std::printf("other_logins=%llu other_login_failures=%llu login_after=%s\n",
                static_cast<unsigned long long>(logins), static_cast<unsigned long long>(loginFailures),
                answersAfter ? "yes" : "NO");
    std::printf("rss_start_MiB=%.1f rss_max_MiB=%.1f rss_5s_after_MiB=%.1f fds_start=%ld fds_max=%ld "
                "fds_5s_after=%ld\n",
                static_cast<double>(rssStart) / 1024.0, static_cast<double>(rssMax) / 1024.0,
                static_cast<double>(rssEnd) / 1024.0, fdStart, fdMax, fdEnd);
    std::printf("log_MiB=%.2f log_lines=%ld log_lines_per_s=%.1f exit_status=%d\n",
                static_cast<double>(error ? 0 : logBytes) / (1024.0 * 1024.0), logLines,
                static_cast<double>(logLines) / ran, exitStatus);
    std::vector<std::pair<long, std::string>> byCount;
    for (const auto& [event, n] : events)
        byCount.emplace_back(n, event);
    std::sort(byCount.rbegin(), byCount.rend());
    std::printf("log lines by event:");
    for (std::size_t i = 0; i < byCount.size() && i < 10; ++i)
        std::printf(" %s=%ld", byCount[i].second.c_str(), byCount[i].first);
    std::printf("\n");
    return alive && idleIn && answersAfter && pingFailures == 0 && loginFailures == 0 && exitStatus == 0 ? 0
                                                                                                         : 1;
}
