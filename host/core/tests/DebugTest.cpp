/*
 * Checks how log lines travel from the Debug calls to registered sinks. One test counts lines
 * logged from four threads and the main thread, while a LogCapture keeps their levels and text.
 * The other logs again from inside a sink.
 */
#include "host/core/Debug.h"

#include "HostTestSupport.h"

#include <atomic>
#include <thread>

using namespace Host;

namespace {

TEST(DebugTest, LinesReachEverySinkWithTheirLevelFromAnyThread) {
    HostTest::LogCapture capture;
    std::atomic<int> seen{0};
    const Debug::SinkId counting = Debug::AddSink([&](LogLevel, std::string_view) { ++seen; });
    Debug::SetStderrEnabled(false);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i) {
                Debug::LogWarning("worker " + std::to_string(t));
            }
        });
    }
    for (auto& th : threads) {
        th.join();
    }
    Debug::Log("plain");
    Debug::LogError("bad");
    Debug::LogException(std::runtime_error("thrown"), "Loading");
    Debug::SetStderrEnabled(true);
    Debug::RemoveSink(counting);
    Debug::Log("after removal");

    // Four threads of 50 warnings make 200, and the plain, error and exception lines make 203. The
    // line logged after RemoveSink must not count.
    EXPECT_EQ(seen.load(), 203);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 200u);
    EXPECT_TRUE(capture.Contains(LogLevel::Log, "plain"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "bad"));
    EXPECT_TRUE(capture.Contains(LogLevel::Exception, "Loading: thrown"));
}

TEST(DebugTest, ASinkMayLogWithoutDeadlock) {
    HostTest::LogCapture capture;
    bool inside = false;
    const Debug::SinkId id = Debug::AddSink([&](LogLevel, std::string_view line) {
        // The nested Log call reaches this sink again with "inner", which fails this condition, so
        // the nesting stops after one level.
        if (!inside && line == "outer") {
            inside = true;
            Debug::Log("inner");
        }
    });
    Debug::Log("outer");
    Debug::RemoveSink(id);
    EXPECT_TRUE(capture.Contains(LogLevel::Log, "inner"));
}

} // namespace
