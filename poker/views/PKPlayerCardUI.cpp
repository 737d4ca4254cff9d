/*
 * Shows a seat's hand as markers and flies them away as one group. Markers are switched on singly
 * or as a leading run, while the flight moves the panel rather than each marker. OnClear ends the
 * flight as well as resetting the view, so it both hides the markers and undoes the panel's
 * displacement.
 */
#include "poker/views/PKPlayerCardUI.h"

#include "host/core/ComponentRegistry.h"
#include "host/core/Delegate.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/core/Tween.h"

namespace Poker {

void PKPlayerCardUI::ShowCardUI(std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= tranCards.size()) {
        return;
    }
    if (Host::GameObject* marker = tranCards[static_cast<std::size_t>(index)].Get()) {
        marker->SetActive(true);
    }
}

void PKPlayerCardUI::ShowCardUIWithCount(std::int32_t count) {
    OnClear();
    // The count is cut to the markers there are: with two markers a count of 5 shows both, and
    // zero or less leaves them hidden.
    for (std::int32_t i = 0; i < count && static_cast<std::size_t>(i) < tranCards.size(); ++i) {
        ShowCardUI(i);
    }
}

void PKPlayerCardUI::MoveCardUIToDealer(Host::Vec3 position) {
    Host::GameObject* group = panel.Get();
    if (group == nullptr) {
        OnClear();
        return;
    }
    Host::NewSequence()
        .Append(Host::Tweens::Move(group->transform(), position, kWithdrawSeconds))
        .AppendCallback(Host::Delegate<void()>(*this, &PKPlayerCardUI::OnClear));
}

void PKPlayerCardUI::OnClear() {
    for (const Host::WeakRef<Host::GameObject>& ref : tranCards) {
        if (Host::GameObject* marker = ref.Get()) {
            marker->SetActive(false);
        }
    }
    // Local zero is the rest place; without this the next hand's markers would appear where the
    // last flight ended.
    if (Host::GameObject* group = panel.Get()) {
        group->transform().SetLocalPosition(Host::Vec3{0, 0, 0});
    }
}

void PKPlayerCardUI::Bind(PKPlayerCardUI& c, Host::ComponentBinding& b) {
    b.References("tranCards", c.tranCards);
    b.Reference("panel", c.panel);
}

} // namespace Poker
