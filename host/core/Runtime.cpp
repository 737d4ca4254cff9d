/*
 * Drives one process-wide runtime: each frame advances the clocks, then runs scene loads, hooks,
 * component callbacks, routines and tweens in a fixed order. Step and its variants run frames back
 * to back for a caller that sets the pace, while Run and RunFor pace them against the steady clock
 * and sleep on the waker in between. Both paths end in RuntimeImpl::Frame. After a frame, Idle
 * looks through the tweens, routines and pending work to tell the loop how long it may sleep. The
 * Time accessors read the same clock state through g_current and return defaults when no runtime
 * is installed.
 */
#include "host/core/Runtime.h"

#include "host/core/Debug.h"
#include "host/core/LoopWaker.h"
#include "host/core/RuntimeImpl.h"
#include "host/core/Time.h"

#include <algorithm>
#include <cassert>
#include <thread>

namespace Host {

namespace {
Runtime* g_current = nullptr;
// The real loop never feeds a frame longer than this (a stall, a debugger pause).
constexpr float kMaxRealDelta = 1.0f / 3.0f;
} // namespace

// Null when no runtime is installed, so callers check the result before using it.
RuntimeImpl* CurrentImpl() {
    return g_current ? &g_current->impl() : nullptr;
}

void LogHookException(const Object& owner, const char* what, std::exception_ptr e) {
    Debug::LogException(e, std::string(what) + " of \"" + owner.name() + "\"");
}

Runtime::Runtime(RuntimeOptions options)
    : options_(std::move(options)), waker_(std::make_shared<LoopWaker>()),
      impl_(std::make_unique<RuntimeImpl>(*this)) {
    assert(g_current == nullptr && "only one Host::Runtime at a time");
    // What a layout pass or a drawing of an earlier runtime kept is not this one's.
    NoteStructureChange();
    g_current = this;
    // Both built-in scenes are marked loaded by hand, as no load request runs for them. They take
    // the first two scene handles.
    impl_->activeScene.reset(new Scene("", impl_->nextSceneHandle++));
    impl_->activeScene->loaded_ = true;
    impl_->keptScene.reset(new Scene("DontDestroyOnLoad", impl_->nextSceneHandle++));
    impl_->keptScene->loaded_ = true;
}

// g_current is cleared last, so code that runs while objects and routines are torn down still
// reaches this runtime through Current() and Time.
Runtime::~Runtime() {
    impl_->KillAllTweens();
    impl_->DestroyAllImmediately();
    for (auto& st : impl_->routines) {
        impl_->Stop(*st);
    }
    impl_->routines.clear();
    impl_->objects.clear();
    NoteStructureChange();
    if (g_current == this) {
        g_current = nullptr;
    }
}

Runtime& Runtime::Current() {
    assert(g_current != nullptr && "no Host::Runtime is installed");
    return *g_current;
}

bool Runtime::HasCurrent() {
    return g_current != nullptr;
}

void Runtime::Step(float delta) {
    if (options_.realClock) {
        const auto now = std::chrono::steady_clock::now();
        // With the real clock the caller's delta is ignored and the time since the last frame is
        // used, capped: a 2 s stall feeds a frame of 1/3 s.
        delta = std::min(std::chrono::duration<float>(now - impl_->lastReal).count(), kMaxRealDelta);
        impl_->lastReal = now;
    }
    impl_->Frame(std::max(delta, 0.0f));
}

void Runtime::StepFrames(int n, float delta) {
    for (int i = 0; i < n; ++i) {
        Step(delta);
    }
}

// The condition is tested before each step and once more after the last one, so maxFrames of 0
// still tests it once and runs no frame.
bool Runtime::StepUntil(const std::function<bool()>& done, float delta, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) {
            return true;
        }
        Step(delta);
    }
    return done();
}

void Runtime::StepSeconds(double seconds, float delta) {
    // The small slack keeps rounding in the summed deltas from costing an extra frame. From time
    // 0, 1 s in steps of 0.25 ends after 4 frames. The clock must advance for the loop to end, so
    // a caller-driven delta has to be positive.
    const double end = impl_->unscaledTime + seconds - 1e-9;
    while (impl_->unscaledTime < end) {
        Step(delta);
    }
}

