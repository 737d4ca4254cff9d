#pragma once

#include <cstdint>
#include <random>

namespace Host {

// The pseudo-random numbers of the game (card draws, quick-chat choice). Main thread only.
class IRandomSource {
public:
    virtual ~IRandomSource() = default;

    // A whole number with minInclusive <= n < maxExclusive, each equally likely; minInclusive when the range
    // is empty (maxExclusive <= minInclusive).
    virtual int Range(int minInclusive, int maxExclusive) = 0;
    // A number in [0, 1).
    virtual double Value() = 0;
};

// std::mt19937_64 with our own mapping to ranges, so one seed gives the same numbers with every standard
// library.
class SeededRandomSource final : public IRandomSource {
public:
    explicit SeededRandomSource(uint64_t seed) : engine_(seed) {}
    // Seeded from the system's entropy.
    SeededRandomSource();

    void Seed(uint64_t seed) { engine_.seed(seed); }
    int Range(int minInclusive, int maxExclusive) override;
    double Value() override;

private:
    std::mt19937_64 engine_;
};

// The process-wide source: the one installed by SetDefaultRandomSource, else a built-in one seeded from the
// system's entropy.
IRandomSource& DefaultRandomSource();
// Installs `source` (not owned; it must outlive its use) as the process-wide one; nullptr restores the
// built-in one. Returns the one installed before, nullptr for the built-in one.
IRandomSource* SetDefaultRandomSource(IRandomSource* source);

} // namespace Host
