#include "host/core/Routine.h"
#include "host/core/Time.h"
#include "host/render/FrameSignature.h"
#include "host/render/Renderer.h"
#include "host/render/SvgRasterizer.h"
#include "host/render/UiPainter.h"
#include "host/render/tests/GallerySupport.h"
#include "host/ui/Canvas.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/Layout.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Sprite.h"
#include "host/ui/Text.h"
#include "host/ui/UiTweens.h"

#include <SDL.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace Host::Render {
namespace {

// The expected frame numbers below rest on this step: a wait of 0.5 seconds is 30 of them.
constexpr float kFrame = 1.0f / 60;

// A small screen: a canvas with a picture, a label and an input field.
class RedrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        runtime = Testing::MakeRuntime();
        GameObject& canvas = Testing::CreateCanvas();
        canvasObject = &canvas;
        group = &canvas.AddComponent<Ui::CanvasGroup>();
        image = &Testing::CreatePicture(canvas, "Picture", {200, 100},
                                        Ui::Sprite::FromPixels("picture", 2, 1, {255, 0, 0, 255, 0, 0, 255, 255}));
        GameObject& label = GameObject::Create("Label", &canvas.transform());
        label.AddComponent<Ui::RectTransform>().SetSizeDelta({400, 60});
        text = &label.AddComponent<Ui::Text>();
        text->SetText("Waiting");
        GameObject& fieldObject = GameObject::Create("Field", &canvas.transform());
        fieldObject.AddComponent<Ui::RectTransform>().SetSizeDelta({300, 50});
        fieldObject.AddComponent<Ui::Image>();
        GameObject& fieldText = GameObject::Create("Text", &fieldObject.transform());
        fieldText.AddComponent<Ui::RectTransform>().SetSizeDelta({300, 50});
        Ui::Text& shown = fieldText.AddComponent<Ui::Text>();
        field = &fieldObject.AddComponent<Ui::InputField>();
        field->SetTextComponent(&shown);
        image->transform().SetLocalPosition({0, 100, 0});
    }

    // An offscreen renderer of the output the tests read; `overlay` false leaves the debug overlay out.
    static std::unique_ptr<Renderer> Offscreen(bool overlay = true) {
        RendererOptions options;
        options.offscreen = true;
        options.overlay = overlay;
        return Renderer::Create(options);
    }

    // Layouts are rebuilt first because the callers change the scene without stepping the runtime,
    // and the draw list should show the new sizes. A fresh FrameSignature each time keeps earlier
    // calls out of the value.
    uint64_t Signature() {
        Ui::RebuildLayouts();
        FrameSignature signature;
        signature.AddItems(Ui::BuildDrawList());
        return signature.value();
    }

    std::unique_ptr<Runtime> runtime;
    GameObject* canvasObject = nullptr;
    Ui::CanvasGroup* group = nullptr;
    Ui::Image* image = nullptr;
    Ui::Text* text = nullptr;
    Ui::InputField* field = nullptr;
};

