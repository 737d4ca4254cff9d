/*
 * Keeps a failure count and the time of the last failure per key, and derives the pause from them
 * on demand. RecordFailure raises the count, SecondsLeft turns it into remaining seconds, and one
 * mutex guards the map. Times come from the caller and must be seconds of one clock.
 */
#include "server/account/SignInBackoff.h"

#include <algorithm>

namespace Zorvex::Server {

namespace {
constexpr std::size_t kPruneAbove = 10000;
}

SignInBackoff::SignInBackoff(int freeFailures, int64_t maxDelaySeconds, int64_t forgetSeconds)
    : freeFailures_(freeFailures), maxDelaySeconds_(maxDelaySeconds), forgetSeconds_(forgetSeconds) {}

// With freeFailures 3, the third failure gives 1 second, the fourth 2 and the fifth 4. From 30
// doublings on the cap is returned directly, which keeps the shift in range.
int64_t SignInBackoff::DelayFor(int failures) const {
    const int over = failures - freeFailures_;
    if (over < 0)
        return 0;
    // 1, 2, 4, ... seconds, capped.
    return over >= 30 ? maxDelaySeconds_ : std::min<int64_t>(int64_t{1} << over, maxDelaySeconds_);
}

int64_t SignInBackoff::SecondsLeft(std::string_view key, int64_t now) const {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(std::string(key));
    if (it == entries_.end() || now - it->second.lastFailure >= forgetSeconds_)
        return 0;
    const int64_t until = it->second.lastFailure + DelayFor(it->second.failures);
    return std::max<int64_t>(0, until - now);
}

void SignInBackoff::RecordFailure(std::string_view key, int64_t now) {
    std::lock_guard lock(mutex_);
    if (entries_.size() > kPruneAbove)
        PruneLocked(now);
    // A new entry starts with zero failures, so it needs no special case.
    Entry& e = entries_[std::string(key)];
    if (now - e.lastFailure >= forgetSeconds_)
        e.failures = 0;
    ++e.failures;
    e.lastFailure = now;
}

void SignInBackoff::Clear(std::string_view key) {
    std::lock_guard lock(mutex_);
    entries_.erase(std::string(key));
}

void SignInBackoff::PruneLocked(int64_t now) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (now - it->second.lastFailure >= forgetSeconds_)
            it = entries_.erase(it);
        else
            ++it;
    }
}

} // namespace Zorvex::Server
