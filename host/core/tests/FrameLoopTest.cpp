/*
 * Checks the order of steps within a frame, the scaling of time and how the real-time loop ends.
 * The stepped tests drive the runtime by hand with fixed deltas, so times and journal entries are
 * exact. Hooks, pumps, component methods, a routine, a tween and a scene load write to one shared
 * journal, whose order is then compared. The last two tests let the loop run on real time, through
 * Run and RunFor.
 */
#include "HostTestSupport.h"
#include "host/core/Routine.h"
#include "host/core/Scene.h"
#include "host/core/Time.h"
#include "host/core/Tween.h"

using namespace Host;
using Journal = std::vector<std::string>;

namespace {

class Stepper : public Component {
public:
    // The hooks use this pointer without a check, so it must be set before the first frame.
    // Setting it after AddComponent is early enough because Start waits for that frame.
    Journal* journal = nullptr;

protected:
    void Start() override { journal->push_back("Start"); }
    void Update() override { journal->push_back("Update"); }
    void LateUpdate() override { journal->push_back("LateUpdate"); }
};

// Writes two marks in one frame: the first wait resumes between Update and the tweens, the second
// after LateUpdate.
Routine Marks(Journal& j) {
    co_await NextFrame();
    j.push_back("routine");
    co_await WaitForEndOfFrame();
    j.push_back("end of frame");
}

class FrameLoopTest : public HostTest::HostFixture {};

TEST_F(FrameLoopTest, OneFrameRunsItsStepsInTheDocumentedOrder) {
    SceneManager::RegisterScene("Next", [](Scene&) {});
    GameObject& keeper = GameObject::Create("keeper");
    // The Stepper, the routine and the tween all hang on this object, so it has to survive the
    // load of "Next" in the same frame.
    DontDestroyOnLoad(keeper);
    Stepper& s = keeper.AddComponent<Stepper>();
    s.journal = &journal;
    // Render is registered before Input on purpose: the expected order follows the phase, not the
    // registration.
    runtime.AddHook(FramePhase::Render, [&] { journal.push_back("render"); });
    runtime.AddHook(FramePhase::Input, [&] { journal.push_back("input"); });
    runtime.AddPump([&] { journal.push_back("pump"); });
    SceneManager::LoadSceneAsync("Next")->AddCompletedListener(
        [&](AsyncOperation&) { journal.push_back("scene"); });
    s.StartCoroutine(Marks(journal));
    Tweens::Value<float>(keeper, 0, 1, 10, [](float) {}).OnUpdate([&] { journal.push_back("tween"); });

    runtime.Step(0.25f);
    EXPECT_EQ(journal, (Journal{"scene", "pump", "input", "Start", "Update", "routine", "tween", "LateUpdate",
                                "end of frame", "render"}));
    EXPECT_EQ(Time::frameCount(), 1u);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.25f);
    EXPECT_DOUBLE_EQ(Time::time(), 0.25);
}

TEST_F(FrameLoopTest, HooksCanRemoveThemselvesAndTimeScaleScalesTheDelta) {
    int pumps = 0;
    // Declared before the pump so that the lambda can capture it by reference and read the value
    // assigned once AddPump has returned.
    HookId id = 0;
    id = runtime.AddPump([&] {
        ++pumps;
        runtime.RemoveHook(id);
    });
    Time::SetTimeScale(0.5f);
    Frames(3);
    EXPECT_EQ(pumps, 1);
    // Each 0.25 s frame counts as 0.125 s at half speed. Three frames give 0.375 s of scaled time
    // and 0.75 s of real time.
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.125f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.25f);
    EXPECT_DOUBLE_EQ(Time::time(), 0.375);
    EXPECT_DOUBLE_EQ(Time::realtimeSinceStartup(), 0.75);
    // A negative scale is clamped to zero, which stops scaled time instead of running it
    // backwards.
    Time::SetTimeScale(-1.0f);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    Time::SetTimeScale(1.0f);
}

// Notes that the application quit.
struct QuitNote : Component {
    // Points to a flag in the test, which can be read after the loop has ended whatever became of
    // the component. It must be set before the quit.
    bool* quit = nullptr;
    void OnApplicationQuit() override { *quit = true; }
};

TEST_F(FrameLoopTest, TheRealLoopRunsUntilQuitIsAskedForAndThenQuits) {
    bool quit = false;
    GameObject::Create("q").AddComponent<QuitNote>().quit = &quit;
    int frames = 0;
    runtime.SetTargetFrameRate(1000);
    runtime.AddPump([&] {
        // The request comes from inside the third frame, and a final count of 3 shows that no
        // fourth frame began.
        if (++frames == 3) {
            runtime.RequestQuit();
        }
    });
    runtime.Run();
    EXPECT_EQ(frames, 3);
    EXPECT_TRUE(quit);
}

// Run for a while: the loop slows down at an unchanging world (a second at 60 frames would be 60 frames),
// ends by itself and leaves the application running.
TEST_F(FrameLoopTest, RunningForAWhileIdlesAndEndsWithoutQuitting) {
    bool quit = false;
    GameObject::Create("q").AddComponent<QuitNote>().quit = &quit;
    int frames = 0;
    runtime.AddPump([&] { ++frames; });
    const auto start = std::chrono::steady_clock::now();
    runtime.RunFor(1.0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_GT(frames, 0);
    EXPECT_LT(frames, 50);
    EXPECT_FALSE(quit);
    EXPECT_FALSE(runtime.quitRequested());
}

} // namespace
