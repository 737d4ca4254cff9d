/*
 * Works out a rectangle from the parent's rectangle and its own anchors, pivot and size delta, and
 * converts between anchored and local positions. Both rect and AnchorFrame climb through
 * parentRect, so a result depends on the whole chain of RectTransforms above. Setters count a tree
 * change when a value differs, which is what makes kept rects stale.
 */
#include "host/ui/RectTransform.h"

#include "host/core/Transform.h"

namespace Host::Ui {

void RectTransform::SetAnchorMin(Vec2 v) {
    if (Assign(anchorMin_, v))
        NoteTreeChange();
}
void RectTransform::SetAnchorMax(Vec2 v) {
    if (Assign(anchorMax_, v))
        NoteTreeChange();
}
// The local position stays put, so the anchored position reads differently afterwards; set it
// after the anchors, not before.
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    SetAnchorMin(min);
    SetAnchorMax(max);
}

RectTransform* RectTransform::parentRect() const {
    Transform* parent = transform().parent();
    if (!parent)
        return nullptr;
    return parent->gameObject().GetComponent<RectTransform>();
}

void RectTransform::AnchorFrame(Vec2& reference, Vec2& span) const {
    Rect parent;
    if (RectTransform* p = parentRect())
        parent = p->rect();
    Vec2 lo{parent.x + anchorMin_.x * parent.width, parent.y + anchorMin_.y * parent.height};
    Vec2 hi{parent.x + anchorMax_.x * parent.width, parent.y + anchorMax_.y * parent.height};
    span = hi - lo;
    // With a parent rect from -100 to 100, anchors 0 and 1 and a centre pivot, the span is 200 and
    // the reference -100 + 200 * 0.5 = 0.
    reference = {lo.x + span.x * pivot_.x, lo.y + span.y * pivot_.y};
}

Vec2 RectTransform::anchoredPosition() const {
    Vec2 reference, span;
    AnchorFrame(reference, span);
    return transform().localPosition().xy() - reference;
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
    Vec2 reference, span;
    AnchorFrame(reference, span);
    Vec3 local = transform().localPosition();
    transform().SetLocalPosition({reference.x + v.x, reference.y + v.y, local.z});
}

void RectTransform::BindAnchoredPosition(Vec2 v) {
    boundPosition_ = v;
    SetAnchoredPosition(v);
}

void RectTransform::Awake() {
    if (boundPosition_)
        SetAnchoredPosition(*boundPosition_);
    // Cleared so that the bound value is applied on waking only once.
    boundPosition_.reset();
}

Rect RectTransform::rect() const {
    // The count covers the whole tree, so a change to a parent makes this rect stale too.
    if (keptRectAt_ == TreeChanges())
        return keptRect_;
    Rect parent;
    if (RectTransform* p = parentRect())
        parent = p->rect();
    // Anchors 0 and 1 in a parent 200 wide with a size delta of -20 give 180; a centre pivot then
    // puts the left edge at -90.
    float w = (anchorMax_.x - anchorMin_.x) * parent.width + sizeDelta_.x;
    float h = (anchorMax_.y - anchorMin_.y) * parent.height + sizeDelta_.y;
    keptRect_ = {-pivot_.x * w, -pivot_.y * h, w, h};
    keptRectAt_ = TreeChanges();
    return keptRect_;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Rect parent;
    if (RectTransform* p = parentRect())
        parent = p->rect();
    Vec2 delta = sizeDelta_;
    // Solves rect's formula for the size delta: a size of 150 with anchors 0.25 and 0.75 in a
    // parent 200 wide needs 150 - 100 = 50.
    if (axis == Axis::Horizontal)
        delta.x = size - (anchorMax_.x - anchorMin_.x) * parent.width;
    else
        delta.y = size - (anchorMax_.y - anchorMin_.y) * parent.height;
    SetSizeDelta(delta);
}

void RectTransform::StretchToParent() {
    Vec2 position = anchoredPosition();
    (void)position;
    SetAnchors({0, 0}, {1, 1});
    SetSizeDelta({0, 0});
    SetAnchoredPosition({0, 0});
}

std::array<Vec2, 4> RectTransform::GetWorldCorners() const {
    Rect r = rect();
    const Transform& t = transform();
    return {t.TransformPoint({r.x, r.y, 0}).xy(), t.TransformPoint({r.x, r.y + r.height, 0}).xy(),
            t.TransformPoint({r.x + r.width, r.y + r.height, 0}).xy(),
            t.TransformPoint({r.x + r.width, r.y, 0}).xy()};
}

bool RectTransform::ContainsWorldPoint(Vec2 world) const {
    const Transform& t = transform();
    Vec3 s = t.lossyScale();
    // A zero scale cannot be inverted, and a rect flattened by it contains no point.
    if (s.x == 0 || s.y == 0)
        return false;
    return rect().Contains(t.InverseTransformPoint({world.x, world.y, 0}).xy());
}

} // namespace Host::Ui
