/*
 * Measures and places the children of line and grid groups, sizes objects to what they hold, and
 * runs both as one pass over the root canvases. UpdateLayouts compares the tree's change count
 * with the one kept from the last pass and calls RebuildLayouts when they differ; that goes
 * through the list from Steps, applying a fitter or arranging a group at each entry. Sizes come up
 * from the children through PreferredSizeOf, and positions go down to them through Place. The step
 * list and the counts outlive a call, so anything the pass reads has to be counted when it
 * changes.
 */
#include "host/ui/Layout.h"

#include "host/core/Debug.h"
#include "host/core/GameObject.h"
#include "host/core/Runtime.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>

namespace Host::Ui {
namespace {

// Sibling order is the layout order. A child that is switched off or has no RectTransform is left
// out entirely, so it takes neither a cell nor spacing.
std::vector<RectTransform*> LayoutChildren(const Component& group) {
    std::vector<RectTransform*> out;
    const Transform& t = group.transform();
    for (size_t i = 0; i < t.childCount(); ++i) {
        GameObject& child = t.GetChild(i)->gameObject();
        if (!child.activeSelf())
            continue;
        if (RectTransform* rt = child.GetComponent<RectTransform>())
            out.push_back(rt);
    }
    return out;
}

// Alignment fractions: 0 left/top, 0.5 centre, 1 right/bottom.
Vec2 AlignmentOf(TextAnchor a) {
    // The enum's value is read as a cell in a table three wide, so the order of its members
    // matters: 5 gives 5 % 3 = 2 and 5 / 3 = 1, hence {1, 0.5}, right and centre.
    int i = static_cast<int>(a);
    return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}

// Puts a child with its top-left corner at (x, -y) from the group's top left.
void Place(RectTransform& child, float x, float y, Vec2 size) {
    // With both anchors on one point the anchor span is zero, so the size delta is the size
    // itself. The anchors go first because SetAnchoredPosition measures from them.
    child.SetAnchors({0, 1}, {0, 1});
    child.SetSizeDelta(size);
    Vec2 p = child.pivot();
    // The anchored position is the pivot's, and y grows upward. A 100 x 40 child with its pivot at
    // the centre, placed at (10, 20), gets {10 + 50, -20 - 20} = {60, -40}.
    child.SetAnchoredPosition({x + p.x * size.x, -y - (1 - p.y) * size.y});
}

Rect OwnRect(const Component& c) {
    RectTransform* rt = c.GetComponent<RectTransform>();
    return rt ? rt->rect() : Rect{};
}

} // namespace

// The first match wins: an enabled group before a label, a label before a sprite. Groups call back
// here for children whose size they control, so nested groups are measured recursively. An image
// without a sprite falls through to the current rect.
Vec2 PreferredSizeOf(const GameObject& object) {
    for (LayoutGroup* g : object.GetComponents<LayoutGroup>())
        if (g->enabled())
            return g->PreferredSize();
    if (Text* t = object.GetComponent<Text>())
        return {t->preferredWidth(), t->preferredHeight()};
    if (Image* i = object.GetComponent<Image>(); i && i->sprite())
        return i->sprite()->Size();
    if (RectTransform* rt = object.GetComponent<RectTransform>())
        return rt->rect().size();
    return {};
}

Vec2 LineLayoutGroup::PreferredSize() const {
    bool horizontal = direction == Direction::Horizontal;
    float along = 0, across = 0;
    auto children = LayoutChildren(*this);
    for (RectTransform* c : children) {
        Vec2 s = childControlSize ? PreferredSizeOf(c->gameObject()) : c->rect().size();
        along += horizontal ? s.x : s.y;
        across = std::max(across, horizontal ? s.y : s.x);
    }
    // The guard matters because size() - 1 is unsigned and would wrap round for an empty group.
    // Widths 50, 30 and 20 with spacing 10 make 100 + 20 = 120 before padding.
    if (!children.empty())
        along += spacing * static_cast<float>(children.size() - 1);
    if (horizontal)
        return {along + padding.left + padding.right, across + padding.top + padding.bottom};
    return {across + padding.left + padding.right, along + padding.top + padding.bottom};
}

// Works in two rounds, since the starting offset depends on the total length of all children and
// is needed before the first one is placed.
void LineLayoutGroup::Arrange() {
    bool horizontal = direction == Direction::Horizontal;
    Rect own = OwnRect(*this);
    Vec2 inner{own.width - padding.left - padding.right, own.height - padding.top - padding.bottom};
    auto children = LayoutChildren(*this);
    std::vector<Vec2> sizes;
    float total = 0;
    for (RectTransform* c : children) {
        Vec2 s = childControlSize ? PreferredSizeOf(c->gameObject()) : c->rect().size();
        // Filling across overrides the measured or current size on that axis only; the offset
        // across then comes out as zero whatever the alignment.
        if (childExpandAcross)
            (horizontal ? s.y : s.x) = horizontal ? inner.y : inner.x;
        sizes.push_back(s);
        total += horizontal ? s.x : s.y;
    }
    if (!children.empty())
        total += spacing * static_cast<float>(children.size() - 1);
    Vec2 align = AlignmentOf(childAlignment);
    // The free space is shared out by the alignment: 200 inside with a total of 130, centred,
    // starts at 35. Children longer than the group give a negative start, so centred ones stick
    // out equally at both ends.
    float pos = horizontal ? (inner.x - total) * align.x : (inner.y - total) * align.y;
    for (size_t i = 0; i < children.size(); ++i) {
        Vec2 s = sizes[i];
        if (horizontal) {
            float y = padding.top + (inner.y - s.y) * align.y;
            Place(*children[i], padding.left + pos, y, s);
            pos += s.x + spacing;
        } else {
            float x = padding.left + (inner.x - s.x) * align.x;
            Place(*children[i], x, padding.top + pos, s);
            pos += s.y + spacing;
        }
    }
}

int GridLayoutGroup::ColumnCount() const {
    if (columns > 0)
        return columns;
    float width = OwnRect(*this).width - padding.left - padding.right;
    // n columns need n cells and n - 1 gaps; adding one gap to the width lets a plain division
    // count them. Width 320 with cells of 100 and gaps of 10 gives 330 / 110 = 3.
    int n = static_cast<int>(std::floor((width + spacing.x) / (cellSize.x + spacing.x)));
    // At least one column even when no cell fits, as Arrange divides by this.
    return std::max(1, n);
}

Vec2 GridLayoutGroup::PreferredSize() const {
    int n = static_cast<int>(LayoutChildren(*this).size());
    // A free grid asks only for the columns it fills: two children with room for five ask for two.
    // A fixed count is asked for in full, even with fewer children.
    int cols = std::max(1, std::min(ColumnCount(), std::max(n, 1)));
    if (columns > 0)
        cols = columns;
    // Rounds up, so a part-filled row counts: 7 children in 3 columns give (7 + 2) / 3 = 3 rows.
    int rows = n == 0 ? 0 : (n + cols - 1) / cols;
    float w = static_cast<float>(cols) * cellSize.x + static_cast<float>(std::max(0, cols - 1)) * spacing.x;
    float h = static_cast<float>(rows) * cellSize.y + static_cast<float>(std::max(0, rows - 1)) * spacing.y;
    return {w + padding.left + padding.right, h + padding.top + padding.bottom};
}

void GridLayoutGroup::Arrange() {
    auto children = LayoutChildren(*this);
    int cols = ColumnCount();
    for (size_t i = 0; i < children.size(); ++i) {
        // Child 7 in a grid of 3 columns lands in column 1, row 2, both counted from zero.
        int col = static_cast<int>(i) % cols;
        int row = static_cast<int>(i) / cols;
        Place(*children[i], padding.left + static_cast<float>(col) * (cellSize.x + spacing.x),
              padding.top + static_cast<float>(row) * (cellSize.y + spacing.y), cellSize);
    }
}

void ContentSizeFitter::Apply() {
    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt)
        return;
    Vec2 preferred;
    bool measured = false;
    auto measure = [&] {
        if (!measured) {
            // A fitter on a label measures the label alone; a group measures its children.
            preferred = PreferredSizeOf(gameObject());
            measured = true;
        }
    };
    if (horizontalFit == Fit::PreferredSize) {
        measure();
        rt->SetSizeWithCurrentAnchors(Axis::Horizontal, preferred.x);
        measured = false; // a label's wrapped height depends on the width just set
    }
    if (verticalFit == Fit::PreferredSize) {
        measure();
        rt->SetSizeWithCurrentAnchors(Axis::Vertical, preferred.y);
    }
}

