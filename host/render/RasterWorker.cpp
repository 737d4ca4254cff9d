/*
 * Passes jobs from the submitting thread to one worker through queue_ and brings bitmaps back
 * through finished_, with mutex_ guarding both, running_ and stop_. The lock is dropped for the
 * slow work and for the callback.
 */
#include "host/render/RasterWorker.h"

#include "host/render/SpriteCache.h"

namespace Host::Render {

RasterWorker::RasterWorker(std::function<void()> onFinished, const SpriteCache* cache)
    : onFinished_(std::move(onFinished)), cache_(cache) {}

RasterWorker::~RasterWorker() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so the worker cannot miss it between testing its condition and going
        // to sleep.
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void RasterWorker::Submit(Key key, std::string svg) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({key, std::move(svg)});
    }
    if (!thread_.joinable())
        thread_ = std::thread([this] { Run(); });
    wake_.notify_one();
}

std::vector<RasterWorker::Result> RasterWorker::TakeFinished() {
    std::lock_guard lock(mutex_);
    std::vector<Result> out = std::move(finished_);
    finished_.clear();
    return out;
}

void RasterWorker::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
}

void RasterWorker::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (stop_)
            return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        // Counts the job that has left the queue, or WaitIdle would see an empty queue and return
        // too early.
        ++running_;
        lock.unlock();
        Result result{job.key, RasterizeSvg(job.svg, std::get<1>(job.key), std::get<2>(job.key))};
        if (result.bitmap && cache_)
            cache_->Store(job.svg, *result.bitmap);
        lock.lock();
        // Stored before running_ drops, so TakeFinished after WaitIdle finds every result.
        finished_.push_back(std::move(result));
        --running_;
        if (queue_.empty() && running_ == 0)
            idle_.notify_all();
        if (onFinished_) {
            // The mutex is not recursive: a callback that took it again would deadlock.
            lock.unlock();
            onFinished_();
            lock.lock();
        }
    }
}

} // namespace Host::Render
