#pragma once

#include "host/core/Component.h"
#include "host/ui/Changes.h"
#include "host/ui/Geometry.h"

#include <vector>

namespace Host {
class ComponentBinding;
} // namespace Host

namespace Host::Ui {

// The root of a tree of widgets on the reference canvas. A root canvas lays its
// own rect over the whole reference canvas (1280 x 720, origin at the bottom
// left, y up), so world positions of widgets are canvas units. A canvas nested
// in another one with `overrideSorting` is drawn and hit-tested as its own layer
// at its `sortingOrder` (the table's top layer for flying cards and chips);
// otherwise it is part of its parent's tree. Canvases are drawn in ascending
// sorting order, ties in the order they were enabled.
class Canvas : public Component {
public:
    // Reads the widget's template data (its registered type's properties and references).
    static void Bind(Canvas& c, ComponentBinding& b);

    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) {
        if (Assign(sortingOrder_, order))
            NoteSortingChange();
    }
    bool overrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool v) {
        if (Assign(overrideSorting_, v))
            NoteStructureChange();
    }

    // A canvas that starts its own layer: a root one, or a nested one with overrideSorting.
    bool isLayer() const;
    bool isRootCanvas() const;

    // The enabled layer canvases in drawing order (bottom first).
    static std::vector<Canvas*> Layers();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
    unsigned long long enableSerial_ = 0;
};

} // namespace Host::Ui
