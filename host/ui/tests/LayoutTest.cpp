/*
 * Tests how rectangles get their size and position, from anchors and pivots up to layout groups
 * and fitters, and then how the widget tweens run over time. The expected world positions are
 * built on a canvas whose centre is (640, 360). Changes to a RectTransform show at once, while
 * layout groups and fitters take effect only when RebuildLayouts is called. The tween test moves
 * time forward by hand through the fixture's runtime.
 */
#include "host/ui/Layout.h"

#include "host/ui/CanvasGroup.h"
#include "host/ui/Text.h"
#include "host/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

namespace Host::Ui {
namespace {

// UiFixture is a plain helper class that can also be used as a local object; joining it with
// ::testing::Test makes its members available directly in each TEST_F.
class LayoutTest : public ::testing::Test, public Testing::UiFixture {};

TEST_F(LayoutTest, AnchorsPivotAndSizeGiveTheRect) {
    GameObject& panel = Rect("Panel", {0, 0}, {400, 200});
    GameObject& child = Rect("Corner", {0, 0}, {50, 20}, &panel);
    auto& rt = *child.GetComponent<RectTransform>();
    rt.SetAnchors({1, 1}, {1, 1});
    rt.SetPivot({1, 1});
    rt.SetAnchoredPosition({-10, -10});
    // Top-right of the panel (centred on the canvas), 10 units in.
    EXPECT_NEAR(child.transform().position().x, 640 + 200 - 10, 1e-3);
    // The pivot (1, 1) makes the position the child's own top right corner: (830, 450).
    EXPECT_NEAR(child.transform().position().y, 360 + 100 - 10, 1e-3);
    auto corners = rt.GetWorldCorners();
    // Corner 0 is the bottom left one, a full size away from the pivot corner: 830 - 50 = 780 and
    // 450 - 20 = 430.
    EXPECT_NEAR(corners[0].x, 640 + 200 - 60, 1e-3);
    EXPECT_NEAR(corners[0].y, 360 + 100 - 30, 1e-3);

    // Stretched anchors follow the parent's size.
    rt.SetAnchors({0, 0}, {1, 1});
    // With stretched anchors the size delta is added to the parent's size: 400 - 20 = 380, and 600
    // - 20 = 580 once the panel has grown.
    rt.SetSizeDelta({-20, -20});
    EXPECT_FLOAT_EQ(rt.rect().width, 380);
    panel.GetComponent<RectTransform>()->SetSizeDelta({600, 300});
    EXPECT_FLOAT_EQ(rt.rect().width, 580);
    EXPECT_FLOAT_EQ(rt.rect().height, 280);
    // This sets the final width whatever the anchors are. As a size delta, 100 would have given
    // 700 under the 600 wide panel.
    rt.SetSizeWithCurrentAnchors(Axis::Horizontal, 100);
    EXPECT_FLOAT_EQ(rt.rect().width, 100);
}

TEST_F(LayoutTest, AnchoredPositionAndWorldPositionAgree) {
    GameObject& seat = Rect("Seat", {-300, -100}, {100, 100});
    GameObject& hidden = Rect("Anchor", {20, 30}, {10, 10}, &seat);
    hidden.SetActive(false);
    GameObject& card = Rect("Card", {200, 100}, {60, 84});
    // Moving to another object's world position, hidden or not.
    card.transform().SetPosition(hidden.transform().position());
    // The hidden object's world x is 640 - 300 + 20 = 360. The card hangs from the canvas centre,
    // so its anchored x is 360 - 640 = -280, and its y is -100 + 30 = -70.
    EXPECT_NEAR(card.transform().position().x, 640 - 300 + 20, 1e-3);
    EXPECT_NEAR(card.GetComponent<RectTransform>()->anchoredPosition().x, -280, 1e-3);
    EXPECT_NEAR(card.GetComponent<RectTransform>()->anchoredPosition().y, -70, 1e-3);
}

TEST_F(LayoutTest, ChatBubbleWidthIsPreferredWidthPlusSixty) {
    GameObject& panel = Rect("Bubble", {0, 0}, {100, 40});
    GameObject& label = Rect("Text", {0, 0}, {0, 0}, &panel);
    label.GetComponent<RectTransform>()->StretchToParent();
    auto& text = label.AddComponent<Text>();
    text.SetFontSize(22);
    text.SetText("Chào cả bàn ♥");
    auto& rt = *panel.GetComponent<RectTransform>();
    // The panel is sized by hand from the label's preferred width, with no fitter and no rebuild.
    // Only the horizontal axis is set, so the height must stay at 40.
    rt.SetSizeWithCurrentAnchors(Axis::Horizontal, text.preferredWidth() + 60);
    EXPECT_FLOAT_EQ(rt.rect().width, MeasureRunWidth("Chào cả bàn ♥", 22) + 60);
    EXPECT_FLOAT_EQ(rt.rect().height, 40);
}

TEST_F(LayoutTest, ChatLogHeightFollowsThePreferredHeightThroughAFitter) {
    GameObject& log = Rect("Log", {0, 0}, {300, 10});
    auto& text = log.AddComponent<Text>();
    text.SetWrap(true);
    text.SetFontSize(20);
    auto& fitter = log.AddComponent<ContentSizeFitter>();
    fitter.verticalFit = ContentSizeFitter::Fit::PreferredSize;
    text.SetText("<color=#CB8D00ff>An</color>: chào");
    // The fitter acts during the rebuild; until then the log keeps its starting height of 10.
    RebuildLayouts();
    float one = log.GetComponent<RectTransform>()->rect().height;
    EXPECT_FLOAT_EQ(one, text.preferredHeight());
    // The line break adds a second line. Both lines must fit in the width of 300, or wrapping
    // would add more and the height would not be exactly double.
    text.SetText(text.text() + "\n<color=#CB8D00ff>Bình</color>: chơi thôi");
    RebuildLayouts();
    EXPECT_FLOAT_EQ(log.GetComponent<RectTransform>()->rect().height, 2 * one);
    EXPECT_FLOAT_EQ(log.GetComponent<RectTransform>()->rect().width, 300);
}

TEST_F(LayoutTest, GridAndLineLayoutsPlaceActiveChildren) {
    GameObject& grid = Rect("Grid", {0, 0}, {330, 400});
    auto& layout = grid.AddComponent<GridLayoutGroup>();
    layout.cellSize = {100, 50};
    layout.spacing = {10, 5};
    std::vector<GameObject*> cells;
    for (int i = 0; i < 5; ++i)
        cells.push_back(&Rect(("C" + std::to_string(i)).c_str(), {}, {1, 1}, &grid));
    cells[1]->SetActive(false);
    RebuildLayouts();
    // The column count comes from the width: three cells need 3 * 100 + 2 * 10 = 320, which fits
    // in 330, while four would need 430.
    EXPECT_EQ(layout.ColumnCount(), 3);
    // Top-left of the grid is (640 - 165, 360 + 200); cell k's centre is at column k % 3, row k / 3.
    auto centre = [&](int k) {
        // The steps are cell size plus spacing, 100 + 10 and 50 + 5. Slot 0 is centred at (525,
        // 535) and slot 3, the first of the second row, at (525, 480).
        return Vec2{640 - 165 + 50 + 110.0f * (k % 3), 360 + 200 - 25 - 55.0f * (k / 3)};
    };
    EXPECT_EQ(cells[0]->transform().position().xy(), centre(0));
    // The inactive C1 takes no slot, so C2 moves up to slot 1 and C4 to slot 3.
    EXPECT_EQ(cells[2]->transform().position().xy(), centre(1));
    EXPECT_EQ(cells[4]->transform().position().xy(), centre(3));
    EXPECT_EQ(cells[4]->GetComponent<RectTransform>()->rect().size(), (Vec2{100, 50}));

    GameObject& line = Rect("Line", {0, 0}, {400, 100});
    auto& row = line.AddComponent<LineLayoutGroup>();
    row.direction = LineLayoutGroup::Direction::Horizontal;
    row.spacing = 20;
    row.padding = {10, 10, 0, 0};
    // The fitter on the same object takes its preferred width from the layout group, so the
    // starting 400 shrinks to 160: the padding, both children and one gap.
    auto& fitter = line.AddComponent<ContentSizeFitter>();
    fitter.horizontalFit = ContentSizeFitter::Fit::PreferredSize;
    Rect("A", {}, {50, 30}, &line);
    Rect("B", {}, {70, 30}, &line);
    RebuildLayouts();
    EXPECT_FLOAT_EQ(line.GetComponent<RectTransform>()->rect().width, 10 + 50 + 20 + 70 + 10);
}

} // namespace
} // namespace Host::Ui

