/*
 * Fills and shows the banner for a won hand, and resets it. Enabling the component runs the same
 * reset, so the banner starts hidden with its default text.
 */
#include "poker/views/PKHandWin.h"

#include "host/core/ComponentRegistry.h"
#include "host/core/GameObject.h"
#include "host/ui/Text.h"

#include <algorithm>

namespace Poker {

void PKHandWin::ShowHandWin(PKHandType type, const std::vector<PKCardModel>& cards) {
    if (Host::GameObject* banner = panel.Get()) {
        banner->SetActive(true);
    }
    if (Host::Ui::Text* label = txtHand.Get()) {
        label->SetText(PKRule::convertCardType(type));
    }
    if (Host::GameObject* group = tran5Cards.Get()) {
        group->SetActive(true);
    }
    // The shorter list sets the limit: three cards and five labels write the first three labels
    // and leave the other two as they were, which is empty after OnClear.
    const std::size_t n = std::min(cards.size(), txt5Cards.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (Host::Ui::Text* label = txt5Cards[i].Get()) {
            label->SetText(cards[i].getOrderSymbol());
        }
    }
}

void PKHandWin::OnClear() {
    for (const Host::WeakRef<Host::Ui::Text>& ref : txt5Cards) {
        if (Host::Ui::Text* label = ref.Get()) {
            label->SetText("");
        }
    }
    if (Host::Ui::Text* label = txtHand.Get()) {
        label->SetText(kDefaultText);
    }
    // This hides the banner but leaves the active state of tran5Cards alone; ShowHandWin switches
    // both on.
    if (Host::GameObject* banner = panel.Get()) {
        banner->SetActive(false);
    }
}

void PKHandWin::OnEnable() {
    OnClear();
}

void PKHandWin::Bind(PKHandWin& c, Host::ComponentBinding& b) {
    b.Reference("panel", c.panel);
    b.Reference("tran5Cards", c.tran5Cards);
    b.Reference("txtHand", c.txtHand);
    b.References("txt5Cards", c.txt5Cards);
}

} // namespace Poker
