#pragma once

// A cpp-httplib server for tests: listens on an ephemeral loopback port on its own thread from construction
// to destruction. Header-only, shared by the tests of every module that talks HTTP.

#include <chrono>
#include <functional>
#include <httplib.h>
#include <string>
#include <thread>

namespace HostTest {

class LoopbackHttpServer {
public:
    // `setup` adds the handlers before the server listens; `workers` threads answer requests (one keeps the
    // library's pool quiet under the thread sanitizer).
    explicit LoopbackHttpServer(const std::function<void(httplib::Server&)>& setup, int workers = 1) {
        setup(server_);
        server_.set_keep_alive_max_count(1); // so that stopping never waits on an idle connection
        server_.new_task_queue = [workers] { return new httplib::ThreadPool(static_cast<size_t>(workers)); };
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() does nothing before the listening loop runs.
        while (!server_.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~LoopbackHttpServer() {
        server_.stop();
        thread_.join();
    }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int Port() const { return port_; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

} // namespace HostTest
