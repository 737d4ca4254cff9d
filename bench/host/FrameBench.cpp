// One frame of a headless scene: 2,000 objects (each with an updating component), 500 running tweens and
// 200 running routines.
#include "host/core/Component.h"
#include "host/core/GameObject.h"
#include "host/core/Routine.h"
#include "host/core/Runtime.h"
#include "host/core/Tween.h"

#include <benchmark/benchmark.h>

namespace {

class Spinner : public Host::Component {
public:
    float angle = 0.0f;

protected:
    void Update() override { angle += 1.0f; }
};

// Never finishes: it counts once per resume and waits for the next frame. The counter is held by
// reference and must stay valid for as long as the routine is resumed.
Host::Routine Ticker(int& ticks) {
    for (;;) {
        ++ticks;
        co_await Host::NextFrame();
    }
}

void BM_Frame(benchmark::State& state) {
    Host::Runtime runtime;
    std::vector<Host::GameObject*> objects;
    objects.reserve(2000);
    Host::GameObject& root = Host::GameObject::Create("root");
    for (int i = 0; i < 2000; ++i) {
        // Objects 0 to 99 hang under the root and each later one under object i % 100, so 1234 is
        // a child of 34. Each of the first hundred ends up with 19 children.
        Host::Transform* parent =
            i < 100 ? &root.transform() : &objects[static_cast<std::size_t>(i % 100)]->transform();
        Host::GameObject& go = Host::GameObject::Create(std::to_string(i), parent);
        go.AddComponent<Spinner>();
        objects.push_back(&go);
    }
    for (int i = 0; i < 500; ++i) {
        // Takes each fourth object, 0 to 1996, so no object gets two tweens. The huge duration
        // keeps them running throughout the measurement.
        Host::Transform& t = objects[static_cast<std::size_t>(i * 4)]->transform();
        if (i % 2 == 0) {
            Host::Tweens::LocalMove(t, {100, 100, 0}, 1e6f);
        } else {
            Host::Tweens::Scale(t, 2.0f, 1e6f).SetId(t.gameObject());
        }
    }
    int ticks = 0;
    for (int i = 0; i < 200; ++i) {
        (void)objects[static_cast<std::size_t>(i * 10)]->GetComponent<Spinner>()->StartCoroutine(
            Ticker(ticks));
    }
    // One untimed step keeps first-frame work out of the measured loop.
    runtime.Step(1.0f / 60.0f);
    for ([[maybe_unused]] auto _ : state) {
        runtime.Step(1.0f / 60.0f);
    }
    // A tween or routine that ended early would make the frames cheaper and the result
    // meaningless.
    if (Host::Tweens::ActiveCount() != 500 || runtime.runningRoutineCount() != 200) {
        state.SkipWithError("the scene did not keep its tweens and routines running");
    }
    state.counters["objects"] = static_cast<double>(runtime.objectCount());
}

BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
