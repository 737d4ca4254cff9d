#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace Host {

class AsyncOperation;
class Component;

// The waits a routine can co_await. Each one resumes the routine in a step of the frame loop (Runtime.h):
//   co_await NextFrame();                the routine step of the next frame
//   co_await WaitForEndOfFrame();        the end-of-frame step of this frame (of the next one when already
//   there
//                                        or between frames)
//   co_await WaitForSeconds(0.2f);       the first routine step at which 0.2 s of scaled time have passed
//   co_await WaitForSecondsRealtime(1);  the same in unscaled time
//   co_await WaitUntil(pred);            the first routine step at which pred() is true
//   co_await WaitWhile(pred);            the first routine step at which pred() is false
//   co_await SomeRoutine();              runs that routine inside this one (same owner) and goes on when it
//   ends;
//                                        an exception that escapes it is rethrown here
//   co_await handle;                     a routine started separately (RoutineHandle) has ended
//   co_await operation;                  an asynchronous operation (std::shared_ptr<AsyncOperation>) is done
// The last four go on at once when already satisfied; NextFrame, end of frame and seconds always suspend.
// A time wait is satisfied 10 us early at most, so steps of 0.1 s reach 0.2 s in two frames.
struct NextFrame {};
struct WaitForEndOfFrame {};
struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
};
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
};
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
};
struct WaitWhile {
    explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
};

// A started routine (the engine's "Coroutine"): stops it, tells whether it still runs, can be awaited.
class RoutineHandle {
public:
    RoutineHandle() = default;
    // True while the routine has neither ended nor been stopped.
    bool IsRunning() const;
    explicit operator bool() const { return id_ != 0; }
    std::uint64_t Id() const { return id_; }
    bool operator==(const RoutineHandle&) const = default;

private:
    friend class Runtime;
    friend struct RuntimeImpl;
    explicit RoutineHandle(std::uint64_t id) : id_(id) {}
    std::uint64_t id_ = 0;
};

namespace detail {
struct RoutineState;
enum class WaitKind : std::uint8_t {
    None,
    NextFrame,
    EndOfFrame,
    Seconds,
    RealtimeSeconds,
    Until,
    While,
    Routine,
    Operation
};
struct WaitSpec {
    WaitSpec() = default;
    explicit WaitSpec(WaitKind k, double s = 0.0, std::function<bool()> p = {}, std::uint64_t id = 0,
                      std::shared_ptr<AsyncOperation> op = {})
        : kind(k), seconds(s), predicate(std::move(p)), routineId(id), operation(std::move(op)) {}
    WaitKind kind = WaitKind::None;
    double seconds = 0.0;
    std::function<bool()> predicate;
    std::uint64_t routineId = 0;
    std::shared_ptr<AsyncOperation> operation;
};
// Whether the wait is already satisfied (only conditions, routines and operations can be).
bool WaitSatisfiedNow(const WaitSpec& wait);
// Parks the routine on the wait; the frame loop resumes `at` when the wait is satisfied.
void ParkRoutine(RoutineState* root, WaitSpec wait, std::coroutine_handle<> at);
void FinishRoutine(RoutineState* root);
} // namespace detail

// A routine: a C++20 coroutine that waits with co_await (see the waits above) and is run by a component's
// StartCoroutine or by co_await inside another routine. It does nothing until started, then runs
// synchronously up to its first wait. An exception that escapes it is logged at its owner and ends it.
//
//   Routine LoadingScene::OnLoadData() {
//       co_await WaitForEndOfFrame();
//       Debug::Log("Load Local Data");
//       co_await GameDataManager::Instance()->OnLoadData();
//   }
//   ...  StartCoroutine(OnLoadData());
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct WaitAwaiter {
        detail::RoutineState* root;
        detail::WaitSpec wait;
        bool await_ready() const { return detail::WaitSatisfiedNow(wait); }
        void await_suspend(std::coroutine_handle<> h) { detail::ParkRoutine(root, std::move(wait), h); }
        void await_resume() const noexcept {}
    };

    struct ChildAwaiter {
        Handle child;
        detail::RoutineState* root;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
            child.promise().root = root;
            child.promise().continuation = parent;
            return child;
        }
        void await_resume() const {
            if (child && child.promise().exception) {
                std::rethrow_exception(child.promise().exception);
            }
        }
    };

    struct promise_type {
        detail::RoutineState* root = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr exception;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { exception = std::current_exception(); }

        WaitAwaiter await_transform(NextFrame) {
            return {root, detail::WaitSpec(detail::WaitKind::NextFrame)};
        }
        WaitAwaiter await_transform(WaitForEndOfFrame) {
            return {root, detail::WaitSpec(detail::WaitKind::EndOfFrame)};
        }
        WaitAwaiter await_transform(WaitForSeconds w) {
            return {root, detail::WaitSpec(detail::WaitKind::Seconds, static_cast<double>(w.seconds))};
        }
        WaitAwaiter await_transform(WaitForSecondsRealtime w) {
            return {root,
                    detail::WaitSpec(detail::WaitKind::RealtimeSeconds, static_cast<double>(w.seconds))};
        }
        WaitAwaiter await_transform(WaitUntil w) {
            return {root, detail::WaitSpec(detail::WaitKind::Until, 0.0, std::move(w.predicate))};
        }
        WaitAwaiter await_transform(WaitWhile w) {
            return {root, detail::WaitSpec(detail::WaitKind::While, 0.0, std::move(w.predicate))};
        }
        WaitAwaiter await_transform(const RoutineHandle& h) {
            return {root, detail::WaitSpec(detail::WaitKind::Routine, 0.0, std::function<bool()>{}, h.Id())};
        }
        WaitAwaiter await_transform(std::shared_ptr<AsyncOperation> op) {
            return {root, detail::WaitSpec(detail::WaitKind::Operation, 0.0, std::function<bool()>{}, 0,
                                           std::move(op))};
        }
        ChildAwaiter await_transform(Routine&& child) { return {child.handle_, root}; }
    };

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

private:
    friend class Runtime;
    friend struct RuntimeImpl;
    explicit Routine(Handle h) : handle_(h) {}
    void Reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    Handle handle_;
};

inline std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    if (h.promise().continuation) {
        return h.promise().continuation;
    }
    detail::FinishRoutine(h.promise().root);
    return std::noop_coroutine();
}

} // namespace Host