#include "host/ui/UiTweens.h"

namespace Host::Ui {
namespace {

TEST_F(LayoutTest, WidgetTweensFadeTintAndFill) {
    GameObject& o = Box("Ring", {0, 0}, {100, 100});
    auto& image = *o.GetComponent<Image>();
    auto& group = o.AddComponent<CanvasGroup>();
    image.SetType(Image::Type::Filled);
    image.SetFillAmount(0);
    // Linear easing makes the halfway values predictable: each of the three should be near 0.5
    // after half of its one second.
    Tweens::FillAmount(image, 1, 1).SetEase(Ease::Linear);
    Tweens::ColorTo(image, {1, 0, 0, 1}, 1).SetEase(Ease::Linear);
    Tweens::Fade(group, 0, 1).SetEase(Ease::Linear);
    runtime.StepSeconds(0.5, 0.05f);
    // One step of 0.05 s moves a tween by 0.05, so the tolerance of 0.06 allows for being one step
    // off.
    EXPECT_NEAR(image.fillAmount(), 0.5f, 0.06f);
    EXPECT_NEAR(image.color().g, 0.5f, 0.06f);
    EXPECT_NEAR(group.alpha(), 0.5f, 0.06f);
    runtime.StepSeconds(1, 0.05f);
    // Time has now run past the end, and the tweens must land exactly on their targets.
    EXPECT_EQ(image.fillAmount(), 1);
    EXPECT_EQ(image.color(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(group.alpha(), 0);
    // A tween of a destroyed widget ends with it.
    Tweens::FillAmount(image, 0, 1);
    // The tween's getter and setter hold the image by reference, so it must stop with the widget.
    // There is no expectation to check; the test passes if stepping on after the destruction runs
    // through.
    Destroy(o);
    runtime.StepSeconds(1, 0.05f);
}

} // namespace
} // namespace Host::Ui
