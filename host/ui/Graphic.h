#pragma once

#include "host/core/Component.h"
#include "host/ui/Changes.h"
#include "host/ui/Color.h"

namespace Host::Ui {

class RectTransform;

// Base of the widgets that draw something inside their rect (images, labels).
// `color` is the widget's own colour; `tint` is the state colour a control puts
// on its target graphic (pressed, disabled); both multiply, with the group
// opacity of the object's CanvasGroups on top. A graphic with `raycastTarget`
// catches the pointer over its rect.
class Graphic : public Component {
public:
    const Color& color() const { return color_; }
    virtual void SetColor(const Color& c) {
        if (Assign(color_, c))
            NoteDrawChange();
    }
    const Color& tint() const { return tint_; }
    void SetTint(const Color& c) {
        if (Assign(tint_, c))
            NoteDrawChange();
    }
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool v) {
        if (Assign(raycastTarget_, v))
            NoteDrawChange();
    }

    RectTransform& rectTransform() const;

protected:
    void Awake() override;

private:
    Color color_ = Color::White();
    Color tint_ = Color::White();
    bool raycastTarget_ = true;
};

// Clips the drawing and the pointer of its subtree to its own rect.
class RectMask2D : public Component {};

} // namespace Host::Ui
