/*
 * Measures text against the frame's own draw list and reports the labels that are cut, covered or
 * crowded. A first pass over the list lays out each visible label under the given roots and drops
 * those clipped away or hidden whole. It notes faults against the label's box, later pictures, its
 * mask and the canvas. A second pass compares the survivors in pairs, so a hidden label can't be
 * blamed for an overlap. Box sizes are compared in the label's own units, the rest in canvas units
 * after its transform is applied.
 */
#include "host/driver/LabelFit.h"

#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/ui/DrawList.h"
#include "host/ui/Geometry.h"
#include "host/ui/Image.h"
#include "host/ui/Layout.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>

namespace Host::Driver {
namespace {

// Canvas units a text may pass a box or another label by and still count as fitting (rounding of the
// font's metrics).
constexpr float kSlack = 1.0f;
// Below this opacity a label is not seen; from this one up a picture hides what lies under it.
constexpr float kSeen = 0.05f;
constexpr float kOpaque = 0.9f;

// Working record of one label that is seen. The pointers are borrowed: item points into the draw
// list held by FindLabelFaults, so a Drawn must not outlive that list.
struct Drawn {
    const Ui::DrawItem* item = nullptr;
    const Ui::Text* label = nullptr;
    std::size_t order = 0;
    // The text's lines as drawn, in canvas units: the whole line boxes, and the same without the leading
    // above and below (what two labels may not share).
    Ui::Rect box;
    Ui::Rect body;
    // Filled in stages: Measure adds the box faults, the first pass adds picture, mask and screen
    // faults, and the pair comparison adds overlaps last.
    std::vector<std::string> faults;
};

// Walks up the parents and puts each name in front, which gives the same form of path that Driver
// takes, such as "Screen/Title".
std::string PathOf(const GameObject& object) {
    std::string path = object.name();
    for (const Transform* t = object.transform().parent(); t != nullptr; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

std::string Number(float v) {
    std::ostringstream out;
    out << std::lround(v);
    return out.str();
}

// All four corners are transformed, since a rotation or a negative scale can turn any of them into
// the lowest or highest. The result is the upright box around them, so for a rotated label it is
// larger than the text itself.
Ui::Rect WorldBounds(const Transform& t, const Ui::Rect& local) {
    Vec2 lo{0, 0}, hi{0, 0};
    bool first = true;
    for (Vec2 c : {local.min(), Vec2{local.x, local.y + local.height}, local.max(),
                   Vec2{local.x + local.width, local.y}}) {
        const Vec2 w = t.TransformPoint({c.x, c.y, 0}).xy();
        lo = first ? w : Vec2{std::min(lo.x, w.x), std::min(lo.y, w.y)};
        hi = first ? w : Vec2{std::max(hi.x, w.x), std::max(hi.y, w.y)};
        first = false;
    }
    return Ui::Rect::FromMinMax(lo, hi);
}

Ui::Rect ItemBounds(const Ui::DrawItem& item) {
    Vec2 lo = item.corners[0], hi = item.corners[0];
    for (const Vec2& c : item.corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return Ui::Rect::FromMinMax(lo, hi);
}

// Allows kSlack on every side: with an outer rect from 0 to 100, an inner one from -1 to 101 still
// counts as inside.
bool Inside(const Ui::Rect& inner, const Ui::Rect& outer) {
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
           inner.x + inner.width <= outer.x + outer.width + kSlack &&
           inner.y + inner.height <= outer.y + outer.height + kSlack;
}

bool Under(const GameObject& object, const std::vector<GameObject*>& roots) {
    return std::any_of(roots.begin(), roots.end(), [&](const GameObject* root) {
        return object.transform().IsChildOf(root->transform());
    });
}

// Tests both directions, as either label of a pair may be the ancestor.
bool Related(const Transform& a, const Transform& b) {
    return a.IsChildOf(b) || b.IsChildOf(a);
}

// Lays the label out where the painter draws it; nothing for a label without visible text.
std::optional<Drawn> Measure(const Ui::DrawItem& item, const Ui::Text& label, std::size_t order) {
    // Opacity is read from the draw item, not from the label, so it is the value the frame is
    // drawn with. Text of nothing but spaces, tabs and line breaks has nothing to cut.
    if (item.color.a < kSeen || label.text().find_first_not_of(" \t\n") == std::string::npos)
        return std::nullopt;
    const Ui::TextLayoutResult layout = label.Layout();
    if (layout.lines.empty() || layout.width <= 0)
        return std::nullopt;
    Drawn d{&item, &label, order, {}, {}, {}};
    const Ui::Rect rect = label.rectTransform().rect();
    // The alignment value is read as a cell of a three by three grid, counted row by row from the
    // top left. A value of 5 is column 2, row 1, so ax is 1 (flush right) and ay is 0.5 (middle).
    const int anchor = static_cast<int>(label.alignment());
    const float ax = static_cast<float>(anchor % 3) * 0.5f;
    const float ay = static_cast<float>(anchor / 3) * 0.5f;
    const float blockHeight = layout.lineHeight * static_cast<float>(layout.lines.size());
    // y grows upwards, so ay 0 puts the block's top at the box's top. A block taller than its box
    // sticks out by the same rule: 60 in a box of 40 from y 0, with ay 0.5, has its top at 50 and
    // its bottom at -10.
    const float top = rect.y + rect.height - (rect.height - blockHeight) * ay;
    // Starts inside out so that the first line with width sets both ends.
    float left = rect.x + rect.width, right = rect.x;
    for (const Ui::TextLine& line : layout.lines) {
        if (line.width <= 0)
            continue;
        const float x = rect.x + (rect.width - line.width) * ax;
        left = std::min(left, x);
        right = std::max(right, x + line.width);
    }
    const Ui::Rect local{left, top - blockHeight, right - left, blockHeight};
    // Clamped at zero for a font whose line height is below its size. With size 24 and line height
    // 30 the leading is 6: two lines make a block of 60 and a body of 54, with 3 taken off above
    // and below.
    const float leading = std::max(0.0f, layout.lineHeight - static_cast<float>(label.fontSize()));
    d.box = WorldBounds(label.transform(), local);
    d.body = WorldBounds(label.transform(), {local.x, local.y + leading / 2, local.width,
                                             std::max(0.0f, blockHeight - leading)});

    // Both widths are in the label's own units, so its scale does not matter here.
    if (layout.width > rect.width + kSlack)
        d.faults.push_back("its text is " + Number(layout.width) + " wide in a box of " + Number(rect.width));
    // Leading is left out, so a box just high enough for the glyphs passes although the full line
    // box is taller.
    if (blockHeight - leading > rect.height + kSlack)
        d.faults.push_back("its " + std::to_string(layout.lines.size()) + " line(s) are " +
                           Number(blockHeight - leading) + " high in a box of " + Number(rect.height));
    return d;
}

} // namespace

std::vector<LabelFault> FindLabelFaults(const std::vector<GameObject*>& roots) {
    // Must come before the draw list is built and before Measure, as both depend on rects that
    // layout may still move.
    Ui::RebuildLayouts();
    const std::vector<Ui::DrawItem> items = Ui::BuildDrawList();
    const Ui::Rect screen{0, 0, Ui::kReferenceResolution.x, Ui::kReferenceResolution.y};
    std::vector<Drawn> shown;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto* label = dynamic_cast<const Ui::Text*>(items[i].graphic);
        if (label == nullptr || !Under(label->gameObject(), roots))
            continue;
        std::optional<Drawn> d = Measure(items[i], *label, i);
        if (!d)
            continue;
        // Scrolled out of its mask, or covered by an opaque picture drawn later: not seen.
        if (items[i].clip && items[i].clip->Intersect(d->box).Empty())
            continue;
        bool covered = false;
        // Held apart from the label's faults until the search ends, because a later picture may
        // still cover the label whole and make them pointless.
        std::vector<std::string> under;
        // The list is in paint order, so only items after this one can hide it.
        for (std::size_t j = i + 1; j < items.size() && !covered; ++j) {
            const Ui::DrawItem& over = items[j];
            if (dynamic_cast<const Ui::Image*>(over.graphic) == nullptr || over.color.a < kOpaque ||
                over.graphic->transform().IsChildOf(label->transform()))
                continue;
            // A clipped picture hides no more than the part its mask lets through.
            const Ui::Rect bounds = over.clip ? ItemBounds(over).Intersect(*over.clip) : ItemBounds(over);
            // Pictures are tested one at a time: two that cover the label only together do not
            // make it hidden.
            covered = Inside(d->box, bounds);
            const Ui::Rect shared = bounds.Intersect(d->body);
            // A picture beside it in the same group (a picture's transparent parts are not known here, so
            // only the pictures that belong with the label's own row or title count).
            if (shared.width > kSlack && shared.height > kSlack &&
                over.graphic->transform().parent() == label->transform().parent())
                under.push_back("its text lies partly under the picture " +
                                PathOf(over.graphic->gameObject()));
        }
        if (covered)
            continue;
        d->faults.insert(d->faults.end(), under.begin(), under.end());
        // Text wholly outside the mask was dropped above, so this is text showing in part.
        if (items[i].clip && !Inside(d->box, *items[i].clip))
            d->faults.push_back("its text is cut by the mask it scrolls in");
        if (!Inside(d->box, screen))
            d->faults.push_back("its text is cut at the edge of the screen");
        shown.push_back(std::move(*d));
    }
    // Labels are kept in paint order, so b is drawn after a and takes the blame for lying over it.
    // Each pair is compared once and gives at most one fault.
    for (std::size_t a = 0; a < shown.size(); ++a) {
        for (std::size_t b = a + 1; b < shown.size(); ++b) {
            if (Related(shown[a].label->transform(), shown[b].label->transform()))
                continue;
            // Bodies are compared, not line boxes, so labels stacked closely enough to share just
            // their leading pass.
            const Ui::Rect both = shown[a].body.Intersect(shown[b].body);
            if (both.width > kSlack && both.height > kSlack)
                shown[b].faults.push_back("its text lies over the label " +
                                          PathOf(shown[a].label->gameObject()) + " \"" +
                                          shown[a].label->text() + "\"");
        }
    }
    std::vector<LabelFault> faults;
    // A label with several faults gives several entries, in the order they were found.
    for (const Drawn& d : shown)
        for (const std::string& what : d.faults)
            faults.push_back({PathOf(d.label->gameObject()), d.label->text(), what});
    return faults;
}

} // namespace Host::Driver