void Runtime::Run() {
    RunLoop(std::nullopt);
    Quit();
}

// Does not call Quit, so the runtime can go on being driven afterwards. Zero or negative seconds
// run no frame.
void Runtime::RunFor(double seconds) {
    RunLoop(std::chrono::steady_clock::now() +
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(std::max(seconds, 0.0))));
}

void Runtime::RunLoop(std::optional<std::chrono::steady_clock::time_point> until) {
    // Quiet frames in a row before the loop slows to the idle rate (half a second at 60 frames).
    constexpr int kQuietFramesBeforeIdle = 30;
    int quietFrames = 0;
    // Time that passed before the loop began is not charged to its first frame.
    impl_->lastReal = std::chrono::steady_clock::now();
    while (!quitRequested() && (!until || std::chrono::steady_clock::now() < *until)) {
        const auto frameStart = std::chrono::steady_clock::now();
        const float delta =
            std::min(std::chrono::duration<float>(frameStart - impl_->lastReal).count(), kMaxRealDelta);
        impl_->lastReal = frameStart;
        impl_->Frame(delta);
        // Skips all waiting: a target rate of 0 or less means unpaced, and a quick frame lets
        // pending start-up work go on at once.
        if (targetFrameRate_ <= 0 || TakeQuickFrame()) {
            continue;
        }
        using Duration = std::chrono::steady_clock::duration;
        const auto period =
            std::chrono::duration_cast<Duration>(std::chrono::duration<double>(1.0 / targetFrameRate_));
        // Counted from the frame's start, so the frame's own work uses up part of the period: at
        // 60 frames, 5 ms of work leaves about 11.7 ms to wait.
        auto deadline = frameStart + period;
        bool paced = false;
        const std::optional<double> idle = Idle(paced);
        // Only an idle time of exactly 0 means the next frame is needed now. No value (nothing
        // due) and a positive one both count as quiet.
        quietFrames = idle && *idle <= 0.0 ? 0 : quietFrames + 1;
        if (idleFrameRate_ > 0 && idleFrameRate_ < targetFrameRate_ && quietFrames > kQuietFramesBeforeIdle) {
            // The idle period is cut short by whatever falls due sooner, but never below the
            // normal period. With a target of 60, an idle rate of 10 and a wait due in 0.05 s, the
            // next frame comes 50 ms after this one began, not 100.
            double seconds = 1.0 / idleFrameRate_;
            if (idle) {
                seconds = std::min(seconds, *idle);
            }
            deadline = std::max(deadline, frameStart + std::chrono::duration_cast<Duration>(
                                                           std::chrono::duration<double>(seconds)));
        } else if (paced && idle && *idle > 0.0) {
            // Only paced tweens (and time waits) are due: their next step sets the frame, at once.
            deadline = std::max(deadline, frameStart + std::chrono::duration_cast<Duration>(
                                                           std::chrono::duration<double>(*idle)));
        }
        if (until) {
            deadline = std::min(deadline, *until);
        }
        // A wake ends the idle rate at once; the loop needs a new run of quiet frames before it
        // slows again.
        if (waker_->WaitUntil(deadline)) {
            quietFrames = 0;
            // A burst of events or hand-offs does not run frames back to back.
            std::this_thread::sleep_until(frameStart + period / 2);
        }
    }
}

std::optional<double> Runtime::IdleSeconds() const {
    bool paced = false;
    return Idle(paced);
}

