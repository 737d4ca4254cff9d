/*
 * Checks that layouts and draw lists kept from frame to frame stay in step with the scene. The
 * fixture builds one small scene on the UiFixture canvas and hooks the layout pass into the
 * runtime; each Frame() then steps the runtime and fetches the current draw list. The first test
 * applies changes one after another and compares each new list with the one before it and with a
 * list built from scratch. The second counts layout passes and compares list pointers, to show
 * that work is done only when something changed.
 */
#include "host/ui/CanvasGroup.h"
#include "host/ui/DrawList.h"
#include "host/ui/Layout.h"
#include "host/ui/Text.h"
#include "host/ui/tests/UiTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Host::Ui {
namespace {

constexpr float kFrame = 1.0f / 60;

// A row of a name, a badge and an amount laid out side by side, a list of three boxes (the last one off),
// a panel holding a chip, and a wrapped note whose height follows its text.
class KeptLayoutTest : public ::testing::Test, public Testing::UiFixture {
protected:
    // The hook has to be in place before the first Frame(), since the layout pass runs from the
    // runtime's step. The objects are reached later through the raw pointers stored here, which
    // the scene owns, not the fixture.
    void SetUp() override {
        hook = InstallLayoutPass();
        GameObject& row = Rect("Row", {0, 250}, {10, 40});
        // The two labels are created 0 by 0 and the group controls its children's sizes, so their
        // widths come from their text. That is what lets a longer name push the badge and the
        // amount along.
        auto& line = row.AddComponent<LineLayoutGroup>();
        line.direction = LineLayoutGroup::Direction::Horizontal;
        line.childControlSize = true;
        line.spacing = 10;
        row.AddComponent<ContentSizeFitter>().horizontalFit = ContentSizeFitter::Fit::PreferredSize;
        rowGroup = &row.AddComponent<CanvasGroup>();
        name = &Rect("Name", {0, 0}, {0, 0}, &row).AddComponent<Text>();
        name->SetText("Ana");
        badge = Box("Badge", {0, 0}, {30, 30}, &row).GetComponent<Image>();
        amount = &Rect("Amount", {0, 0}, {0, 0}, &row).AddComponent<Text>();
        amount->SetText("$100");

        GameObject& list = Rect("List", {-300, -100}, {200, 300});
        // Boxes 40 tall with a spacing of 5 put neighbours 45 units apart, the number the cases
        // below rely on.
        list.AddComponent<LineLayoutGroup>().spacing = 5;
        listObject = &list;
        a = &Box("A", {0, 0}, {200, 40}, &list);
        b = &Box("B", {0, 0}, {200, 40}, &list);
        c = &Box("C", {0, 0}, {200, 40}, &list);
        c->SetActive(false);

        // The panel has no graphic and so no draw item of its own; a move of it can be seen only
        // through the chip.
        panel = &Rect("Panel", {300, 0}, {200, 100});
        chip = &Box("Chip", {0, 0}, {20, 20}, panel);

        // The height of 10 is just a starting value that the vertical fitter replaces. The width
        // of 300 stays, and it decides where the text wraps.
        GameObject& noteObject = Rect("Note", {300, -250}, {300, 10});
        note = &noteObject.AddComponent<Text>();
        note->SetWrap(true);
        note->SetFontSize(20);
        note->SetText("Ana raises to four hundred and the others think");
        noteObject.AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::Fit::PreferredSize;
        // Two frames: the fitters' sizes reach the groups that measure them.
        Frame();
        Frame();
    }
    // The fixture's runtime outlives TearDown, so the hook is still removed from a live runtime.
    void TearDown() override { runtime.RemoveHook(hook); }

    // One frame as the loop runs it: its render step's layout pass, then the draw list it paints.
    std::shared_ptr<const std::vector<DrawItem>> Frame() {
        // The list is fetched after the step, once the hook has settled the layout. The shared
        // pointer keeps that list alive while later frames make new ones.
        runtime.Step(kFrame);
        return CurrentDrawList();
    }

