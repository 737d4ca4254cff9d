#pragma once

#include "host/core/Routine.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace Host {

class Assets;
class LoopWaker;
class Component;
class GameObject;
class Object;
class Scene;
struct RuntimeImpl;

struct RuntimeOptions {
    // Where configuration assets and templates live ("<assetRoot>/<path>.json").
    std::filesystem::path assetRoot = "assets";
    // Where scene files live ("<sceneRoot>/<name>.json").
    std::filesystem::path sceneRoot = "scenes";
    // With the real clock Step measures each frame on the steady clock and realtimeSinceStartup reads it;
    // otherwise the clock is virtual and only Step(delta) moves it. Run always measures real time.
    bool realClock = false;
};

// The steps of one frame, in this fixed order:
//   1. Clock     time advances by the frame's delta (scaled by Time::timeScale for the scaled values).
//   2. Scenes    scene loads started earlier are carried out (old scene destroyed, new one built and woken).
//   3. Pumps     the per-frame pumps in the order they were added: hand-offs from other threads (the HTTP
//                client's completions, the server link's received packets) run here.
//   4. Input     the input hooks (the window's events, the script driver).
//   5. Update    Start for components not yet started, then Update of every enabled component, in the order
//                the components were enabled.
//   6. Routines  routines whose wait is satisfied resume, in the order they were started.
//   7. Tweens    every running tween advances, in the order it was created.
//   8. Late      LateUpdate of every enabled component.
//   9. EndFrame  routines waiting for the end of the frame resume.
//  10. Render    the render hooks (the renderer; it runs the OnGUI pass).
// Work added during a step that belongs to that step (a component enabled during Update, a tween created by a
// tween callback) first runs in the next frame. Destruction asked for during a step is carried out when that
// step ends, before the next one begins.
enum class FramePhase : std::uint8_t { Pump, Input, Render };

using HookId = std::uint64_t;

// The host runtime: the object world, scenes, routines, tweens, assets and the frame loop. One instance at a
// time (construction installs it as Current, destruction destroys every object and uninstalls it), so a test
// fixture holds one and gets a fresh, deterministic world. Main thread only, except where said.
class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static bool HasCurrent();

    const RuntimeOptions& options() const { return options_; }

    // Runs one frame. With the virtual clock the frame lasts `delta` seconds (unscaled); with the real clock
    // `delta` is ignored and the time since the last frame is used.
    void Step(float delta);
    // Test helpers on the virtual clock: n frames of `delta`; frames until `done()` holds (checked before
    // each frame; false if maxFrames frames passed without it).
    void StepFrames(int n, float delta);
    bool StepUntil(const std::function<bool()>& done, float delta, int maxFrames = 10000);
    // Frames of `delta` until `seconds` of unscaled time have passed.
    void StepSeconds(double seconds, float delta);

    // The real loop: frames at the target frame rate until Quit is asked for, then OnApplicationQuit.
    // Between frames it sleeps in the waker's wait; a wake (a hand-off from another thread, a window
    // event) starts the next frame early, but never sooner than half a frame after the last one began.
    // Once half a second of frames has passed with nothing that runs each frame (see IdleSeconds) and no
    // wake, frames come at the idle frame rate instead, or sooner when a routine's time wait ends.
    void Run();
    // The same loop for `seconds` of real time, or until Quit is asked for; no OnApplicationQuit at its
    // end (a script lets the program idle as it would without one).
    void RunFor(double seconds);
    // How long the world can do without a frame: 0 when something runs each frame (a running tween, a
    // routine waiting for a frame, a condition or an operation, a scene load, a component to start, a
    // frame asked for with KeepAwake), else the time until the earliest routine time wait ends or a paced
    // tween's next step is due (Tween::SetFrameRate; in real seconds), or nothing when neither waits.
    // The loop runs a frame for a paced tween's step at once, without the half second at full rate.
    std::optional<double> IdleSeconds() const;
    // Whether the next frame may start at once instead of at the frame rate, for a loop that holds frames
    // to it (call once after each frame): all the next frame is wanted for is frame work (a scene load,
    // components to start, routines waiting for the next frame, the end of a frame or a routine that has
    // ended) and the frame just run neither showed a change nor asked to stay awake. A start-up that
    // waits a frame at each of its steps then takes as long as its work. At most 12 such frames follow
    // one another; the count starts again once the world has been idle.
    bool TakeQuickFrame();
    // Asks for the next frame at the full frame rate (main thread; e.g. the renderer after a frame that
    // changed, a client while a transfer runs).
    void KeepAwake();
    // The current (or last) frame showed a step of a paced tween (Tween::SetFrameRate): a change on screen
    // that needs no frame after it.
    bool pacedStepThisFrame() const;
    // What the real loop waits on between frames; hand it to whatever should wake the loop.
    const std::shared_ptr<LoopWaker>& waker() const { return waker_; }
    // Asks the loop to end after the current frame (any thread).
    void RequestQuit();
    bool quitRequested() const;
    // Runs OnApplicationQuit on every enabled component (once; Run does it at its end).
    void Quit();
    // Runs OnApplicationPause(paused) on every enabled component.
    void SetPaused(bool paused);

    // Frames per second the real loop aims at (60 by default; 0 or less: as fast as possible).
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    int targetFrameRate() const { return targetFrameRate_; }
    // Frames per second of the real loop while the world is idle (10 by default; 0 or less: the target
    // frame rate always).
    void SetIdleFrameRate(int fps) { idleFrameRate_ = fps; }
    int idleFrameRate() const { return idleFrameRate_; }

    // Per-frame hooks (see FramePhase): run in the order added; removing one from inside a hook is safe.
    HookId AddHook(FramePhase phase, std::function<void()> hook);
    void RemoveHook(HookId id);
    // Shorthand for AddHook(FramePhase::Pump, ...).
    HookId AddPump(std::function<void()> pump) { return AddHook(FramePhase::Pump, std::move(pump)); }

    // Runs OnGUI on every enabled component, in update order (called by the renderer's overlay pass).
    void DispatchOnGUI();
    // Whether some enabled, started component wants the OnGUI pass now (Component::WantsGUI).
    bool WantsGUI() const;

    // Counts, for tests and the benchmark.
    std::size_t objectCount() const;
    std::size_t runningRoutineCount() const;

    RuntimeImpl& impl() { return *impl_; }

private:
    // IdleSeconds; `paced` tells whether a paced tween is waiting for its step, `frameWorkOnly` (when
    // asked) whether a 0 comes of frame work alone (see TakeQuickFrame).
    std::optional<double> Idle(bool& paced, bool* frameWorkOnly = nullptr) const;
    void RunLoop(std::optional<std::chrono::steady_clock::time_point> until);
    RuntimeOptions options_;
    int targetFrameRate_ = 60;
    int idleFrameRate_ = 10;
    int quickFrames_ = 0;
    std::shared_ptr<LoopWaker> waker_;
    std::unique_ptr<RuntimeImpl> impl_;
};

} // namespace Host
