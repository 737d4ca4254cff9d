#pragma once

// Internal to the host runtime: the state behind Runtime and the operations the other files share.

#include "host/core/AsyncOperation.h"
#include "host/core/Component.h"
#include "host/core/Ease.h"
#include "host/core/GameObject.h"
#include "host/core/Routine.h"
#include "host/core/Runtime.h"
#include "host/core/Scene.h"
#include "host/core/Template.h"
#include "host/core/Tween.h"

#include <atomic>
#include <cassert>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Host {

namespace detail {

struct RoutineState {
    std::uint64_t id = 0;
    Component* owner = nullptr;
    Routine routine;
    std::coroutine_handle<> resumeAt;
    WaitSpec wait;
    double until = 0.0;
    std::uint64_t targetFrame = 0;
    std::uint64_t parkFrame = 0;
    bool stopped = false;
    bool finished = false; // ran to its end
    bool running = false;
    bool dead = false; // frame destroyed; slot awaits compaction

    explicit RoutineState(Routine r) : routine(std::move(r)) {}
};

// A paced tween's step counts as due this much early, so a frame woken for it at its time (give or take
// the clock's rounding) shows it.
constexpr float kStepSlack = 0.002f;

struct TweenCore {
    enum class Kind : std::uint8_t { Tweener, Sequence };
    Kind kind = Kind::Tweener;
    float duration = 0.0f;
    float delay = 0.0f;
    float elapsed = 0.0f;
    Ease ease = kDefaultEase;
    bool ignoreTimeScale = false;
    // Seconds of its own time between applied values (SetFrameRate); 0: every frame.
    float stepInterval = 0.0f;
    // `elapsed` when a value was last applied.
    float appliedAt = 0.0f;
    bool hasTag = false;
    std::uint64_t tag = 0;
    std::vector<std::weak_ptr<const void>> links;
    std::function<void()> capture;
    std::function<void(float)> apply;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
    bool started = false;
    bool completed = false;
    bool killed = false;
    bool inSequence = false;

    struct Item {
        float at = 0.0f;
        std::shared_ptr<TweenCore> tween; // or a callback
        std::function<void()> callback;
        bool fired = false;
    };
    std::vector<Item> items;
    float lastAt = 0.0f;

    bool Gone() const { return killed || completed; }
    bool LinksExpired() const;
};

} // namespace detail

struct RuntimeImpl {
    explicit RuntimeImpl(Runtime& r) : rt(r) {}

    Runtime& rt;

    // Objects and scenes.
    std::unordered_map<const GameObject*, std::unique_ptr<GameObject>> objects;
    std::unique_ptr<Scene> activeScene;
    std::unique_ptr<Scene> keptScene;
    Scene* buildingScene = nullptr;
    std::uint64_t nextSceneHandle = 1;
    int buildDepth = 0;
    std::map<std::string, SceneBuilder, std::less<>> sceneBuilders;
    struct PendingLoad {
        std::string name;
        std::shared_ptr<AsyncOperation> op;
    };
    std::vector<PendingLoad> pendingLoads;

    // Walks and what they defer.
    int walkDepth = 0;
    int treeWalkDepth = 0;
    bool flushing = false;
    struct DeferredOp {
        enum class Kind : std::uint8_t { DestroyObject, DestroyComponent, Reparent } kind;
        GameObject* object = nullptr;
        Component* component = nullptr;
        WeakRef<GameObject> child;
        WeakRef<GameObject> parent;
        bool toRoot = false;
        bool worldPositionStays = true;
    };
    std::vector<DeferredOp> deferred;

    // Components in enable order.
    std::vector<Component*> updateList;
    std::size_t updateHoles = 0;
    int updateIterating = 0;
    std::vector<WeakRef<Component>> pendingStart;

    // Time.
    bool inFrame = false;
    int phase = 0; // step number of the frame in progress (Runtime.h)
    std::uint64_t frameCount = 0;
    double time = 0.0;
    double unscaledTime = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    std::chrono::steady_clock::time_point startReal = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point lastReal = startReal;

    // Routines in start order.
    std::vector<std::unique_ptr<detail::RoutineState>> routines;
    std::unordered_map<std::uint64_t, detail::RoutineState*> routineById;
    std::uint64_t nextRoutineId = 1;
    int routineIterating = 0;

    // Tweens in creation order.
    std::vector<std::shared_ptr<detail::TweenCore>> tweens;
    int tweenIterating = 0;

