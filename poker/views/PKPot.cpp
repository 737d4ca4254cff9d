/*
 * Keeps the pot total and its label in step by sending setting, adding, clearing and enabling
 * through OnSetPot.
 */
#include "poker/views/PKPot.h"

#include "framework/GameUtils.h"
#include "framework/SoundManager.h"
#include "host/core/ComponentRegistry.h"
#include "host/ui/Text.h"
#include "poker/state/PKTypes.h"

namespace Poker {

void PKPot::OnSetPot(std::int64_t amount) {
    // Compared before the total is overwritten: going from 100 to 150 plays the sound, while
    // repeating 150 or clearing is silent.
    if (amount > pot) {
        SoundManager::Instance()->Play("zorvex_chip");
    }
    if (amount < 0) {
        amount = 0;
    }
    pot = amount;
    if (Host::Ui::Text* label = txtPot.Get()) {
        label->SetText("$" + GameUtils::FormatMoney(amount));
    }
}

void PKPot::OnAddPot(std::int64_t amount) {
    OnSetPot(AddChips(pot, amount));
}

void PKPot::OnEnable() {
    OnSetPot(0);
}

void PKPot::Bind(PKPot& c, Host::ComponentBinding& b) {
    b.Reference("txtPot", c.txtPot);
}

} // namespace Poker