// Returns 0 when the next frame is needed at once, a positive number of seconds until the earliest
// due time, or no value when nothing is due. `paced` tells whether a paced tween contributed.
// `frameWorkOnly`, when given, becomes true only if frame work is the sole reason for a 0, which
// is why the early return below is skipped for such callers: the tweens and routines must be
// looked at first.
std::optional<double> Runtime::Idle(bool& paced, bool* frameWorkOnly) const {
    const RuntimeImpl& impl = *impl_;
    paced = false;
    if (frameWorkOnly != nullptr) {
        *frameWorkOnly = false;
    }
    if (impl.keepAwake) {
        return 0.0;
    }
    // Work that only needs frames to pass (a scene to load, components to start, routines waiting for the
    // next frame or a frame's end), as against anything that waits on time, a condition or another thread.
    bool frameWork = !impl.pendingLoads.empty() || !impl.pendingStart.empty();
    if (frameWork && frameWorkOnly == nullptr) {
        return 0.0;
    }
    std::optional<double> soonest;
    // Keeps the earliest due time; one already overdue counts as 0.
    auto consider = [&soonest](double seconds) {
        seconds = std::max(seconds, 0.0);
        soonest = soonest ? std::min(*soonest, seconds) : seconds;
    };
    for (const auto& tween : impl.tweens) {
        if (!tween || tween->Gone() || tween->inSequence) {
            continue;
        }
        // A tween without a step interval moves every frame, and one that has not started has no
        // step to predict, so both need the next frame.
        if (!(tween->stepInterval > 0.0f) || !tween->started) {
            return 0.0;
        }
        // A paced tween needs its next frame when its step (or its end) is due, in real seconds.
        const float due = std::min(tween->appliedAt + tween->stepInterval - detail::kStepSlack / 2,
                                   tween->delay + tween->duration);
        const float scale = tween->ignoreTimeScale ? 1.0f : impl.timeScale;
        if (scale > 0.0f) {
            // The remaining time is in the tween's own time, and dividing by the scale turns it
            // into real seconds: 0.1 left at a scale of 0.5 is due in 0.2 s. At a scale of 0 it
            // asks for no wake.
            consider((due - tween->elapsed) / scale);
            paced = true;
        }
    }
    for (const auto& st : impl.routines) {
        if (st->dead || st->stopped || !st->resumeAt) {
            continue;
        }
        switch (st->wait.kind) {
        case detail::WaitKind::Seconds:
            // Scaled time stands still at a time scale of 0: no wake is due.
            if (impl.timeScale > 0.0f) {
                consider((st->until - impl.time) / impl.timeScale);
            }
            break;
        case detail::WaitKind::RealtimeSeconds:
            consider(st->until - impl.unscaledTime);
            break;
        case detail::WaitKind::Routine:
            // The awaited routine's own wait counts; once it has ended, this one goes on next frame.
            if (detail::WaitSatisfiedNow(st->wait)) {
                frameWork = true;
            }
            break;
        case detail::WaitKind::NextFrame:
        case detail::WaitKind::EndOfFrame:
            // Only noted, not returned: a later routine may wait on a condition, which would make
            // frame work no longer the sole reason.
            frameWork = true;
            break;
        default:
            // Conditions and asynchronous operations give no due time, so they are polled every
            // frame.
            return 0.0;
        }
    }
    if (!frameWork) {
        return soonest;
    }
    if (frameWorkOnly != nullptr) {
        *frameWorkOnly = true;
    }
    return 0.0;
}

bool Runtime::TakeQuickFrame() {
    // Enough for a scene's start-up chain of frame waits; a routine that waits frame after frame for
    // something (a poll) gets these once and then runs at the frame rate.
    constexpr int kQuickFramesInARow = 12;
    bool paced = false;
    bool frameWorkOnly = false;
    const std::optional<double> idle = Idle(paced, &frameWorkOnly);
    if (!idle || *idle > 0.0) {
        // A moment with nothing due at once renews the allowance. The refusal below leaves the
        // count as it is, so a routine that polls every frame gets 12 quick frames and no more
        // until such a moment comes.
        quickFrames_ = 0;
        return false;
    }
    if (!frameWorkOnly || impl_->pacedStep || quickFrames_ >= kQuickFramesInARow) {
        return false;
    }
    ++quickFrames_;
    return true;
}

void Runtime::KeepAwake() {
    // Holds only until the next frame clears it, so whoever needs continuous frames asks again in
    // each one.
    impl_->keepAwake = true;
}