// Every kind of change that shows changes the signature, and undoing it gives the old one back.
TEST_F(RedrawTest, EveryVisibleChangeChangesTheSignatureAndUndoingItRestoresIt) {
    // The scene is stepped before the baseline is taken, since nothing steps it once the cases
    // run.
    runtime->StepFrames(2, kFrame);
    // The cases share one scene and one baseline, so each undo must restore all that its change
    // touched; a leftover would make the following cases fail as well.
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<void()> undo;
    };
    Transform& pictureTransform = image->transform();
    const std::vector<Case> cases = {
        {"position",
         [&] {
             pictureTransform.SetLocalPosition({5, 100, 0});
         },
         [&] {
             pictureTransform.SetLocalPosition({0, 100, 0});
         }},
        {"scale",
         [&] {
             pictureTransform.SetLocalScale({1.5f, 1, 1});
         },
         [&] {
             pictureTransform.SetLocalScale({1, 1, 1});
         }},
        {"rotation",
         [&] {
             pictureTransform.SetLocalEulerAngles({0, 0, 10});
         },
         [&] {
             pictureTransform.SetLocalEulerAngles({0, 0, 0});
         }},
        {"size",
         [&] {
             image->rectTransform().SetSizeDelta({210, 100});
         },
         [&] {
             image->rectTransform().SetSizeDelta({200, 100});
         }},
        {"colour",
         [&] {
             image->SetColor({1, 1, 1, 0.5f});
         },
         [&] {
             image->SetColor({1, 1, 1, 1});
         }},
        {"tint",
         [&] {
             image->SetTint({0.5f, 1, 1, 1});
         },
         [&] {
             image->SetTint({1, 1, 1, 1});
         }},
        {"group opacity", [&] { group->SetAlpha(0.4f); }, [&] { group->SetAlpha(1); }},
        {"fill", [&] { image->SetType(Ui::Image::Type::Filled); },
         [&] { image->SetType(Ui::Image::Type::Simple); }},
        {"fill amount",
         [&] {
             // Two settings change here, so the undo puts back both the amount and the type.
             image->SetType(Ui::Image::Type::Filled);
             image->SetFillAmount(0.3f);
         },
         [&] {
             image->SetFillAmount(1);
             image->SetType(Ui::Image::Type::Simple);
         }},
        {"sprite",
         [&] {
             // The undo captures the old sprite while the list is being built, before any change
             // has run, and so puts back the sprite the baseline was taken with.
             image->SetSprite(Ui::Sprite::FromPixels("other", 1, 1, {0, 255, 0, 255}));
         },
         [&, old = image->sprite()] { image->SetSprite(old); }},
        {"text", [&] { text->SetText("Ready"); }, [&] { text->SetText("Waiting"); }},
        {"font size", [&] { text->SetFontSize(30); }, [&] { text->SetFontSize(24); }},
        {"bold", [&] { text->SetBold(true); }, [&] { text->SetBold(false); }},
        {"alignment", [&] { text->SetAlignment(Ui::TextAnchor::MiddleCenter); },
         [&] { text->SetAlignment(Ui::TextAnchor::UpperLeft); }},
        {"hidden", [&] { text->gameObject().SetActive(false); }, [&] { text->gameObject().SetActive(true); }},
        {"disabled", [&] { image->SetEnabled(false); }, [&] { image->SetEnabled(true); }},
        {"caret", [&] { Ui::EventSystem::SetFocus(field); }, [&] { Ui::EventSystem::SetFocus(nullptr); }},
    };
    // Two calls with no change between them must agree; otherwise a differing value below would
    // prove nothing.
    const uint64_t still = Signature();
    EXPECT_EQ(Signature(), still);
    for (const Case& c : cases) {
        c.change();
        // EXPECT rather than ASSERT lets the remaining cases run after a failure, and `what` names
        // the one that failed.
        EXPECT_NE(Signature(), still) << c.what;
        c.undo();
        EXPECT_EQ(Signature(), still) << c.what;
    }
}

// Headless the frame step paints nothing; a read paints once, and again only after a change.
TEST_F(RedrawTest, AnUnchangingScreenDrawsNoFrame) {
    auto renderer = Offscreen();
    ASSERT_NE(renderer, nullptr);
    renderer->Attach(*runtime);
    runtime->StepFrames(120, kFrame);
    EXPECT_EQ(renderer->framesDrawn(), 0u);

    int w = 0, h = 0;
    std::vector<uint8_t> first, again;
    ASSERT_TRUE(renderer->ReadPixels(w, h, first));
    EXPECT_EQ(renderer->framesDrawn(), 1u);
    runtime->StepFrames(120, kFrame);
    ASSERT_TRUE(renderer->ReadPixels(w, h, again));
    EXPECT_EQ(renderer->framesDrawn(), 1u);
    EXPECT_EQ(again, first);

    text->SetText("Ready");
    runtime->StepFrames(1, kFrame);
    ASSERT_TRUE(renderer->ReadPixels(w, h, again));
    EXPECT_EQ(renderer->framesDrawn(), 2u);
    EXPECT_NE(again, first);
    renderer->Detach();
}

