#pragma once

// A fixed set of worker threads fed from a bounded queue: work beyond the
// bound is refused at once instead of piling up (and, for password hashes,
// instead of each holding its memory at the same time).

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Zorvex::Server {

class WorkQueue {
public:
    WorkQueue(int threads, std::size_t maxWaiting);
    ~WorkQueue();
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    // False when `maxWaiting` tasks already wait or the queue is stopped.
    [[nodiscard]] bool TryPost(std::function<void()> task);
    // Runs what is queued, then joins the threads.
    void Stop();

private:
    void Run();

    std::size_t maxWaiting_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
};

} // namespace Zorvex::Server
