#pragma once

// Counts failed sign-ins per key (an account name or a peer address) inside a
// window that opens at the first failure; a key with too many failures is refused until that window
// passes. Thread-safe.

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Zorvex::Server {

class SignInRateLimiter {
public:
    SignInRateLimiter(int maxFailures, int64_t windowSeconds);

    [[nodiscard]] bool IsBlocked(std::string_view key, int64_t now) const;
    void RecordFailure(std::string_view key, int64_t now);
    void Clear(std::string_view key);

private:
    struct Entry {
        int failures = 0;
        int64_t windowStart = 0;
    };
    void PruneLocked(int64_t now);

    int maxFailures_;
    int64_t windowSeconds_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
};

} // namespace Zorvex::Server