// Which of `frames` frames (each followed by a read, as a window's frame step would look) painted.
std::vector<int> PaintedFrames(Runtime& runtime, Renderer& renderer, int frames) {
    std::vector<int> painted;
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    // Counting starts at 1, so the result holds step numbers since the call. If framesDrawn goes
    // from 4 to 5 during the third step or its read, 3 is added.
    for (int i = 1; i <= frames; ++i) {
        const uint64_t before = renderer.framesDrawn();
        runtime.Step(kFrame);
        renderer.ReadPixels(w, h, px);
        if (renderer.framesDrawn() != before)
            painted.push_back(i);
    }
    return painted;
}

TEST_F(RedrawTest, ATweenRedrawsEveryFrameItRunsAndNoneAfter) {
    auto renderer = Offscreen();
    ASSERT_NE(renderer, nullptr);
    renderer->Attach(*runtime);
    PaintedFrames(*runtime, *renderer, 2);
    // Ten frames of fade, created between frames: it first moves in frame 1.
    Ui::Tweens::Fade(*image, 0, 10 * kFrame);
    const std::vector<int> painted = PaintedFrames(*runtime, *renderer, 30);
    EXPECT_EQ(painted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    renderer->Detach();
}

class Delayed : public Component {
public:
    Ui::Text* text = nullptr;
    // `text` is read after the wait, so it must be set before the routine resumes and must still
    // exist then. `seconds` is taken by value, which keeps it in the coroutine's own frame across
    // the wait.
    Routine After(float seconds) {
        co_await WaitForSeconds(seconds);
        text->SetText("Ready");
    }
};

TEST_F(RedrawTest, ARoutineWaitRedrawsInTheFrameItEnds) {
    auto renderer = Offscreen();
    ASSERT_NE(renderer, nullptr);
    renderer->Attach(*runtime);
    PaintedFrames(*runtime, *renderer, 2);
    Delayed& delayed = text->gameObject().AddComponent<Delayed>();
    delayed.text = text;
    delayed.StartCoroutine(delayed.After(0.5f));
    const std::vector<int> painted = PaintedFrames(*runtime, *renderer, 60);
    EXPECT_EQ(painted, (std::vector<int>{30}));
    EXPECT_EQ(text->text(), "Ready");
    renderer->Detach();
}

// The pixel bounds of canvas corners on the output, and whether `inner` lies within `outer` grown by
// `slack` pixels on each side.
PixelRect PixelBounds(const Renderer& renderer, const std::array<Vec2, 4>& corners) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Vec2& c : corners) {
        const Vec2 p = renderer.CanvasToPixel(c);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    const int ix = static_cast<int>(std::floor(x0)), iy = static_cast<int>(std::floor(y0));
    return {ix, iy, static_cast<int>(std::ceil(x1)) - ix, static_cast<int>(std::ceil(y1)) - iy};
}
bool Within(const PixelRect& inner, const PixelRect& outer, int slack) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.x + inner.w <= outer.x + outer.w + slack && inner.y + inner.h <= outer.y + outer.h + slack;
}
std::array<Vec2, 4> CornersOf(const Ui::Graphic& graphic) {
    for (const Ui::DrawItem& item : Ui::BuildDrawList())
        if (item.graphic == &graphic)
            return item.corners;
    return {};
}

