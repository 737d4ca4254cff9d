#include "host/services/RandomSource.h"

#include <atomic>
#include <limits>

namespace Host {
namespace {

std::atomic<IRandomSource*>& Installed() {
    static std::atomic<IRandomSource*> source{nullptr};
    return source;
}

uint64_t EntropySeed() {
    std::random_device device;
    return (static_cast<uint64_t>(device()) << 32) ^ static_cast<uint64_t>(device());
}

} // namespace

SeededRandomSource::SeededRandomSource() : engine_(EntropySeed()) {}

int SeededRandomSource::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps every value equally likely: draws at or above the last whole multiple of `span` are
    // thrown away.
    const uint64_t limit = std::numeric_limits<uint64_t>::max() - std::numeric_limits<uint64_t>::max() % span;
    uint64_t draw;
    do {
        draw = engine_();
    } while (draw >= limit);
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(draw % span));
}

double SeededRandomSource::Value() {
    // The top 53 bits give every double of [0, 1) on a grid of 2^-53; never 1.
    return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

IRandomSource& DefaultRandomSource() {
    if (IRandomSource* source = Installed().load(std::memory_order_acquire)) {
        return *source;
    }
    static SeededRandomSource builtIn;
    return builtIn;
}

IRandomSource* SetDefaultRandomSource(IRandomSource* source) {
    return Installed().exchange(source, std::memory_order_acq_rel);
}

} // namespace Host