bool Runtime::pacedStepThisFrame() const {
    return impl_->pacedStep;
}

void Runtime::RequestQuit() {
    // Only sets the flag: the frame in progress is completed, and RunLoop sees the request at its
    // next check.
    impl_->quitRequested.store(true, std::memory_order_release);
}

bool Runtime::quitRequested() const {
    return impl_->quitRequested.load(std::memory_order_acquire);
}

void Runtime::Quit() {
    if (impl_->quitDone) {
        return;
    }
    impl_->quitDone = true;
    // The guard keeps the memory of components destroyed by an earlier hook valid until the walk
    // ends, so the raw pointers in the snapshot can still be tested for doomed_.
    WalkGuard guard(*impl_);
    const std::vector<Component*> snapshot = impl_->updateList;
    for (Component* c : snapshot) {
        if (c != nullptr && c->enabledNow_ && !c->doomed_) {
            impl_->Call(*c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
        }
    }
}

// Keeps no paused state of its own: each call notifies the enabled components, even with the same
// value twice.
void Runtime::SetPaused(bool paused) {
    WalkGuard guard(*impl_);
    const std::vector<Component*> snapshot = impl_->updateList;
    for (Component* c : snapshot) {
        if (c != nullptr && c->enabledNow_ && !c->doomed_) {
            impl_->Call(*c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
        }
    }
}

HookId Runtime::AddHook(FramePhase phase, std::function<void()> hook) {
    const HookId id = impl_->nextHookId++;
    impl_->hooks.push_back({id, phase, std::move(hook)});
    return id;
}

void Runtime::RemoveHook(HookId id) {
    for (auto& h : impl_->hooks) {
        if (h.id == id) {
            h.removed = true;
        }
    }
    // While hooks are running, the entry is only marked, because erasing it would shift the
    // indices RunHooks is walking. The outermost RunHooks erases it when it finishes.
    if (impl_->hookIterating == 0) {
        std::erase_if(impl_->hooks, [](const RuntimeImpl::Hook& h) { return h.removed; });
    }
}

void Runtime::DispatchOnGUI() {
    WalkGuard guard(*impl_);
    ++impl_->updateIterating;
    // The count is taken up front, so components appended during the walk are left out of this
    // pass.
    const std::size_t n = impl_->updateList.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = impl_->updateList[i];
        if (c != nullptr && c->started_ && !c->doomed_) {
            impl_->Call(*c, "OnGUI", [&] { c->OnGUI(); });
        }
    }
    --impl_->updateIterating;
}

bool Runtime::WantsGUI() const {
    for (const Component* c : impl_->updateList) {
        if (c != nullptr && c->started_ && !c->doomed_ && c->enabledNow_ && c->WantsGUI()) {
            return true;
        }
    }
    return false;
}

std::size_t Runtime::objectCount() const {
    return impl_->objects.size();
}

std::size_t Runtime::runningRoutineCount() const {
    return impl_->routineById.size();
}

void RuntimeImpl::RunHooks(FramePhase which) {
    ++hookIterating;
    // A hook added by a running hook is not run in this pass. It may make the vector reallocate,
    // which is another reason to call a copy of the function.
    const std::size_t n = hooks.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (hooks[i].removed || hooks[i].phase != which) {
            continue;
        }
        std::function<void()> fn = hooks[i].fn; // the hook may remove itself
        try {
            fn();
        } catch (...) {
            Debug::LogException(std::current_exception(), "Frame hook");
        }
    }
    --hookIterating;
    if (hookIterating == 0) {
        std::erase_if(hooks, [](const Hook& h) { return h.removed; });
    }
}

