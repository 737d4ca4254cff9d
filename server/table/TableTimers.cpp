/*
 * Implements one-shot timers twice behind the same interface: ManualTimers runs callbacks from a
 * queue sorted by due time and id when its clock is advanced, and AsioTimers runs them from an
 * io_context. In both, a timer's entry is removed before its callback runs, so a callback may set
 * or cancel timers, its own id included.
 */
#include "server/table/TableTimers.h"

#include <asio/io_context.hpp>
#include <asio/steady_timer.hpp>

namespace Zorvex::Server::Table {

TimerId ManualTimers::After(Millis delay, std::function<void()> fn) {
    const TimerId id = nextId_++;
    const Millis due = now_ + (delay < Millis{0} ? Millis{0} : delay);
    queue_.emplace(std::make_pair(due, id), std::move(fn));
    dueOf_.emplace(id, due);
    return id;
}

void ManualTimers::Cancel(TimerId id) {
    auto it = dueOf_.find(id);
    if (it == dueOf_.end())
        return;
    queue_.erase({it->second, id});
    dueOf_.erase(it);
}

bool ManualTimers::NextDue(Millis& due) const {
    if (queue_.empty())
        return false;
    due = queue_.begin()->first.first;
    return true;
}

// The clock stops at each due time before the callback runs. Advancing 100 with a timer due at 30
// that sets another for 50 later runs both, at 30 and 80.
void ManualTimers::Advance(Millis step) {
    const Millis until = now_ + step;
    while (!queue_.empty() && queue_.begin()->first.first <= until) {
        auto node = queue_.extract(queue_.begin());
        dueOf_.erase(node.key().second);
        now_ = node.key().first;
        node.mapped()();
    }
    now_ = until;
}

Millis ManualTimers::RunUntilIdle(Millis limit) {
    const Millis start = now_;
    Millis due{};
    while (NextDue(due) && due - start <= limit)
        Advance(due - now_);
    return now_ - start;
}

struct AsioTimers::Impl {
    explicit Impl(asio::io_context& context) : io(context) {}
    asio::io_context& io;
    TimerId nextId = 1;
    std::unordered_map<TimerId, std::unique_ptr<asio::steady_timer>> timers;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

AsioTimers::AsioTimers(asio::io_context& io) : impl_(std::make_shared<Impl>(io)) {}

AsioTimers::~AsioTimers() {
    for (auto& [id, timer] : impl_->timers)
        timer->cancel();
}

Millis AsioTimers::Now() const {
    return std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now() - impl_->start);
}

TimerId AsioTimers::After(Millis delay, std::function<void()> fn) {
    const TimerId id = impl_->nextId++;
    auto timer = std::make_unique<asio::steady_timer>(impl_->io, delay);
    // A weak pointer lets a completion that outlives AsioTimers find nothing and stop.
    std::weak_ptr<Impl> weak = impl_;
    timer->async_wait([weak, id, fn = std::move(fn)](const std::error_code& error) {
        auto impl = weak.lock();
        // A timer cancelled after it fell due still completes without an error: its entry is gone then.
        if (error || !impl || impl->timers.erase(id) == 0)
            return;
        fn();
    });
    // Stored after async_wait, which never calls the handler before returning, so the handler
    // finds its entry.
    impl_->timers.emplace(id, std::move(timer));
    return id;
}

void AsioTimers::Cancel(TimerId id) {
    auto it = impl_->timers.find(id);
    if (it == impl_->timers.end())
        return;
    it->second->cancel();
    impl_->timers.erase(it);
}

} // namespace Zorvex::Server::Table
