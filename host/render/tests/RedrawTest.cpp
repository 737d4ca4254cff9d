/*
 * Checks that the screen is painted again when something visible has changed and not otherwise,
 * and that textures are dropped once unused. The first test needs no renderer: it builds the
 * scene's draw list, reduces it to a signature and compares that number around each change. The
 * next ones attach a renderer to the runtime, step it, read pixels and watch framesDrawn to see
 * whether a paint took place. The last renders directly and hands eviction a later time, so it
 * never has to wait.
 */
#include "host/core/Routine.h"
#include "host/core/Time.h"
#include "host/render/FrameSignature.h"
#include "host/render/Renderer.h"
#include "host/render/UiPainter.h"
#include "host/render/tests/GallerySupport.h"
#include "host/ui/Canvas.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/Layout.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/UiTweens.h"

#include <SDL.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Host::Render {
namespace {

// The expected frame numbers below rest on this step: a wait of 0.5 seconds is 30 of them.
constexpr float kFrame = 1.0f / 60;

// A small screen: a canvas with a picture, a label and an input field.
class RedrawTest : public ::testing::Test {
protected:
    // The values set here are the baseline that the undo steps of the signature test go back to,
    // such as the text "Waiting" and the picture's position (0, 100). Changing one means changing
    // its undo too.
    void SetUp() override {
        runtime = Testing::MakeRuntime();
        GameObject& canvas = Testing::CreateCanvas();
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
    RendererOptions options;
    options.offscreen = true;
    auto renderer = Renderer::Create(options);
    ASSERT_NE(renderer, nullptr);
    renderer->Attach(*runtime);
    // Two seconds of steps with the renderer attached but no read: the count must stay at zero.
    runtime->StepFrames(120, kFrame);
    EXPECT_EQ(renderer->framesDrawn(), 0u);

    int w = 0, h = 0;
    std::vector<uint8_t> first, again;
    ASSERT_TRUE(renderer->ReadPixels(w, h, first));
    EXPECT_EQ(renderer->framesDrawn(), 1u);
    runtime->StepFrames(120, kFrame);
    // This read finds the screen unchanged, so it must return the same pixels without painting.
    ASSERT_TRUE(renderer->ReadPixels(w, h, again));
    EXPECT_EQ(renderer->framesDrawn(), 1u);
    EXPECT_EQ(again, first);

    text->SetText("Ready");
    runtime->StepFrames(1, kFrame);
    ASSERT_TRUE(renderer->ReadPixels(w, h, again));
    EXPECT_EQ(renderer->framesDrawn(), 2u);
    EXPECT_NE(again, first);
    // The runtime belongs to the fixture and outlives this local renderer, so the two are parted
    // while both exist.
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
    RendererOptions options;
    options.offscreen = true;
    auto renderer = Renderer::Create(options);
    ASSERT_NE(renderer, nullptr);
    renderer->Attach(*runtime);
    // Lets the first paint of the scene happen here, so that the list taken below holds just the
    // frames the fade caused.
    PaintedFrames(*runtime, *renderer, 2);
    // Ten frames of fade, created between frames: it first moves in frame 1.
    Ui::Tweens::Fade(*image, 0, 10 * kFrame);
    const std::vector<int> painted = PaintedFrames(*runtime, *renderer, 30);
    // The fade lasts ten steps, so frame 10 shows its end value. Frames 11 to 30 are stepped and
    // read as well, and their absence shows that a finished tween causes no more paints.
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
    RendererOptions options;
    options.offscreen = true;
    auto renderer = Renderer::Create(options);
    ASSERT_NE(renderer, nullptr);
    renderer->Attach(*runtime);
    PaintedFrames(*runtime, *renderer, 2);
    Delayed& delayed = text->gameObject().AddComponent<Delayed>();
    delayed.text = text;
    delayed.StartCoroutine(delayed.After(0.5f));
    const std::vector<int> painted = PaintedFrames(*runtime, *renderer, 60);
    // 0.5 seconds at 1/60 a step is 30 steps. A routine that is merely waiting must not cause a
    // paint, so frames 1 to 29 are missing from the list.
    EXPECT_EQ(painted, (std::vector<int>{30}));
    EXPECT_EQ(text->text(), "Ready");
    renderer->Detach();
}

// A closed screen's textures go once unused for a while; what the last frame painted stays.
TEST_F(RedrawTest, TexturesAScreenNoLongerShowsAreFreed) {
    RendererOptions options;
    options.offscreen = true;
    options.overlay = false;
    auto renderer = Renderer::Create(options);
    ASSERT_NE(renderer, nullptr);
    renderer->RenderFrame();
    UiPainter& painter = renderer->painter();
    // The input field's image was given no sprite, so the picture's is the one texture counted.
    EXPECT_EQ(painter.spriteTextureCount(), 1u);
    EXPECT_GE(painter.textTextureCount(), 1u);
    // Nothing painted for a long while: the frame on screen keeps its textures.
    painter.EvictAt(SDL_GetTicks64() + 60'000);
    // A minute is past both lifetimes, ten seconds for sprites and two for labels, so age alone
    // would drop these textures. Their use in the last painted frame is what keeps them.
    EXPECT_EQ(painter.spriteTextureCount(), 1u);
    EXPECT_GE(painter.textTextureCount(), 1u);

    image->gameObject().SetActive(false);
    text->gameObject().SetActive(false);
    // Painting without the picture and the label makes this the last frame, so their textures lose
    // that protection and age decides from here on.
    renderer->RenderFrame();
    // Just closed: kept for a moment (it may open again), then freed.
    EXPECT_EQ(painter.spriteTextureCount(), 1u);
    painter.EvictAt(SDL_GetTicks64() + 60'000);
    // The same minute's jump that freed nothing before now clears both maps. The field is still
    // active, but it is empty and needs no label texture.
    EXPECT_EQ(painter.spriteTextureCount(), 0u);
    EXPECT_EQ(painter.textTextureCount(), 0u);
}

} // namespace
} // namespace Host::Render
