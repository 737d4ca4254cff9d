#pragma once

#include "host/core/Component.h"
#include "host/ui/Geometry.h"
#include "host/ui/Text.h"

namespace Host {
class ComponentBinding;
} // namespace Host

namespace Host::Ui {

struct Padding {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
};

// Places the active children of its object. Children are tied to the group's
// top-left corner and moved by the layout pass (RebuildLayouts), which runs
// before each frame is drawn and before each raycast.
class LayoutGroup : public Component {
public:
    Padding padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // The size the group needs for its children.
    virtual Vec2 PreferredSize() const = 0;
    // Moves (and, where the group says so, sizes) the children.
    virtual void Arrange() = 0;
};

// A line of children, left to right or top to bottom, `spacing` apart. Each
// child keeps its size on the line's axis (its preferred size with
// `childControlSize`); with `childExpandAcross` it fills the group across.
class LineLayoutGroup : public LayoutGroup {
public:
    // Reads the widget's template data (its registered type's properties and references).
    static void Bind(LineLayoutGroup& c, ComponentBinding& b);

    enum class Direction { Horizontal, Vertical };
    Direction direction = Direction::Vertical;
    float spacing = 0;
    bool childControlSize = false;
    bool childExpandAcross = false;

    Vec2 PreferredSize() const override;
    void Arrange() override;
};

// Children in cells of `cellSize`, `spacing` apart, filled row by row from the
// top left; `columns` > 0 fixes the number of columns, otherwise as many as fit.
class GridLayoutGroup : public LayoutGroup {
public:
    // Reads the widget's template data (its registered type's properties and references).
    static void Bind(GridLayoutGroup& c, ComponentBinding& b);

    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    int columns = 0;

    int ColumnCount() const;
    Vec2 PreferredSize() const override;
    void Arrange() override;
};

// Sizes its object to the preferred size of what it holds (a layout group, a
// label or an image's sprite) on the axes asked for.
class ContentSizeFitter : public Component {
public:
    // Reads the widget's template data (its registered type's properties and references).
    static void Bind(ContentSizeFitter& c, ComponentBinding& b);

    enum class Fit { Unconstrained, PreferredSize };
    Fit horizontalFit = Fit::Unconstrained;
    Fit verticalFit = Fit::Unconstrained;

    void Apply();
};

// The preferred size of an object: its layout group's, its label's, its
// image's sprite size, or else its current rect size.
Vec2 PreferredSizeOf(const GameObject& object);

// Runs the layout pass over every enabled canvas: children before parents,
// content-size fitters before layout groups on one object.
void RebuildLayouts();

// Runs the layout pass unless nothing it reads changed since the last one and
// that one moved nothing (Host::TreeChanges is where it was): an unchanged frame
// costs no pass. A pass that moved something runs again the next time, as a
// pass every frame would. Debug builds run the skipped pass anyway and fail when
// it moves anything (a change that was not counted).
void UpdateLayouts();
// The passes UpdateLayouts has run (for tests and the benchmarks).
uint64_t LayoutPassCount();

// Runs the layout pass (UpdateLayouts) in every frame's render step; for
// headless runs (the renderer runs it itself before drawing).
uint64_t InstallLayoutPass();

} // namespace Host::Ui
