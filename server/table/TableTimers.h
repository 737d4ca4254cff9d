#pragma once

// Time as the tables see it: a monotonic clock and one-shot timers. The
// server drives them from its asio loop (AsioTimers); tests step a manual
// clock (ManualTimers), so no test waits on the wall clock.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>

namespace asio {
class io_context;
}

namespace Zorvex::Server::Table {

using Millis = std::chrono::milliseconds;
using TimerId = std::uint64_t;
inline constexpr TimerId kNoTimer = 0;

class TableTimers {
public:
    virtual ~TableTimers() = default;
    // Time since an arbitrary start; never goes back.
    [[nodiscard]] virtual Millis Now() const = 0;
    // Runs `fn` once, `delay` from now, on the thread that drives the timers.
    virtual TimerId After(Millis delay, std::function<void()> fn) = 0;
    // Nothing when the timer has run or was cancelled already.
    virtual void Cancel(TimerId id) = 0;
};

// A clock that moves only when told to. Timers due at the same moment run in
// the order they were set.
class ManualTimers final : public TableTimers {
public:
    [[nodiscard]] Millis Now() const override { return now_; }
    TimerId After(Millis delay, std::function<void()> fn) override;
    void Cancel(TimerId id) override;

    // Moves the clock forward by `step`, running every timer that falls due on the way (also those set by
    // the timers themselves).
    void Advance(Millis step);
    // Runs timers until none is left or `limit` has passed; the time moved.
    Millis RunUntilIdle(Millis limit);
    [[nodiscard]] std::size_t Pending() const { return queue_.size(); }
    // When the next timer falls due; nothing when none is set.
    [[nodiscard]] bool NextDue(Millis& due) const;

private:
    Millis now_{0};
    TimerId nextId_ = 1;
    // (due, id) -> callback; the id breaks ties in setting order.
    std::map<std::pair<Millis, TimerId>, std::function<void()>> queue_;
    std::unordered_map<TimerId, Millis> dueOf_;
};

// Timers on an asio io_context; use them from its thread only.
class AsioTimers final : public TableTimers {
public:
    explicit AsioTimers(asio::io_context& io);
    ~AsioTimers() override;
    AsioTimers(const AsioTimers&) = delete;
    AsioTimers& operator=(const AsioTimers&) = delete;

    [[nodiscard]] Millis Now() const override;
    TimerId After(Millis delay, std::function<void()> fn) override;
    void Cancel(TimerId id) override;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

} // namespace Zorvex::Server::Table
