#include "host/ui/DrawList.h"

#include "host/core/Debug.h"
#include "host/core/GameObject.h"
#include "host/ui/Canvas.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Graphic.h"
#include "host/ui/RectTransform.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace Host::Ui {

namespace detail {
uint64_t drawChangeCount = 0;
uint64_t groupChangeCount = 0;
uint64_t sortingChangeCount = 0;
} // namespace detail

namespace {

// For a rotated rect this is the box around it, which is larger than the rect itself.
Rect Bounds(const std::array<Vec2, 4>& c) {
    Vec2 mn = c[0], mx = c[0];
    for (const Vec2& p : c) {
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
    }
    return Rect::FromMinMax(mn, mx);
}

// The draw list's shape: which graphics are drawn in which order, under which masks, with what the groups
// over them say. It holds while the tree's shape and the groups stay; the values (corners, colours, mask
// rects) are read from it anew.
struct Mask {
    RectTransform* rect = nullptr;
    // The mask it lies within (an index into the masks), or -1.
    int outer = -1;
};
struct Entry {
    Graphic* graphic = nullptr;
    RectTransform* rect = nullptr;
    float alpha = 1;
    bool blocksRaycasts = true;
    int clip = -1;
    int layer = 0;
};
struct Shape {
    std::vector<Mask> masks;
    std::vector<Entry> entries;
};

struct WalkState {
    GroupState group;
    int clip = -1;
};

void ApplyNode(const GameObject& object, WalkState& state, Shape& shape) {
    bool stop = false;
    GroupState own;
    for (CanvasGroup* g : object.GetComponents<CanvasGroup>()) {
        if (!g->enabled())
            continue;
        own.alpha *= g->alpha();
        own.interactable = own.interactable && g->interactable();
        own.blocksRaycasts = own.blocksRaycasts && g->blocksRaycasts();
        stop = stop || g->ignoreParentGroups();
    }
    if (stop)
        state.group = own;
    else {
        state.group.alpha *= own.alpha;
        state.group.interactable = state.group.interactable && own.interactable;
        state.group.blocksRaycasts = state.group.blocksRaycasts && own.blocksRaycasts;
    }
    for (RectMask2D* m : object.GetComponents<RectMask2D>()) {
        if (!m->enabled())
            continue;
        if (RectTransform* rt = object.GetComponent<RectTransform>()) {
            shape.masks.push_back({rt, state.clip});
            state.clip = static_cast<int>(shape.masks.size()) - 1;
        }
    }
}

void Walk(const GameObject& object, WalkState state, int layer, bool isLayerRoot, Shape& shape) {
    if (!object.activeInHierarchy())
        return;
    if (!isLayerRoot) {
        if (Canvas* c = object.GetComponent<Canvas>(); c && c->enabled() && c->overrideSorting())
            return;
    }
    ApplyNode(object, state, shape);
    for (Graphic* g : object.GetComponents<Graphic>()) {
        if (!g->enabled())
            continue;
        RectTransform* rt = object.GetComponent<RectTransform>();
        if (!rt)
            continue;
        shape.entries.push_back({g, rt, state.group.alpha, state.group.blocksRaycasts, state.clip, layer});
    }
    const Transform& t = object.transform();
    for (size_t i = 0; i < t.childCount(); ++i)
        Walk(t.GetChild(i)->gameObject(), state, layer, false, shape);
}

// What the objects above a layer's root contribute: their groups and masks.
WalkState StateAbove(const GameObject& root, Shape& shape) {
    std::vector<const GameObject*> chain;
    for (const Transform* t = root.transform().parent(); t; t = t->parent())
        chain.push_back(&t->gameObject());
    WalkState state;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        ApplyNode(**it, state, shape);
    return state;
}

Shape BuildShape() {
    Shape shape;
    std::vector<Canvas*> layers = Canvas::Layers();
    for (size_t i = 0; i < layers.size(); ++i) {
        const GameObject& root = layers[i]->gameObject();
        Walk(root, StateAbove(root, shape), static_cast<int>(i), true, shape);
    }
    return shape;
}

// What an item takes from its graphic's colour, tint and raycast flag and the groups over it.
void RefillColour(DrawItem& item, const Entry& e) {
    Color c = e.graphic->color() * e.graphic->tint();
    c.a *= e.alpha;
    item.color = c;
    item.alpha = e.alpha;
    item.raycastable = e.graphic->raycastTarget() && e.blocksRaycasts;
}

// The items of a shape with the tree's values as they are now.
std::vector<DrawItem> FillItems(const Shape& shape) {
    std::vector<Rect> clips(shape.masks.size());
    for (size_t i = 0; i < shape.masks.size(); ++i) {
        const Rect r = Bounds(shape.masks[i].rect->GetWorldCorners());
        const int outer = shape.masks[i].outer;
        clips[i] = outer < 0 ? r : clips[static_cast<size_t>(outer)].Intersect(r);
    }
    std::vector<DrawItem> out;
    out.reserve(shape.entries.size());
    for (const Entry& e : shape.entries) {
        DrawItem item;
        item.graphic = e.graphic;
        item.rect = e.rect;
        item.corners = e.rect->GetWorldCorners();
        if (e.clip >= 0)
            item.clip = clips[static_cast<size_t>(e.clip)];
        item.layer = e.layer;
        RefillColour(item, e);
        out.push_back(item);
    }
    return out;
}

bool Hits(const DrawItem& item, Vec2 p) {
    if (!item.raycastable)
        return false;
    if (item.clip && !item.clip->Contains(p))
        return false;
    // The bounds of the corners reject most items cheaply.
    if (!Bounds(item.corners).Contains(p))
        return false;
    // A point in an empty corner of a rotated rect's box passes the test above, so the rect itself
    // decides.
    return item.rect && item.rect->ContainsWorldPoint(p);
}

} // namespace

