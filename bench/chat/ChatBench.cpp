// Adding the Nth line to the table chat's log. Each iteration builds a side panel laid out as the table's
// (a vertical list of wrapped rich-text labels in a 352-unit column), fills it with N - 1 lines untimed, and
// times adding one more: the log keeps its last 100 lines, each a label of its own, so the 1,000th line
// should cost no more than the 10th. `layout` 1 adds the layout pass the next frame runs over the log.
#include "host/core/GameObject.h"
#include "host/core/Runtime.h"
#include "host/ui/Canvas.h"
#include "host/ui/InputField.h"
#include "host/ui/Layout.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/UiComponents.h"
#include "poker/chat/ChatDialog.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <string>

namespace {

using namespace Host;

Poker::ChatDialog& BuildPanel(GameObject& canvas) {
    GameObject& side = GameObject::Create("ChatDialog", &canvas.transform());
    auto& sideRect = side.AddComponent<Ui::RectTransform>();
    sideRect.SetSizeDelta({380, 720});
    GameObject& content = GameObject::Create("Content", &side.transform());
    auto& contentRect = content.AddComponent<Ui::RectTransform>();
    contentRect.SetAnchors({0, 1}, {1, 1});
    contentRect.SetPivot({0.5f, 1});
    contentRect.SetSizeDelta({-28, 0});
    auto& list = content.AddComponent<Ui::LineLayoutGroup>();
    list.direction = Ui::LineLayoutGroup::Direction::Vertical;
    list.childExpandAcross = true;
    content.AddComponent<Ui::ContentSizeFitter>().verticalFit = Ui::ContentSizeFitter::Fit::PreferredSize;
    GameObject& line = GameObject::Create("Text", &content.transform());
    auto& lineRect = line.AddComponent<Ui::RectTransform>();
    lineRect.SetAnchors({0, 1}, {1, 1});
    lineRect.SetPivot({0.5f, 1});
    lineRect.SetSizeDelta({0, 20});
    auto& text = line.AddComponent<Ui::Text>();
    text.SetFontSize(18);
    text.SetWrap(true);
    GameObject& input = GameObject::Create("Input", &side.transform());
    input.AddComponent<Ui::RectTransform>();
    auto& field = input.AddComponent<Ui::InputField>();
    side.SetActive(false);
    auto& dialog = side.AddComponent<Poker::ChatDialog>();
    dialog.txtContent = WeakRef<Ui::Text>(text);
    dialog.inpChat = WeakRef<Ui::InputField>(field);
    side.SetActive(true);
    return dialog;
}

std::string Line(int i) {
    return "<color=#CB8D00ff>Player" + std::to_string(i % 5) + "</color>: nice hand, well played " +
           std::to_string(i);
}

void BM_AddChatLine(benchmark::State& state) {
    const int nth = static_cast<int>(state.range(0));
    const bool layout = state.range(1) != 0;
    Runtime runtime;
    Ui::RegisterUiComponents();
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<Ui::RectTransform>().SetSizeDelta({1280, 720});
    canvas.AddComponent<Ui::Canvas>();
    for ([[maybe_unused]] auto _ : state) {
        Poker::ChatDialog& dialog = BuildPanel(canvas);
        for (int i = 1; i < nth; ++i) {
            dialog.AddChat(Line(i));
        }
        Ui::RebuildLayouts();
        const auto start = std::chrono::steady_clock::now();
        dialog.AddChat(Line(nth));
        if (layout) {
            Ui::RebuildLayouts();
        }
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        benchmark::DoNotOptimize(dialog.LogLines().size());
        Destroy(dialog.gameObject());
        runtime.StepFrames(1, 1.0f / 60);
    }
    state.counters["lines_kept"] = static_cast<double>(std::min(nth, 100));
}
BENCHMARK(BM_AddChatLine)
    ->ArgNames({"nth", "layout"})
    ->ArgsProduct({{10, 100, 1000}, {0, 1}})
    ->UseManualTime()
    ->Iterations(300)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
