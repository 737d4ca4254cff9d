/*
 * Exercises the hand-off queue by registering callbacks from the test thread and from others, then
 * calling Run to execute them on the test thread. Run is given elapsed milliseconds, and a
 * callback becomes due once those add up to its delay. The first tests fix order, delay and error
 * handling on one thread, and the next ones let other threads queue during or between runs. The
 * last ones check that queueing marks a loop's waker as pending, first on a bare queue and then
 * through a connected link.
 */
#include "link/HandOffQueue.h"

#include "host/core/LoopWaker.h"
#include "link/tests/LinkFixture.h"
#include "link/tests/LinkTestSupport.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace {

TEST(HandOffQueueTest, ZeroDelayRunsInTheNextRunInQueueingOrder) {
    HandOffQueue queue;
    std::vector<int> ran;
    for (int i = 0; i < 3; ++i) {
        queue.RegisterFunction([&ran](const std::any& data) { ran.push_back(std::any_cast<int>(data)); }, i,
                               0);
    }
    EXPECT_TRUE(ran.empty());
    queue.Run(16);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(queue.Size(), 0u);
}

TEST(HandOffQueueTest, DelayRunsWhenTheSummedWholeMillisecondsReachIt) {
    HandOffQueue queue;
    int runs = 0;
    queue.RegisterFunction([&runs](const std::any&) { ++runs; }, {}, 50);
    queue.Run(16);
    queue.Run(16);
    queue.Run(16);
    EXPECT_EQ(runs, 0);
    // Three runs add up to 48 ms, short of the 50 ms delay; the fourth brings the sum to 64 and
    // the entry runs.
    queue.Run(16);
    EXPECT_EQ(runs, 1);
}

TEST(HandOffQueueTest, EntriesQueuedByARunningEntryRunInTheSameRunAndErrorsAreContained) {
    LinkTest::LogCapture log;
    HandOffQueue queue;
    std::vector<std::string> ran;
    queue.RegisterFunction(
        [&](const std::any&) {
            ran.push_back("a");
            // The nested entry goes behind "b", which was already queued, so the order is a, b, c.
            // It is queued before the throw, and the exception costs neither it nor "b" their
            // turn.
            queue.RegisterFunction([&](const std::any&) { ran.push_back("c"); }, {}, 0);
            throw std::runtime_error("boom");
        },
        {}, 0);
    queue.RegisterFunction([&](const std::any&) { ran.push_back("b"); }, {}, 0);
    queue.Run(0);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(log.Contains(Host::LogLevel::Exception, "boom"));
}

TEST(HandOffQueueTest, AnEntryMayWaitOnAnotherThreadThatQueuesMeanwhile) {
    HandOffQueue queue;
    int ran = 0;
    queue.RegisterFunction(
        [&](const std::any&) {
            // Under the old locked walk this would deadlock: the other thread needs the lock to queue.
            std::thread producer([&] { queue.RegisterFunction([&](const std::any&) { ++ran; }, {}, 0); });
            producer.join();
            ++ran;
        },
        {}, 0);
    queue.Run(0);
    // One count comes from the outer entry and one from the entry the producer queued while the
    // run was under way.
    EXPECT_EQ(ran, 2);
}

TEST(HandOffQueueTest, ManyProducerThreadsLoseNothingAndKeepTheirOwnOrder) {
    HandOffQueue queue;
    constexpr int kThreads = 4;
    constexpr int kEach = 2000;
    std::vector<std::vector<int>> seen(kThreads);
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
        producers.emplace_back([&queue, &seen, t] {
            for (int i = 0; i < kEach; ++i) {
                queue.RegisterFunction(
                    [&seen, t](const std::any& data) { seen[t].push_back(std::any_cast<int>(data)); }, i, 0);
            }
        });
    }
    std::size_t total = 0;
    // Callbacks append to seen inside Run, on this thread alone, so the vectors need no lock
    // although the producers are still queueing.
    while (total < kThreads * kEach) {
        queue.Run(16);
        total = 0;
        for (const auto& s : seen) {
            total += s.size();
        }
    }
    for (auto& p : producers) {
        p.join();
    }
    for (const auto& s : seen) {
        ASSERT_EQ(s.size(), static_cast<std::size_t>(kEach));
        for (int i = 0; i < kEach; ++i) {
            EXPECT_EQ(s[static_cast<std::size_t>(i)], i);
        }
    }
}

// The frame loop sleeps between frames; every call queued from another thread wakes it.
TEST(HandOffQueueTest, QueueingFromAnotherThreadWakesTheWaitingLoop) {
    HandOffQueue queue;
    auto waker = std::make_shared<Host::LoopWaker>();
    queue.SetWake([waker] { waker->Wake(); });
    EXPECT_FALSE(waker->pending());
    std::thread([&queue] { queue.RegisterFunction([](const std::any&) {}, {}, 0); }).join();
    EXPECT_TRUE(waker->pending());
    // The wake is already pending, so this returns true at once; a lost wake would leave the test
    // blocked for an hour.
    EXPECT_TRUE(waker->WaitUntil(Host::LoopWaker::Clock::now() + std::chrono::hours(1)));
}

class HandOffWakeTest : public LinkTest::LinkFixture {};

// A packet the link's I/O thread hands over wakes the runtime's loop, without waiting for a frame.
TEST_F(HandOffWakeTest, APacketFromTheServerWakesTheRuntimesLoop) {
    Connect();
    // A deadline of now takes up any wake left over from connecting without blocking, so the later
    // pending wake can only come from the packet.
    runtime.waker()->WaitUntil(Host::LoopWaker::Clock::now());
    EXPECT_FALSE(runtime.waker()->pending());
    server.WriteFrame(LinkTest::Frame(1, 21));
    ASSERT_TRUE(WaitWithoutFrames([this] { return Server().PendingHandOffs() >= 1; }));
    EXPECT_TRUE(runtime.waker()->pending());
}

} // namespace
