#pragma once

#include "host/core/Component.h"
#include "host/core/Delegate.h"
#include "host/ui/EventSystem.h"

namespace Host {
class ComponentBinding;
} // namespace Host

namespace Host::Ui {

class RectTransform;

// Scrolls a content rect inside a viewport rect (give the viewport a RectMask2D
// to clip). Dragging moves the content with the pointer and the wheel scrolls
// `scrollSensitivity` units a line; the content never leaves the viewport's
// edges. The vertical normalised position is 0 with the content's bottom at the
// viewport's bottom and 1 with its top at the viewport's top; content no taller
// than the viewport stays at the top (position 1).
class ScrollRect : public Component, public IDragHandler, public IScrollHandler {
public:
    // Reads the widget's template data (its registered type's properties and references).
    static void Bind(ScrollRect& c, ComponentBinding& b);

    RectTransform* content() const;
    void SetContent(RectTransform* r);
    RectTransform* viewport() const;
    void SetViewport(RectTransform* r);
    bool horizontal = false;
    bool vertical = true;
    float scrollSensitivity = 30;

    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float v);
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float v);

    // Raised with (horizontal, vertical) normalised positions when scrolled.
    Event<Vec2>& onValueChanged() { return onValueChanged_; }

    void OnBeginDrag(const PointerEvent&) override {}
    void OnDrag(const PointerEvent& e) override;
    void OnScroll(float lines) override;

protected:
    void LateUpdate() override;

private:
    // The content's extent beyond the viewport on each axis (0 when it fits).
    Vec2 Hidden() const;
    void MoveBy(Vec2 delta);
    void Clamp();

    WeakRef<RectTransform> content_;
    WeakRef<RectTransform> viewport_;
    Event<Vec2> onValueChanged_;
};

} // namespace Host::Ui
