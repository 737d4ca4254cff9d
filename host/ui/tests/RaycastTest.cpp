/*
 * Checks which control a pointer press reaches and how graphics are ordered and faded when drawn.
 * The press tests place buttons around the canvas centre at (640, 360), send a press and a release
 * to EventSystem and read `clicks`, where each button leaves its name. Siblings made later lie on
 * top unless a canvas overrides the sorting, so the order of the creation calls is part of each
 * test's setup. The drawing checks rebuild the draw list and look at its order, layers and
 * colours.
 */
#include "host/ui/CanvasGroup.h"
#include "host/ui/DrawList.h"
#include "host/ui/Graphic.h"
#include "host/ui/Selectable.h"
#include "host/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

namespace Host::Ui {
namespace {

class RaycastTest : public ::testing::Test, public Testing::UiFixture {
protected:
    Button& MakeButton(const char* name, Vec2 position, Vec2 size, GameObject* parent = nullptr) {
        GameObject& o = Box(name, position, size, parent);
        auto& b = o.AddComponent<Button>();
        b.SetTargetGraphic(o.GetComponent<Image>());
        // Keeps the bare `name` pointer until the click, so pass a string literal or something
        // else that outlives the button.
        b.onClick() += [this, name] { clicks.push_back(name); };
        return b;
    }
    void Tap(Vec2 p) {
        EventSystem::PointerDown(p);
        EventSystem::PointerUp(p);
    }
    std::vector<std::string> clicks;
};

TEST_F(RaycastTest, PressGoesToTheTopmostControl) {
    // "Below" spans x 540 to 740 and "Above" 590 to 790, so the taps at 560, 660 and 770 meet the
    // first, both and the second.
    MakeButton("Below", {0, 0}, {200, 100});
    MakeButton("Above", {50, 0}, {200, 100});
    Tap({640 - 80, 360});  // only the lower one is here
    Tap({640 + 20, 360});  // both overlap: the later sibling is on top
    Tap({640 + 130, 360}); // only the upper one
    EXPECT_EQ(clicks, (std::vector<std::string>{"Below", "Above", "Above"}));
    Tap({100, 100}); // nothing there
    EXPECT_EQ(clicks.size(), 3u);
}

TEST_F(RaycastTest, GroupThatDoesNotBlockRaycastsIsPassedThrough) {
    MakeButton("Below", {0, 0}, {200, 100});
    GameObject& overlay = Rect("Overlay", {0, 0}, {400, 300});
    auto& group = overlay.AddComponent<CanvasGroup>();
    MakeButton("Covering", {0, 0}, {200, 100}, &overlay);

    Tap(kCentre);
    // The same tap now reaches the button under the overlay, though "Covering" is still there and
    // still drawn later.
    group.SetBlocksRaycasts(false);
    Tap(kCentre);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Covering", "Below"}));
    EXPECT_EQ(&EventSystem::RaycastAt(kCentre)->gameObject(), FindGameObject("Below"));
}

TEST_F(RaycastTest, NonInteractableGroupSwallowsThePressAndAFadedGroupStillCatchesIt) {
    MakeButton("Below", {0, 0}, {200, 100});
    GameObject& overlay = Rect("Overlay", {0, 0}, {400, 300});
    auto& group = overlay.AddComponent<CanvasGroup>();
    Button& covering = MakeButton("Covering", {0, 0}, {200, 100}, &overlay);
    // The covering button still catches the press but does not act on it, so "Below" gets nothing
    // either. Compare SetBlocksRaycasts(false), which lets the press through.
    group.SetInteractable(false);
    EXPECT_FALSE(covering.IsInteractable());
    Tap(kCentre);
    EXPECT_TRUE(clicks.empty());
    group.SetInteractable(true);
    // Zero opacity hides the group without taking it out of hit testing.
    group.SetAlpha(0);
    Tap(kCentre);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Covering"}));
}

TEST_F(RaycastTest, ClippedInactiveAndNonTargetGraphicsAreSkipped) {
    MakeButton("Below", {0, 0}, {600, 100});
    GameObject& viewport = Rect("Viewport", {0, 0}, {100, 100});
    viewport.AddComponent<RectMask2D>();
    MakeButton("Clipped", {0, 0}, {600, 100}, &viewport);
    // "Hidden" and "Decoration" come after the viewport and span the same 600 units, so either
    // would win both taps if it were not skipped.
    Button& hidden = MakeButton("Hidden", {0, 0}, {600, 100});
    hidden.gameObject().SetActive(false);
    GameObject& decoration = Box("Decoration", {0, 0}, {600, 100});
    decoration.GetComponent<Image>()->SetRaycastTarget(false);

    Tap(kCentre);          // inside the mask: the clipped button shows there
    Tap({640 + 200, 360}); // outside the mask: the clipped part catches nothing
    EXPECT_EQ(clicks, (std::vector<std::string>{"Clipped", "Below"}));
}

TEST_F(RaycastTest, TopLayerIsDrawnAndHitAboveLaterSiblings) {
    GameObject& layer = Rect("TopLayer", {0, 0}, {1280, 720});
    auto& canvas = layer.AddComponent<Canvas>();
    canvas.SetOverrideSorting(true);
    // The order 10 only ranks the canvas. The draw items below are numbered by layer, so the
    // chip's item has layer 1, not 10.
    canvas.SetSortingOrder(10);
    MakeButton("FlyingChip", {0, 0}, {60, 60}, &layer);
    MakeButton("Seat", {0, 0}, {200, 100}); // a later sibling of the layer
    Tap(kCentre);
    EXPECT_EQ(clicks, (std::vector<std::string>{"FlyingChip"}));
    auto items = BuildDrawList();
    ASSERT_FALSE(items.empty());
    // The list runs from back to front: its last item is the one drawn on top, matching the
    // control that was hit.
    EXPECT_EQ(items.back().graphic->gameObject().name(), "FlyingChip");
    EXPECT_EQ(items.front().layer, 0);
    EXPECT_EQ(items.back().layer, 1);
}

TEST_F(RaycastTest, GroupOpacityMultipliesDownTheTree) {
    GameObject& outer = Rect("Outer", {0, 0}, {400, 300});
    outer.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    GameObject& inner = Rect("Inner", {0, 0}, {300, 200}, &outer);
    auto& innerGroup = inner.AddComponent<CanvasGroup>();
    innerGroup.SetAlpha(0.5f);
    auto& image = *Box("Chip", {0, 0}, {50, 50}, &inner).GetComponent<Image>();
    image.SetColor({1, 1, 1, 0.8f});
    // Builds the list anew on each call, so it sees the latest group settings. The -1 stands for
    // an image that is not in the list and matches no expected opacity.
    auto alphaOf = [&] {
        for (const DrawItem& item : BuildDrawList())
            if (item.graphic == &image)
                return item.color.a;
        return -1.0f;
    };
    EXPECT_FLOAT_EQ(alphaOf(), 0.8f * 0.25f);
    // The outer 0.5 drops out while the inner group's own 0.5 stays: 0.8 * 0.25 = 0.2 becomes 0.8
    // * 0.5 = 0.4.
    innerGroup.SetIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(alphaOf(), 0.8f * 0.5f);
}

TEST_F(RaycastTest, ReleaseAwayFromThePressedControlIsNoClick) {
    MakeButton("A", {-200, 0}, {100, 100});
    MakeButton("B", {200, 0}, {100, 100});
    // Pressed on "A" (x 390 to 490) and released on "B" (x 790 to 890): neither of them counts it
    // as a click.
    EventSystem::PointerDown({440, 360});
    EventSystem::PointerUp({840, 360});
    EXPECT_TRUE(clicks.empty());
}

TEST_F(RaycastTest, RotatedAndScaledRectsAreHitByTheirShape) {
    Button& b = MakeButton("Long", {0, 0}, {400, 40});
    // Turned by 90 degrees, the 400 by 40 box covers x 620 to 660 and y 160 to 560, so (640, 510)
    // hits and (790, 360) misses.
    b.transform().SetLocalEulerAngles({0, 0, 90});
    Tap({640, 360 + 150}); // along the rotated length
    Tap({640 + 150, 360}); // where it lay before turning
    EXPECT_EQ(clicks, (std::vector<std::string>{"Long"}));
    // Scaled to zero the button has no area left, so even a tap on its centre must miss.
    b.transform().SetLocalScale({0, 0, 1});
    Tap(kCentre);
    EXPECT_EQ(clicks.size(), 1u);
}

} // namespace
} // namespace Host::Ui
