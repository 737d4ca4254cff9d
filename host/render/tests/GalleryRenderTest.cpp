/*
 * Draws frames offscreen, reads their pixels back and checks them, either against a stored
 * reference image or at a few chosen points. The gallery tests share a fixture that makes the
 * runtime first and then builds the widget tree from its template. The overlay tests use a
 * component that counts its own GUI passes, which tells a skipped pass from one that ran. The
 * remaining tests cover sprite scaling and the mapping between canvas units and output pixels.
 */
#include "host/render/Renderer.h"
#include "host/render/tests/GallerySupport.h"
#include "host/ui/Dropdown.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Canvas.h"
#include "host/ui/Slider.h"
#include "host/ui/Sprite.h"
#include "host/ui/Text.h"
#include "host/ui/Toggle.h"

#include <SDL_image.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <imgui.h>

namespace Host::Render {
namespace {

class GalleryRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before LoadGallery: this registers the widget types and sprite loaders that
        // instantiating the template relies on.
        runtime = Testing::MakeRuntime();
        std::string error;
        gallery = Testing::LoadGallery(&error);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use
        // `gallery` without a null check.
        ASSERT_NE(gallery, nullptr) << error;
    }
    std::unique_ptr<Runtime> runtime;
    GameObject* gallery = nullptr;
};

TEST_F(GalleryRenderTest, TemplateBindsEveryWidget) {
    auto* password = gallery->transform().Find("Password")->gameObject().GetComponent<Ui::InputField>();
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(password->textComponent()->text(), "**********");
    auto* slider = gallery->transform().Find("Slider")->gameObject().GetComponent<Ui::Slider>();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->value(), 18000);
    auto* dropdown = gallery->transform().Find("Language")->gameObject().GetComponent<Ui::Dropdown>();
    ASSERT_NE(dropdown, nullptr);
    EXPECT_EQ(dropdown->captionText()->text(), "Tiếng Việt");
    auto toggles = gallery->GetComponentsInChildren<Ui::Toggle>();
    // Fatal on a wrong count, because the next lines index into the result.
    ASSERT_EQ(toggles.size(), 3u);
    EXPECT_TRUE(toggles[0]->isOn());
    EXPECT_FALSE(toggles[1]->isOn());
    // Every image names a sprite that loaded (the backdrop and the chat view are plain colour).
    int withSprite = 0;
    for (auto* image : gallery->GetComponentsInChildren<Ui::Image>(true))
        if (image->sprite())
            ++withSprite;
    // The sum is 79, so at least 80 images must hold a sprite. Images without one are left out of
    // the count rather than failed.
    EXPECT_GT(withSprite, 52 + 12 + 15);
}

TEST_F(GalleryRenderTest, OffscreenFrameMatchesTheReferenceImage) {
    RendererOptions options;
    options.offscreen = true;
    auto renderer = Renderer::Create(options);
    ASSERT_NE(renderer, nullptr);
    runtime->StepFrames(2, 1.0f / 60);
    renderer->RenderFrame();
    int w = 0, h = 0;
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(renderer->ReadPixels(w, h, pixels));
    // No size is set in the options, so this pins the default output, which equals the reference
    // canvas size.
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 720);

    // Only a value starting with '1' rewrites the reference. That run ends as skipped, not passed,
    // since nothing was compared.
    if (const char* update = std::getenv("ZORVEX_UPDATE_GALLERY"); update && *update == '1') {
        ASSERT_TRUE(renderer->SavePng(Testing::GalleryReference()));
        GTEST_SKIP() << "reference written to " << Testing::GalleryReference();
    }
    SDL_Surface* loaded = IMG_Load(Testing::GalleryReference().string().c_str());
    ASSERT_NE(loaded, nullptr) << "no reference image; run with ZORVEX_UPDATE_GALLERY=1 to write it";
    // RGBA32 fixes the byte order as red, green, blue, alpha on any platform, so channel `c` means
    // the same in both buffers.
    SDL_Surface* ref = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(ref, nullptr);
    // The loop below indexes both images with one width and height, so a size mismatch has to stop
    // the test here.
    ASSERT_EQ(ref->w, w);
    ASSERT_EQ(ref->h, h);

    // Small differences (font hinting, filtering) pass; anything drawn in a
    // different place, colour or size does not.
    double total = 0;
    long far = 0;
    SDL_LockSurface(ref);
    for (int y = 0; y < h; ++y) {
        // Surface rows may be padded, so they are stepped by `pitch` in bytes; the pixels read
        // back are packed at w * 4.
        const auto* row = static_cast<const uint8_t*>(ref->pixels) + static_cast<size_t>(y) * ref->pitch;
        for (int x = 0; x < w; ++x) {
            int worst = 0;
            // Alpha is left out of the comparison.
            for (int c = 0; c < 3; ++c) {
                int d = std::abs(int(row[x * 4 + c]) - int(pixels[(static_cast<size_t>(y) * w + x) * 4 + c]));
                total += d;
                worst = std::max(worst, d);
            }
            // A pixel counts once, by its worst channel: differences of (0, 49, 0) make it far
            // while adding only 49 to the total.
            if (worst > 48)
                ++far;
        }
    }
    SDL_UnlockSurface(ref);
    SDL_FreeSurface(ref);
    // The two limits catch different faults. A 50 x 50 block off by 100 in every channel adds
    // 750,000 over 2,764,800 values, a mean of about 0.27 that passes, but its 2,500 far pixels
    // exceed the 1,842 allowed.
    double mean = total / (static_cast<double>(w) * h * 3);
    EXPECT_LT(mean, 1.5) << "mean channel difference";
    EXPECT_LT(far, static_cast<long>(w) * h / 500) << "pixels far from the reference";
}

} // namespace
} // namespace Host::Render

