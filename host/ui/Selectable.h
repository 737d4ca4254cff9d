#pragma once

#include "host/core/Component.h"
#include "host/core/Delegate.h"
#include "host/ui/Color.h"
#include "host/ui/EventSystem.h"

#include <cstdint>

namespace Host {
class ComponentBinding;
} // namespace Host

namespace Host::Ui {

class Graphic;

// The state colours a control puts on its target graphic.
struct ColorBlock {
    Color normal = Color::White();
    Color pressed = {0.78f, 0.78f, 0.78f, 1};
    Color disabled = {0.78f, 0.78f, 0.78f, 0.5f};
};

// Base of the controls. A control is interactable when its own flag is on and
// every CanvasGroup above it (up to one that ignores its parents) is too; a
// non-interactable control still catches the pointer but does nothing.
class Selectable : public Component, public IPointerClickHandler {
public:
    bool interactable() const { return interactable_; }
    void SetInteractable(bool v);
    bool IsInteractable() const;

    Graphic* targetGraphic() const;
    void SetTargetGraphic(Graphic* g);
    const ColorBlock& colors() const { return colors_; }
    void SetColors(const ColorBlock& c) { colors_ = c; }

    bool isPressed() const { return pressed_; }

    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override;

    // Keyboard: only controls that take it (input fields) get these.
    virtual bool TakesKeyboard() const { return false; }
    virtual void OnSelect() {}
    virtual void OnDeselect() {}
    virtual void OnTextInput(std::string_view) {}
    virtual void OnKey(Key) {}

    // Puts the state colour on the target graphic (done every frame too).
    void UpdateVisualState();

protected:
    void LateUpdate() final { UpdateVisualState(); }
    void OnEnable() override { UpdateVisualState(); }

private:
    // What the canvas groups over it say of interaction, kept while no group and no part of the tree's
    // shape changes (it is asked every frame).
    bool GroupsAllowInteraction() const;

    bool interactable_ = true;
    bool pressed_ = false;
    mutable bool groupsAllow_ = true;
    mutable bool groupsKnown_ = false;
    mutable uint64_t groupsStructureAt_ = 0;
    mutable uint64_t groupsChangesAt_ = 0;
    WeakRef<Graphic> target_;
    ColorBlock colors_;
};

// A push button: a click (press and release over it) while interactable raises
// `onClick`.
class Button : public Selectable {
public:
    // Reads the widget's template data (its registered type's properties and references).
    static void Bind(Button& c, ComponentBinding& b);

    Event<>& onClick() { return onClick_; }
    // What a click does: raises onClick when interactable; false when not.
    bool Press();

    void OnPointerClick(const PointerEvent&) override { Press(); }

private:
    Event<> onClick_;
};

} // namespace Host::Ui
