#include "host/core/LoopWaker.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace Host;

namespace {

using Clock = LoopWaker::Clock;

TEST(LoopWakerTest, AWakeFromAnotherThreadEndsTheNextWaitAndIsUsedOnce) {
    LoopWaker waker;
    // Nobody woke it: a wait whose deadline has passed reports the deadline.
    EXPECT_FALSE(waker.WaitUntil(Clock::now()));
    std::thread([&] { waker.Wake(); }).join();
    EXPECT_TRUE(waker.pending());
    // A wake that came before the wait is not lost: the wait ends at once, long before its deadline.
    EXPECT_TRUE(waker.WaitUntil(Clock::now() + std::chrono::hours(1)));
    EXPECT_FALSE(waker.pending());
    EXPECT_FALSE(waker.WaitUntil(Clock::now()));
}

TEST(LoopWakerTest, TheEventWaitGetsTheDeadlineAndAWakeReachesIt) {
    LoopWaker waker;
    std::vector<Clock::time_point> waits;
    int wakes = 0;
    bool event = false;
    waker.SetEventWait(
        [&](Clock::time_point deadline) {
            waits.push_back(deadline);
            return event;
        },
        [&] { ++wakes; });
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(16);
    EXPECT_FALSE(waker.WaitUntil(deadline));
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(waits[0], deadline);
    event = true; // an input event arrived during the wait
    EXPECT_TRUE(waker.WaitUntil(deadline));
    event = false;
    waker.Wake();
    EXPECT_EQ(wakes, 1);
    EXPECT_TRUE(waker.WaitUntil(deadline)); // the pending wake ends it without waiting
    EXPECT_EQ(waits.size(), 2u);
    // Cleared, it waits on its own again.
    waker.SetEventWait({}, {});
    waker.Wake();
    EXPECT_EQ(wakes, 1);
    EXPECT_TRUE(waker.WaitUntil(deadline));
}

} // namespace
