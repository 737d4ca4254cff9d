#pragma once

// One thread that runs database work for the game server's I/O thread, so
// that a commit (an fsync, or a wait for the account service's writer) never
// stalls the other connections. Submit runs `work` here and then posts `done`
// to the I/O thread: whatever `done` sends is sent after `work` has committed.

#include <asio/io_context.hpp>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace Zorvex::Server {

class DatabaseWorker {
public:
    explicit DatabaseWorker(asio::io_context& io);
    ~DatabaseWorker();
    DatabaseWorker(const DatabaseWorker&) = delete;
    DatabaseWorker& operator=(const DatabaseWorker&) = delete;

    // Runs `work` on the worker thread, in order, then posts `done` to the I/O context.
    void Submit(std::function<void()> work, std::function<void()> done);
    // Finishes what was submitted (their `done` still posted) and joins the thread.
    void Stop();

private:
    void Run();

    asio::io_context& io_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::pair<std::function<void()>, std::function<void()>>> tasks_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace Zorvex::Server
