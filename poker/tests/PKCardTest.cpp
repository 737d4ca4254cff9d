/*
 * Drives a poker card component through its highlight, flip, flight and clear, and checks what the
 * player would see. The fixture builds a small object tree and moves a virtual clock, so tests can
 * look at an animation halfway through. A card gets its id first, then shows its back and turns to
 * the face; clearing, restarting or destroying it must stop the running animation and drop its
 * callback.
 */
#include "poker/PKCard.h"

#include "host/core/ComponentRegistry.h"
#include "host/core/Template.h"
#include "host/core/Tween.h"
#include "host/core/tests/HostTestSupport.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiComponents.h"
#include "poker/PokerCardComponents.h"
#include "table/CardComponents.h"
#include "table/CardManager.h"

#include <gtest/gtest.h>

namespace {

using Host::Ui::Color;
using Poker::PKCard;

// Compares the three colour channels with one grey value and requires full opacity, so dimming a
// card must not make it transparent.
void ExpectColor(const Color& c, float grey) {
    EXPECT_FLOAT_EQ(c.r, grey);
    EXPECT_FLOAT_EQ(c.g, grey);
    EXPECT_FLOAT_EQ(c.b, grey);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
}

// A poker card on a board object, with its panel, image and highlight frame, in a runtime on the virtual
// clock whose sprites are the generated card pictures.
class PKCardTest : public HostTest::HostFixture {
protected:
    void SetUp() override {
        // The component types are registered before any test runs, because the template test
        // creates them by type name.
        Host::Ui::RegisterUiComponents();
        RegisterCardComponents();
        RegisterPokerCardComponents();
        Host::Ui::RegisterSpriteLoaders({Host::Ui::GeneratedAssetRoot()});

        Host::GameObject& board = Host::GameObject::Create("Board");
        // Board and slot are offset so that world and local positions differ: the slot sits at
        // (120, 50) in the world. With everything at the origin, a mix-up of the two would go
        // unnoticed.
        board.transform().SetLocalPosition({100, 50, 0});
        Host::GameObject& slot = Host::GameObject::Create("Slot", &board.transform());
        slot.transform().SetLocalPosition({20, 0, 0});
        Host::GameObject& panelObject = Host::GameObject::Create("Panel", &slot.transform());
        panelObject.AddComponent<Host::Ui::RectTransform>();
        auto& image = panelObject.AddComponent<Host::Ui::Image>();
        Host::GameObject& frame = Host::GameObject::Create("HighLight", &panelObject.transform());
        card = &slot.AddComponent<PKCard>();
        card->panel = Host::WeakRef<Host::GameObject>(panelObject);
        card->imgCard = Host::WeakRef<Host::Ui::Image>(image);
        card->tranHightLight = Host::WeakRef<Host::GameObject>(frame);
        manager = CardManager::Instance();
    }

    // These helpers dereference the weak references directly, so they may be used only while the
    // panel, image and frame exist and are bound. A test that unbinds the frame must not call
    // frame().
    Host::GameObject& panel() { return *card->panel.Get(); }
    Host::Ui::Image& image() { return *card->imgCard.Get(); }
    Host::GameObject& frame() { return *card->tranHightLight.Get(); }
    // Compares sprites by identity, which relies on the manager returning the same sprite for the
    // same id. The id -1 stands for the card's back.
    bool ShowsFace() { return image().sprite() == manager->GetSpriteById(card->id); }
    bool ShowsBack() { return image().sprite() == manager->GetSpriteById(-1); }
    // Advances the virtual clock in steps of 50 ms.
    void Advance(float seconds) { Frames(static_cast<int>(seconds / 0.05f + 0.5f), 0.05f); }