// A seat's turn ring (a radial fill over a backdrop, beside the picture and labels) ticking: the frame
// repaints and presents only the ring's own region, and what it shows is what a whole frame shows.
TEST_F(RedrawTest, ARingsTickRepaintsOnlyItsOwnRegion) {
    GameObject& canvas = *canvasObject;
    Ui::Image& backdrop = Testing::CreatePicture(canvas, "Backdrop", {1280, 720}, nullptr);
    backdrop.SetColor({0.1f, 0.3f, 0.2f, 1});
    backdrop.transform().SetAsFirstSibling();
    Ui::Image& ring = Testing::CreatePicture(canvas, "Ring", {100, 100}, nullptr);
    ring.transform().SetLocalPosition({-400, -150, 0});
    ring.SetType(Ui::Image::Type::Filled);
    ring.SetFillMethod(Ui::Image::FillMethod::Radial360);
    ring.SetFillAmount(0.2f);
    ring.SetColor({0, 1, 0, 1});
    auto renderer = Offscreen();
    ASSERT_NE(renderer, nullptr);
    ASSERT_TRUE(renderer->repaintsDamageOnly());
    renderer->Attach(*runtime);
    int w = 0, h = 0;
    std::vector<uint8_t> before, ticked, whole;
    runtime->Step(kFrame);
    ASSERT_TRUE(renderer->ReadPixels(w, h, before));
    ASSERT_EQ(renderer->lastDamage().size(), 1u);
    EXPECT_EQ(renderer->lastDamage()[0], (PixelRect{0, 0, w, h})); // the first frame is whole

    // One step of the turn: a little more fill, a little redder.
    ring.SetFillAmount(0.25f);
    ring.SetColor({0.1f, 0.9f, 0, 1});
    runtime->Step(kFrame);
    const uint64_t drawn = renderer->framesDrawn();
    ASSERT_TRUE(renderer->ReadPixels(w, h, ticked));
    EXPECT_EQ(renderer->framesDrawn(), drawn + 1);
    const PixelRect ringPixels = PixelBounds(*renderer, CornersOf(ring));
    ASSERT_EQ(renderer->lastDamage().size(), 1u);
    const PixelRect damage = renderer->lastDamage()[0];
    EXPECT_TRUE(Within(damage, ringPixels, 2)) << damage.x << "," << damage.y << " " << damage.w << "x" << damage.h;
    // The fill's old and new sweeps (a quarter of the ring at most), not the whole ring.
    EXPECT_FALSE(damage.Empty());
    EXPECT_LT(damage.Area(), ringPixels.Area() / 2);
    // Outside the region nothing was touched.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!damage.Contains(PixelRect{x, y, 1, 1})) {
                const size_t at = (static_cast<size_t>(y) * w + x) * 4;
                ASSERT_EQ(std::memcmp(&ticked[at], &before[at], 4), 0) << x << "," << y;
            }
    EXPECT_NE(ticked, before);
    // And the result is the whole frame's.
    renderer->RenderFrame();
    ASSERT_TRUE(renderer->ReadPixels(w, h, whole));
    EXPECT_EQ(ticked, whole);
    renderer->Detach();
}

// Whatever changes, a frame repainted from its damage shows what the whole frame shows, pixel for pixel:
// moves over a scaled picture (a clip through a scaled copy would resample it), text changes, items that
// go or come, a change of painting order, fades.
TEST_F(RedrawTest, AFrameRepaintedFromItsDamageEqualsTheWholeFrame) {
    GameObject& canvas = *canvasObject;
    Ui::Image& chip = Testing::CreatePicture(canvas, "Chip", {37, 23},
                                             Ui::Sprite::FromPixels("chip", 3, 1, {255, 255, 0, 255, 0, 255, 255,
                                                                                    255, 255, 0, 255, 128}));
    chip.transform().SetLocalPosition({-300, 50, 0});
    GameObject& other = GameObject::Create("Note", &canvas.transform());
    other.AddComponent<Ui::RectTransform>().SetSizeDelta({170, 40});
    Ui::Text& note = other.AddComponent<Ui::Text>();
    note.SetText("Pot: $1,250");
    note.SetFontSize(19);
    other.transform().SetLocalPosition({250, -200, 0});
    auto renderer = Offscreen();
    ASSERT_NE(renderer, nullptr);
    renderer->Attach(*runtime);
    int w = 0, h = 0;
    std::vector<uint8_t> partial, whole;
    runtime->Step(kFrame);
    ASSERT_TRUE(renderer->ReadPixels(w, h, partial));

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    Transform& chipAt = chip.transform();
    const std::vector<Case> cases = {
        {"a chip flies onto the picture's edge", [&] { chipAt.SetLocalPosition({-95.3f, 140.6f, 0}); }},
        {"further in", [&] { chipAt.SetLocalPosition({-60.7f, 120.2f, 0}); }},
        {"over the label", [&] { chipAt.SetLocalPosition({10.5f, 3.25f, 0}); }},
        {"the label changes under it", [&] { text->SetText("Ana raises"); }},
        {"the picture goes on top", [&] { image->transform().SetAsLastSibling(); }},
        {"the picture moves under the chip", [&] { image->transform().SetLocalPosition({30, 20, 0}); }},
        {"the chip fades", [&] { chip.SetColor({1, 1, 1, 0.4f}); }},
        {"the note turns and shrinks", [&] {
             other.transform().SetLocalEulerAngles({0, 0, 12});
             other.transform().SetLocalScale({0.8f, 0.8f, 1});
         }},
        {"the chip goes", [&] { chip.gameObject().SetActive(false); }},
        {"the note changes", [&] { note.SetText("Pot: $2,500"); }},
        {"the chip comes back elsewhere", [&] {
             chip.gameObject().SetActive(true);
             chipAt.SetLocalPosition({400.5f, 300.5f, 0});
         }},
    };
    for (const Case& c : cases) {
        c.change();
        runtime->Step(kFrame);
        ASSERT_TRUE(renderer->ReadPixels(w, h, partial)) << c.what;
        int64_t area = 0;
        for (const PixelRect& r : renderer->lastDamage())
            area += r.Area();
        EXPECT_LT(area, static_cast<int64_t>(w) * h / 2) << c.what;
        renderer->RenderFrame();
        ASSERT_TRUE(renderer->ReadPixels(w, h, whole));
        EXPECT_TRUE(partial == whole) << c.what;
    }
    renderer->Detach();
}

