#include "host/ui/CanvasGroup.h"

#include "host/core/GameObject.h"

#include <algorithm>

namespace Host::Ui {

void CanvasGroup::SetAlpha(float a) {
    if (Assign(alpha_, std::clamp(a, 0.0f, 1.0f)))
        NoteGroupChange();
}

GroupState EffectiveGroupState(const GameObject& object) {
    GroupState state;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        bool stop = false;
        for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>()) {
            if (!g->enabled())
                continue;
            state.alpha *= g->alpha();
            state.interactable = state.interactable && g->interactable();
            state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts();
            // The flag only ends the climb after this object, so its other groups still count.
            stop = stop || g->ignoreParentGroups();
        }
        if (stop)
            break;
    }
    return state;
}

} // namespace Host::Ui
