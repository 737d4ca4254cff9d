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
} // namespace detail

namespace {

Rect Bounds(const std::array<Vec2, 4>& c) {
    Vec2 mn = c[0], mx = c[0];
    for (const Vec2& p : c) {
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
    }
    return Rect::FromMinMax(mn, mx);
}

struct WalkState {
    GroupState group;
    std::optional<Rect> clip;
};

void ApplyNode(const GameObject& object, WalkState& state) {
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
            Rect r = Bounds(rt->GetWorldCorners());
            state.clip = state.clip ? state.clip->Intersect(r) : r;
        }
    }
}

void Walk(const GameObject& object, WalkState state, int layer, bool isLayerRoot,
          std::vector<DrawItem>& out) {
    if (!object.activeInHierarchy())
        return;
    if (!isLayerRoot) {
        if (Canvas* c = object.GetComponent<Canvas>(); c && c->enabled() && c->overrideSorting())
            return;
    }
    ApplyNode(object, state);
    for (Graphic* g : object.GetComponents<Graphic>()) {
        if (!g->enabled())
            continue;
        RectTransform* rt = object.GetComponent<RectTransform>();
        if (!rt)
            continue;
        DrawItem item;
        item.graphic = g;
        item.rect = rt;
        item.corners = rt->GetWorldCorners();
        Color c = g->color() * g->tint();
        c.a *= state.group.alpha;
        item.color = c;
        item.alpha = state.group.alpha;
        item.clip = state.clip;
        item.raycastable = g->raycastTarget() && state.group.blocksRaycasts;
        item.layer = layer;
        out.push_back(item);
    }
    const Transform& t = object.transform();
    for (size_t i = 0; i < t.childCount(); ++i)
        Walk(t.GetChild(i)->gameObject(), state, layer, false, out);
}

// What the objects above a layer's root contribute: their groups and masks.
WalkState StateAbove(const GameObject& root) {
    std::vector<const GameObject*> chain;
    for (const Transform* t = root.transform().parent(); t; t = t->parent())
        chain.push_back(&t->gameObject());
    WalkState state;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        ApplyNode(**it, state);
    return state;
}

bool Hits(const DrawItem& item, Vec2 p) {
    if (!item.raycastable)
        return false;
    if (item.clip && !item.clip->Contains(p))
        return false;
    // The bounds of the corners reject most items cheaply.
    if (!Bounds(item.corners).Contains(p))
        return false;
    return item.rect && item.rect->ContainsWorldPoint(p);
}

} // namespace

std::vector<DrawItem> BuildDrawList() {
    std::vector<DrawItem> out;
    std::vector<Canvas*> layers = Canvas::Layers();
    for (size_t i = 0; i < layers.size(); ++i) {
        const GameObject& root = layers[i]->gameObject();
        Walk(root, StateAbove(root), static_cast<int>(i), true, out);
    }
    return out;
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
};

} // namespace

std::shared_ptr<const std::vector<DrawItem>> CurrentDrawList() {
    static KeptList kept;
    if (kept.items && kept.tree == TreeChanges() && kept.draw == DrawChanges()) {
#ifndef NDEBUG
        if (!SameItems(*kept.items, BuildDrawList())) {
            Debug::LogError("ui: a kept draw list differs from the tree it was kept for");
            assert(false && "a change the draw list reads was not counted");
        }
#endif
        return kept.items;
    }
    kept.items = std::make_shared<const std::vector<DrawItem>>(BuildDrawList());
    kept.tree = TreeChanges();
    kept.draw = DrawChanges();
    return kept.items;
}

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
