#include "host/core/LoopWaker.h"
#include "host/render/Renderer.h"
#include "host/render/SpriteCache.h"
#include "host/render/UiPainter.h"
#include "host/render/tests/GallerySupport.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"

#include <SDL.h>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace Host::Render {
namespace {

std::string SolidSvg(const char* colour) {
    return std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)") +
           R"(<rect width="10" height="10" fill=")" + colour + R"("/></svg>)";
}

struct Rgb {
    int r, g, b;
};

// A backdrop large enough to be rasterised aside and a badge small enough to be rasterised at once.
class RasterAsideTest : public ::testing::Test {
protected:
    void SetUp() override {
        runtime = Testing::MakeRuntime();
        GameObject& canvas = Testing::CreateCanvas();
        backdrop = &Testing::CreatePicture(canvas, "Backdrop", {1000, 600},
                                           Ui::Sprite::FromSvg("backdrop", "backdrop.svg", SolidSvg("#0000ff")));
        badge = &Testing::CreatePicture(canvas, "Badge", {100, 100},
                                        Ui::Sprite::FromSvg("badge", "badge.svg", SolidSvg("#ff0000")));
        badge->transform().SetLocalPosition({-400, 0, 0});
    }
    void TearDown() override {
        std::error_code error;
        if (!cacheDir.empty())
            std::filesystem::remove_all(cacheDir, error);
    }

    std::unique_ptr<Renderer> MakeRenderer(const std::filesystem::path& cache = {}) {
        RendererOptions options;
        options.offscreen = true;
        options.overlay = false;
        options.rasterLargeSpritesAside = true;
        options.spriteCache = cache;
        return Renderer::Create(options);
    }

    // The pixel at a canvas point as the output holds it now (no frame is drawn for the read).
    static Rgb PixelShown(Renderer& renderer, Vec2 canvas) {
        Vec2 p = renderer.CanvasToPixel(canvas);
        SDL_Rect one{static_cast<int>(p.x), static_cast<int>(p.y), 1, 1};
        uint8_t rgba[4] = {};
        SDL_RenderReadPixels(renderer.sdlRenderer(), &one, SDL_PIXELFORMAT_RGBA32, rgba, 4);
        return {rgba[0], rgba[1], rgba[2]};
    }
    // The same through ReadPixels, which draws what a file would hold.
    static Rgb PixelRead(Renderer& renderer, Vec2 canvas) {
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(renderer.ReadPixels(w, h, rgba));
        Vec2 p = renderer.CanvasToPixel(canvas);
        const size_t at = (static_cast<size_t>(p.y) * w + static_cast<size_t>(p.x)) * 4;
        return {rgba[at], rgba[at + 1], rgba[at + 2]};
    }

    // Waits (bounded) for the loop to be woken from the worker.
    bool WokenWithin(std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (runtime->waker()->pending())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    static constexpr Vec2 kBackdropPoint{640 + 200, 360};
    static constexpr Vec2 kBadgePoint{640 - 400, 360};
    std::unique_ptr<Runtime> runtime;
    Ui::Image* backdrop = nullptr;
    Ui::Image* badge = nullptr;
    std::filesystem::path cacheDir;
};

// The first frame shows the small sprite and not the large one; the worker wakes the loop when the large
// one is ready, and the next frame that looks draws it although nothing else changed.
TEST_F(RasterAsideTest, ALargeSpriteComesAFrameLaterAndWakesTheLoop) {
    auto renderer = MakeRenderer();
    ASSERT_NE(renderer, nullptr);
    renderer->Attach(*runtime);
    UiPainter& painter = renderer->painter();
    ASSERT_GE(1000 * 600, UiPainter::kAsideArea);
    ASSERT_LT(100 * 100, UiPainter::kAsideArea);

    renderer->RenderFrame();
    const Rgb badgeShown = PixelShown(*renderer, kBadgePoint);
    EXPECT_EQ(badgeShown.r, 255);
    const Rgb backdropShown = PixelShown(*renderer, kBackdropPoint);
    EXPECT_NE(backdropShown.b, 255) << "the large sprite was drawn in the frame that asked for it";

    ASSERT_TRUE(WokenWithin(std::chrono::seconds(20)));
    const uint64_t drawn = renderer->framesDrawn();
    const uint64_t generation = painter.rasterGeneration();
    const Rgb after = PixelRead(*renderer, kBackdropPoint);
    EXPECT_EQ(after.b, 255);
    EXPECT_EQ(after.r, 0);
    EXPECT_EQ(renderer->framesDrawn(), drawn + 1);
    EXPECT_EQ(painter.rasterGeneration(), generation + 1);
    EXPECT_EQ(painter.pendingRasters(), 0u);
    renderer->Detach();
}

// Pixels read for a file never miss a sprite, however large.
TEST_F(RasterAsideTest, PixelsReadHoldTheLargeSpriteAtOnce) {
    auto renderer = MakeRenderer();
    ASSERT_NE(renderer, nullptr);
    renderer->Attach(*runtime);
    runtime->Step(1.0f / 60);
    const Rgb read = PixelRead(*renderer, kBackdropPoint);
    EXPECT_EQ(read.b, 255);
    EXPECT_EQ(renderer->painter().pendingRasters(), 0u);
    renderer->Detach();
}

// The worker writes the cache entry, so the next run draws the large sprite in its first frame; a
// sprite closed before its raster is ready leaves nothing behind.
TEST_F(RasterAsideTest, TheCacheEntryIsWrittenAsideAndAClosedSpriteDropsItsRaster) {
    cacheDir = std::filesystem::temp_directory_path() /
               ("zorvex-aside-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::create_directories(cacheDir);
    {
        auto renderer = MakeRenderer(cacheDir);
        ASSERT_NE(renderer, nullptr);
        renderer->RenderFrame();
        renderer->painter().FinishRasters();
        EXPECT_EQ(renderer->painter().pendingRasters(), 0u);
    }
    {
        auto renderer = MakeRenderer(cacheDir);
        ASSERT_NE(renderer, nullptr);
        renderer->RenderFrame();
        EXPECT_EQ(renderer->painter().pendingRasters(), 0u);
        EXPECT_EQ(PixelShown(*renderer, kBackdropPoint).b, 255);
    }

    std::filesystem::remove_all(cacheDir);
    std::filesystem::create_directories(cacheDir);
    auto renderer = MakeRenderer(cacheDir);
    ASSERT_NE(renderer, nullptr);
    UiPainter& painter = renderer->painter();
    renderer->RenderFrame();
    EXPECT_EQ(painter.pendingRasters(), 1u);
    backdrop->gameObject().SetActive(false);
    badge->gameObject().SetActive(false);
    renderer->RenderFrame();
    painter.EvictAt(SDL_GetTicks64() + 60'000);
    const uint64_t generation = painter.rasterGeneration();
    painter.FinishRasters();
    EXPECT_EQ(painter.spriteTextureCount(), 0u);
    EXPECT_EQ(painter.rasterGeneration(), generation);
}

} // namespace
} // namespace Host::Render
