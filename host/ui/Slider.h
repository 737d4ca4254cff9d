#pragma once

#include "host/ui/Selectable.h"

namespace Host {
class ComponentBinding;
} // namespace Host

namespace Host::Ui {

class RectTransform;

// A value between `minValue` and `maxValue` (clamped; rounded to whole numbers
// with `wholeNumbers`), set by pressing or dragging along the slider from left
// to right. `onValueChanged` is raised only when the value really changes. The
// fill rect stretches from the left to the value and the handle sits at it
// (both by their anchors inside their parents).
class Slider : public Selectable, public IDragHandler {
public:
    // Reads the widget's template data (its registered type's properties and references).
    static void Bind(Slider& c, ComponentBinding& b);

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    bool wholeNumbers() const { return whole_; }
    void SetWholeNumbers(bool v);

    float value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    // 0 at the minimum, 1 at the maximum.
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    Event<float>& onValueChanged() { return onValueChanged_; }
    Event<>& onValueChangedData() { return onValueChangedData_; }

    RectTransform* fillRect() const;
    void SetFillRect(RectTransform* r);
    RectTransform* handleRect() const;
    void SetHandleRect(RectTransform* r);

    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;

    // The value a press at this canvas point gives.
    float ValueAt(Vec2 canvasPoint) const;

private:
    void Set(float v, bool notify);
    float Clamp(float v) const;
    void UpdateVisuals();

    float min_ = 0;
    float max_ = 1;
    bool whole_ = false;
    float value_ = 0;
    WeakRef<RectTransform> fill_;
    WeakRef<RectTransform> handle_;
    Event<float> onValueChanged_;
    Event<> onValueChangedData_;
};

} // namespace Host::Ui
