/*
 * Switches toggles on and off, and lets a toggle that goes on turn off the others in its group. A
 * toggle joins its group when assigned or enabled and leaves it when disabled or destroyed, and
 * the group holds only weak references. Set stores the new state, then has the group switch the
 * others off through NotifyToggleOn, and raises its own events last.
 */
#include "host/ui/Toggle.h"

#include "host/core/GameObject.h"
#include "host/ui/Graphic.h"

#include <algorithm>

namespace Host::Ui {

ToggleGroup* Toggle::group() const {
    return group_.Get();
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = group_.Get())
        old->Unregister(*this);
    group_.Reset(group);
    if (group) {
        group->Register(*this);
        // A toggle that joins while on wins over the members already on.
        if (isOn_ && isActiveAndEnabled())
            group->NotifyToggleOn(*this, true);
    }
}

Graphic* Toggle::graphic() const {
    return graphic_.Get();
}

void Toggle::SetGraphic(Graphic* g) {
    graphic_.Reset(g);
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic_.Get())
        g->SetEnabled(isOn_);
}

void Toggle::Set(bool on, bool notify) {
    ToggleGroup* group = group_.Get();
    // A group that allows no empty choice keeps its only toggle on.
    if (!on && isOn_ && group && !group->allowSwitchOff() && isActiveAndEnabled()) {
        bool otherOn = false;
        for (Toggle* t : group->ActiveToggles())
            otherOn = otherOn || t != this;
        if (!otherOn)
            return;
    }
    if (on == isOn_)
        return;
    // Stored before any event is raised, so a handler that sets the same value again returns early
    // instead of looping.
    isOn_ = on;
    ShowGraphic();
    if (on && group && isActiveAndEnabled())
        group->NotifyToggleOn(*this, notify);
    if (notify) {
        onValueChanged_.Invoke(isOn_);
        onValueChangedData_.Invoke();
    }
}

void Toggle::OnPointerClick(const PointerEvent&) {
    if (!IsInteractable() || !isActiveAndEnabled())
        return;
    SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    ShowGraphic();
    if (ToggleGroup* g = group_.Get()) {
        g->Register(*this);
        if (isOn_)
            g->NotifyToggleOn(*this, true);
    }
}

void Toggle::OnDisable() {
    if (ToggleGroup* g = group_.Get())
        g->Unregister(*this);
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group_.Get())
        g->Unregister(*this);
}

bool ToggleGroup::AnyTogglesOn() const {
    return !ActiveToggles().empty();
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (const auto& ref : toggles_)
        if (Toggle* t = ref.Get(); t && t->isOn())
            out.push_back(t);
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    bool keep = allowSwitchOff_;
    // Lifted for the loop, since Set would otherwise refuse to turn off the last active toggle
    // that is on.
    allowSwitchOff_ = true;
    // The loop runs over a copy because an event handler called from Set may register or
    // unregister toggles.
    for (const auto& ref : std::vector(toggles_))
        if (Toggle* t = ref.Get())
            t->Set(false, notify);
    allowSwitchOff_ = keep;
}

void ToggleGroup::Register(Toggle& t) {
    // SetGroup and OnEnable can both register the same toggle, so a second entry is ignored.
    for (const auto& ref : toggles_)
        if (ref == &t)
            return;
    toggles_.push_back(WeakRef<Toggle>(t));
}

void ToggleGroup::Unregister(Toggle& t) {
    // References to toggles that are gone are swept out at the same time.
    std::erase_if(toggles_,
                  [&](const WeakRef<Toggle>& ref) { return ref.Id() == t.GetInstanceID() || !ref; });
}

void ToggleGroup::NotifyToggleOn(Toggle& on, bool notify) {
    // A copy again, as handlers may change the list. Each reference is resolved only when its turn
    // comes, so a toggle destroyed by an earlier handler is skipped.
    for (const auto& ref : std::vector(toggles_)) {
        Toggle* t = ref.Get();
        if (!t || t == &on || !t->isOn())
            continue;
        // Written directly and not through Set, so the rule against an empty choice is not applied
        // here.
        t->isOn_ = false;
        t->ShowGraphic();
        if (notify) {
            t->onValueChanged_.Invoke(false);
            t->onValueChangedData_.Invoke();
        }
    }
}

} // namespace Host::Ui
