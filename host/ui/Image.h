#pragma once

#include "host/ui/Graphic.h"
#include "host/ui/Sprite.h"

namespace Host {
class ComponentBinding;
} // namespace Host

namespace Host::Ui {

// Draws a sprite (or, with none, a plain rectangle of its colour) over its rect.
//   Simple: the sprite stretched to the rect (or fitted, with preserveAspect).
//   Sliced: nine-slice; the sprite's borders keep their size, the middle stretches.
//   Filled: only `fillAmount` (0..1, clamped) of the sprite is drawn: a
//     horizontal fill from the left (origin 0) or right (origin 1), a vertical
//     one from the bottom (0) or top (1), or a radial 360 fill that sweeps from
//     the top (origin 2, the default; 0 bottom, 1 right, 3 left), clockwise
//     unless `fillClockwise` is false.
class Image : public Graphic {
public:
    // Reads the widget's template data (its registered type's properties and references).
    static void Bind(Image& c, ComponentBinding& b);

    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    const SpritePtr& sprite() const { return sprite_; }
    void SetSprite(SpritePtr sprite) {
        if (sprite == sprite_)
            return;
        sprite_ = std::move(sprite);
        NoteTreeChange();
    }
    Type type() const { return type_; }
    void SetType(Type t) { type_ = t; }
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m) { fillMethod_ = m; }
    int fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int o) { fillOrigin_ = o; }
    bool fillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool v) { fillClockwise_ = v; }
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool v) { preserveAspect_ = v; }

    // Makes the rect the sprite's natural size.
    void SetNativeSize();

private:
    SpritePtr sprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    int fillOrigin_ = 2;
    bool fillClockwise_ = true;
    float fillAmount_ = 1;
    bool preserveAspect_ = false;
};

// One vertex of a filled shape in the rect's normalised space (0..1 both ways,
// y up); the texture coordinate is the same point.
struct FillPoint {
    float u;
    float v;
};

// The triangles (three points each) that a fill of `amount` covers in the unit
// square: empty at 0, the whole square at 1. Out-of-range amounts are clamped.
std::vector<FillPoint> FillTriangles(Image::FillMethod method, int origin, bool clockwise, float amount);

} // namespace Host::Ui
