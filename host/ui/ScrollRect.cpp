/*
 * Scrolls by moving the content's Transform while the viewport stays put. Measurements are taken
 * in the viewport's local space, where the content's rect is compared with the viewport's own.
 * Drags and wheel steps move the content first, then clamp it, then report the normalised
 * positions, so listeners receive the corrected values. Without a content or a viewport the
 * getters return their resting values and nothing moves.
 */
#include "host/ui/ScrollRect.h"

#include "host/core/GameObject.h"
#include "host/ui/Layout.h"
#include "host/ui/RectTransform.h"

#include <algorithm>

namespace Host::Ui {
namespace {

// A rect of `child` in `space`'s local coordinates (rotation between them is
// not expected inside a scroll view).
Rect RectIn(const RectTransform& child, const RectTransform& space) {
    // Two opposite corners are enough for an unrotated rect; the min and max below keep it valid
    // when a negative scale swaps them.
    auto corners = child.GetWorldCorners();
    Vec2 a = space.transform().InverseTransformPoint({corners[0].x, corners[0].y, 0}).xy();
    Vec2 b = space.transform().InverseTransformPoint({corners[2].x, corners[2].y, 0}).xy();
    return Rect::FromMinMax({std::min(a.x, b.x), std::min(a.y, b.y)},
                            {std::max(a.x, b.x), std::max(a.y, b.y)});
}

} // namespace

RectTransform* ScrollRect::content() const {
    return content_.Get();
}
void ScrollRect::SetContent(RectTransform* r) {
    content_.Reset(r);
}
RectTransform* ScrollRect::viewport() const {
    // With no viewport set, the object's own rect serves as one.
    if (RectTransform* v = viewport_.Get())
        return v;
    return GetComponent<RectTransform>();
}
void ScrollRect::SetViewport(RectTransform* r) {
    viewport_.Reset(r);
}

Vec2 ScrollRect::Hidden() const {
    RectTransform* c = content();
    RectTransform* v = viewport();
    if (!c || !v)
        return {};
    Rect cr = RectIn(*c, *v), vr = v->rect();
    // The length of content that does not fit on each axis, which is the whole scroll range; zero
    // when it fits.
    return {std::max(0.0f, cr.width - vr.width), std::max(0.0f, cr.height - vr.height)};
}

float ScrollRect::verticalNormalizedPosition() const {
    RectTransform* c = content();
    RectTransform* v = viewport();
    if (!c || !v)
        return 1;
    float hidden = Hidden().y;
    // Content that fits counts as being at the top, which also avoids dividing by zero.
    if (hidden <= 0)
        return 1;
    Rect cr = RectIn(*c, *v), vr = v->rect();
    // 1 shows the top of the content and 0 the bottom. With the view's bottom at -50, the
    // content's at -150 and 200 hidden, the result is 100 / 200 = 0.5.
    return std::clamp((vr.y - cr.y) / hidden, 0.0f, 1.0f);
}

void ScrollRect::SetVerticalNormalizedPosition(float t) {
    RectTransform* c = content();
    RectTransform* v = viewport();
    if (!c || !v)
        return;
    float before = verticalNormalizedPosition();
    Rect cr = RectIn(*c, *v), vr = v->rect();
    float hidden = Hidden().y;
    // Bottom of the content at `hidden * t` below the viewport's bottom; content that fits sits at the top.
    float targetBottom =
        hidden > 0 ? vr.y - hidden * std::clamp(t, 0.0f, 1.0f) : vr.y + vr.height - cr.height;
    MoveBy({0, targetBottom - cr.y});
    // Compared after the move, so setting the position it already has raises no event.
    if (verticalNormalizedPosition() != before)
        onValueChanged_.Invoke({horizontalNormalizedPosition(), verticalNormalizedPosition()});
}

float ScrollRect::horizontalNormalizedPosition() const {
    RectTransform* c = content();
    RectTransform* v = viewport();
    if (!c || !v)
        return 0;
    float hidden = Hidden().x;
    if (hidden <= 0)
        return 0;
    Rect cr = RectIn(*c, *v), vr = v->rect();
    // Here 0 shows the left edge and 1 the right: content starting 50 to the left of the view with
    // 200 hidden gives 0.25.
    return std::clamp((vr.x - cr.x) / hidden, 0.0f, 1.0f);
}

void ScrollRect::SetHorizontalNormalizedPosition(float t) {
    RectTransform* c = content();
    RectTransform* v = viewport();
    if (!c || !v)
        return;
    Rect cr = RectIn(*c, *v), vr = v->rect();
    float hidden = Hidden().x;
    float targetLeft = hidden > 0 ? vr.x - hidden * std::clamp(t, 0.0f, 1.0f) : vr.x;
    MoveBy({targetLeft - cr.x, 0});
}

// The delta is worked out in viewport units but added to localPosition, so the content's parent
// needs the same scale and rotation as the viewport.
void ScrollRect::MoveBy(Vec2 delta) {
    RectTransform* c = content();
    if (!c)
        return;
    Vec3 p = c->transform().localPosition();
    c->transform().SetLocalPosition({p.x + delta.x, p.y + delta.y, p.z});
}

void ScrollRect::Clamp() {
    RectTransform* c = content();
    RectTransform* v = viewport();
    if (!c || !v)
        return;
    Rect cr = RectIn(*c, *v), vr = v->rect();
    Vec2 move;
    // Content no larger than the view aligns to the view's top (left) edge; larger content is pulled back so
    // that it leaves no gap at either edge.
    if (vertical) {
        // Also catches larger content whose top has sunk below the view's top. With a view from
        // -50 to 50 and content 300 high starting at -260, the top is at 40, so it moves up by 10.
        if (cr.height <= vr.height || cr.y + cr.height < vr.y + vr.height)
            move.y = vr.y + vr.height - (cr.y + cr.height);
        else if (cr.y > vr.y)
            move.y = vr.y - cr.y;
    }
    if (horizontal) {
        // Mirrors the vertical case with the left edge as the resting side. Larger content can
        // leave a gap on only one side at a time, so one branch is enough.
        if (cr.width <= vr.width || cr.x > vr.x)
            move.x = vr.x - cr.x;
        else if (cr.x + cr.width < vr.x + vr.width)
            move.x = vr.x + vr.width - (cr.x + cr.width);
    }
    // Clamp runs in every LateUpdate, so content already in place is not written to again.
    if (move.x != 0 || move.y != 0)
        MoveBy(move);
}

void ScrollRect::OnDrag(const PointerEvent& e) {
    RectTransform* v = viewport();
    if (!v)
        return;
    // The pointer's movement in the viewport's space.
    Vec2 a =
        v->transform().InverseTransformPoint({e.position.x - e.delta.x, e.position.y - e.delta.y, 0}).xy();
    Vec2 b = v->transform().InverseTransformPoint({e.position.x, e.position.y, 0}).xy();
    Vec2 d = b - a;
    MoveBy({horizontal ? d.x : 0, vertical ? d.y : 0});
    Clamp();
    onValueChanged_.Invoke({horizontalNormalizedPosition(), verticalNormalizedPosition()});
}

void ScrollRect::OnScroll(float lines) {
    // Vertical scrolling takes precedence when both axes are on. Positive lines move the content
    // down, towards showing its top.
    if (vertical)
        MoveBy({0, -lines * scrollSensitivity});
    else if (horizontal)
        MoveBy({lines * scrollSensitivity, 0});
    Clamp();
    onValueChanged_.Invoke({horizontalNormalizedPosition(), verticalNormalizedPosition()});
}

void ScrollRect::LateUpdate() {
    // Pulls the content back after it was resized or moved by something other than a drag or the
    // wheel; no event is raised for this.
    Clamp();
}

} // namespace Host::Ui
