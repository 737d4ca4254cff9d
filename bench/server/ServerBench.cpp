// zorvex-server figures: sign-ins per second through the HTTP account
// service, guest sign-in latency while slow senders drip, the ping round trip
// of an idle client during a crowd of first logins and of rewards, idle signed-in game
// connections with the server's memory per connection, and the server's memory after a crowd of
// connections that never log in has held partial frames and gone. Run a Release build:
//   ServerBench --benchmark_filter=SignIn
//   ServerBench --benchmark_filter=SlowSenders
//   ServerBench --benchmark_filter=FirstLogins
//   ServerBench --benchmark_filter=Rewards
//   ServerBench --benchmark_filter=IdleConnections   (needs ZORVEX_SERVER_PROGRAM set to the zorvex-server
//   binary)
//   ServerBench --benchmark_filter=UnauthenticatedFrames   (the same)
// Every connection goes to loopback; each benchmark runs once and stops by itself.

#include "messages/Frame.h"
#include "messages/userMessage.h"
#include "bench/server/ProcessProbes.h"
#include "server/tests/TestServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace Zorvex::Server;
using namespace Zorvex::Bench;
using Testing::FormEscape;

// One server for the sign-in benchmarks, with the production password hashing.
Testing::TestServer& SignInServer() {
    // Built once even when several benchmark threads arrive together, since the others wait for
    // the static's initialisation. The server is never deleted, so it keeps running until the
    // process exits.
    static Testing::TestServer* server = [] {
        ServerConfig config = Testing::TestConfig({});
        // Password hashing is part of the cost BM_PasswordSignIn measures, so the quick test
        // variant would make its figure meaningless.
        config.fastPasswordHashingForTests = false;
        config.httpThreads = 16;
        // Raised far above what the runs need, since all the traffic comes from one loopback
        // address and repeats the same few accounts.
        config.signInMaxFailures = 1000000;
        config.guestsPerAddress = 1000000;
        auto* s = new Testing::TestServer(config);
        (void)s->SignUp("benchuser", "bench-password");
        return s;
    }();
    return *server;
}

void BM_PasswordSignIn(benchmark::State& state) {
    // Fetched before the timed loop, so starting the server and signing up the account are not
    // counted.
    auto& server = SignInServer();
    httplib::Client client("127.0.0.1", server.HttpPort());
    // Each benchmark thread has its own client and keeps its connection open, so the loop measures
    // the sign-in and not a TCP connect per request.
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    const std::string form = "user_name=benchuser&user_pass=bench-password";
    for ([[maybe_unused]] auto _ : state) {
        auto res = client.Post("/user/login", form, "application/x-www-form-urlencoded");
        // A missing response is tested first, because the body can only be read when there is one.
        if (!res || res->body.find("\"error_code\":1") == std::string::npos)
            state.SkipWithError("sign-in failed");
    }
    state.SetItemsProcessed(state.iterations());
}
// The work is done on the server's threads while the client waits, so the rates are based on
// wall-clock time instead of the client's CPU time.
BENCHMARK(BM_PasswordSignIn)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();

