#pragma once

#include "framework/BoosterCommodity.h"
#include "host/core/Component.h"
#include "host/core/Object.h"

namespace Host {
class ComponentBinding;
}

namespace Host::Ui {
class Text;
}

// The home screen's top bar: settings, the player's avatar, nickname and money (the profile widgets on the
// bar follow the user record by themselves), free chips, the shop and the mail, gift and wheel shortcuts.
// While enabled it listens for the player's silver and shows it in `txtDiamond`.
class TopMenuUI : public Host::Component {
public:
    // Binds the template data of the component.
    static void Bind(TopMenuUI& c, Host::ComponentBinding& b);
    // The shop's tab of gold packs, and its first tab.
    static constexpr int kShopTabGold = 1;
    static constexpr int kShopTabFirst = 0;

    Host::WeakRef<Host::Ui::Text> txtDiamond;

    void ClickSetting();
    void ClickCoinBar();
    void ClickFreeChip();
    void Click_Mail();
    void Click_Gift();
    void Click_Wheel();

    // The SILVER money listener: the amount with its digits grouped by ".".
    void ShowDiamond(const BoosterCommodity& amount);

protected:
    void OnEnable() override;
    void OnDisable() override;
};