    // By pointer only: a list of an earlier frame may name graphics destroyed since.
    static int IndexOf(const std::vector<DrawItem>& items, const GameObject& object) {
        const Graphic* graphic = object.GetComponent<Graphic>();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].graphic == graphic)
                return static_cast<int>(i);
        return -1;
    }
    // The result points into `items`, so it is good only while that list is held; null means the
    // object was not drawn.
    static const DrawItem* ItemOf(const std::vector<DrawItem>& items, const GameObject& object) {
        const int i = IndexOf(items, object);
        return i < 0 ? nullptr : &items[static_cast<size_t>(i)];
    }

    // What the frame showed is what a layout pass and a draw list made from scratch give.
    static void ExpectCurrent(const std::vector<DrawItem>& shown, const std::string& what) {
        // The change counter is read on both sides of a full pass: if the frame had left a layout
        // pending, the pass would move something and the counter would differ. The fresh list is
        // built after it, from the settled tree.
        const uint64_t before = TreeChanges();
        RebuildLayouts();
        EXPECT_EQ(TreeChanges(), before) << what << ": a full layout pass still moved something";
        const std::vector<DrawItem> fresh = BuildDrawList();
        // The loop below indexes both lists by the same i, so a difference in size has to stop the
        // check here.
        ASSERT_EQ(shown.size(), fresh.size()) << what;
        for (size_t i = 0; i < fresh.size(); ++i) {
            EXPECT_EQ(shown[i].graphic, fresh[i].graphic) << what << ", item " << i;
            for (size_t k = 0; k < 4; ++k)
                EXPECT_EQ(shown[i].corners[k], fresh[i].corners[k]) << what << ", item " << i;
            EXPECT_EQ(shown[i].color, fresh[i].color) << what << ", item " << i;
            EXPECT_EQ(shown[i].clip, fresh[i].clip) << what << ", item " << i;
            EXPECT_EQ(shown[i].raycastable, fresh[i].raycastable) << what << ", item " << i;
        }
    }

    uint64_t hook = 0;
    CanvasGroup* rowGroup = nullptr;
    Text* name = nullptr;
    Image* badge = nullptr;
    Text* amount = nullptr;
    GameObject* listObject = nullptr;
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    GameObject* c = nullptr;
    GameObject* panel = nullptr;
    GameObject* chip = nullptr;
    Text* note = nullptr;
};

// Each change that must show shows in the very next frame, laid out as a pass from scratch lays it out.
TEST_F(KeptLayoutTest, AChangeShowsInTheVeryNextFrame) {
    struct Case {
        const char* what;
        std::function<void()> change;
        // Checks the next frame's items against the frame before.
        std::function<void(const std::vector<DrawItem>& before, const std::vector<DrawItem>& after)> shows;
    };
    // Corner 0 is the bottom left. An object missing from one of the two lists gives a value far
    // off the canvas, so the comparison fails instead of reading through null.
    auto left = [](const std::vector<DrawItem>& items, const GameObject& o) {
        const DrawItem* item = ItemOf(items, o);
        return item ? item->corners[0].x : -1e9f;
    };
    // Corner 1 is the top left, and y grows upwards: a lower object has a smaller top.
    auto top = [](const std::vector<DrawItem>& items, const GameObject& o) {
        const DrawItem* item = ItemOf(items, o);
        return item ? item->corners[1].y : -1e9f;
    };
    // The cases share one scene and run in this order, each starting from what the previous ones
    // left. The last one, for example, needs the chip that an earlier case moved into the list,
    // and `b` must not be used after it.
    const std::vector<Case> cases = {
        {"a label's text grows: the badge after it moves right",
         [&] { name->SetText("Annabelle"); },
         [&](const auto& before, const auto& after) {
             // The badge starts where the name ends and the amount where the badge ends, so both
             // have to shift.
             EXPECT_GT(left(after, badge->gameObject()), left(before, badge->gameObject()) + 20);
             EXPECT_GT(left(after, amount->gameObject()), left(before, amount->gameObject()) + 20);
         }},
        {"an object set active: it shows below the others",
         [&] { c->SetActive(true); },
         [&](const auto& before, const auto& after) {
             EXPECT_EQ(ItemOf(before, *c), nullptr);
             ASSERT_NE(ItemOf(after, *c), nullptr);
             // One box and one gap lower: 40 + 5 = 45.
             EXPECT_FLOAT_EQ(top(after, *c), top(after, *b) - 45);
         }},
        {"an object set inactive: the next one takes its place",
         [&] { a->SetActive(false); },
         [&](const auto& before, const auto& after) {
             EXPECT_EQ(ItemOf(after, *a), nullptr);
             EXPECT_FLOAT_EQ(top(after, *b), top(before, *a));
         }},
        {"a parent moved: its child moves with it",
         [&] { panel->transform().SetLocalPosition(panel->transform().localPosition() + Vec3{50, -20, 0}); },
         [&](const auto& before, const auto& after) {
             EXPECT_FLOAT_EQ(left(after, *chip), left(before, *chip) + 50);
             EXPECT_FLOAT_EQ(top(after, *chip), top(before, *chip) - 20);
         }},
        {"a child reordered: it is laid out and drawn first",
         [&] { c->transform().SetAsFirstSibling(); },
         [&](const auto& before, const auto& after) {
             // The order was a (off), b, c and is now c, a (off), b. So c takes the top that b
             // had, and b drops by 45.
             EXPECT_FLOAT_EQ(top(after, *c), top(before, *b));
             EXPECT_FLOAT_EQ(top(after, *b), top(before, *b) - 45);
             EXPECT_LT(IndexOf(after, *c), IndexOf(after, *b));
         }},
        {"a child moved to another parent: the list places it",
         [&] { chip->transform().SetParent(&listObject->transform(), false); },
         [&](const auto&, const auto& after) {
             // The chip joins as the last child, after b. Its own height of 20 does not matter
             // here, as its top depends only on b's height and the gap.
             EXPECT_FLOAT_EQ(top(after, *chip), top(after, *b) - 45);
             EXPECT_FLOAT_EQ(left(after, *chip), left(after, *b));
         }},
        {"a wrapped label's box narrows: it grows taller",
         [&] { note->rectTransform().SetSizeWithCurrentAnchors(Axis::Horizontal, 150); },
         [&](const auto& before, const auto& after) {
             const DrawItem* was = ItemOf(before, note->gameObject());
             const DrawItem* now = ItemOf(after, note->gameObject());
             ASSERT_TRUE(was && now);
             // Half the width needs more lines; the margin of 10 keeps a rounding difference from
             // passing as growth.
             EXPECT_GT(now->corners[1].y - now->corners[0].y, was->corners[1].y - was->corners[0].y + 10);
         }},
        {"a colour",
         [&] { badge->SetColor({1, 0, 0, 1}); },
         [&](const auto&, const auto& after) {
             EXPECT_EQ(ItemOf(after, badge->gameObject())->color, (Color{1, 0, 0, 1}));
         }},
        {"a group's opacity",
         [&] { rowGroup->SetAlpha(0.5f); },
         [&](const auto&, const auto& after) {
             // The badge was made opaque red two cases' steps ago, so its alpha is 1 x 0.5 = 0.5.
             // An image's item carries the group's opacity in its colour, a text's item in a
             // separate alpha.
             EXPECT_FLOAT_EQ(ItemOf(after, badge->gameObject())->color.a, 0.5f);
             EXPECT_FLOAT_EQ(ItemOf(after, name->gameObject())->alpha, 0.5f);
         }},
        {"a graphic switched off",
         [&] { badge->SetEnabled(false); },
         [&](const auto&, const auto& after) { EXPECT_EQ(ItemOf(after, badge->gameObject()), nullptr); }},
        {"an object destroyed: the next one moves up",
         [&] { Destroy(b); },
         [&](const auto& before, const auto& after) {
             // Without b the chip rises by b's height and one gap, 40 + 5.
             EXPECT_FLOAT_EQ(top(after, *chip), top(before, *chip) + 45);
         }},
    };
    for (const Case& k : cases) {
        // The old list has to be held before the change, as the next frame replaces it. Just one
        // frame runs in between, so a change that needed two would fail.
        const auto before = CurrentDrawList();
        k.change();
        const auto after = Frame();
        k.shows(*before, *after);
        ExpectCurrent(*after, k.what);
    }
}