namespace {

// One step of the pass: a fitter to apply or a group to arrange.
struct LayoutStep {
    // Each step sets exactly one of the two. The pointers own nothing and are used only while the
    // structure count they were collected at still holds.
    ContentSizeFitter* fitter = nullptr;
    LayoutGroup* group = nullptr;
};

// The pass's steps under `object` in their order: children before parents, fitters before groups.
void CollectSteps(const GameObject& object, std::vector<LayoutStep>& out) {
    if (!object.activeInHierarchy())
        return;
    const Transform& t = object.transform();
    for (size_t i = 0; i < t.childCount(); ++i)
        CollectSteps(t.GetChild(i)->gameObject(), out);
    // Arrange reads the object's own rect, so the fitter has to size it first.
    for (ContentSizeFitter* f : object.GetComponents<ContentSizeFitter>())
        if (f->enabled())
            out.push_back({f, nullptr});
    for (LayoutGroup* g : object.GetComponents<LayoutGroup>())
        if (g->enabled())
            out.push_back({nullptr, g});
}

// The steps, found again only when the tree's shape changed: a pass moves and sizes rects, it never
// changes which objects are on or which components they have.
const std::vector<LayoutStep>& Steps() {
    static std::vector<LayoutStep> steps;
    static uint64_t foundAt = ~uint64_t{0};
    auto collect = [](std::vector<LayoutStep>& out) {
        for (Canvas* c : Canvas::Layers())
            if (c->isRootCanvas())
                CollectSteps(c->gameObject(), out);
    };
    if (foundAt != StructureChanges()) {
        steps.clear();
        collect(steps);
        foundAt = StructureChanges();
    }
#ifndef NDEBUG
    else {
        // Debug builds collect the list afresh and compare it entry by entry, order included.
        std::vector<LayoutStep> fresh;
        collect(fresh);
        const bool same = std::equal(steps.begin(), steps.end(), fresh.begin(), fresh.end(),
                                     [](const LayoutStep& a, const LayoutStep& b) {
                                         return a.fitter == b.fitter && a.group == b.group;
                                     });
        if (!same) {
            Debug::LogError("ui: the layout pass kept steps of a tree whose shape had changed");
            assert(false && "a change of the tree's shape was not counted");
        }
    }
#endif
    return steps;
}

} // namespace

