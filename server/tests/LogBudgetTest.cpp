#include "server/log/LogBudget.h"

#include <chrono>
#include <gtest/gtest.h>

namespace Zorvex::Server {
namespace {

using namespace std::chrono_literals;
using Budget = LogBudget<5, 2000>;

// Writes a line whenever the share allows it; the number written.
int WriteLines(Budget& budget, Budget::Clock::time_point at, int tries) {
    int written = 0;
    for (int i = 0; i < tries; ++i) {
        if (budget.Ready(at)) {
            budget.Spend(at);
            ++written;
        }
    }
    return written;
}

TEST(LogBudgetTest, FiveAtOnceThenOneEveryTwoSecondsAndNeverMoreThanFiveSaved) {
    // Far from the clock's start, as a real steady clock is.
    const auto start = Budget::Clock::time_point{} + 400h * 24;
    Budget budget;
    EXPECT_TRUE(budget.Full());
    EXPECT_EQ(WriteLines(budget, start, 50), 5);
    EXPECT_FALSE(budget.Ready(start + 1999ms));
    EXPECT_EQ(WriteLines(budget, start + 2000ms, 50), 1);
    EXPECT_EQ(WriteLines(budget, start + 3999ms, 50), 0);
    // Four intervals after the last refill: four lines.
    EXPECT_EQ(WriteLines(budget, start + 10s, 50), 4);
    // A long quiet time fills the share up to five, no more.
    EXPECT_EQ(WriteLines(budget, start + 1h, 50), 5);
    EXPECT_EQ(WriteLines(budget, start + 1h + 1ms, 50), 0);
}

} // namespace
} // namespace Zorvex::Server