// A frame where nothing changed runs no layout pass and paints the list it kept; a colour alone makes a
// new list without a layout pass.
TEST_F(KeptLayoutTest, AnUnchangedFrameCostsNoLayoutPassAndNoNewDrawList) {
    // Holding this pointer keeps the old list's memory in use, so an equal pointer later means the
    // very same list and not a new one at the same address.
    const auto kept = CurrentDrawList();
    const uint64_t passes = LayoutPassCount();
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(Frame(), kept);
    EXPECT_EQ(LayoutPassCount(), passes);

    badge->SetColor({0, 1, 0, 1});
    const auto recoloured = Frame();
    // These compare pointers, not contents: a new list was made although no layout pass ran.
    EXPECT_NE(recoloured, kept);
    EXPECT_EQ(LayoutPassCount(), passes);
    EXPECT_EQ(ItemOf(*recoloured, badge->gameObject())->color, (Color{0, 1, 0, 1}));

    // Setting what is already there is no change.
    badge->SetColor({0, 1, 0, 1});
    name->SetText("Ana");
    panel->transform().SetLocalPosition(panel->transform().localPosition());
    EXPECT_EQ(Frame(), recoloured);
    EXPECT_EQ(LayoutPassCount(), passes);

    // A move runs one pass, and the frame after it none.
    chip->transform().SetLocalPosition({5, 5, 0});
    Frame();
    // `passes` still dates from the start of the test, so this also shows that the recolouring and
    // the repeated values added none.
    EXPECT_EQ(LayoutPassCount(), passes + 1);
    Frame();
    EXPECT_EQ(LayoutPassCount(), passes + 1);
}

} // namespace
} // namespace Host::Ui
