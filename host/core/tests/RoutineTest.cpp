/*
 * Checks when coroutine routines run, wait, stop and fail. Small coroutines append to a journal or
 * write to a test's locals, while the test starts them on a component, steps the runtime frame by
 * frame and compares what was recorded, so both order and timing are covered. Starting a routine
 * runs it at once to its first wait, and later frames resume it. Many of the coroutines hold
 * references to the caller's variables, so they must end or be stopped before those variables go.
 */
#include "host/core/Routine.h"

#include "HostTestSupport.h"
#include "host/core/AsyncOperation.h"
#include "host/core/Time.h"

#include <memory>

using namespace Host;
using Journal = std::vector<std::string>;

namespace {

// Owns routines in the tests and notes its Update/LateUpdate so resumptions can be placed in the frame.
class Owner : public Component {
public:
    // Null by default, so in tests that leave it unset the fixture's journal holds only what the
    // routines themselves add.
    Journal* journal = nullptr;

protected:
    void Update() override {
        if (journal) {
            journal->push_back("Update");
        }
    }
    void LateUpdate() override {
        if (journal) {
            journal->push_back("LateUpdate");
        }
    }
};

// Sets a flag when destroyed: shows a routine's locals are destroyed with it.
struct Sentinel {
    bool* flag;
    ~Sentinel() { *flag = true; }
};

class RoutineTest : public HostTest::HostFixture {
protected:
    // Members are initialised in declaration order and owner is made from object, so object has to
    // stay first.
    GameObject& object = GameObject::Create("owner");
    Owner& owner = object.AddComponent<Owner>();
};

Routine Steps(Journal& j, int& step) {
    j.push_back("start");
    step = 1;
    co_await NextFrame();
    j.push_back("after next frame");
    step = 2;
    co_await WaitForEndOfFrame();
    j.push_back("after end of frame");
    step = 3;
}

TEST_F(RoutineTest, RunsSynchronouslyToItsFirstWaitThenResumesInTheRoutineAndEndOfFrameSteps) {
    // This frame passes before the journal is attached, so the journal holds the Update and
    // LateUpdate of the second frame only.
    Frames(1);
    owner.journal = &journal;
    int step = 0;
    RoutineHandle h = owner.StartCoroutine(Steps(journal, step));
    EXPECT_EQ(step, 1);
    EXPECT_TRUE(h.IsRunning());
    Frames(1);
    // Update comes before the resumption after NextFrame, and LateUpdate before the one after
    // WaitForEndOfFrame, so both waits end within a single frame.
    EXPECT_EQ(journal, (Journal{"start", "Update", "after next frame", "LateUpdate", "after end of frame"}));
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(runtime.runningRoutineCount(), 0u);
}

// Notes the unscaled time in both modes, so that scaled and realtime waits can be compared on one
// clock.
Routine WaitSeconds(float s, double& resumedAt, bool realtime) {
    if (realtime) {
        co_await WaitForSecondsRealtime(s);
    } else {
        co_await WaitForSeconds(s);
    }
    resumedAt = Time::unscaledTime();
}

TEST_F(RoutineTest, SecondWaitsFollowScaledOrUnscaledTime) {
    struct Case {
        float seconds;
        float timeScale;
        bool realtime;
        double expectedUnscaled;
    };
    // Frames here last 0.1 s. A 0.25 s wait is not over at 0.2, so it ends at 0.3. At scale 0.5
    // each frame adds only 0.05 s of scaled time, so 0.5 s takes ten frames, or 1.0 s unscaled,
    // while the realtime wait still takes 0.5.
    const Case cases[] = {
        {0.5f, 1.0f, false, 0.5}, {0.25f, 1.0f, false, 0.3}, // the first frame that reaches it
        {0.5f, 0.5f, false, 1.0}, {0.5f, 0.5f, true, 0.5},
        {0.0f, 1.0f, false, 0.1}, // still waits one frame
    };
    for (const Case& c : cases) {
        Time::SetTimeScale(c.timeScale);
        const double start = Time::unscaledTime();
        // Negative until the routine writes a time, which is what the stepping condition below
        // looks for.
        double resumed = -1.0;
        owner.StartCoroutine(WaitSeconds(c.seconds, resumed, c.realtime));
        runtime.StepUntil([&] { return resumed >= 0.0; }, 0.1f, 100);
        EXPECT_NEAR(resumed - start, c.expectedUnscaled, 1e-6) << c.seconds << " s at scale " << c.timeScale;
    }
    Time::SetTimeScale(1.0f);
}

Routine Child(Journal& j) {
    j.push_back("child start");
    co_await NextFrame();
    j.push_back("child end");
}

Routine Parent(Journal& j) {
    j.push_back("parent start");
    // The await itself starts the child, which runs to its own first wait at once. When the child
    // ends, the parent goes on in the same frame.
    co_await Child(j);
    j.push_back("parent after child");
    bool flag = false;
    // flag lives in the coroutine frame, so the captured reference stays valid across the wait.
    // The first check turns it true and yields false; the second turns it back and yields true.
    co_await WaitUntil([&] { return flag = !flag, !flag; }); // true on the second check
    j.push_back("parent after condition");
}

TEST_F(RoutineTest, AwaitsAnotherRoutineAndAConditionInOrder) {
    owner.StartCoroutine(Parent(journal));
    EXPECT_EQ(journal, (Journal{"parent start", "child start"}));
    Frames(1);
    EXPECT_EQ(journal, (Journal{"parent start", "child start", "child end", "parent after child"}));
    Frames(1);
    EXPECT_EQ(journal.back(), "parent after condition");
}

// The handle and the shared pointer are taken by value, so the coroutine frame keeps its own
// copies across both waits. The journal is only referenced and must outlive the routine.
Routine WaitFor(RoutineHandle other, std::shared_ptr<AsyncOperation> op, Journal& j) {
    co_await other;
    j.push_back("other ended");
    co_await op;
    j.push_back("operation done");
}

Routine Sleep(float s) {
    co_await WaitForSeconds(s);
}

TEST_F(RoutineTest, AwaitsAStartedRoutineAndAnAsyncOperation) {
    auto op = std::make_shared<AsyncOperation>();
    // Frames last a quarter of a second, so this 0.5 s sleep ends in the second frame, and the
    // routine awaiting it resumes in that same frame.
    RoutineHandle sleeper = owner.StartCoroutine(Sleep(0.5f));
    owner.StartCoroutine(WaitFor(sleeper, op, journal));
    Frames(1);
    EXPECT_TRUE(journal.empty());
    Frames(1);
    EXPECT_EQ(journal, (Journal{"other ended"}));
    // The operation has no duration of its own: three more frames change nothing until Complete is
    // called, and the awaiting routine then resumes in the next frame.
    Frames(3);
    EXPECT_EQ(journal.size(), 1u);
    op->Complete();
    Frames(1);
    EXPECT_EQ(journal, (Journal{"other ended", "operation done"}));
}

// Counts one tick on starting and one for each frame that resumes it, so two frames give 3. It has
// no end of its own and writes through references, so the caller has to see that it is stopped
// while both variables still exist.
Routine Forever(int& ticks, bool& destroyed) {
    [[maybe_unused]] Sentinel s{&destroyed}; // marks the routine's locals destroyed when it is stopped
    for (;;) {
        ++ticks;
        co_await NextFrame();
    }
}

TEST_F(RoutineTest, StopFromOutsideEndsItAndDestroysItsLocals) {
    int ticks = 0;
    bool destroyed = false;
    RoutineHandle h = owner.StartCoroutine(Forever(ticks, destroyed));
    Frames(2);
    EXPECT_EQ(ticks, 3);
    owner.StopCoroutine(h);
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(h.IsRunning());
    Frames(2);
    EXPECT_EQ(ticks, 3);
}

Routine StopsItself(Owner& self, Journal& j) {
    j.push_back("before stop");
    // This routine is still executing here, so its frame cannot be destroyed on the spot. Its
    // handle already reads as not running, the body goes on to the next co_await, and nothing
    // after that wait is reached.
    self.StopAllCoroutines();
    j.push_back("runs on to its next wait");
    co_await NextFrame();
    j.push_back("never");
}

TEST_F(RoutineTest, StopAllFromInsideLetsTheRoutineRunToItsNextWait) {
    int ticks = 0;
    bool destroyed = false;
    RoutineHandle other = owner.StartCoroutine(Forever(ticks, destroyed));
    RoutineHandle self = owner.StartCoroutine(StopsItself(owner, journal));
    EXPECT_EQ(journal, (Journal{"before stop", "runs on to its next wait"}));
    EXPECT_FALSE(self.IsRunning());
    EXPECT_FALSE(other.IsRunning());
    // The other routine was suspended at its wait, so its locals are destroyed as part of the
    // stop, without waiting for a frame.
    EXPECT_TRUE(destroyed);
    Frames(2);
    EXPECT_EQ(journal.size(), 2u);
}

TEST_F(RoutineTest, DeactivatingOrDestroyingTheObjectStopsItsRoutines) {
    for (const bool destroy : {false, true}) {
        GameObject& go = GameObject::Create("holder");
        Owner& o = go.AddComponent<Owner>();
        int ticks = 0;
        bool destroyed = false;
        RoutineHandle h = o.StartCoroutine(Forever(ticks, destroyed));
        if (destroy) {
            // From here on go and o must not be used. The checks that follow for both cases read
            // only the handle and this loop's locals.
            Destroy(go);
        } else {
            go.SetActive(false);
        }
        EXPECT_FALSE(h.IsRunning());
        EXPECT_TRUE(destroyed);
        Frames(1);
        EXPECT_EQ(ticks, 1);
        if (!destroy) {
            go.SetActive(true);
            Frames(1);
            EXPECT_EQ(ticks, 1) << "reactivation does not restart it";
            EXPECT_TRUE(o.StartCoroutine(Sleep(1)).IsRunning()) << "a new one can start";
        }
    }
}

TEST_F(RoutineTest, DisablingTheComponentAloneKeepsItsRoutines) {
    int ticks = 0;
    bool destroyed = false;
    owner.StartCoroutine(Forever(ticks, destroyed));
    // Only deactivating the object stops routines. With just the component disabled, the two
    // frames still add two ticks to the first one.
    owner.SetEnabled(false);
    Frames(2);
    EXPECT_EQ(ticks, 3);
    owner.StopAllCoroutines(); // before this test's locals, which the routine uses, go
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefusedAndLogged) {
    object.SetActive(false);
    int ticks = 0;
    bool destroyed = false;
    // Calling Forever only creates the routine without entering its body, so a refused start
    // leaves ticks at 0 and hands back an empty handle.
    RoutineHandle h = owner.StartCoroutine(Forever(ticks, destroyed));
    EXPECT_FALSE(h);
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Coroutine couldn't be started because the game object 'owner' is inactive!"));
}

// The co_await makes this a coroutine even when its branch is skipped, so with afterWait false the
// exception is still raised inside the routine, during its synchronous first part.
Routine Throws(bool afterWait) {
    if (afterWait) {
        co_await NextFrame();
    }
    throw std::runtime_error("bad step");
}

Routine CatchesChild(Journal& j) {
    try {
        co_await Throws(true);
    } catch (const std::exception& e) {
        j.push_back(std::string("caught ") + e.what());
    }
}

TEST_F(RoutineTest, NoExceptionEscapesARoutine) {
    EXPECT_NO_THROW({ (void)owner.StartCoroutine(Throws(false)); });
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "Routine of \"owner\": bad step"));
    RoutineHandle later = owner.StartCoroutine(Throws(true));
    EXPECT_NO_THROW(Frames(1));
    EXPECT_FALSE(later.IsRunning());
    // One entry comes from the throw during the start and one from the throw after a wait. The
    // count stays at 2 below because an exception caught by the awaiting routine is not logged.
    EXPECT_EQ(log.Count(LogLevel::Exception), 2u);

    owner.StartCoroutine(CatchesChild(journal));
    Frames(1);
    EXPECT_EQ(journal, (Journal{"caught bad step"})) << "an awaited routine's exception reaches its awaiter";
    EXPECT_EQ(log.Count(LogLevel::Exception), 2u);
}

// After Destroy the component and its object stay readable for the rest of the current step; the
// next wait is where the routine ends.
Routine SelfDestroying(Owner& self, Journal& j) {
    co_await NextFrame();
    Destroy(self.gameObject());
    j.push_back(self.gameObject().name() + " still readable");
    co_await NextFrame();
    j.push_back("never");
}

TEST_F(RoutineTest, ARoutineThatDestroysItsOwnerFinishesItsStepSafely) {
    owner.StartCoroutine(SelfDestroying(owner, journal));
    Frames(3);
    EXPECT_EQ(journal, (Journal{"owner still readable"}));
    // The fixture's object was the only one, so the count drops to zero once the routine has let
    // go of it.
    EXPECT_EQ(runtime.objectCount(), 0u);
}

} // namespace
