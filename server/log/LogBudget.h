#pragma once

// Bounds the log lines that peers can cause: a line about a refusal is written only while its connection and
// its address both have a share left, and the lines left out are counted and named with the next line written
// about that address (or in one line once the address has gone quiet).

#include "server/log/LogValue.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <spdlog/spdlog.h>
#include <string>
#include <unordered_map>

namespace Zorvex::Server {

// A token bucket of log lines: `Burst` lines at once, then one more every `RefillMs`. Eight bytes: every
// connection holds one.
template <int Burst, int RefillMs> class LogBudget {
    static_assert(Burst > 0 && Burst < 128 && RefillMs > 0);

public:
    using Clock = std::chrono::steady_clock;

    // True when a line may be written at `now` (its share is not spent yet: Spend does that).
    [[nodiscard]] bool Ready(Clock::time_point now) {
        if (tokens_ < Burst) {
            const std::int64_t gained = (Millis(now) - refilledAtMs_) / RefillMs;
            if (gained > 0) {
                tokens_ = std::min<std::int64_t>(Burst, tokens_ + gained);
                refilledAtMs_ += gained * RefillMs;
            }
        }
        return tokens_ > 0;
    }
    void Spend(Clock::time_point now) {
        if (tokens_ == Burst)
            refilledAtMs_ = Millis(now); // the refill runs from the first share spent
        tokens_ = tokens_ - 1;
    }
    [[nodiscard]] bool Full() const { return tokens_ == Burst; }

private:
    static std::int64_t Millis(Clock::time_point t) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    }

    // The steady clock in milliseconds needs far fewer than 56 bits.
    std::int64_t refilledAtMs_ : 56 = 0;
    std::int64_t tokens_ : 8 = Burst;
};

// A connection's own share: five lines, then one every two seconds.
using ConnectionLogBudget = LogBudget<5, 2000>;

// The shares of the addresses, with the count of lines left out for each. Thread-safe.
class AddressLogBudgets {
public:
    using Clock = std::chrono::steady_clock;

    // True when a line about `address` may be written now; `unlogged` then holds the lines about it left out
    // since the last one written. Otherwise the line counts as left out. With `own`, the connection's share
    // must be there too.
    template <typename Own>
    [[nodiscard]] bool Allow(const std::string& address, Own* own, std::uint64_t& unlogged) {
        const auto now = Clock::now();
        std::lock_guard lock(mutex_);
        if (now - sweptAt_ >= kQuiet)
            Sweep(now);
        Entry& entry = entries_[address];
        entry.seenAt = now;
        const bool ownReady = own == nullptr || own->Ready(now);
        if (!ownReady || !entry.budget.Ready(now)) {
            ++entry.skipped;
            return false;
        }
        entry.budget.Spend(now);
        if (own != nullptr)
            own->Spend(now);
        unlogged = entry.skipped;
        entry.skipped = 0;
        return true;
    }
    [[nodiscard]] bool Allow(const std::string& address, std::uint64_t& unlogged) {
        return Allow<ConnectionLogBudget>(address, nullptr, unlogged);
    }

private:
    // Twenty lines at once per address, then two a second.
    using Budget = LogBudget<20, 500>;
    static constexpr auto kQuiet = std::chrono::seconds(30);
    struct Entry {
        Budget budget;
        std::uint64_t skipped = 0;
        Clock::time_point seenAt{};
    };

    // Forgets the addresses quiet for a while, naming the lines left out for each in one line.
    void Sweep(Clock::time_point now) {
        sweptAt_ = now;
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (now - it->second.seenAt < kQuiet) {
                ++it;
                continue;
            }
            if (it->second.skipped > 0)
                spdlog::info("event=refusals_unlogged peer={} count={}", LogValue(it->first), it->second.skipped);
            it = entries_.erase(it);
        }
    }

    std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
    Clock::time_point sweptAt_{};
};

} // namespace Zorvex::Server