// A panel frame's nine-slice picture: a gradient with soft corners and a mark in the middle, partly
// transparent, with 4-unit borders on each side of its 16 x 16.
constexpr const char* kPanelSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" data-border="4 4 4 4">)svg"
    R"svg(<defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#ff2020"/>)svg"
    R"svg(<stop offset="1" stop-color="#2040ff" stop-opacity="0.5"/></linearGradient></defs>)svg"
    R"svg(<rect width="16" height="16" rx="4" fill="url(#g)"/><rect x="6" y="5" width="3" height="5" fill="#ffe000"/>)svg"
    R"svg(</svg>)svg";

// A nine-slice picture 256 x 128 in the middle of the canvas (output pixels 512..768 x 296..424 at the
// reference size), tinted and faded, over the clear colour; the fixture's own widgets are hidden.
Ui::Image& PanelFrame(GameObject& canvas) {
    Ui::Image& frame = Testing::CreatePicture(canvas, "Frame", {256, 128},
                                              Ui::Sprite::FromSvg("panel", "Test/panel", kPanelSvg));
    frame.SetType(Ui::Image::Type::Sliced);
    frame.SetColor({1, 0.8f, 0.6f, 0.8f});
    return frame;
}

// What SDL's own scaled copies make of that picture: each of the nine pieces of the sprite's texture
// copied (and stretched) onto its place, in RGBA rows like ReadPixels.
std::vector<uint8_t> PanelFramePaintedBySdl(const uint8_t clear[4]) {
    const std::optional<Bitmap> bitmap = RasterizeSvg(kPanelSvg, 16, 16);
    if (!bitmap)
        return {};
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    SDL_SetRenderDrawColor(sdl, clear[0], clear[1], clear[2], 255);
    SDL_RenderClear(sdl);
    SDL_Texture* texture = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 16, 16);
    SDL_UpdateTexture(texture, nullptr, bitmap->rgba.data(), 16 * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(texture, 255, 204, 153);
    SDL_SetTextureAlphaMod(texture, 204);
    const int sx[4] = {0, 4, 12, 16}, sy[4] = {0, 4, 12, 16};
    const int dx[4] = {512, 516, 764, 768}, dy[4] = {296, 300, 420, 424};
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) {
            const SDL_Rect src{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
            const SDL_Rect dst{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
            SDL_RenderCopy(sdl, texture, &src, &dst);
        }
    SDL_RenderFlush(sdl);
    std::vector<uint8_t> rgba(static_cast<size_t>(1280) * 720 * 4);
    SDL_LockSurface(surface);
    for (int y = 0; y < 720; ++y)
        std::memcpy(rgba.data() + static_cast<size_t>(y) * 1280 * 4,
                    static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch,
                    1280 * 4);
    SDL_UnlockSurface(surface);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    return rgba;
}

// A nine-slice picture's stretched edges and middle are stretched once and then copied: the frame shows
// exactly what SDL's scaled copies of its pieces show, a region through the middle repaints just that
// region with the same pixels, and the stretched pieces go with the picture.
TEST_F(RedrawTest, ANineSlicePictureIsPaintedAsSdlScalesItAndCutByARegionUnchanged) {
    for (GameObject* o : {&image->gameObject(), &text->gameObject(), &field->gameObject()})
        o->SetActive(false);
    Ui::Image& frame = PanelFrame(*canvasObject);
    Ui::Image& chip = Testing::CreatePicture(*canvasObject, "Chip", {10, 10}, nullptr);
    chip.SetColor({0, 0, 0, 0});
    auto renderer = Offscreen(false);
    ASSERT_NE(renderer, nullptr);
    ASSERT_TRUE(renderer->repaintsDamageOnly());
    renderer->Attach(*runtime);
    int w = 0, h = 0;
    std::vector<uint8_t> shown, whole;
    runtime->Step(kFrame);
    ASSERT_TRUE(renderer->ReadPixels(w, h, shown));
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 720);
    const std::vector<uint8_t> bySdl = PanelFramePaintedBySdl(&shown[0]);
    ASSERT_EQ(bySdl.size(), shown.size());
    EXPECT_TRUE(shown == bySdl) << "the nine-slice differs from SDL's scaled copies";
    // Four stretched edges and the middle; the corners are copied at their own size.
    EXPECT_EQ(renderer->painter().stretchedTextureCount(), 5u);

    // A chip shows and moves over the middle and then over an edge: each frame repaints only about the
    // chip, and shows what the whole frame shows.
    chip.SetColor({0.2f, 0.9f, 0.3f, 0.7f});
    for (Vec2 at : {Vec2{10.5f, 5.25f}, Vec2{30.25f, 12.5f}, Vec2{-125.5f, 40.75f}, Vec2{90.5f, 61.5f}}) {
        chip.transform().SetLocalPosition({at.x, at.y, 0});
        runtime->Step(kFrame);
        ASSERT_TRUE(renderer->ReadPixels(w, h, shown));
        int64_t area = 0;
        for (const PixelRect& r : renderer->lastDamage())
            area += r.Area();
        EXPECT_LT(area, 2 * 14 * 14) << at.x << "," << at.y;
        renderer->RenderFrame();
        ASSERT_TRUE(renderer->ReadPixels(w, h, whole));
        EXPECT_TRUE(shown == whole) << at.x << "," << at.y;
    }
    EXPECT_EQ(renderer->painter().stretchedTextureCount(), 5u);

    // Resized, it is stretched anew, and the pieces of the old size go.
    frame.rectTransform().SetSizeDelta({200, 100});
    runtime->Step(kFrame);
    ASSERT_TRUE(renderer->ReadPixels(w, h, shown));
    EXPECT_EQ(renderer->painter().stretchedTextureCount(), 5u);
    frame.gameObject().SetActive(false);
    runtime->Step(kFrame);
    ASSERT_TRUE(renderer->ReadPixels(w, h, shown));
    EXPECT_EQ(renderer->painter().stretchedTextureCount(), 0u);
    renderer->Detach();
}

// A dialog scaling in puts its nine-slices' edges at fractions of a pixel: the pieces still meet, with no
// seam of what is under them between two of them, at each step of the scale.
TEST_F(RedrawTest, ANineSliceAtFractionsOfAPixelShowsNoSeam) {
    for (GameObject* o : {&image->gameObject(), &text->gameObject(), &field->gameObject()})
        o->SetActive(false);
    Ui::Image& frame = Testing::CreatePicture(
        *canvasObject, "Frame", {301, 157},
        Ui::Sprite::FromSvg("solid-panel", "Test/solid-panel",
                            R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" )svg"
                            R"svg(data-border="5 5 5 5"><rect width="16" height="16" fill="#ffffff"/></svg>)svg"));
    frame.SetType(Ui::Image::Type::Sliced);
    auto renderer = Offscreen(false);
    ASSERT_NE(renderer, nullptr);
    renderer->Attach(*runtime);
    for (float scale : {1.0f, 0.913f, 0.7771f, 1.0537f, 0.5013f}) {
        frame.transform().SetLocalScale({scale, scale, 1});
        frame.transform().SetLocalPosition({0.37f, -0.61f, 0});
        runtime->Step(kFrame);
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(renderer->ReadPixels(w, h, rgba));
        auto white = [&](int x, int y) {
            const size_t at = (static_cast<size_t>(y) * w + x) * 4;
            return rgba[at] == 255 && rgba[at + 1] == 255 && rgba[at + 2] == 255;
        };
        // Through the middle, across and down, two pixels in from the picture's outer edges.
        const int halfW = static_cast<int>(301 * scale / 2) - 2, halfH = static_cast<int>(157 * scale / 2) - 2;
        for (int x = w / 2 - halfW; x <= w / 2 + halfW; ++x)
            ASSERT_TRUE(white(x, h / 2)) << "a seam at x " << x << ", scale " << scale;
        for (int y = h / 2 - halfH; y <= h / 2 + halfH; ++y)
            ASSERT_TRUE(white(w / 2, y)) << "a seam at y " << y << ", scale " << scale;
    }
    renderer->Detach();
}

// A seat's turn ring ticking over the seat's nine-slice frame repaints the ring's region, not the frame
// under it, and shows what a whole frame shows.
TEST_F(RedrawTest, ARingsTickOverANineSliceFrameRepaintsOnlyTheRing) {
    for (GameObject* o : {&image->gameObject(), &text->gameObject(), &field->gameObject()})
        o->SetActive(false);
    Ui::Image& frame = PanelFrame(*canvasObject);
    Ui::Image& ring = Testing::CreatePicture(*canvasObject, "Ring", {100, 100}, nullptr);
    ring.SetType(Ui::Image::Type::Filled);
    ring.SetFillMethod(Ui::Image::FillMethod::Radial360);
    ring.SetFillAmount(0.2f);
    ring.SetColor({0, 1, 0, 1});
    auto renderer = Offscreen();
    ASSERT_NE(renderer, nullptr);
    renderer->Attach(*runtime);
    int w = 0, h = 0;
    std::vector<uint8_t> before, ticked, whole;
    runtime->Step(kFrame);
    ASSERT_TRUE(renderer->ReadPixels(w, h, before));

    ring.SetFillAmount(0.25f);
    ring.SetColor({0.1f, 0.9f, 0, 1});
    runtime->Step(kFrame);
    ASSERT_TRUE(renderer->ReadPixels(w, h, ticked));
    const PixelRect ringPixels = PixelBounds(*renderer, CornersOf(ring));
    ASSERT_FALSE(renderer->lastDamage().empty());
    int64_t area = 0;
    for (const PixelRect& damage : renderer->lastDamage()) {
        EXPECT_TRUE(Within(damage, ringPixels, 2))
            << damage.x << "," << damage.y << " " << damage.w << "x" << damage.h;
        area += damage.Area();
    }
    EXPECT_LT(area, PixelBounds(*renderer, CornersOf(frame)).Area() / 4);
    EXPECT_NE(ticked, before);
    renderer->RenderFrame();
    ASSERT_TRUE(renderer->ReadPixels(w, h, whole));
    EXPECT_TRUE(ticked == whole);
    renderer->Detach();
}

// A closed screen's textures go once unused for a while; what the last frame painted stays.
TEST_F(RedrawTest, TexturesAScreenNoLongerShowsAreFreed) {
    auto renderer = Offscreen(false);
    ASSERT_NE(renderer, nullptr);
    renderer->RenderFrame();
    UiPainter& painter = renderer->painter();
    EXPECT_EQ(painter.spriteTextureCount(), 1u);
    EXPECT_GE(painter.textTextureCount(), 1u);
    // Nothing painted for a long while: the frame on screen keeps its textures.
    painter.EvictAt(SDL_GetTicks64() + 60'000);
    EXPECT_EQ(painter.spriteTextureCount(), 1u);
    EXPECT_GE(painter.textTextureCount(), 1u);

    image->gameObject().SetActive(false);
    text->gameObject().SetActive(false);
    renderer->RenderFrame();
    // Just closed: kept for a moment (it may open again), then freed.
    EXPECT_EQ(painter.spriteTextureCount(), 1u);
    painter.EvictAt(SDL_GetTicks64() + 60'000);
    EXPECT_EQ(painter.spriteTextureCount(), 0u);
    EXPECT_EQ(painter.textTextureCount(), 0u);
}

} // namespace
} // namespace Host::Render
