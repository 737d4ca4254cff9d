/*
 * Checks the seeded random source and the replaceable default source. Range takes a lower bound
 * that is included and an upper one that is not, Value gives a fraction below 1, and equal seeds
 * give equal sequences. As every seed here is fixed, the statistical checks give the same result
 * on each run.
 */
#include "host/services/RandomSource.h"

#include <array>
#include <climits>
#include <gtest/gtest.h>
#include <vector>

namespace Host {
namespace {

std::vector<int> Draws(IRandomSource& source, int count, int lo, int hi) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(source.Range(lo, hi));
    }
    return out;
}

TEST(RandomSourceTest, SameSeedGivesTheSameNumbers) {
    SeededRandomSource a(42);
    SeededRandomSource b(42);
    SeededRandomSource c(43);
    auto first = Draws(a, 50, 0, 52);
    EXPECT_EQ(first, Draws(b, 50, 0, 52));
    EXPECT_NE(first, Draws(c, 50, 0, 52));
    // Both sources have made the same 50 draws, so their states still agree. Seeding again then
    // rewinds the sequence to its start.
    EXPECT_EQ(a.Value(), b.Value());

    a.Seed(42);
    EXPECT_EQ(Draws(a, 50, 0, 52), first);
}

// mt19937_64's output is fixed by the C++ standard and the mapping is ours, so these hold with any standard
// library: a recorded seed replays the same draws.
TEST(RandomSourceTest, DrawsForASeedArePinned) {
    SeededRandomSource source(2024);
    EXPECT_EQ(Draws(source, 8, 0, 52), (std::vector<int>{18, 33, 33, 2, 48, 29, 0, 5}));
}

TEST(RandomSourceTest, RangeStaysWithinItsBoundsAndCoversThemEvenly) {
    SeededRandomSource source(7);
    std::array<int, 6> counts{};
    for (int i = 0; i < 60000; ++i) {
        int n = source.Range(-3, 3);
        ASSERT_GE(n, -3);
        ASSERT_LT(n, 3);
        // Adding 3 maps the draws -3 to 2 onto indexes 0 to 5. With 60000 draws over six values
        // each should get about 10000, give or take 5 percent.
        ++counts[static_cast<std::size_t>(n + 3)];
    }
    for (int count : counts) {
        EXPECT_NEAR(count, 10000, 500);
    }
    for (int i = 0; i < 1000; ++i) {
        // This span is 2^32 - 1 wide, more than an int can hold, so the width must not be computed
        // in int.
        int n = source.Range(INT_MIN, INT_MAX);
        ASSERT_LT(n, INT_MAX);
        ASSERT_EQ(source.Range(5, 6), 5);
    }
}

TEST(RandomSourceTest, EmptyRangeGivesItsLowerBound) {
    SeededRandomSource source(1);
    EXPECT_EQ(source.Range(4, 4), 4);
    EXPECT_EQ(source.Range(9, 2), 9);
}

TEST(RandomSourceTest, ValueIsInTheUnitInterval) {
    SeededRandomSource source(99);
    double low = 1.0;
    double high = 0.0;
    for (int i = 0; i < 100000; ++i) {
        double v = source.Value();
        ASSERT_GE(v, 0.0);
        ASSERT_LT(v, 1.0);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    EXPECT_LT(low, 0.001);
    EXPECT_GT(high, 0.999);
}

TEST(RandomSourceTest, DefaultSourceCanBeReplacedAndRestored) {
    IRandomSource& builtIn = DefaultRandomSource();
    SeededRandomSource injected(5);
    SeededRandomSource twin(5);
    // The return value is the source injected before, or null if the built-in one was in use. The
    // injected source is a local, so it has to be taken out again before the test ends.
    EXPECT_EQ(SetDefaultRandomSource(&injected), nullptr);
    EXPECT_EQ(&DefaultRandomSource(), &injected);
    EXPECT_EQ(DefaultRandomSource().Range(0, 1000), twin.Range(0, 1000));
    EXPECT_EQ(SetDefaultRandomSource(nullptr), &injected);
    EXPECT_EQ(&DefaultRandomSource(), &builtIn);
}

} // namespace
} // namespace Host