uint64_t InstallLayoutPass() {
    return Runtime::Current().AddHook(FramePhase::Render, [] { UpdateLayouts(); });
}

namespace {
// The tree's change count when the last pass started; a pass that changed nothing leaves it current.
uint64_t laidOutAt = ~uint64_t{0};
// Direct calls of RebuildLayouts and the debug check's extra pass are not counted.
uint64_t passes = 0;
} // namespace

void RebuildLayouts() {
    // Read before the steps run, so a pass that moves something leaves the counts unequal.
    // Starting at 40 and making 3 changes keeps 40 against 43, and the next update runs again; if
    // that one moves nothing, 43 meets 43 and the layout has settled.
    const uint64_t before = TreeChanges();
    for (const LayoutStep& step : Steps()) {
        if (step.fitter)
            step.fitter->Apply();
        else
            step.group->Arrange();
    }
    laidOutAt = before;
}

uint64_t LayoutPassCount() {
    return passes;
}

void UpdateLayouts() {
    if (TreeChanges() != laidOutAt) {
        ++passes;
        RebuildLayouts();
        return;
    }
#ifndef NDEBUG
    RebuildLayouts();
    // RebuildLayouts has just set laidOutAt to the count at its own start, so a difference here
    // comes from this very pass.
    if (TreeChanges() != laidOutAt) {
        Debug::LogError("ui: the layout pass was skipped although what it reads had changed");
        assert(false && "a change the layout reads was not counted");
    }
#endif
}

} // namespace Host::Ui
