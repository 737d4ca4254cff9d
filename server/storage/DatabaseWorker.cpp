/*
 * Queues pairs of callbacks and runs the first of each on a single thread, then posts the second
 * to the I/O context. Stopping lets the queue drain before the thread is joined.
 */
#include "server/storage/DatabaseWorker.h"

#include "server/log/LogValue.h"

#include <asio/post.hpp>
#include <spdlog/spdlog.h>

namespace Zorvex::Server {

// The thread member is declared last, so the mutex, queue and flag exist before Run touches them.
DatabaseWorker::DatabaseWorker(asio::io_context& io) : io_(io), thread_([this] { Run(); }) {}

DatabaseWorker::~DatabaseWorker() {
    Stop();
}

void DatabaseWorker::Submit(std::function<void()> work, std::function<void()> done) {
    {
        std::lock_guard lock(mutex_);
        tasks_.emplace_back(std::move(work), std::move(done));
    }
    wake_.notify_one();
}

void DatabaseWorker::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // False after an earlier join, so the destructor can follow an explicit Stop.
    if (thread_.joinable())
        thread_.join();
}

void DatabaseWorker::Run() {
    for (;;) {
        std::pair<std::function<void()>, std::function<void()>> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            // Tested instead of the stop flag, so queued tasks still run after Stop.
            if (tasks_.empty())
                return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // The work reports its own failures to `done`; anything else escaping is a bug, logged, not fatal.
        try {
            task.first();
        } catch (const std::exception& e) {
            spdlog::error("event=database_work_failed error={}", LogValue(e.what()));
        }
        // Posted even when the work threw, so the callback must learn of failure from what the
        // work recorded.
        asio::post(io_, std::move(task.second));
    }
}

} // namespace Zorvex::Server
