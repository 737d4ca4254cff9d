/*
 * Runs coroutines in steps on behalf of components. StartRoutine records a routine in routines and
 * routineById and resumes it at once. Park, reached through ParkRoutine, stores what the routine
 * waits for and where to continue; RunRoutines later tests the stored waits and hands the ready
 * ones to Resume. A finished or stopped routine goes to Bury, which frees its frames but leaves a
 * dead entry in routines until CompactRoutines erases it.
 */
#include "host/core/Routine.h"

#include "host/core/AsyncOperation.h"
#include "host/core/Debug.h"
#include "host/core/RuntimeImpl.h"

#include <cassert>

namespace Host {

namespace {
// How early a time wait may be satisfied, so that steps such as 0.1 s add up to 0.2 s in two frames.
constexpr double kTimeSlack = 1e-5;
} // namespace

bool RoutineHandle::IsRunning() const {
    RuntimeImpl* impl = CurrentImpl();
    if (impl == nullptr || id_ == 0) {
        return false;
    }
    // Bury erases the id, so a missing entry means the routine has ended. The flags cover one that
    // is finished or stopped but not yet buried.
    auto it = impl->routineById.find(id_);
    return it != impl->routineById.end() && !it->second->stopped && !it->second->finished;
}

namespace detail {

// An empty predicate, a null operation or a routine no longer registered counts as satisfied, so
// such a wait cannot hang. Kinds that depend on frames or time get false here.
bool WaitSatisfiedNow(const WaitSpec& wait) {
    switch (wait.kind) {
    case WaitKind::Until:
        return !wait.predicate || wait.predicate();
    case WaitKind::While:
        return !wait.predicate || !wait.predicate();
    case WaitKind::Routine: {
        RuntimeImpl* impl = CurrentImpl();
        if (impl == nullptr) {
            return true;
        }
        auto it = impl->routineById.find(wait.routineId);
        return it == impl->routineById.end() || it->second->stopped || it->second->finished;
    }
    case WaitKind::Operation:
        return !wait.operation || wait.operation->isDone();
    default:
        return false;
    }
}

void ParkRoutine(RoutineState* root, WaitSpec wait, std::coroutine_handle<> at) {
    RuntimeImpl* impl = CurrentImpl();
    assert(root != nullptr && impl != nullptr);
    impl->Park(*root, std::move(wait), at);
}

void FinishRoutine(RoutineState* root) {
    if (root != nullptr) {
        root->finished = true;
    }
}

} // namespace detail

RoutineHandle RuntimeImpl::StartRoutine(Component& owner, Routine routine) {
    if (!routine.handle_) {
        return {};
    }
    if (owner.doomed_ || !owner.gameObject_->activeInHierarchy_) {
        Debug::LogError("Coroutine couldn't be started because the game object '" + owner.name() +
                        "' is inactive!");
        return {};
    }
    auto state = std::make_unique<detail::RoutineState>(std::move(routine));
    detail::RoutineState& st = *state;
    st.id = nextRoutineId++;
    st.owner = &owner;
    // The promise keeps a raw pointer to the state. Each state is allocated separately, so its
    // address stays the same when routines grows.
    st.routine.handle_.promise().root = &st;
    st.resumeAt = st.routine.handle_;
    routines.push_back(std::move(state));
    routineById.emplace(st.id, &st);
    ++owner.routineCount_;
    const RoutineHandle handle(st.id);
    Resume(st);
    return handle;
}

void RuntimeImpl::Park(detail::RoutineState& st, detail::WaitSpec wait, std::coroutine_handle<> at) {
    st.resumeAt = at;
    st.parkFrame = frameCount;
    switch (wait.kind) {
    case detail::WaitKind::NextFrame:
        st.targetFrame = frameCount + 1;
        break;
    case detail::WaitKind::EndOfFrame:
        // Parked in frame 12 during phase 4, the routine continues at the end of frame 12; from
        // phase 9 on, or outside a frame, it waits for 13.
        st.targetFrame = (inFrame && phase < 9) ? frameCount : frameCount + 1;
        break;
    case detail::WaitKind::Seconds:
        st.until = time + wait.seconds;
        break;
    case detail::WaitKind::RealtimeSeconds:
        st.until = unscaledTime + wait.seconds;
        break;
    default:
        break;
    }
    st.wait = std::move(wait);
}

void RuntimeImpl::Resume(detail::RoutineState& st) {
    {
        WalkGuard guard(*this);
        st.running = true;
        // Cleared before resuming, because the routine may park again inside resume() and clearing
        // afterwards would wipe the new wait.
        st.wait = {};
        std::coroutine_handle<> h = st.resumeAt;
        st.resumeAt = {};
        h.resume();
        st.running = false;
        if (st.finished) {
            if (auto e = st.routine.handle_.promise().exception) {
                const std::string where = st.owner ? st.owner->name() : std::string("?");
                Debug::LogException(e, "Routine of \"" + where + "\"");
            }
        }
        // Catches a stop asked for while the routine was running, which Stop could only mark.
        if (st.finished || st.stopped) {
            Bury(st);
        }
    }
}

void RuntimeImpl::Bury(detail::RoutineState& st) {
    if (st.dead || st.running) {
        return;
    }
    // Set before the frames are destroyed, so a local's destructor that stops this same routine
    // finds it dead and returns.
    st.dead = true;
    st.stopped = true;
    if (st.owner != nullptr && st.owner->routineCount_ > 0) {
        --st.owner->routineCount_;
    }
    st.owner = nullptr;
    routineById.erase(st.id);
    st.wait = {};
    // Destroys the frames (the routine's and those of the routines it awaits): their locals' destructors run
    // now.
    Routine dying = std::move(st.routine);
}

void RuntimeImpl::Stop(detail::RoutineState& st) {
    if (st.dead) {
        return;
    }
    st.stopped = true;
    // A running routine's frame must not be destroyed beneath it; Resume buries it once control
    // comes back.
    if (!st.running) {
        Bury(st);
    }
}

void RuntimeImpl::StopRoutine(Component& owner, std::uint64_t id) {
    auto it = routineById.find(id);
    if (it != routineById.end() && it->second->owner == &owner) {
        Stop(*it->second);
    }
}

void RuntimeImpl::StopAllRoutines(Component& owner) {
    if (owner.routineCount_ == 0) {
        return;
    }
    // Indexed, with the size read again each turn, because destructors run by Stop may start
    // routines and reallocate the vector.
    for (std::size_t i = 0; i < routines.size(); ++i) {
        detail::RoutineState& st = *routines[i];
        if (!st.dead && st.owner == &owner) {
            Stop(st);
        }
    }
}

bool RuntimeImpl::Satisfied(const detail::RoutineState& st, bool endOfFrame) const {
    // The end-of-frame pass serves EndOfFrame waits alone; the ordinary pass answers false for
    // them through the default case.
    if (endOfFrame) {
        return st.wait.kind == detail::WaitKind::EndOfFrame && frameCount >= st.targetFrame;
    }
    switch (st.wait.kind) {
    case detail::WaitKind::NextFrame:
        return frameCount >= st.targetFrame;
    case detail::WaitKind::Seconds:
        // Even a wait of 0 seconds lasts until a later frame. With until at 0.2, a time of
        // 0.199995 already passes thanks to the slack.
        return frameCount > st.parkFrame && time + kTimeSlack >= st.until;
    case detail::WaitKind::RealtimeSeconds:
        return frameCount > st.parkFrame && unscaledTime + kTimeSlack >= st.until;
    case detail::WaitKind::Until:
    case detail::WaitKind::While:
    case detail::WaitKind::Routine:
    case detail::WaitKind::Operation:
        return detail::WaitSatisfiedNow(st.wait);
    default:
        return false;
    }
}

void RuntimeImpl::RunRoutines(bool endOfFrame) {
    ++routineIterating;
    // Fixed up front: routines started during this pass have already had their first run and are
    // not tested until the next.
    const std::size_t n = routines.size();
    for (std::size_t i = 0; i < n; ++i) {
        detail::RoutineState& st = *routines[i];
        if (st.dead || st.running || st.stopped || !st.resumeAt) {
            continue;
        }
        bool ready = false;
        try {
            ready = Satisfied(st, endOfFrame);
        } catch (...) {
            // A throwing condition ends only its own routine; the pass goes on with the rest.
            LogHookException(*st.owner, "a routine's wait condition", std::current_exception());
            Stop(st);
            continue;
        }
        if (ready) {
            Resume(st);
        }
    }
    --routineIterating;
}

void RuntimeImpl::CompactRoutines() {
    // Erasing would shift the entries that a RunRoutines pass is still indexing.
    if (routineIterating > 0) {
        return;
    }
    std::erase_if(routines, [](const std::unique_ptr<detail::RoutineState>& st) { return st->dead; });
}

} // namespace Host
