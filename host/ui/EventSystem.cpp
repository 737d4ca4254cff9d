/*
 * Turns canvas positions and key input into calls on the widgets' handlers. One press and one
 * focused control are kept in file-level state that the static methods share. PointerDown picks a
 * click and a drag receiver; moves and the release then go to those two wherever the pointer is.
 * Handlers may destroy widgets, so both are held as WeakRef and fetched again after callbacks.
 */
#include "host/ui/EventSystem.h"

#include "host/core/GameObject.h"
#include "host/ui/DrawList.h"
#include "host/ui/Graphic.h"
#include "host/ui/Layout.h"
#include "host/ui/Selectable.h"

namespace Host::Ui {
namespace {

// A press moves this far (canvas units) before it counts as a drag.
constexpr float kDragThreshold = 8;

// The two receivers can differ: a press on a button inside a scrolled list can keep the button for
// the click and the list for the drag.
struct PointerState {
    bool down = false;
    bool dragging = false;
    bool clickCancelled = false;
    Vec2 pressPosition;
    Vec2 lastPosition;
    WeakRef<Component> clickTarget;
    WeakRef<Component> dragTarget;
};

PointerState pointer;
WeakRef<Selectable> focused;

// The nearest component from `object` up that is a T.
template <class T> Component* FindUp(GameObject* object) {
    // A null object gives nullptr. The result is a Component because that is what the WeakRef can
    // hold; callers cast back to the handler interface.
    for (Transform* t = object ? &object->transform() : nullptr; t; t = t->parent()) {
        GameObject& go = t->gameObject();
        for (size_t i = 0; i < go.componentCount(); ++i) {
            Component* c = go.GetComponentAt(i);
            if (c && c->IsAlive() && c->enabled() && dynamic_cast<T*>(c))
                return c;
        }
    }
    return nullptr;
}

Graphic* Hit(Vec2 p) {
    // The draw list reads rect corners, so layout has to settle first or the raycast would test
    // old places.
    UpdateLayouts();
    return RaycastTopmost(*CurrentDrawList(), p);
}

PointerEvent MakeEvent(Vec2 p) {
    PointerEvent e;
    e.position = p;
    e.pressPosition = pointer.pressPosition;
    e.delta = p - pointer.lastPosition;
    return e;
}

} // namespace

Graphic* EventSystem::RaycastAt(Vec2 p) {
    return Hit(p);
}

GameObject* EventSystem::ClickTargetAt(Vec2 p) {
    Graphic* g = Hit(p);
    Component* c = g ? FindUp<IPointerClickHandler>(&g->gameObject()) : nullptr;
    return c ? &c->gameObject() : nullptr;
}

bool EventSystem::PointerIsDown() {
    return pointer.down;
}

void EventSystem::PointerDown(Vec2 p) {
    // A second press without a release first ends the earlier one where it was last seen, so its
    // receivers still get their closing calls.
    if (pointer.down)
        PointerUp(pointer.lastPosition);
    Graphic* g = Hit(p);
    GameObject* object = g ? &g->gameObject() : nullptr;
    Component* click = FindUp<IPointerClickHandler>(object);
    Component* drag = FindUp<IDragHandler>(object);
    pointer = PointerState{};
    pointer.down = true;
    pointer.pressPosition = p;
    pointer.lastPosition = p;
    pointer.clickTarget.Reset(click);
    pointer.dragTarget.Reset(drag);

    auto* selectable = dynamic_cast<Selectable*>(click);
    if (selectable && selectable->TakesKeyboard() && selectable->IsInteractable())
        SetFocus(selectable);
    else
        SetFocus(nullptr);
    // Ending the previous edit runs listeners that may have destroyed the target.
    click = pointer.clickTarget.Get();
    if (click)
        dynamic_cast<IPointerClickHandler*>(click)->OnPointerDown(MakeEvent(p));
}

void EventSystem::PointerMove(Vec2 p) {
    if (!pointer.down) {
        pointer.lastPosition = p;
        return;
    }
    Component* drag = pointer.dragTarget.Get();
    PointerEvent e = MakeEvent(p);
    if (drag && !pointer.dragging) {
        Vec2 d = p - pointer.pressPosition;
        // Squared distance from the press, not from the last move: (6, 6) gives 72 against 64 and
        // starts a drag, (5, 6) gives 61 and does not.
        if (d.x * d.x + d.y * d.y >= kDragThreshold * kDragThreshold) {
            pointer.dragging = true;
            // A drag that goes to another receiver (a list scrolled over its
            // buttons) is no click.
            if (drag != pointer.clickTarget.Get())
                pointer.clickCancelled = true;
            dynamic_cast<IDragHandler*>(drag)->OnBeginDrag(e);
            // OnBeginDrag may have destroyed the receiver. If it lives, the same event goes on to
            // OnDrag below.
            drag = pointer.dragTarget.Get();
        }
    }
    if (drag && pointer.dragging)
        dynamic_cast<IDragHandler*>(drag)->OnDrag(e);
    pointer.lastPosition = p;
}

void EventSystem::PointerUp(Vec2 p) {
    if (!pointer.down)
        return;
    // The release counts as a move, so it can still start a drag and cancel the click. It also
    // brings lastPosition to p, which leaves the release event a zero delta.
    PointerMove(p);
    PointerEvent e = MakeEvent(p);
    Component* click = pointer.clickTarget.Get();
    pointer.down = false;
    if (click)
        dynamic_cast<IPointerClickHandler*>(click)->OnPointerUp(e);
    // Each handler may destroy what the next one would reach: look again every time.
    Component* drag = pointer.dragTarget.Get();
    if (drag && pointer.dragging)
        dynamic_cast<IDragHandler*>(drag)->OnEndDrag(e);
    click = pointer.clickTarget.Get();
    if (click && !pointer.clickCancelled) {
        // Looks again after OnPointerUp and OnEndDrag, so the click depends on the tree as they
        // left it.
        Graphic* g = Hit(p);
        Component* under = g ? FindUp<IPointerClickHandler>(&g->gameObject()) : nullptr;
        if (under == click)
            dynamic_cast<IPointerClickHandler*>(click)->OnPointerClick(e);
    }
    pointer.clickTarget.Reset();
    pointer.dragTarget.Reset();
}

void EventSystem::Scroll(Vec2 p, float lines) {
    Graphic* g = Hit(p);
    if (Component* c = g ? FindUp<IScrollHandler>(&g->gameObject()) : nullptr)
        dynamic_cast<IScrollHandler*>(c)->OnScroll(lines);
}

void EventSystem::TextInput(std::string_view utf8) {
    if (Selectable* s = focused.Get())
        s->OnTextInput(utf8);
}

void EventSystem::KeyDown(Key key) {
    if (Selectable* s = focused.Get())
        s->OnKey(key);
}

Selectable* EventSystem::Focused() {
    return focused.Get();
}

void EventSystem::SetFocus(Selectable* control) {
    Selectable* old = focused.Get();
    if (old == control)
        return;
    // Moved before the callbacks: Focused() inside OnDeselect already gives the new control, so an
    // old field that deactivates itself there changes nothing.
    focused.Reset(control);
    if (old)
        old->OnDeselect();
    // OnDeselect may have moved the focus or destroyed the control; then it gets no OnSelect.
    if (control && focused.Get() == control)
        control->OnSelect();
}

void EventSystem::Reset() {
    pointer = PointerState{};
    focused.Reset();
}

} // namespace Host::Ui
