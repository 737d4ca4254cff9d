#include "host/core/LoopWaker.h"

#include "HostTestSupport.h"
#include "host/core/Routine.h"
#include "host/core/Time.h"
#include "host/core/Tween.h"

#include <algorithm>
#include <functional>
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

namespace {

class Sleeper : public Component {
public:
    Routine Wait(float seconds, bool realtime, bool* done) {
        if (realtime)
            co_await WaitForSecondsRealtime(seconds);
        else
            co_await WaitForSeconds(seconds);
        *done = true;
    }
    Routine EachFrame() {
        for (;;)
            co_await NextFrame();
    }
    // A start-up that waits a frame, or a frame's end, at each of its steps.
    Routine Steps(int steps, int* done) {
        for (int i = 0; i < steps; ++i) {
            if (i % 2 == 0)
                co_await WaitForEndOfFrame();
            else
                co_await NextFrame();
            ++*done;
        }
    }
    Routine Until(bool* flag) { co_await WaitUntil([flag] { return *flag; }); }
};

class IdleTest : public HostTest::HostFixture {};

// What the loop may sleep for, on the virtual clock: a routine's time wait wakes it when the wait ends,
// a tween, a per-frame routine or a frame asked for keep it at full rate.
TEST_F(IdleTest, TheLoopSleepsUntilTheEarliestWaitAndNotWhileSomethingRunsEachFrame) {
    Sleeper& sleeper = GameObject::Create("sleeper").AddComponent<Sleeper>();
    runtime.Step(0.1f); // Start has run
    EXPECT_FALSE(runtime.IdleSeconds().has_value());

    bool scaledDone = false, realDone = false;
    sleeper.StartCoroutine(sleeper.Wait(2.0f, false, &scaledDone));
    sleeper.StartCoroutine(sleeper.Wait(3.0f, true, &realDone));
    ASSERT_TRUE(runtime.IdleSeconds());
    EXPECT_NEAR(*runtime.IdleSeconds(), 2.0, 1e-6);
    runtime.StepSeconds(0.5, 0.25f);
    EXPECT_NEAR(*runtime.IdleSeconds(), 1.5, 1e-6);
    // Scaled time runs at half speed: the scaled wait is due in 3 real seconds, the real one in 2.5.
    Time::SetTimeScale(0.5f);
    EXPECT_NEAR(*runtime.IdleSeconds(), 2.5, 1e-6);
    Time::SetTimeScale(1.0f);
    // Waking at the due time resumes the routine in that very frame.
    runtime.Step(static_cast<float>(*runtime.IdleSeconds()));
    EXPECT_TRUE(scaledDone);
    EXPECT_FALSE(realDone);
    EXPECT_NEAR(*runtime.IdleSeconds(), 1.0, 1e-6);
    runtime.Step(static_cast<float>(*runtime.IdleSeconds()));
    EXPECT_TRUE(realDone);
    EXPECT_FALSE(runtime.IdleSeconds().has_value());

    // A tween runs each frame until it ends.
    float value = 0;
    Tweens::Value<float>(sleeper, 0, 1, 0.5f, [&value](float v) { value = v; });
    EXPECT_EQ(runtime.IdleSeconds(), 0.0);
    runtime.StepSeconds(0.5, 0.25f);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_FALSE(runtime.IdleSeconds().has_value());

    // A frame asked for counts until the next frame begins.
    runtime.KeepAwake();
    EXPECT_EQ(runtime.IdleSeconds(), 0.0);
    runtime.Step(0.25f);
    EXPECT_FALSE(runtime.IdleSeconds().has_value());

    // A routine that runs every frame.
    RoutineHandle each = sleeper.StartCoroutine(sleeper.EachFrame());
    EXPECT_EQ(runtime.IdleSeconds(), 0.0);
    sleeper.StopCoroutine(each);
    runtime.Step(0.25f);
    EXPECT_FALSE(runtime.IdleSeconds().has_value());
}

// A slow tween paced at 10 steps a second shows a value only once a tenth of a second of its time has
// passed and lets the loop sleep until then; its end shows on the frame that reaches it.
TEST_F(IdleTest, APacedTweenShowsAValuePerStepAndTheLoopSleepsUntilTheNext) {
    Sleeper& sleeper = GameObject::Create("sleeper").AddComponent<Sleeper>();
    runtime.Step(0.1f);
    std::vector<float> shown;
    Tweens::Value<float>(sleeper, 0, 1, 1.05f, [&shown](float v) { shown.push_back(v); })
        .SetEase(Ease::Linear)
        .SetFrameRate(10);
    EXPECT_EQ(runtime.IdleSeconds(), 0.0); // not started yet
    runtime.Step(0.05f);
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_TRUE(runtime.IdleSeconds());
    EXPECT_NEAR(*runtime.IdleSeconds(), 0.1, 0.0025);
    runtime.StepFrames(3, 0.03f); // inside the step: nothing new shows
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_NEAR(*runtime.IdleSeconds(), 0.01, 0.0025);
    runtime.Step(0.02f);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NEAR(shown.back(), 0.16f / 1.05f, 1e-4);
    // The loop wakes for each step: its frames land on the steps, about ten of them to the end.
    int frames = 0;
    while (shown.back() < 1.0f && frames < 100) {
        ASSERT_TRUE(runtime.IdleSeconds());
        runtime.Step(std::max(static_cast<float>(*runtime.IdleSeconds()), 1e-4f));
        ++frames;
    }
    EXPECT_FLOAT_EQ(shown.back(), 1.0f);
    EXPECT_LE(frames, 10);
    for (size_t i = 1; i + 1 < shown.size(); ++i)
        EXPECT_GE(shown[i] - shown[i - 1], 0.097f / 1.05f) << i;
    EXPECT_FALSE(runtime.IdleSeconds().has_value());
    // Under a time scale of 2 a step of its own time is half as long in real seconds.
    Tweens::Value<float>(sleeper, 0, 1, 1.0f, [](float) {}).SetFrameRate(10);
    runtime.Step(0.01f);
    Time::SetTimeScale(2.0f);
    EXPECT_NEAR(*runtime.IdleSeconds(), 0.05, 0.0025);
    Time::SetTimeScale(1.0f);
}

// A frame wanted only to move routines on by a frame (or a scene load, or a component's start) may follow
// at once; anything that shows, polls or runs on time is held to the frame rate.
TEST_F(IdleTest, OnlyFrameWorkLetsTheNextFrameFollowAtOnce) {
    Sleeper& sleeper = GameObject::Create("sleeper").AddComponent<Sleeper>();
    EXPECT_TRUE(runtime.TakeQuickFrame()); // its Start is due
    runtime.Step(0.1f);
    EXPECT_FALSE(runtime.TakeQuickFrame()); // nothing is due

    int done = 0;
    sleeper.StartCoroutine(sleeper.Steps(6, &done));
    int quick = 0;
    while (done < 6 && quick < 20) {
        ASSERT_TRUE(runtime.TakeQuickFrame()) << "step " << done;
        ++quick;
        runtime.Step(0.001f);
    }
    EXPECT_EQ(done, 6);
    EXPECT_FALSE(runtime.TakeQuickFrame());

    struct Case {
        const char* what;
        std::function<void()> start;
    };
    bool flag = false;
    const std::vector<Case> held = {
        {"a frame that showed a change", [&] { runtime.KeepAwake(); }},
        {"a condition polled each frame", [&] { sleeper.StartCoroutine(sleeper.Until(&flag)); }},
        {"a tween running each frame", [&] { Tweens::Value<float>(sleeper, 0, 1, 0.5f, [](float) {}); }},
    };
    for (const Case& c : held) {
        sleeper.StartCoroutine(sleeper.Steps(2, &done)); // frame work beside it changes nothing
        runtime.Step(0.001f);
        c.start();
        EXPECT_FALSE(runtime.TakeQuickFrame()) << c.what;
        flag = true;
        runtime.StepSeconds(1.0, 0.25f);
        flag = false;
        EXPECT_FALSE(runtime.IdleSeconds().has_value()) << c.what;
    }
}

// A routine that waits frame after frame gets a short run of quick frames and then the frame rate; once
// the world has idled, a new run may start.
TEST_F(IdleTest, APollThatWaitsEveryFrameGetsOnlyAShortRunOfQuickFrames) {
    Sleeper& sleeper = GameObject::Create("sleeper").AddComponent<Sleeper>();
    runtime.Step(0.1f);
    RoutineHandle each = sleeper.StartCoroutine(sleeper.EachFrame());
    int quick = 0;
    for (int frame = 0; frame < 100; ++frame) {
        quick += runtime.TakeQuickFrame() ? 1 : 0;
        runtime.Step(0.001f);
    }
    EXPECT_GT(quick, 0);
    EXPECT_LE(quick, 12);
    sleeper.StopCoroutine(each);
    runtime.Step(0.001f);
    EXPECT_FALSE(runtime.TakeQuickFrame()); // idle: the run is over
    sleeper.StartCoroutine(sleeper.EachFrame());
    EXPECT_TRUE(runtime.TakeQuickFrame());

    // The real loop at 60 frames a second under such a poll: about a second's worth of frames, not a spin.
    int frames = 0;
    runtime.AddPump([&] { ++frames; });
    runtime.RunFor(0.5);
    EXPECT_GT(frames, 0);
    EXPECT_LT(frames, 60);
}

} // namespace
