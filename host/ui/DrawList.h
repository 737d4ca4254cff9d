#pragma once

#include "host/ui/Color.h"
#include "host/ui/Geometry.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace Host::Ui {

class Canvas;
class Graphic;
class RectTransform;

// One graphic to draw, in painter's order.
struct DrawItem {
    Graphic* graphic = nullptr;
    RectTransform* rect = nullptr;
    // World (canvas) corners: bottom-left, top-left, top-right, bottom-right.
    std::array<Vec2, 4> corners;
    // colour x tint x group opacity.
    Color color;
    // The group opacity alone (for the colour tags of a label).
    float alpha = 1;
    // World rect that clips it (from RectMask2D above it), when any.
    std::optional<Rect> clip;
    // Catches the pointer: a raycast target under groups that block raycasts.
    bool raycastable = false;
    // Index of its layer in Canvas::Layers().
    int layer = 0;

    // The graphic's rect, read from the item when the list holds it (without looking it up).
    const RectTransform& rectTransform() const;
};

// Every active, enabled graphic of the enabled canvases: layer by layer in
// sorting order, inside a layer depth-first in sibling order (later is on
// top), the components of one object in their order.
std::vector<DrawItem> BuildDrawList();

// The draw list of the tree as it is now: the one built last, while nothing it
// reads has changed since (Host::TreeChanges and DrawChanges where they were),
// else a new one. Debug builds compare a kept list with a new one and fail when
// they differ (a change that was not counted).
std::shared_ptr<const std::vector<DrawItem>> CurrentDrawList();

// The topmost raycastable graphic whose rect holds the canvas point (clipping
// honoured), or nullptr.
Graphic* RaycastTopmost(const std::vector<DrawItem>& items, Vec2 canvasPoint);

// Every raycastable graphic under the point, topmost first.
std::vector<Graphic*> RaycastAll(const std::vector<DrawItem>& items, Vec2 canvasPoint);

} // namespace Host::Ui