    PKCard* card = nullptr;
    CardManager* manager = nullptr;
};

TEST_F(PKCardTest, TemplateBindsTheCardsParts) {
    // Reference paths start at the card's own object, with a slash for each level down. "Panel"
    // serves two references of different kinds: the object itself for panel and its Image
    // component for imgCard.
    const Host::Template tmpl("Test/Card", nlohmann::json::parse(R"({
      "name": "Card",
      "components": [{"type": "PKCard", "properties": {"id": 5},
                       "references": {"panel": "Panel", "imgCard": "Panel", "tranHightLight": "Panel/Frame"}}],
      "children": [{"name": "Panel",
                    "components": [{"type": "RectTransform"}, {"type": "Image", "properties": {"sprite": "Games/Cards/-1"}}],
                    "children": [{"name": "Frame"}]}]
    })"));
    Host::InstantiateResult made = Host::TryInstantiate(tmpl);
    ASSERT_TRUE(made) << made.error;
    auto* fromData = made.object->GetComponent<PKCard>();
    ASSERT_NE(fromData, nullptr);
    EXPECT_EQ(fromData->id, 5);
    ASSERT_NE(fromData->panel.Get(), nullptr);
    EXPECT_EQ(fromData->panel->name(), "Panel");
    ASSERT_NE(fromData->imgCard.Get(), nullptr);
    ASSERT_NE(fromData->tranHightLight.Get(), nullptr);
    EXPECT_EQ(fromData->tranHightLight->name(), "Frame");
    // The id came from the template's properties, so the face can be shown without a call to
    // OnParseData().
    fromData->OnFrontCard();
    EXPECT_EQ(fromData->imgCard->sprite(), manager->GetSpriteById(5));
}

TEST_F(PKCardTest, HighlightTintsAndFrame) {
    // There are three looks: false dims the card and hides the frame, true gives full colour with
    // the frame, and OffHightLight() gives full colour without it.
    card->OnHighLight(false);
    EXPECT_FALSE(frame().activeSelf());
    ExpectColor(image().color(), 0.5f);

    card->OnHighLight(true);
    EXPECT_TRUE(frame().activeSelf());
    ExpectColor(image().color(), 1.0f);

    // Dimmed again first, so that OffHightLight() has a tint to undo; after the highlighted state
    // the colour would already be full.
    card->OnHighLight(false);
    card->OffHightLight();
    EXPECT_FALSE(frame().activeSelf());
    ExpectColor(image().color(), 1.0f);
}

TEST_F(PKCardTest, HighlightWithoutFrameStillTints) {
    // The frame is optional: both calls must skip it when it is unbound and still set the tint.
    card->tranHightLight = nullptr;
    card->OnHighLight(false);
    ExpectColor(image().color(), 0.5f);
    card->OffHightLight();
    ExpectColor(image().color(), 1.0f);
}

TEST_F(PKCardTest, FrontCardRestoresScaleAndPlace) {
    // Puts the panel in the shrunken, displaced state an unfinished flight could leave behind.
    // Showing the front must undo both, including the z scale of 0.
    panel().transform().SetLocalScale({0.3f, 0.3f, 0});
    panel().transform().SetLocalPosition({40, 40, 0});
    card->OnParseData(12);
    card->OnFrontCard();
    EXPECT_TRUE(panel().activeSelf());
    EXPECT_TRUE(ShowsFace());
    EXPECT_EQ(panel().transform().localScale(), (Host::Vec3{1, 1, 1}));
    EXPECT_EQ(panel().transform().localPosition(), (Host::Vec3{0, 0, 0}));
}

TEST_F(PKCardTest, FlipShowsBackThenOpensTheFace) {
    card->OnParseData(51);
    card->OnHighLight(false);
    int called = 0;
    card->OnFlipAndShowCard(0.2f, [&] { ++called; });
    EXPECT_TRUE(panel().activeSelf());
    EXPECT_TRUE(ShowsBack());

    // The card narrows while the back is still showing; the picture is swapped only when the card
    // is thin, which hides the change.
    Advance(0.1f);
    EXPECT_TRUE(ShowsBack());
    EXPECT_LT(panel().transform().localScale().x, 1.0f);

    // Past the middle: the face, opening from narrow.
    Advance(0.15f);
    EXPECT_TRUE(ShowsFace());
    EXPECT_GT(panel().transform().localScale().x, 0.0f);
    EXPECT_LT(panel().transform().localScale().x, 1.0f);
    EXPECT_EQ(called, 0);

    Advance(0.3f);
    EXPECT_TRUE(ShowsFace());
    EXPECT_EQ(panel().transform().localScale(), (Host::Vec3{1, 1, 1}));
    EXPECT_EQ(called, 1);
    // No tween may remain under the card's tag, because that tag is how its running animations are
    // found.
    EXPECT_FALSE(Host::Tweens::IsTweening(Host::TweenTag(*card)));
}

TEST_F(PKCardTest, ShowCardUnmarksAndTurnsOver) {
    card->OnParseData(0);
    // Sets a highlight and hides the panel so that ShowCard() has both to undo before it starts
    // the flip from the back.
    card->OnHighLight(true);
    card->HideCard();
    card->ShowCard();
    EXPECT_TRUE(panel().activeSelf());
    EXPECT_FALSE(frame().activeSelf());
    ExpectColor(image().color(), 1.0f);
    EXPECT_TRUE(ShowsBack());
    Advance(0.5f);
    EXPECT_TRUE(ShowsFace());
    EXPECT_EQ(panel().transform().localScale(), (Host::Vec3{1, 1, 1}));
}

TEST_F(PKCardTest, MoveAndShowFliesFromTheStartAndTurnsOver) {
    card->OnParseData(20);
    card->OnMoveAndShow({300, 200, 0}, 0.5f);
    EXPECT_TRUE(ShowsBack());
    // The start point is a world position: (300, 200) is local (180, 150) under this slot. The
    // flight then runs to the local origin, which is the card's own place.
    Host::Vec3 start = panel().transform().position();
    EXPECT_FLOAT_EQ(start.x, 300);
    EXPECT_FLOAT_EQ(start.y, 200);
    EXPECT_EQ(panel().transform().localScale(), (Host::Vec3{0.2f, 0.2f, 0}));

    Advance(0.25f);
    EXPECT_TRUE(ShowsBack());
    EXPECT_GT(panel().transform().localScale().x, 0.2f);

    // By now 0.55 s have passed after the first step, enough to end the 0.5 s flight, and the
    // other 0.5 s leaves room for the flip that follows it.
    Advance(0.3f + 0.5f);
    EXPECT_TRUE(ShowsFace());
    EXPECT_EQ(panel().transform().localPosition(), (Host::Vec3{0, 0, 0}));
    EXPECT_EQ(panel().transform().localScale(), (Host::Vec3{1, 1, 1}));
    EXPECT_FALSE(Host::Tweens::IsTweening(Host::TweenTag(*card)));
}

TEST_F(PKCardTest, ClearStopsARunningFlip) {
    card->OnParseData(33);
    int called = 0;
    card->OnFlipAndShowCard(0.2f, [&] { ++called; });
    card->OnHighLight(true);
    Advance(0.1f);
    card->OnClear();
    EXPECT_FALSE(panel().activeSelf());
    EXPECT_TRUE(ShowsBack());
    EXPECT_FALSE(frame().activeSelf());
    ExpectColor(image().color(), 1.0f);

    // Runs well past the end of the flip. A tween that survived OnClear() would turn the face up
    // or call the callback in this time.
    Advance(1.0f);
    EXPECT_FALSE(panel().activeSelf());
    EXPECT_TRUE(ShowsBack());
    EXPECT_EQ(called, 0);
}

TEST_F(PKCardTest, NewFlipReplacesTheRunningOne) {
    card->OnParseData(8);
    int first = 0;
    int second = 0;
    card->OnFlipAndShowCard(0.2f, [&] { ++first; });
    // Interrupts the first flip while the card is partly narrowed. The second must drop the first
    // callback and still finish at full scale, not at the width it started from.
    Advance(0.1f);
    card->OnFlipAndShowCard(0.2f, [&] { ++second; });
    Advance(1.0f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(ShowsFace());
    EXPECT_EQ(panel().transform().localScale(), (Host::Vec3{1, 1, 1}));
}

TEST_F(PKCardTest, DestroyedCardStopsItsAnimation) {
    card->OnParseData(8);
    int called = 0;
    card->OnFlipAndShowCard(0.2f, [&] { ++called; });
    Host::Destroy(static_cast<Host::Object&>(*card));
    // Only the counter is checked from here on, because the card pointer must not be used once the
    // component is destroyed.
    Advance(1.0f);
    EXPECT_EQ(called, 0);
}

} // namespace
