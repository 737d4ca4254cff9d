#pragma once

#include "host/ui/Selectable.h"

#include <vector>

namespace Host {
class ComponentBinding;
} // namespace Host

namespace Host::Ui {

class ToggleGroup;

// An on/off control. A click flips it. `onValueChanged` is raised only when the
// state really changes, and not by SetIsOnWithoutNotify. `graphic` (the check
// mark) is shown exactly while the toggle is on. In a group, turning one toggle
// on turns the others off (their events come first); a group that does not allow all off keeps its last
// toggle on.
class Toggle : public Selectable {
public:
    // Reads the widget's template data ("interactable", the colours, "targetGraphic", "graphic", "group",
    // "isOn", "onValueChanged" handlers); the binders of types derived from Toggle start with it.
    static void Bind(Toggle& c, ComponentBinding& b);

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }

    Event<bool>& onValueChanged() { return onValueChanged_; }
    // Handlers bound in data to the change (they take no argument).
    Event<>& onValueChangedData() { return onValueChangedData_; }

    ToggleGroup* group() const;
    void SetGroup(ToggleGroup* group);
    Graphic* graphic() const;
    void SetGraphic(Graphic* g);

    void OnPointerClick(const PointerEvent&) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void ShowGraphic();

    bool isOn_ = false;
    WeakRef<ToggleGroup> group_;
    WeakRef<Graphic> graphic_;
    Event<bool> onValueChanged_;
    Event<> onValueChangedData_;
};

class ToggleGroup : public Component {
public:
    // Reads the widget's template data (its registered type's properties and references).
    static void Bind(ToggleGroup& c, ComponentBinding& b);

    bool allowSwitchOff() const { return allowSwitchOff_; }
    void SetAllowSwitchOff(bool v) { allowSwitchOff_ = v; }

    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    // Turns every toggle of the group off (with their change events).
    void SetAllTogglesOff(bool notify = true);

    // The toggles that named this group, in the order they joined.
    const std::vector<WeakRef<Toggle>>& toggles() const { return toggles_; }

private:
    friend class Toggle;
    void Register(Toggle& t);
    void Unregister(Toggle& t);
    void NotifyToggleOn(Toggle& on, bool notify);

    bool allowSwitchOff_ = false;
    std::vector<WeakRef<Toggle>> toggles_;
};

} // namespace Host::Ui
