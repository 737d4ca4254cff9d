#pragma once

#include "host/core/Component.h"
#include "host/ui/Changes.h"

namespace Host {
class ComponentBinding;
} // namespace Host

namespace Host::Ui {

// Group opacity over an object's subtree: `alpha` multiplies the colours of
// every widget below (and of nested groups), `interactable` false makes every
// control below non-interactable, `blocksRaycasts` false lets the pointer pass
// through the whole subtree. `ignoreParentGroups` stops the groups above from
// applying here.
class CanvasGroup : public Component {
public:
    // Reads the widget's template data (its registered type's properties and references).
    static void Bind(CanvasGroup& c, ComponentBinding& b);

    float alpha() const { return alpha_; }
    void SetAlpha(float a);
    bool interactable() const { return interactable_; }
    void SetInteractable(bool v) {
        if (Assign(interactable_, v))
            NoteGroupChange();
    }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool v) {
        if (Assign(blocksRaycasts_, v))
            NoteGroupChange();
    }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool v) {
        if (Assign(ignoreParentGroups_, v))
            NoteGroupChange();
    }

private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

// What the enabled groups from an object up to its root say together.
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupState EffectiveGroupState(const GameObject& object);

} // namespace Host::Ui
