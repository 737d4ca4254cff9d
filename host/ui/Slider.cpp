/*
 * Turns numbers and pointer positions into a stored value and moves the fill and the handle to
 * match. Every change of value goes through Set, which clamps, compares, stores, updates the rects
 * and only then raises the events, so a handler finds the new value and layout in place. A change
 * of range or rounding passes through Set too, and so can raise the events.
 */
#include "host/ui/Slider.h"

#include "host/core/GameObject.h"
#include "host/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace Host::Ui {

float Slider::Clamp(float v) const {
    // NaN fails every comparison, so std::clamp would let it through.
    if (std::isnan(v))
        v = min_;
    // std::clamp needs its bounds in order, and min_ may be above max_.
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = std::clamp(v, lo, hi);
    if (whole_)
        v = std::round(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    float next = Clamp(v);
    if (next == value_) {
        UpdateVisuals();
        return;
    }
    value_ = next;
    UpdateVisuals();
    if (notify) {
        onValueChanged_.Invoke(value_);
        onValueChangedData_.Invoke();
    }
}

void Slider::SetMinValue(float v) {
    min_ = whole_ ? std::round(v) : v;
    Set(value_, true);
}

void Slider::SetMaxValue(float v) {
    max_ = whole_ ? std::round(v) : v;
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool v) {
    whole_ = v;
    Set(value_, true);
}

float Slider::normalizedValue() const {
    if (max_ == min_)
        return 0;
    // A reversed range works too: from 10 to 0, the value 4 gives (4 - 10) / (0 - 10) = 0.6.
    return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f));
}

RectTransform* Slider::fillRect() const {
    return fill_.Get();
}
void Slider::SetFillRect(RectTransform* r) {
    fill_.Reset(r);
    UpdateVisuals();
}
RectTransform* Slider::handleRect() const {
    return handle_.Get();
}
void Slider::SetHandleRect(RectTransform* r) {
    handle_.Reset(r);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    if (RectTransform* f = fill_.Get()) {
        // The anchors alone carry the value: at t = 0.25 the fill spans the left quarter of its
        // parent. Zero x in the size delta, pivot and position keeps it exactly there.
        f->SetAnchors({0, f->anchorMin().y}, {t, f->anchorMax().y});
        f->SetSizeDelta({0, f->sizeDelta().y});
        f->SetPivot({0, f->pivot().y});
        f->SetAnchoredPosition({0, f->anchoredPosition().y});
    }
    if (RectTransform* h = handle_.Get()) {
        h->SetAnchors({t, h->anchorMin().y}, {t, h->anchorMax().y});
        h->SetAnchoredPosition({0, h->anchoredPosition().y});
    }
}

float Slider::ValueAt(Vec2 canvasPoint) const {
    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt)
        return value_;
    Rect r = rt->rect();
    if (r.width <= 0)
        return value_;
    Vec2 local = transform().InverseTransformPoint({canvasPoint.x, canvasPoint.y, 0}).xy();
    // r.x is the left edge in local space. With r.x = -100 and a width of 200, a local x of 50
    // gives t = 0.75.
    float t = std::clamp((local.x - r.x) / r.width, 0.0f, 1.0f);
    return min_ + (max_ - min_) * t;
}

void Slider::OnPointerDown(const PointerEvent& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable())
        SetValue(ValueAt(e.position));
}

void Slider::OnDrag(const PointerEvent& e) {
    if (IsInteractable())
        SetValue(ValueAt(e.position));
}

} // namespace Host::Ui
