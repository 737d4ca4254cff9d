#pragma once

#include "host/core/Math.h"

#include <string_view>

namespace Host {
class GameObject;
}

namespace Host::Ui {

class Graphic;
class Selectable;

// Where the pointer is, in canvas units.
struct PointerEvent {
    Vec2 position;
    Vec2 pressPosition;
    Vec2 delta; // since the previous move
};

// Receivers of the pointer, found on the object under the pointer or its
// nearest ancestor that has one.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    // Press and release over the same receiver, without a drag in between.
    virtual void OnPointerClick(const PointerEvent&) {}
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    // `lines` > 0: the wheel turned away from the user, towards the content's
    // start (the content moves down).
    virtual void OnScroll(float lines) = 0;
};

enum class Key { Backspace, Delete, Enter, Escape, Tab, Left, Right, Home, End };

// The pointer and keyboard for the widget tree. The window (or the script
// driver) feeds it canvas positions; it raycasts to the topmost raycast target
// (groups that do not block raycasts are passed through, clipping honoured)
// and hands the press to the nearest receiver above that target. A press on a
// control that takes the keyboard (an input field) gives it the focus; a press
// anywhere else takes the focus away. Main thread only; one per process.
class EventSystem {
public:
    static void PointerDown(Vec2 canvasPosition);
    static void PointerMove(Vec2 canvasPosition);
    static void PointerUp(Vec2 canvasPosition);
    static void Scroll(Vec2 canvasPosition, float lines);
    static void TextInput(std::string_view utf8);
    static void KeyDown(Key key);

    // The control that has the keyboard, or nullptr.
    static Selectable* Focused();
    static void SetFocus(Selectable* control);

    // The topmost raycast target at a canvas point (after a layout pass), and
    // the object whose click receiver a press there reaches.
    static Graphic* RaycastAt(Vec2 canvasPosition);
    static GameObject* ClickTargetAt(Vec2 canvasPosition);
    static bool PointerIsDown();

    // Forgets the press and the focus (tests; scene changes).
    static void Reset();
};

} // namespace Host::Ui