// Each phase has its own walk guard, so objects destroyed in one phase are torn down before the
// next begins. The flags are cleared first so that requests made during this frame are still set
// when the loop asks Idle afterwards.
void RuntimeImpl::Frame(float unscaledDelta) {
    inFrame = true;
    keepAwake = false;
    pacedStep = false;
    // 1. Clock.
    phase = 1;
    ++frameCount;
    unscaledDeltaTime = unscaledDelta;
    // At a time scale of 0.5, a frame of 0.02 s adds 0.01 to time and 0.02 to unscaledTime.
    deltaTime = unscaledDelta * timeScale;
    time += deltaTime;
    unscaledTime += unscaledDelta;
    // 2. Scene loads.
    phase = 2;
    {
        WalkGuard guard(*this);
        RunSceneLoads();
    }
    // 3. Pumps, 4. input.
    phase = 3;
    {
        WalkGuard guard(*this);
        RunHooks(FramePhase::Pump);
    }
    phase = 4;
    {
        WalkGuard guard(*this);
        RunHooks(FramePhase::Input);
    }
    // 5. Start, then Update.
    phase = 5;
    {
        WalkGuard guard(*this);
        std::vector<WeakRef<Component>> starting;
        // Swapping empties the list first, so a component that becomes pending while another
        // starts waits for the next frame. The weak references turn null for those destroyed
        // meanwhile.
        starting.swap(pendingStart);
        for (const auto& ref : starting) {
            Component* c = ref.Get();
            if (c != nullptr && c->enabledNow_ && !c->started_) {
                // Set before the call, so a Start that throws is not run a second time.
                c->started_ = true;
                Call(*c, "Start", [&] { c->Start(); });
            }
        }
        ++updateIterating;
        const std::size_t n = updateList.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = updateList[i];
            // A component whose Start has not run yet gets no Update.
            if (c != nullptr && c->started_ && !c->doomed_) {
                Call(*c, "Update", [&] { c->Update(); });
            }
        }
        --updateIterating;
    }
    // 6. Routines.
    phase = 6;
    {
        WalkGuard guard(*this);
        // The ordinary pass, after every Update and before the tweens; the end-of-frame pass below
        // passes true.
        RunRoutines(false);
    }
    // 7. Tweens.
    phase = 7;
    {
        WalkGuard guard(*this);
        RunTweens();
    }
    // 8. LateUpdate.
    phase = 8;
    {
        WalkGuard guard(*this);
        ++updateIterating;
        const std::size_t n = updateList.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = updateList[i];
            if (c != nullptr && c->started_ && !c->doomed_) {
                Call(*c, "LateUpdate", [&] { c->LateUpdate(); });
            }
        }
        --updateIterating;
    }
    // 9. End of frame.
    phase = 9;
    {
        WalkGuard guard(*this);
        RunRoutines(true);
    }
    // 10. Render.
    phase = 10;
    {
        WalkGuard guard(*this);
        RunHooks(FramePhase::Render);
    }
    phase = 0;
    inFrame = false;
}

// ---- Time ----

float Time::deltaTime() {
    return CurrentImpl() ? CurrentImpl()->deltaTime : 0.0f;
}
float Time::unscaledDeltaTime() {
    return CurrentImpl() ? CurrentImpl()->unscaledDeltaTime : 0.0f;
}
double Time::time() {
    return CurrentImpl() ? CurrentImpl()->time : 0.0;
}
double Time::unscaledTime() {
    return CurrentImpl() ? CurrentImpl()->unscaledTime : 0.0;
}
// With the real clock this moves on even within a frame; otherwise it is the unscaled frame time
// and stands still until the next step.
double Time::realtimeSinceStartup() {
    RuntimeImpl* impl = CurrentImpl();
    if (impl == nullptr) {
        return 0.0;
    }
    if (impl->rt.options().realClock) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - impl->startReal).count();
    }
    return impl->unscaledTime;
}
std::uint64_t Time::frameCount() {
    return CurrentImpl() ? CurrentImpl()->frameCount : 0;
}
float Time::timeScale() {
    return CurrentImpl() ? CurrentImpl()->timeScale : 1.0f;
}
void Time::SetTimeScale(float scale) {
    if (RuntimeImpl* impl = CurrentImpl()) {
        // A negative scale becomes 0, so scaled time never runs backwards. The current frame's
        // deltaTime is already computed, so the change shows from the next frame on.
        impl->timeScale = std::max(scale, 0.0f);
    }
}

} // namespace Host
