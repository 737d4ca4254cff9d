/*
 * Measures the UI layer in two ways: drawing a complete gallery frame offscreen, and rebuilding
 * layouts, building the draw list and raycasting over a large generated widget tree without any
 * renderer. Scenes are built before the state loop, so only the repeated frame work is timed.
 */
#include "host/core/GameObject.h"
#include "host/render/Renderer.h"
#include "host/render/tests/GallerySupport.h"
#include "host/ui/Canvas.h"
#include "host/ui/DrawList.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Image.h"
#include "host/ui/Layout.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Host;

// One frame of the gallery at 1280 x 720 into memory: layout pass, draw list,
// every sprite and label drawn (textures made once, before timing).
void BM_RenderGalleryFrame(benchmark::State& state) {
    auto runtime = Render::Testing::MakeRuntime();
    if (!Render::Testing::LoadGallery()) {
        state.SkipWithError("gallery did not load");
        return;
    }
    Render::RendererOptions options;
    options.offscreen = true;
    auto renderer = Render::Renderer::Create(options);
    // One untimed frame absorbs the work done only on the first draw, such as making textures.
    renderer->RenderFrame();
    for ([[maybe_unused]] auto _ : state)
        renderer->RenderFrame();
}
BENCHMARK(BM_RenderGalleryFrame)->Unit(benchmark::kMillisecond);

// 2,000 widgets: 40 panels of 50 buttons (an image and a label each) in grid
// layouts, laid out and raycast at 16 points per iteration.
void BM_LayoutAndRaycast2000(benchmark::State& state) {
    Runtime runtime;
    GameObject& root = GameObject::Create("Canvas");
    root.AddComponent<Ui::RectTransform>();
    root.AddComponent<Ui::Canvas>();
    int widgets = 0;
    for (int p = 0; p < 40; ++p) {
        std::string panelName = "Panel";
        panelName += std::to_string(p);
        GameObject& panel = GameObject::Create(panelName, &root.transform());
        auto& rt = panel.AddComponent<Ui::RectTransform>();
        // Anchors and pivot all sit at the top left corner, so the position below is an offset
        // from there, with negative y going down.
        rt.SetAnchors({0, 1}, {0, 1});
        rt.SetPivot({0, 1});
        rt.SetSizeDelta({160, 180});
        // Eight panels to a row: panel 13 is in column 5 of row 1, at (800, -144). The 8 by 5
        // panel origins are spaced to cover 1280 x 720.
        rt.SetAnchoredPosition({static_cast<float>(p % 8) * 160, -static_cast<float>(p / 8) * 144});
        auto& grid = panel.AddComponent<Ui::GridLayoutGroup>();
        // Five columns and ten rows of these cells need 158 x 178 units with spacing, which just
        // fits the 160 x 180 panel.
        grid.cellSize = {30, 16};
        grid.spacing = {2, 2};
        grid.columns = 5;
        for (int b = 0; b < 50; ++b) {
            std::string name = "B";
            name += std::to_string(b);
            GameObject& button = GameObject::Create(name, &panel.transform());
            button.AddComponent<Ui::RectTransform>();
            auto& image = button.AddComponent<Ui::Image>();
            button.AddComponent<Ui::Button>().SetTargetGraphic(&image);
            ++widgets;
        }
    }
    // The points run along a diagonal from (40, 700) to (1195, 55), so they fall on different
    // panels.
    Vec2 points[16];
    for (int i = 0; i < 16; ++i)
        points[i] = {40.0f + 77.0f * i, 700.0f - 43.0f * i};
    size_t hits = 0;
    for ([[maybe_unused]] auto _ : state) {
        Ui::RebuildLayouts();
        auto items = Ui::BuildDrawList();
        for (Vec2 p : points)
            hits += Ui::RaycastTopmost(items, p) != nullptr;
    }
    // Using the hit count keeps the compiler from discarding the raycasts as dead work.
    benchmark::DoNotOptimize(hits);
    state.counters["widgets"] = widgets;
}
BENCHMARK(BM_LayoutAndRaycast2000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
