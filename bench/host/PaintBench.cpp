// Painting a changed frame at a table-like screen, offscreen with SDL's software renderer as a window
// without a graphics device draws: a felt, five seats each with a nine-slice frame and a picture, a turn
// ring on one of them and a chip. Each benchmark steps one frame and reads its pixels (which paints the
// frame's damage): nothing changed (the read alone), the ring ticks over its seat's frame, and the chip
// flies across a seat.
#include "host/core/GameObject.h"
#include "host/core/Runtime.h"
#include "host/render/Renderer.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/Layout.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Sprite.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Host;

constexpr const char* kFeltSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="1180" height="620"><defs>)svg"
    R"svg(<radialGradient id="f"><stop offset="0" stop-color="#1d6b45"/><stop offset="1" stop-color="#0b3322"/>)svg"
    R"svg(</radialGradient></defs><rect width="1180" height="620" rx="300" fill="url(#f)"/></svg>)svg";
// The 12-unit borders leave a 16-unit middle in the 40-unit image. Its lower end is slightly
// transparent, so what lies under a seat shows through and counts in the painted result.
constexpr const char* kFrameSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40" data-border="12 12 12 12"><defs>)svg"
    R"svg(<linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#39424e"/>)svg"
    R"svg(<stop offset="1" stop-color="#14181d" stop-opacity="0.85"/></linearGradient></defs>)svg"
    R"svg(<rect x="1" y="1" width="38" height="38" rx="11" fill="url(#g)" stroke="#c9a24a" stroke-width="2"/>)svg"
    R"svg(</svg>)svg";
constexpr const char* kChipSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="30"><circle cx="15" cy="15" r="14")svg"
    R"svg( fill="#b22" stroke="#fff" stroke-width="3" stroke-dasharray="5 4"/></svg>)svg";

// Adds a centre-placed image under the parent and returns a reference that the new object owns.
// The sprite may be null, as it is for the ring.
Ui::Image& Picture(const std::string& name, Transform& parent, Vec2 at, Vec2 size,
                   std::shared_ptr<Ui::Sprite> sprite) {
    GameObject& o = GameObject::Create(name, &parent);
    auto& rt = o.AddComponent<Ui::RectTransform>();
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(at);
    Ui::Image& image = o.AddComponent<Ui::Image>();
    image.SetSprite(std::move(sprite));
    return image;
}

// The runtime is declared before the renderer, so it exists before the constructor body creates
// any object and is destroyed after the renderer. The ring and chip pointers are borrowed from the
// scene and own nothing.
struct TableScreen {
    std::unique_ptr<Runtime> runtime = std::make_unique<Runtime>();
    std::unique_ptr<Render::Renderer> renderer;
    Ui::Image* ring = nullptr;
    Ui::Image* chip = nullptr;
    int w = 0, h = 0;
    std::vector<uint8_t> pixels;

    TableScreen() {
        GameObject& canvas = GameObject::Create("Canvas");
        canvas.AddComponent<Ui::RectTransform>().SetSizeDelta({1280, 720});
        canvas.AddComponent<Ui::Canvas>();
        Transform& root = canvas.transform();
        Picture("Felt", root, {0, 0}, {1180, 620}, Ui::Sprite::FromSvg("felt", "Bench/felt", kFeltSvg));
        const auto frame = Ui::Sprite::FromSvg("frame", "Bench/frame", kFrameSvg);
        std::vector<uint8_t> face(64 * 64 * 4);
        // Every fourth byte is an opaque alpha and the others run through a repeating pattern: the
        // first two pixels begin 0, 7, 14, 255, 28. The picture is thus the same in every run.
        for (size_t i = 0; i < face.size(); ++i)
            face[i] = static_cast<uint8_t>(i % 4 == 3 ? 255 : (i * 7) % 251);
        const auto avatar = Ui::Sprite::FromPixels("avatar", 64, 64, face);
        for (int s = 0; s < 5; ++s) {
            // Seat centres run from -500 to 500 in steps of 250; at 152 wide, neighbours stay 98
            // units apart.
            const Vec2 at{-500.0f + 250.0f * s, 180};
            Ui::Image& seat = Picture("Seat" + std::to_string(s), root, at, {152, 192}, frame);
            seat.SetType(Ui::Image::Type::Sliced);
            Picture("Avatar", seat.transform(), {0, 20}, {98, 98}, avatar);
            // Only the middle seat carries the ring, which reaches 7 units past the avatar on each
            // side. The chip's flight stays at the leftmost seat, so the two moving benchmarks
            // touch separate areas.
            if (s == 2) {
                ring = &Picture("Ring", seat.transform(), {0, 20}, {112, 112}, nullptr);
                ring->SetType(Ui::Image::Type::Filled);
                ring->SetFillMethod(Ui::Image::FillMethod::Radial360);
                ring->SetColor({0.2f, 0.9f, 0.2f, 1});
            }
        }
        chip = &Picture("Chip", root, {-560, 180}, {30, 30},
                        Ui::Sprite::FromSvg("chip", "Bench/chip", kChipSvg));
        Ui::InstallLayoutPass();
        Render::RendererOptions options;
        options.offscreen = true;
        options.overlay = false;
        renderer = Render::Renderer::Create(options);
        renderer->Attach(*runtime);
        // These frames run before the timed loop starts, so the first paint of the whole screen is
        // not measured.
        for (int i = 0; i < 5; ++i)
            Frame();
    }
    ~TableScreen() { renderer->Detach(); }

    // Both halves are needed: the step advances the scene, and the read makes the renderer paint
    // what changed.
    void Frame() {
        runtime->Step(1.0f / 60);
        renderer->ReadPixels(w, h, pixels);
    }
};

// The baseline for the other two: what they cost beyond this is the painting of their change.
void BM_PaintUnchanged(benchmark::State& state) {
    TableScreen screen;
    for ([[maybe_unused]] auto _ : state)
        screen.Frame();
    benchmark::DoNotOptimize(screen.pixels.data());
}
BENCHMARK(BM_PaintUnchanged)->Unit(benchmark::kMicrosecond);

void BM_PaintARingTicks(benchmark::State& state) {
    TableScreen screen;
    float fill = 1;
    for ([[maybe_unused]] auto _ : state) {
        // Falls from 1 by 0.01 a frame until it is below 0.05, then starts again at 1, so the ring
        // differs from the previous frame in every iteration. At 0.75 its colour is (0.25, 0.75,
        // 0.2).
        fill = fill < 0.05f ? 1 : fill - 0.01f;
        screen.ring->SetFillAmount(fill);
        screen.ring->SetColor({1 - fill, fill, 0.2f, 1});
        screen.Frame();
    }
    benchmark::DoNotOptimize(screen.pixels.data());
}
BENCHMARK(BM_PaintARingTicks)->Unit(benchmark::kMicrosecond);

void BM_PaintAChipFliesOverASeat(benchmark::State& state) {
    TableScreen screen;
    float x = -560;
    for ([[maybe_unused]] auto _ : state) {
        // Goes from -560 to -398 in 54 steps of 3, then jumps back, since -398 is the first value
        // above -400.
        x = x > -400 ? -560 : x + 3;
        // The path climbs half a unit for each unit across: y is 140 at x = -560, 170 at -500 and
        // 221 at -398. It passes over the first seat's frame and picture and ends just clear of
        // its right edge at -424.
        screen.chip->transform().SetLocalPosition({x, 180 + (x + 480) * 0.5f, 0});
        screen.Frame();
    }
    benchmark::DoNotOptimize(screen.pixels.data());
}
BENCHMARK(BM_PaintAChipFliesOverASeat)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