    // Hooks.
    struct Hook {
        HookId id;
        FramePhase phase;
        std::function<void()> fn;
        bool removed = false;
    };
    std::vector<Hook> hooks;
    HookId nextHookId = 1;
    int hookIterating = 0;

    // Asset caches.
    std::map<std::string, std::shared_ptr<const Template>, std::less<>> templateCache;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> assetCache;

    // A frame asked for with KeepAwake since the last frame began.
    bool keepAwake = false;
    // This frame's tween step showed a paced tween's step.
    bool pacedStep = false;

    std::atomic<bool> quitRequested{false};
    bool quitDone = false;

    // --- lifecycle (GameObject.cpp) ---
    GameObject& CreateObject(std::string name, Transform* parent);
    void Attach(GameObject& go, std::unique_ptr<Component> c);
    void ActivateTree(GameObject& go);
    void DeactivateTree(GameObject& go);
    void Enable(Component& c);
    void Disable(Component& c);
    void SetActive(GameObject& go, bool active);
    void SetEnabled(Component& c, bool enabled);
    void RequestDestroy(Object* object);
    void MarkDoomed(GameObject& go);
    void Flush();
    void TeardownObject(GameObject& go);
    void TeardownComponent(Component& c);
    void CallOnDestroyTree(GameObject& go);
    void EraseTree(GameObject& go);
    void DetachFromParent(GameObject& go);
    void AddRoot(Scene& scene, GameObject& go, std::size_t index = static_cast<std::size_t>(-1));
    Scene& SceneOf(const GameObject& go) const;
    void DestroyAllImmediately();
    void KeepAcrossLoads(GameObject& object);
    void DestroySceneObjects(Scene& scene);
    std::vector<GameObject*> Roots() const;
    void CompactUpdateList();

    // Calls a hook of user code, logging what escapes it.
    template <class F> void Call(Component& c, const char* what, F&& f);

    // --- routines (Routine.cpp) ---
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(Component& owner, std::uint64_t id);
    void StopAllRoutines(Component& owner);
    void Stop(detail::RoutineState& st);
    void Resume(detail::RoutineState& st);
    void Park(detail::RoutineState& st, detail::WaitSpec wait, std::coroutine_handle<> at);
    void Bury(detail::RoutineState& st);
    bool Satisfied(const detail::RoutineState& st, bool endOfFrame) const;
    void RunRoutines(bool endOfFrame);
    void CompactRoutines();

    // --- tweens (Tween.cpp) ---
    void RunTweens();
    static Tween Wrap(std::shared_ptr<detail::TweenCore> core) { return Tween(std::move(core)); }
    void KillAllTweens();

    // --- scenes (SceneManager.cpp) ---
    void RunSceneLoads();

    // --- frame (Runtime.cpp) ---
    void Frame(float unscaledDelta);
    void RunHooks(FramePhase phase);
};

// The walk guard: while one is alive, destruction (and, for tree walks, re-parenting) is deferred; the
// outermost one carries out what was deferred.
class WalkGuard {
public:
    WalkGuard(RuntimeImpl& impl, bool tree = false) : impl_(impl), tree_(tree) {
        ++impl_.walkDepth;
        if (tree_) {
            ++impl_.treeWalkDepth;
        }
    }
    ~WalkGuard() {
        if (tree_) {
            --impl_.treeWalkDepth;
        }
        if (--impl_.walkDepth == 0) {
            impl_.Flush();
        }
    }
    WalkGuard(const WalkGuard&) = delete;
    WalkGuard& operator=(const WalkGuard&) = delete;

private:
    RuntimeImpl& impl_;
    bool tree_;
};

RuntimeImpl* CurrentImpl(); // nullptr when no runtime is installed
// The installed runtime's state, for calls that need one (asserts that one is installed).
inline RuntimeImpl& RequireImpl() {
    RuntimeImpl* impl = CurrentImpl();
    assert(impl != nullptr && "no Host::Runtime is installed");
    return *impl;
}
void LogHookException(const Object& owner, const char* what, std::exception_ptr e);

template <class F> void RuntimeImpl::Call(Component& c, const char* what, F&& f) {
    WalkGuard guard(*this);
    try {
        f();
    } catch (...) {
        LogHookException(c, what, std::current_exception());
    }
}

// Template building, shared by templates and scene files (Template.cpp).
namespace detail {
// Builds `nodes` (a JSON array) as roots of the scene being built; references resolve from the scene's roots.
std::string BuildSceneObjects(RuntimeImpl& impl, const nlohmann::json& nodes, const std::string& sceneName);
} // namespace detail

} // namespace Host
