/*
 * Keeps a list of enabled canvases and derives the drawing order from it. Awake places a root
 * canvas, OnEnable and OnDisable maintain the list, and Layers filters and sorts a copy. The list
 * holds plain pointers, so a canvas must be disabled before it is destroyed.
 */
#include "host/ui/Canvas.h"

#include "host/core/GameObject.h"
#include "host/ui/RectTransform.h"

#include <algorithm>

namespace Host::Ui {
namespace {

std::vector<Canvas*>& Enabled() {
    static std::vector<Canvas*> list;
    return list;
}
unsigned long long serial = 0;

} // namespace

bool Canvas::isRootCanvas() const {
    Transform* parent = transform().parent();
    return !parent || !parent->gameObject().GetComponentInParent<Canvas>();
}

bool Canvas::isLayer() const {
    return overrideSorting_ || isRootCanvas();
}

void Canvas::Awake() {
    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt)
        rt = &gameObject().AddComponent<RectTransform>();
    if (isRootCanvas()) {
        rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt->SetPivot({0.5f, 0.5f});
        rt->SetSizeDelta(kReferenceResolution);
        // With centred anchors and pivot, the position (640, 360) makes the rect run from (0, 0)
        // to (1280, 720).
        transform().SetLocalPosition({kReferenceResolution.x / 2, kReferenceResolution.y / 2, 0});
    }
}

void Canvas::OnEnable() {
    // Enabling again takes a new serial, which moves the canvas above others of equal sorting
    // order.
    enableSerial_ = ++serial;
    Enabled().push_back(this);
}

void Canvas::OnDisable() {
    std::erase(Enabled(), this);
}

std::vector<Canvas*> Canvas::Layers() {
    std::vector<Canvas*> out;
    for (Canvas* c : Enabled())
        if (c->isLayer() && c->isActiveAndEnabled())
            out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder_ != b->sortingOrder_)
            return a->sortingOrder_ < b->sortingOrder_;
        return a->enableSerial_ < b->enableSerial_;
    });
    return out;
}

} // namespace Host::Ui
