// The UI's share of one frame at a table-like screen: about 1,500 widgets, among them 5 seats whose rows
// of labels are laid out by groups and fitters and a chat list of 100 lines. Each benchmark times one
// frame's layout pass and draw list (the runtime's frame with the layout pass in its render step, then
// the draw list the renderer paints): nothing changed, one chip moved, one ring recoloured, and the
// whole pass and list rebuilt from scratch, which every frame cost before they were kept.
#include "host/core/GameObject.h"
#include "host/core/Runtime.h"
#include "host/ui/Canvas.h"
#include "host/ui/DrawList.h"
#include "host/ui/Image.h"
#include "host/ui/Layout.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

using namespace Host;

GameObject& Box(const std::string& name, Transform& parent, Vec2 at, Vec2 size) {
    GameObject& o = GameObject::Create(name, &parent);
    auto& rt = o.AddComponent<Ui::RectTransform>();
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(at);
    return o;
}

struct TableScreen {
    std::unique_ptr<Runtime> runtime = std::make_unique<Runtime>();
    Ui::Image* chip = nullptr;
    Ui::Image* ring = nullptr;

    TableScreen() {
        GameObject& canvas = GameObject::Create("Canvas");
        canvas.AddComponent<Ui::RectTransform>();
        canvas.AddComponent<Ui::Canvas>();
        Transform& root = canvas.transform();
        Box("Felt", root, {0, 0}, {1180, 620}).AddComponent<Ui::Image>();
        for (int s = 0; s < 5; ++s) {
            GameObject& seat = Box("Seat" + std::to_string(s), root, {-500.0f + 250.0f * s, 200}, {200, 200});
            for (int part = 0; part < 40; ++part)
                Box("Part" + std::to_string(part), seat.transform(), {0, 0}, {40, 40})
                    .AddComponent<Ui::Image>();
            GameObject& row = Box("Row", seat.transform(), {0, -80}, {10, 30});
            auto& line = row.AddComponent<Ui::LineLayoutGroup>();
            line.direction = Ui::LineLayoutGroup::Direction::Horizontal;
            line.childControlSize = true;
            row.AddComponent<Ui::ContentSizeFitter>().horizontalFit = Ui::ContentSizeFitter::Fit::PreferredSize;
            for (const char* text : {"Ana", "$12,500", "CALL"})
                Box(text, row.transform(), {0, 0}, {0, 0}).AddComponent<Ui::Text>().SetText(text);
            if (s == 2)
                ring = &Box("Ring", seat.transform(), {0, 0}, {100, 100}).AddComponent<Ui::Image>();
        }
        GameObject& chat = Box("Chat", root, {500, -200}, {250, 10});
        chat.AddComponent<Ui::LineLayoutGroup>().childExpandAcross = true;
        chat.AddComponent<Ui::ContentSizeFitter>().verticalFit = Ui::ContentSizeFitter::Fit::PreferredSize;
        for (int i = 0; i < 100; ++i) {
            GameObject& line = Box("Line" + std::to_string(i), chat.transform(), {0, 0}, {250, 10});
            auto& text = line.AddComponent<Ui::Text>();
            text.SetWrap(true);
            text.SetText("Guest" + std::to_string(i) + ": nice hand");
            line.AddComponent<Ui::ContentSizeFitter>().verticalFit = Ui::ContentSizeFitter::Fit::PreferredSize;
        }
        GameObject& deck = Box("Deck", root, {0, 0}, {400, 200});
        for (int i = 0; i < 900; ++i)
            Box("Card" + std::to_string(i), deck.transform(), {0, 0}, {60, 84}).AddComponent<Ui::Image>();
        chip = &Box("Chip", root, {0, 0}, {20, 20}).AddComponent<Ui::Image>();
        Ui::InstallLayoutPass();
        for (int i = 0; i < 5; ++i)
            runtime->Step(1.0f / 60);
    }
};

// Frames of the screen, `change` applied before each.
template <class Change> void Frames(benchmark::State& state, Change change) {
    TableScreen screen;
    size_t items = 0;
    for ([[maybe_unused]] auto _ : state) {
        change(screen);
        screen.runtime->Step(1.0f / 60);
        items += Ui::CurrentDrawList()->size();
    }
    benchmark::DoNotOptimize(items);
}

void BM_UiFrameUnchanged(benchmark::State& state) {
    Frames(state, [](TableScreen&) {});
}
BENCHMARK(BM_UiFrameUnchanged)->Unit(benchmark::kMicrosecond);

void BM_UiFrameAChipMoves(benchmark::State& state) {
    float x = 0;
    Frames(state, [&x](TableScreen& screen) {
        x = x > 300 ? 0 : x + 1.5f;
        screen.chip->transform().SetLocalPosition({x, 100, 0});
    });
}
BENCHMARK(BM_UiFrameAChipMoves)->Unit(benchmark::kMicrosecond);

void BM_UiFrameARingRecolours(benchmark::State& state) {
    float g = 0;
    Frames(state, [&g](TableScreen& screen) {
        g = g > 1 ? 0 : g + 0.01f;
        screen.ring->SetColor({1, g, 0, 1});
    });
}
BENCHMARK(BM_UiFrameARingRecolours)->Unit(benchmark::kMicrosecond);

// The whole layout pass run and the draw list built anew, as every frame did before they were kept.
void BM_UiFrameFromScratch(benchmark::State& state) {
    TableScreen screen;
    size_t items = 0;
    for ([[maybe_unused]] auto _ : state) {
        Ui::RebuildLayouts();
        items += Ui::BuildDrawList().size();
    }
    benchmark::DoNotOptimize(items);
}
BENCHMARK(BM_UiFrameFromScratch)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
