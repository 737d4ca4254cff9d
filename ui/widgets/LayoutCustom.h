#pragma once

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Object.h"

namespace Host {
class ComponentBinding;
class Transform;
} // namespace Host

namespace Talvor::Components {

// Places the children of its object on a grid of local positions: `countBreakAxis` places on a line (0: one
// single line), `linearAxisSpacing` from one place to the next on a line, `crossAxisSpacing` from one line
// to the next. With Positive the child at position i in the child order takes place i; with Negative place
// count - 1 - i. Refresh moves the children at once; FlyToRightPosition moves them over `flyingTime`.
class LayoutCustom : public Host::Component {
public:
    enum class DisplayDirection { Positive = 0, Negative = 1 };

    int countBreakAxis = 0;
    DisplayDirection displayDirection = DisplayDirection::Positive;
    Host::Vec3 linearAxisSpacing;
    Host::Vec3 crossAxisSpacing;
    float flyingTime = 0.1f;

    // The object's own transform, taken on first use.
    Host::Transform& CachedTransform();

    // Sets every child to its place at once.
    LayoutCustom& Refresh();
    // Starts, for every child, a move of its local position to its place over `flyingTime` (default easing).
    LayoutCustom& FlyToRightPosition();
    // The offset from one place to the next on a line.
    LayoutCustom& SetSpacing(float x, float y, float z);
    // The offset on a line, then the offset from one line to the next.
    LayoutCustom& SetSpacing(float x, float y, float z, float crossX, float crossY, float crossZ);

    // The local position of place `place` (the place a child takes, see above).
    Host::Vec3 PlacePosition(int place) const;

    // Binds the layout's settings (for the registrations of derived types).
    static void BindBase(LayoutCustom& c, Host::ComponentBinding& b);

private:
    int PlaceOf(int childIndex, int childCount) const;

    Host::WeakRef<Host::Transform> _cachedTransform;
};

} // namespace Talvor::Components
