#pragma once

#include "host/core/Component.h"
#include "host/ui/Changes.h"
#include "host/ui/Geometry.h"

#include <array>
#include <optional>

namespace Host {
class ComponentBinding;
} // namespace Host

namespace Host::Ui {

enum class Axis { Horizontal = 0, Vertical = 1 };

// Rect layout of one object relative to its parent's rectangle: anchors (a
// fraction of the parent rect each corner is tied to), pivot (the point of this
// rect that sits at the object's position), size delta (size beyond the anchor
// span) and anchored position (the pivot's offset from the anchor point).
//
// The object's Transform stays the truth for position: the anchored position is
// read from and written to its localPosition, so tweens and world-position moves
// of the Transform and the rect layout never disagree. The parent rect is the
// parent's RectTransform; an object whose parent has none is laid out in an
// empty rect at the parent's origin.
class RectTransform : public Component {
public:
    // Reads the widget's template data (its registered type's properties and references).
    static void Bind(RectTransform& c, ComponentBinding& b);

    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 v) {
        if (Assign(pivot_, v))
            NoteTreeChange();
    }
    void SetSizeDelta(Vec2 v) {
        if (Assign(sizeDelta_, v))
            NoteTreeChange();
    }

    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 v);
    // For data binding: sets the anchored position now and once more when the
    // object wakes, when every parent rect of the tree has its final size.
    void BindAnchoredPosition(Vec2 v);

    // This rect in its own local space (the pivot at the origin).
    Rect rect() const;
    Vec2 size() const { return rect().size(); }
    // Makes the rect `size` long on `axis` without moving the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Stretches the rect over the whole parent (anchors 0..1, no size delta, centred).
    void StretchToParent();

    // The corners in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vec2, 4> GetWorldCorners() const;
    // Whether a world point lies inside the rect (rotation and scale honoured).
    bool ContainsWorldPoint(Vec2 world) const;
    // The parent's RectTransform, when it has one.
    RectTransform* parentRect() const;

protected:
    void Awake() override;

private:
    // The anchor reference point in the parent's local space (where the pivot
    // sits at anchored position zero) and the span of the anchors.
    void AnchorFrame(Vec2& reference, Vec2& span) const;

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};
    std::optional<Vec2> boundPosition_;
    // rect() as last worked out, while the tree is unchanged since (it is asked for each child, corner
    // and frame, and walks up to the canvas).
    mutable Rect keptRect_;
    mutable uint64_t keptRectAt_ = ~uint64_t{0};
};

} // namespace Host::Ui
