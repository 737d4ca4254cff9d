#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace Host {

// What the real loop waits on between frames: the next frame's deadline, or sooner a wake from another
// thread (a hand-off of the link's I/O thread) or, in a window, an input event. Shared, so a thread that
// keeps one may still wake it after the runtime is gone. Wake from any thread; the waits from the main
// thread only.
class LoopWaker {
public:
    using Clock = std::chrono::steady_clock;

    // Ends the current wait, or the next one when nobody waits (a wake is never lost).
    void Wake();
    // Waits until `deadline` or a wake, whichever is first; true when woken (an event of the event wait
    // counts as a wake).
    bool WaitUntil(Clock::time_point deadline);
    // Wakes asked for since the last wait ended, not yet consumed by a wait.
    bool pending() const;

    // How a window waits instead: `wait(deadline)` returns true when an event came before the deadline,
    // and `wake()` (any thread) makes a running `wait` return. Both empty: the plain wait again.
    void SetEventWait(std::function<bool(Clock::time_point)> wait, std::function<void()> wake);

private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    bool pending_ = false;
    std::function<bool(Clock::time_point)> eventWait_;
    std::function<void()> eventWake_;
};

} // namespace Host
