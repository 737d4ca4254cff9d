/*
 * Runs posted tasks on a fixed set of threads, with a limit on how many may wait. TryPost and Run
 * share the queue under the mutex, and Stop lets the threads empty it before joining them.
 */
#include "server/account/WorkQueue.h"

namespace Zorvex::Server {

WorkQueue::WorkQueue(int threads, std::size_t maxWaiting) : maxWaiting_(maxWaiting) {
    threads_.reserve(static_cast<std::size_t>(threads));
    for (int i = 0; i < threads; ++i)
        threads_.emplace_back([this] { Run(); });
}

WorkQueue::~WorkQueue() {
    Stop();
}

bool WorkQueue::TryPost(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ || tasks_.size() >= maxWaiting_)
            return false;
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
    return true;
}

// Must not be called from a task, since a thread cannot join itself.
void WorkQueue::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& thread : threads_) {
        if (thread.joinable())
            thread.join();
    }
}

void WorkQueue::Run() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            // Empty here means stopping; tasks still queued at Stop are run first.
            if (tasks_.empty())
                return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // Runs outside the lock, so other threads can take and post tasks meanwhile.
        task();
    }
}

} // namespace Zorvex::Server
