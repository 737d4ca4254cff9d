/*
 * Works out where each child belongs in two steps: the child's index becomes a place by the
 * direction, and the place becomes a local position by the spacings. Refresh and
 * FlyToRightPosition share both steps and differ only in setting the position or tweening to it.
 * Changing a spacing moves nothing until one of them is called, and the methods return the layout
 * so that calls can be chained.
 */
#include "ui/widgets/LayoutCustom.h"

#include "host/core/ComponentRegistry.h"
#include "host/core/Json.h"
#include "host/core/Transform.h"
#include "host/core/Tween.h"

#include <cstddef>

namespace Talvor::Components {

Host::Transform& LayoutCustom::CachedTransform() {
    // The weak reference is filled again if it has become empty.
    if (_cachedTransform.Get() == nullptr) {
        _cachedTransform = Host::WeakRef<Host::Transform>(&transform());
    }
    return *_cachedTransform.Get();
}

int LayoutCustom::PlaceOf(int childIndex, int childCount) const {
    // With 5 children and Negative, child 0 takes place 4 and child 4 takes place 0.
    return displayDirection == DisplayDirection::Negative ? childCount - 1 - childIndex : childIndex;
}

Host::Vec3 LayoutCustom::PlacePosition(int place) const {
    // Zero means one endless line, and it must be handled before the division below.
    if (countBreakAxis == 0) {
        return linearAxisSpacing * static_cast<float>(place);
    }
    // C++ integer division and remainder truncate toward zero, as the layout's data expects.
    return linearAxisSpacing * static_cast<float>(place % countBreakAxis) +
           crossAxisSpacing * static_cast<float>(place / countBreakAxis);
}

LayoutCustom& LayoutCustom::Refresh() {
    Host::Transform& self = CachedTransform();
    const int count = static_cast<int>(self.childCount());
    for (int i = 0; i < count; ++i) {
        self.GetChild(static_cast<std::size_t>(i))->SetLocalPosition(PlacePosition(PlaceOf(i, count)));
    }
    return *this;
}

LayoutCustom& LayoutCustom::FlyToRightPosition() {
    Host::Transform& self = CachedTransform();
    const int count = static_cast<int>(self.childCount());
    for (int i = 0; i < count; ++i) {
        // This only starts the moves, so the children are not yet in place when the method
        // returns.
        Host::Tweens::LocalMove(*self.GetChild(static_cast<std::size_t>(i)), PlacePosition(PlaceOf(i, count)),
                                flyingTime);
    }
    return *this;
}

LayoutCustom& LayoutCustom::SetSpacing(float x, float y, float z) {
    // The offset between lines keeps its value.
    linearAxisSpacing = Host::Vec3(x, y, z);
    return *this;
}

LayoutCustom& LayoutCustom::SetSpacing(float x, float y, float z, float crossX, float crossY, float crossZ) {
    linearAxisSpacing = Host::Vec3(x, y, z);
    crossAxisSpacing = Host::Vec3(crossX, crossY, crossZ);
    return *this;
}

// The library maps an unknown name to the first entry, so BindBase checks the name before it
// converts.
NLOHMANN_JSON_SERIALIZE_ENUM(LayoutCustom::DisplayDirection,
                             {{LayoutCustom::DisplayDirection::Positive, "Positive"},
                              {LayoutCustom::DisplayDirection::Negative, "Negative"}})

void LayoutCustom::BindBase(LayoutCustom& c, Host::ComponentBinding& b) {
    b.Property("countBreakAxis", c.countBreakAxis);
    b.Property("linearAxisSpacing", c.linearAxisSpacing);
    b.Property("crossAxisSpacing", c.crossAxisSpacing);
    b.Property("flyingTime", c.flyingTime);
    // The direction is its name ("Positive", "Negative") or its number (0, 1).
    if (const nlohmann::json* v = b.Take("properties", "displayDirection")) {
        // The range is checked before the cast, so no value outside the enum is stored.
        if (v->is_number_integer() && (v->get<int>() == 0 || v->get<int>() == 1)) {
            c.displayDirection = static_cast<DisplayDirection>(v->get<int>());
        } else if (v->is_string() && (*v == "Positive" || *v == "Negative")) {
            c.displayDirection = v->get<DisplayDirection>();
        } else {
            b.Fail("property \"displayDirection\": not Positive, Negative, 0 or 1");
        }
    }
}

} // namespace Talvor::Components
