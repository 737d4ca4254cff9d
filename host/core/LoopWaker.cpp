/*
 * Lets a waiting thread sleep until a deadline or a wake, with pending_ carrying a wake across the
 * gap between waits.
 */
#include "host/core/LoopWaker.h"

#include <utility>

namespace Host {

void LoopWaker::Wake() {
    std::lock_guard lock(mutex_);
    pending_ = true;
    // Called with mutex_ held, so the hook must not call back into this class.
    if (eventWake_)
        eventWake_();
    cv_.notify_one();
}

bool LoopWaker::WaitUntil(Clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    if (pending_) {
        pending_ = false;
        return true;
    }
    if (eventWait_) {
        // A wake from here on pushes an event, which ends the event wait at once.
        std::function<bool(Clock::time_point)> wait = eventWait_;
        // Wake needs the mutex, so holding it through the wait would block every waker until the
        // deadline.
        lock.unlock();
        const bool event = wait(deadline);
        lock.lock();
        const bool woken = pending_;
        pending_ = false;
        return event || woken;
    }
    // The predicate filters out spurious wakeups.
    const bool woken = cv_.wait_until(lock, deadline, [this] { return pending_; });
    pending_ = false;
    return woken;
}

bool LoopWaker::pending() const {
    std::lock_guard lock(mutex_);
    return pending_;
}

void LoopWaker::SetEventWait(std::function<bool(Clock::time_point)> wait, std::function<void()> wake) {
    std::lock_guard lock(mutex_);
    eventWait_ = std::move(wait);
    eventWake_ = std::move(wake);
}

} // namespace Host
