#pragma once

// A small deterministic random source (SplitMix64) for shuffling and for the
// bots: the same seed gives the same sequence on every platform, which the
// standard library's distributions do not promise.

#include <cstdint>

namespace Zorvex::Server::Poker {

class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}

    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in [0, bound); bound must be above 0.
    std::uint32_t Below(std::uint32_t bound) {
        // Multiply-shift with rejection of the biased low range.
        const std::uint32_t threshold = static_cast<std::uint32_t>(-bound) % bound;
        for (;;) {
            const std::uint64_t m = (Next() >> 32) * bound;
            if (static_cast<std::uint32_t>(m) >= threshold) {
                return static_cast<std::uint32_t>(m >> 32);
            }
        }
    }

    // Uniform in [0, 1).
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

private:
    std::uint64_t state_;
};

} // namespace Zorvex::Server::Poker