void BM_GuestSignIn(benchmark::State& state) {
    auto& server = SignInServer();
    httplib::Client client("127.0.0.1", server.HttpPort());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    // Each thread signs in again and again with one device id of its own, so at most eight ids are
    // in use.
    const std::string form = "device_id=bench-device-" + std::to_string(state.thread_index());
    for ([[maybe_unused]] auto _ : state) {
        auto res = client.Post("/user/login/device", form, "application/x-www-form-urlencoded");
        if (!res || res->body.find("\"error_code\":1") == std::string::npos)
            state.SkipWithError("sign-in failed");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GuestSignIn)->Threads(1)->Threads(8)->UseRealTime();

using Clock = std::chrono::steady_clock;

// Guest sign-ins, one connection each as the client makes them, while `state.range(0)` connections send
// their request headers a byte at a time, one byte per connection every 100 ms, reconnecting when closed.
void BM_GuestSignInUnderSlowSenders(benchmark::State& state) {
    RaiseDescriptorLimit();
    ServerConfig config = Testing::TestConfig({});
    config.guestsPerAddress = 1000000;
    config.httpMaxConnections = 4096;
    config.httpMaxConnectionsPerAddress = 0; // every slow sender comes from loopback
    Testing::TestServer server(config);
    const auto slowCount = static_cast<std::size_t>(state.range(0));
    const std::string drip = "POST /user/login HTTP/1.1\r\nHost: x\r\nX-Slow: " + std::string(4000, 'a');
    for ([[maybe_unused]] auto _ : state) {
        std::vector<int> slow(slowCount, -1);
        std::vector<std::size_t> sent(slowCount, 0);
        for (auto& fd : slow)
            fd = ConnectLoopback(server.HttpPort());
        std::atomic<bool> stop{false};
        std::atomic<uint64_t> reconnects{0};
        std::thread dripper([&] {
            while (!stop.load()) {
                for (std::size_t i = 0; i < slowCount && !stop.load(); ++i) {
                    if (slow[i] < 0 ||
                        ::send(slow[i], drip.data() + sent[i] % drip.size(), 1, MSG_NOSIGNAL | MSG_DONTWAIT) != 1) {
                        if (slow[i] >= 0)
                            ::close(slow[i]);
                        slow[i] = ConnectLoopback(server.HttpPort());
                        sent[i] = 0;
                        ++reconnects;
                    } else {
                        ++sent[i];
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
        std::this_thread::sleep_for(std::chrono::seconds(2)); // every slow sender is dripping
        std::vector<double> millis;
        const auto end = Clock::now() + std::chrono::seconds(10);
        for (int i = 0; i < 300 && Clock::now() < end; ++i) {
            const auto start = Clock::now();
            httplib::Client client("127.0.0.1", server.HttpPort());
            client.set_tcp_nodelay(true);
            client.set_read_timeout(10, 0);
            auto res = client.Post("/user/login/device", "device_id=slow-bench-" + std::to_string(i),
                                   "application/x-www-form-urlencoded");
            if (!res || res->body.find("\"error_code\":1") == std::string::npos) {
                state.SkipWithError("guest sign-in failed");
                break;
            }
            millis.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        stop = true;
        dripper.join();
        for (int fd : slow) {
            if (fd >= 0)
                ::close(fd);
        }
        state.counters["slow_senders"] = static_cast<double>(slowCount);
        state.counters["sign_ins"] = static_cast<double>(millis.size());
        state.counters["p50_ms"] = Percentile(millis, 0.5);
        state.counters["p99_ms"] = Percentile(millis, 0.99);
        state.counters["slow_reconnects"] = static_cast<double>(reconnects.load());
    }
}
BENCHMARK(BM_GuestSignInUnderSlowSenders)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond);

// The ping round trip of an idle signed-in client while `state.range(0)` new accounts log in for the first
// time (8 threads at once), each first login clearing the account's new flag in the database.
void BM_PingDuringFirstLogins(benchmark::State& state) {
    RaiseDescriptorLimit();
    ServerConfig config = Testing::TestConfig({});
    config.guestsPerAddress = 1000000;
    config.maxConnections = 100000;
    config.maxConnectionsPerAddress = 0; // every client comes from loopback
    Testing::TestServer server(config);
    const auto count = static_cast<std::size_t>(state.range(0));
    for ([[maybe_unused]] auto _ : state) {
        std::vector<std::string> tokens;
        tokens.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            tokens.push_back(server.GuestToken("first-login-" + std::to_string(i)));
        Testing::GameClient idle(server.GamePort());
        (void)idle.InitAndLogin(server.GuestToken("first-login-idle"));

        std::atomic<bool> done{false};
        std::vector<double> rtt;
        std::thread pinger([&] {
            while (!done.load()) {
                const auto start = Clock::now();
                idle.Send(1, 2);
                if (!idle.ReceiveOn(1, 2, std::chrono::seconds(10)))
                    break;
                rtt.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
        constexpr std::size_t kThreads = 8;
        std::vector<std::vector<std::unique_ptr<Testing::GameClient>>> held(kThreads);
        std::atomic<uint64_t> failed{0};
        const auto start = Clock::now();
        std::vector<std::thread> loggers;
        for (std::size_t t = 0; t < kThreads; ++t) {
            loggers.emplace_back([&, t] {
                for (std::size_t i = t; i < count; i += kThreads) {
                    held[t].push_back(std::make_unique<Testing::GameClient>(server.GamePort()));
                    const auto login = held[t].back()->InitAndLogin(tokens[i]);
                    if (login.ResCase() != Core::Proto::ProtoPackage::ResOneofCase::Data)
                        ++failed;
                }
            });
        }
        for (auto& thread : loggers)
            thread.join();
        const double loginSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        done = true;
        pinger.join();
        if (failed.load() != 0)
            state.SkipWithError("a login failed");
        state.counters["logins"] = static_cast<double>(count);
        state.counters["logins_per_s"] = static_cast<double>(count) / loginSeconds;
        state.counters["pings"] = static_cast<double>(rtt.size());
        state.counters["ping_p50_ms"] = Percentile(rtt, 0.5);
        state.counters["ping_p99_ms"] = Percentile(rtt, 0.99);
        state.counters["ping_max_ms"] = Percentile(rtt, 1.0);
    }
}
BENCHMARK(BM_PingDuringFirstLogins)->Arg(2000)->Iterations(1)->Unit(benchmark::kSecond);

// The same idle client's ping while signed-in clients each claim a rewarded video (a gold change with its
// ledger row, committed before the answer).
void BM_PingDuringRewards(benchmark::State& state) {
    RaiseDescriptorLimit();
    ServerConfig config = Testing::TestConfig({});
    config.guestsPerAddress = 1000000;
    config.maxConnections = 100000;
    config.maxConnectionsPerAddress = 0; // every client comes from loopback
    Testing::TestServer server(config);
    const auto count = static_cast<std::size_t>(state.range(0));
    constexpr std::size_t kThreads = 8;
    std::vector<std::vector<std::unique_ptr<Testing::GameClient>>> held(kThreads);
    for (std::size_t i = 0; i < count; ++i) {
        held[i % kThreads].push_back(std::make_unique<Testing::GameClient>(server.GamePort()));
        (void)held[i % kThreads].back()->InitAndLogin(server.GuestToken("reward-" + std::to_string(i)));
    }
    Testing::GameClient idle(server.GamePort());
    (void)idle.InitAndLogin(server.GuestToken("reward-idle"));
    for ([[maybe_unused]] auto _ : state) {
        std::atomic<bool> done{false};
        std::vector<double> rtt;
        std::thread pinger([&] {
            while (!done.load()) {
                const auto start = Clock::now();
                idle.Send(1, 2);
                if (!idle.ReceiveOn(1, 2, std::chrono::seconds(10)))
                    break;
                rtt.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
        std::atomic<uint64_t> failed{0};
        const auto start = Clock::now();
        std::vector<std::thread> claimers;
        for (std::size_t t = 0; t < kThreads; ++t) {
            claimers.emplace_back([&, t] {
                for (auto& client : held[t]) {
                    client->Send(6, 3);
                    const auto reply = client->ReceiveOn(6, 3, std::chrono::seconds(30));
                    if (!reply || reply->ResCase() != Core::Proto::ProtoPackage::ResOneofCase::Data)
                        ++failed;
                }
            });
        }
        for (auto& thread : claimers)
            thread.join();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        done = true;
        pinger.join();
        if (failed.load() != 0)
            state.SkipWithError("a reward failed");
        state.counters["rewards_per_s"] = static_cast<double>(count) / seconds;
        state.counters["pings"] = static_cast<double>(rtt.size());
        state.counters["ping_p50_ms"] = Percentile(rtt, 0.5);
        state.counters["ping_p99_ms"] = Percentile(rtt, 0.99);
        state.counters["ping_max_ms"] = Percentile(rtt, 1.0);
    }
}
BENCHMARK(BM_PingDuringRewards)->Arg(2000)->Iterations(1)->Unit(benchmark::kSecond);

// Opens `count` connections to a zorvex-server child process, each signed in to its own guest account, and
// reports the growth of the server's resident memory per connection.
void BM_IdleConnections(benchmark::State& state) {
    const char* program = std::getenv("ZORVEX_SERVER_PROGRAM");
    if (program == nullptr) {
        state.SkipWithError("set ZORVEX_SERVER_PROGRAM to the zorvex-server binary");
        return;
    }
    const auto count = static_cast<std::size_t>(state.range(0));
    RaiseDescriptorLimit();
    for ([[maybe_unused]] auto _ : state) {
        Testing::TempDir dir;
        const auto config = dir.Path() / "server.json";
        // Pings far apart so that the idle connections stay idle.
        std::ofstream(config) << R"({"ping_interval_ms": 3600000, "ping_timeout_ms": 3600000,
                                    "guests_per_address": 1000000, "max_connections": 100000,
                                    "max_connections_per_address": 0})";
        Testing::ServerProcess server(program,
                                      {"--config", config.string(), "--data-dir", (dir.Path() / "d").string(),
                                       "--http-port", "0", "--game-port", "0", "--log-level", "info"},
                                      dir.Path() / "server.log");
        // Tokens first, so that the HTTP side's own memory settles before the baseline.
        std::vector<std::string> tokens;
        {
            httplib::Client http("127.0.0.1", server.httpPort);
            http.set_keep_alive(true);
            http.set_tcp_nodelay(true);
            for (std::size_t i = 0; i < count; ++i) {
                auto res = http.Post("/user/login/device", "device_id=idle-" + std::to_string(i),
                                     "application/x-www-form-urlencoded");
                if (!res) {
                    state.SkipWithError("sign-in failed");
                    return;
                }
                tokens.push_back(nlohmann::json::parse(res->body)["data"]["token"].get<std::string>());
            }
        }
        {
            // Warm the game side with one connection so that its first-use allocations are not counted.
            Testing::GameClient warm(server.gamePort);
            warm.InitAndLogin(tokens.back());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const long before = RssKiB(server.Pid());
        std::vector<std::unique_ptr<Testing::GameClient>> clients;
        clients.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            clients.push_back(std::make_unique<Testing::GameClient>(server.gamePort));
            const auto login = clients.back()->InitAndLogin(tokens[i]);
            if (login.ResCase() != Core::Proto::ProtoPackage::ResOneofCase::Data) {
                state.SkipWithError("login failed");
                return;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const long after = RssKiB(server.Pid());
        state.counters["connections"] = static_cast<double>(clients.size());
        state.counters["server_rss_before_KiB"] = static_cast<double>(before);
        state.counters["server_rss_after_KiB"] = static_cast<double>(after);
        state.counters["bytes_per_connection"] =
            static_cast<double>(after - before) * 1024.0 / static_cast<double>(clients.size());
        clients.clear();
        (void)server.Terminate();
    }
}
BENCHMARK(BM_IdleConnections)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond);

// Opens `count` connections to a zorvex-server child process that never log in, each holding a partial frame
// just below the pre-login cap, then closes them all, and reports the server's resident memory before, while
// they are held, and each second for five seconds after they closed. A connection that sends more than the
// cap is closed at once, so this is the most such a crowd can make the server hold.
void BM_UnauthenticatedFramesMemory(benchmark::State& state) {
    const char* program = std::getenv("ZORVEX_SERVER_PROGRAM");
    if (program == nullptr) {
        state.SkipWithError("set ZORVEX_SERVER_PROGRAM to the zorvex-server binary");
        return;
    }
    const auto count = static_cast<std::size_t>(state.range(0));
    RaiseDescriptorLimit();
    for ([[maybe_unused]] auto _ : state) {
        Testing::TempDir dir;
        const auto config = dir.Path() / "server.json";
        // Deadlines far off, so that the connections stay until the clients close them.
        std::ofstream(config) << R"({"ping_interval_ms": 3600000, "ping_timeout_ms": 3600000,
                                    "login_deadline_ms": 600000, "partial_frame_deadline_ms": 600000,
                                    "max_connections": 100000, "max_connections_per_address": 0})";
        Testing::ServerProcess server(program,
                                      {"--config", config.string(), "--data-dir", (dir.Path() / "d").string(),
                                       "--http-port", "0", "--game-port", "0", "--log-level", "info"},
                                      dir.Path() / "server.log");
        const std::size_t cap = ServerConfig{}.preLoginFrameBytes;
        Core::Proto::ProtoPackage frame;
        frame.SetCommand(1);
        frame.SetAction(20);
        frame.SetData(std::string(cap - 16, 'x'));
        const std::string bytes = Core::Proto::WriteDelimited(frame);
        const std::string partial = bytes.substr(0, bytes.size() - 8);
        {
            Testing::GameClient warm(server.gamePort);
            warm.SendRaw(partial);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const long before = RssKiB(server.Pid());
        std::vector<int> held;
        held.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            const int fd = ConnectLoopback(server.gamePort);
            if (fd < 0) {
                state.SkipWithError("connect failed");
                break;
            }
            (void)::send(fd, partial.data(), partial.size(), MSG_NOSIGNAL);
            held.push_back(fd);
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const long holding = RssKiB(server.Pid());
        for (const int fd : held)
            ::close(fd);
        std::vector<long> after;
        for (int second = 1; second <= 5; ++second) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            after.push_back(RssKiB(server.Pid()));
        }
        state.counters["connections"] = static_cast<double>(held.size());
        state.counters["frame_bytes_held"] = static_cast<double>(partial.size());
        state.counters["rss_before_MiB"] = static_cast<double>(before) / 1024.0;
        state.counters["rss_holding_MiB"] = static_cast<double>(holding) / 1024.0;
        state.counters["rss_1s_after_MiB"] = static_cast<double>(after.front()) / 1024.0;
        state.counters["rss_5s_after_MiB"] = static_cast<double>(after.back()) / 1024.0;
        state.counters["rss_5s_above_before_MiB"] = static_cast<double>(after.back() - before) / 1024.0;
        (void)server.Terminate();
    }
}
BENCHMARK(BM_UnauthenticatedFramesMemory)->Arg(8000)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