namespace Host::Render {
namespace {

// Draws a small overlay window, as the game's on-screen log does.
class OverlayWindow : public Component {
protected:
    void OnGUI() override {
        // Position and size are fixed so the tests can probe known pixels: the window spans x 10
        // to 310 and y 10 to 130.
        ImGui::SetNextWindowPos(ImVec2(10, 10));
        ImGui::SetNextWindowSize(ImVec2(300, 120));
        ImGui::Begin("Log");
        ImGui::TextUnformatted("connected");
        ImGui::End();
        ++passes;
    }
    // The tests flip `wanted` to turn the overlay on and off between frames.
    bool WantsGUI() const override { return wanted; }

public:
    int passes = 0;
    bool wanted = true;
};

TEST(OverlayTest, OnGuiDrawsOverTheWidgetsOffscreen) {
    Runtime runtime;
    RendererOptions options;
    options.offscreen = true;
    options.width = 640;
    options.height = 360;
    auto renderer = Renderer::Create(options);
    ASSERT_NE(renderer, nullptr);
    // On a black background with no widgets, any non-zero colour must come from the overlay.
    renderer->SetClearColor({0, 0, 0, 1});
    renderer->RenderFrame();
    int w = 0, h = 0;
    std::vector<uint8_t> before, after;
    ASSERT_TRUE(renderer->ReadPixels(w, h, before));
    auto& overlay = GameObject::Create("Log").AddComponent<OverlayWindow>();
    runtime.StepFrames(1, 1.0f / 60); // the overlay pass runs components that have started
    renderer->RenderFrame();
    ASSERT_TRUE(renderer->ReadPixels(w, h, after));
    // Exactly one pass also shows that reading the pixels back did not run the GUI again.
    EXPECT_EQ(overlay.passes, 1);
    // The window's title bar sits at the top left; the far corner stays clear.
    auto at = [&](const std::vector<uint8_t>& px, int x, int y) {
        // Byte 2 of a pixel is blue.
        return px[(static_cast<size_t>(y) * w + x) * 4 + 2];
    };
    EXPECT_EQ(at(before, 100, 15), 0);
    EXPECT_GT(at(after, 100, 15), 40);
    EXPECT_EQ(at(after, 600, 340), 0);
}

// The overlay costs nothing while nobody wants it: no ImGui frame runs (no OnGUI pass), frames stay as
// they were; once the log is wanted it draws over the widgets, and when it is no longer wanted the frame
// shows the widgets alone again.
TEST(OverlayTest, RunsNoFrameWhileNothingWantsItAndClearsWhenItStops) {
    Runtime runtime;
    RendererOptions options;
    options.offscreen = true;
    options.width = 640;
    options.height = 360;
    auto renderer = Renderer::Create(options);
    ASSERT_NE(renderer, nullptr);
    renderer->SetClearColor({0, 0, 0, 1});
    // Once attached, stepping the runtime is enough to get frames drawn, so this test never calls
    // RenderFrame.
    renderer->Attach(runtime);
    auto& overlay = GameObject::Create("Log").AddComponent<OverlayWindow>();
    // Cleared before the first step, so no pass can slip in ahead of the quiet frames.
    overlay.wanted = false;
    int w = 0, h = 0;
    std::vector<uint8_t> quiet, shown, again;
    runtime.StepFrames(30, 1.0f / 60);
    ASSERT_TRUE(renderer->ReadPixels(w, h, quiet));
    // Taken after the first read, so the later comparison covers both the 30 idle steps and the
    // second read: neither may draw a frame.
    const uint64_t drawn = renderer->framesDrawn();
    runtime.StepFrames(30, 1.0f / 60);
    ASSERT_TRUE(renderer->ReadPixels(w, h, again));
    EXPECT_EQ(overlay.passes, 0);
    EXPECT_EQ(renderer->framesDrawn(), drawn);

    overlay.wanted = true;
    runtime.StepFrames(2, 1.0f / 60);
    ASSERT_TRUE(renderer->ReadPixels(w, h, shown));
    EXPECT_EQ(overlay.passes, 2);
    EXPECT_NE(shown, quiet);

    overlay.wanted = false;
    runtime.StepFrames(2, 1.0f / 60);
    ASSERT_TRUE(renderer->ReadPixels(w, h, again));
    EXPECT_EQ(overlay.passes, 2);
    // Compares the whole buffer, so no trace of the window may remain.
    EXPECT_EQ(again, quiet);
    renderer->Detach();
}

TEST(RendererTest, RasterSpriteIsScaledToItsImage) {
    auto runtime = Testing::MakeRuntime();
    RendererOptions options;
    options.offscreen = true;
    options.overlay = false;
    auto renderer = Renderer::Create(options);
    ASSERT_NE(renderer, nullptr);
    // Two pixels, red then blue, drawn over 200 x 100 in the middle of the canvas.
    auto sprite = Ui::Sprite::FromPixels("picture", 2, 1, {255, 0, 0, 255, 0, 0, 255, 255});
    ASSERT_NE(sprite, nullptr);
    // A 2 x 1 sprite needs 8 bytes; given 4, FromPixels returns null.
    EXPECT_EQ(Ui::Sprite::FromPixels("short", 2, 1, {255, 0, 0, 255}), nullptr);
    // Centred on the 1280 x 720 canvas, the picture covers x 540 to 740 and y 310 to 410.
    Testing::CreatePicture(Testing::CreateCanvas(), "Picture", {200, 100}, sprite);
    runtime->StepFrames(2, 1.0f / 60);
    renderer->RenderFrame();
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    ASSERT_TRUE(renderer->ReadPixels(w, h, px));
    auto at = [&](int x, int y) { return &px[(static_cast<size_t>(y) * w + x) * 4]; };
    // Both probes sit 20 pixels in from a side edge, well away from the middle where scaling may
    // blend red into blue; the loose limits leave room for filtering.
    EXPECT_GT(at(560, 360)[0], 200);
    EXPECT_LT(at(560, 360)[2], 60);
    EXPECT_LT(at(720, 360)[0], 60);
    EXPECT_GT(at(720, 360)[2], 200);
    EXPECT_LT(at(640, 200)[0] + at(640, 200)[2], 60) << "nothing drawn outside the image";
}

TEST(RendererTest, CanvasKeepsItsAspectInAWiderOutput) {
    RendererOptions options;
    options.offscreen = true;
    options.width = 1600;
    options.height = 720;
    options.overlay = false;
    auto renderer = Renderer::Create(options);
    ASSERT_NE(renderer, nullptr);
    // The height is the tighter fit: 1600 / 1280 would allow 1.25, but 720 / 720 allows only 1.
    EXPECT_FLOAT_EQ(renderer->CanvasScale(), 1);
    // Bars of 160 pixels either side; the canvas's bottom-left lands at (160, 720).
    EXPECT_EQ(renderer->CanvasToPixel({0, 0}), (Vec2{160, 720}));
    // Going back, 800 - 160 gives x 640. Canvas y runs up and pixel y down, so 360 becomes 720 -
    // 360, the same value at mid-height.
    EXPECT_EQ(renderer->PixelToCanvas({160 + 640, 360}), (Vec2{640, 360}));
}

} // namespace
} // namespace Host::Render
