#pragma once

// A short, growing pause per key (an account name, a peer address) after
// repeated failed sign-ins: once `freeFailures` have failed, each further
// failure doubles the pause before the next attempt, up to `maxDelaySeconds`.
// Unlike a lock, the pause stays short however long a stranger keeps guessing,
// and addresses the owner has signed in from are not held by it (see
// AccountService). Failures older than `forgetSeconds` are forgotten. Thread-safe.

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Zorvex::Server {

class SignInBackoff {
public:
    SignInBackoff(int freeFailures, int64_t maxDelaySeconds, int64_t forgetSeconds);

    // Seconds left before `key` may try again; 0 when it may.
    [[nodiscard]] int64_t SecondsLeft(std::string_view key, int64_t now) const;
    void RecordFailure(std::string_view key, int64_t now);
    void Clear(std::string_view key);

private:
    struct Entry {
        int failures = 0;
        int64_t lastFailure = 0;
    };
    [[nodiscard]] int64_t DelayFor(int failures) const;
    void PruneLocked(int64_t now);

    int freeFailures_;
    int64_t maxDelaySeconds_;
    int64_t forgetSeconds_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
};

} // namespace Zorvex::Server