const RectTransform& DrawItem::rectTransform() const {
    return rect != nullptr ? *rect : graphic->rectTransform();
}

std::vector<DrawItem> BuildDrawList() {
    return FillItems(BuildShape());
}

namespace {

#ifndef NDEBUG
// Bit for bit, so that a NaN compares equal to itself.
template <class T> bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool SameItems(const std::vector<DrawItem>& a, const std::vector<DrawItem>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const DrawItem& x = a[i];
        const DrawItem& y = b[i];
        if (x.graphic != y.graphic || x.rect != y.rect || !SameBits(x.corners, y.corners) ||
            !SameBits(x.color, y.color) || !SameBits(x.alpha, y.alpha) || x.clip.has_value() != y.clip.has_value() ||
            (x.clip && !SameBits(*x.clip, *y.clip)) || x.raycastable != y.raycastable || x.layer != y.layer)
            return false;
    }
    return true;
}
#endif

struct KeptList {
    std::shared_ptr<const std::vector<DrawItem>> items;
    uint64_t tree = 0;
    uint64_t draw = 0;
    // The shape, kept while the tree's shape and the groups stay: a frame that only moves, sizes or
    // recolours reads the values anew without walking the tree.
    Shape shape;
    bool shapeKept = false;
    uint64_t structure = 0;
    uint64_t groups = 0;
    // A change of a canvas's sorting order reorders the layers.
    uint64_t sorting = 0;
};

void Refill(KeptList& kept);

} // namespace

std::shared_ptr<const std::vector<DrawItem>> CurrentDrawList() {
    static KeptList kept;
    if (!kept.items || kept.tree != TreeChanges() || kept.draw != DrawChanges())
        Refill(kept);
#ifndef NDEBUG
    if (!SameItems(*kept.items, BuildDrawList())) {
        Debug::LogError("ui: a kept draw list differs from the tree it was kept for");
        assert(false && "a change the draw list reads was not counted");
    }
#endif
    return kept.items;
}

namespace {

void Refill(KeptList& kept) {
    const bool sameShape = kept.shapeKept && kept.structure == StructureChanges() &&
                           kept.groups == GroupChanges() && kept.sorting == SortingChanges();
    if (sameShape && kept.items && kept.tree == TreeChanges()) {
        // Only colours, tints or raycast flags changed: the places stay, the colours are read anew.
        auto items = std::make_shared<std::vector<DrawItem>>(*kept.items);
        for (size_t i = 0; i < items->size(); ++i)
            RefillColour((*items)[i], kept.shape.entries[i]);
        kept.items = std::move(items);
        kept.draw = DrawChanges();
        return;
    }
    if (!kept.shapeKept || kept.structure != StructureChanges() || kept.groups != GroupChanges() ||
        kept.sorting != SortingChanges()) {
        kept.shape = BuildShape();
        kept.shapeKept = true;
        kept.structure = StructureChanges();
        kept.groups = GroupChanges();
        kept.sorting = SortingChanges();
    }
    kept.items = std::make_shared<const std::vector<DrawItem>>(FillItems(kept.shape));
    kept.tree = TreeChanges();
    kept.draw = DrawChanges();
}

} // namespace

Graphic* RaycastTopmost(const std::vector<DrawItem>& items, Vec2 p) {
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (Hits(*it, p))
            return it->graphic;
    return nullptr;
}

std::vector<Graphic*> RaycastAll(const std::vector<DrawItem>& items, Vec2 p) {
    std::vector<Graphic*> out;
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (Hits(*it, p))
            out.push_back(it->graphic);
    return out;
}

} // namespace Host::Ui
