/*
 * Counts failures per key in a fixed window, with one mutex guarding the map. RecordFailure opens
 * a window or adds to the current one, and IsBlocked only reads. Both take the time in seconds
 * from the caller.
 */
#include "server/account/SignInRateLimiter.h"

namespace Zorvex::Server {

namespace {
constexpr std::size_t kPruneAbove = 10000;
}

SignInRateLimiter::SignInRateLimiter(int maxFailures, int64_t windowSeconds)
    : maxFailures_(maxFailures), windowSeconds_(windowSeconds) {}

bool SignInRateLimiter::IsBlocked(std::string_view key, int64_t now) const {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(std::string(key));
    if (it == entries_.end() || now - it->second.windowStart >= windowSeconds_)
        return false;
    return it->second.failures >= maxFailures_;
}

void SignInRateLimiter::RecordFailure(std::string_view key, int64_t now) {
    std::lock_guard lock(mutex_);
    if (entries_.size() > kPruneAbove)
        PruneLocked(now);
    Entry& e = entries_[std::string(key)];
    // Later failures do not move the start: with a window of 900 seconds opened at 1000, the key
    // is free again at 1900 however many failures follow.
    if (now - e.windowStart >= windowSeconds_) {
        e.failures = 0;
        e.windowStart = now;
    }
    ++e.failures;
}

void SignInRateLimiter::Clear(std::string_view key) {
    std::lock_guard lock(mutex_);
    entries_.erase(std::string(key));
}

void SignInRateLimiter::PruneLocked(int64_t now) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (now - it->second.windowStart >= windowSeconds_)
            it = entries_.erase(it);
        else
            ++it;
    }
}

} // namespace Zorvex::Server
