// zorvex-server figures: sign-ins per second through the HTTP account
// service, and idle signed-in game connections with the server's memory per
// connection. Run a Release build:
//   ServerBench --benchmark_filter=SignIn
//   ServerBench --benchmark_filter=IdleConnections   (needs ZORVEX_SERVER_PROGRAM set to the zorvex-server
//   binary)

#include "messages/userMessage.h"
#include "server/tests/TestServer.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fstream>
#include <httplib.h>
#include <thread>

namespace {

using namespace Zorvex::Server;
using Testing::FormEscape;

// One server for the sign-in benchmarks, with the production password hashing.
Testing::TestServer& SignInServer() {
    static Testing::TestServer* server = [] {
        ServerConfig config = Testing::TestConfig({});
        config.fastPasswordHashingForTests = false;
        config.httpThreads = 16;
        config.signInMaxFailures = 1000000;
        auto* s = new Testing::TestServer(config);
        (void)s->SignUp("benchuser", "bench-password");
        return s;
    }();
    return *server;
}

void BM_PasswordSignIn(benchmark::State& state) {
    auto& server = SignInServer();
    httplib::Client client("127.0.0.1", server.HttpPort());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    const std::string form = "user_name=benchuser&user_pass=bench-password";
    for (auto _ : state) {
        auto res = client.Post("/user/login", form, "application/x-www-form-urlencoded");
        if (!res || res->body.find("\"error_code\":1") == std::string::npos)
            state.SkipWithError("sign-in failed");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PasswordSignIn)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();

void BM_GuestSignIn(benchmark::State& state) {
    auto& server = SignInServer();
    httplib::Client client("127.0.0.1", server.HttpPort());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    const std::string form = "device_id=bench-device-" + std::to_string(state.thread_index());
    for (auto _ : state) {
        auto res = client.Post("/user/login/device", form, "application/x-www-form-urlencoded");
        if (!res || res->body.find("\"error_code\":1") == std::string::npos)
            state.SkipWithError("sign-in failed");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GuestSignIn)->Threads(1)->Threads(8)->UseRealTime();

long RssKiB(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

// Opens `count` connections to a zorvex-server child process, each signed in to its own guest account, and
// reports the growth of the server's resident memory per connection.
void BM_IdleConnections(benchmark::State& state) {
    const char* program = std::getenv("ZORVEX_SERVER_PROGRAM");
    if (program == nullptr) {
        state.SkipWithError("set ZORVEX_SERVER_PROGRAM to the zorvex-server binary");
        return;
    }
    const auto count = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        Testing::TempDir dir;
        const auto config = dir.Path() / "server.json";
        // Pings far apart so that the idle connections stay idle.
        std::ofstream(config) << R"({"ping_interval_ms": 3600000, "ping_timeout_ms": 3600000})";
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

} // namespace

BENCHMARK_MAIN();
