/*
 * Turns a control's interactable and pressed flags into a tint on its target graphic: disabled
 * ranks over pressed, pressed over normal. SetInteractable and the pointer handlers change the
 * flags and then call UpdateVisualState.
 */
#include "host/ui/Selectable.h"

#include "host/core/GameObject.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Graphic.h"

namespace Host::Ui {

void Selectable::SetInteractable(bool v) {
    interactable_ = v;
    // Drops a press in progress, so the control does not come back looking pressed when it is
    // switched on again.
    if (!v)
        pressed_ = false;
    UpdateVisualState();
}

bool Selectable::IsInteractable() const {
    return interactable_ && IsAlive() && GroupsAllowInteraction();
}

bool Selectable::GroupsAllowInteraction() const {
    // The flag covers the first call, when the zero counts could match by chance.
    if (!groupsKnown_ || groupsStructureAt_ != StructureChanges() || groupsChangesAt_ != GroupChanges()) {
        groupsAllow_ = EffectiveGroupState(gameObject()).interactable;
        groupsKnown_ = true;
        groupsStructureAt_ = StructureChanges();
        groupsChangesAt_ = GroupChanges();
    }
    return groupsAllow_;
}

Graphic* Selectable::targetGraphic() const {
    return target_.Get();
}

void Selectable::SetTargetGraphic(Graphic* g) {
    // The old graphic gets its plain tint back, since this control stops updating it.
    if (Graphic* old = target_.Get())
        old->SetTint(Color::White());
    target_.Reset(g);
    UpdateVisualState();
}

void Selectable::OnPointerDown(const PointerEvent&) {
    pressed_ = IsInteractable();
    UpdateVisualState();
}

void Selectable::OnPointerUp(const PointerEvent&) {
    pressed_ = false;
    UpdateVisualState();
}

void Selectable::UpdateVisualState() {
    Graphic* g = target_.Get();
    if (!g)
        return;
    if (!IsInteractable())
        g->SetTint(colors_.disabled);
    else if (pressed_)
        g->SetTint(colors_.pressed);
    else
        g->SetTint(colors_.normal);
}

bool Button::Press() {
    if (!IsInteractable() || !isActiveAndEnabled())
        return false;
    onClick_.Invoke();
    return true;
}

} // namespace Host::Ui
