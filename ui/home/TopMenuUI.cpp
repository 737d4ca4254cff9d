/*
 * Runs the top bar. While enabled it is subscribed to the profile's silver amount and writes each
 * update to its label; the button handlers open a dialog or show the coming-soon toast, then play
 * the click sound.
 */
#include "ui/home/TopMenuUI.h"

#include "framework/DialogPaths.h"
#include "framework/GameUtils.h"
#include "framework/UserProfile.h"
#include "host/core/ComponentRegistry.h"
#include "host/core/GameObject.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Text.h"
#include "ui/home/HomeActions.h"

#include <cstdint>

void TopMenuUI::OnEnable() {
    UserProfile* profile = UserProfile::Instance();
    profile->AddCallbackUpdateMoney(BoosterType::SILVER, MoneyListener(*this, &TopMenuUI::ShowDiamond));
}

void TopMenuUI::OnDisable() {
    // Never creates the profile: at quit it may already be gone.
    if (UserProfile* profile = UserProfile::ExistingInstance()) {
        // No listener is stored, so an equal one is built from the same object and method. Both
        // must match those given in OnEnable for the removal to find it.
        profile->RemoveCallbackUpdateMoney(BoosterType::SILVER,
                                           MoneyListener(*this, &TopMenuUI::ShowDiamond));
    }
}

void TopMenuUI::ShowDiamond(const BoosterCommodity& amount) {
    if (Host::Ui::Text* label = txtDiamond.Get()) {
        // With "." as the separator, 25000 reads "25.000".
        label->SetText(GameUtils::FormatMoneyDot(amount.value, "."));
    }
}

void TopMenuUI::ClickSetting() {
    HomeActions::ShowDialog(DialogPaths::SettingDialog);
    HomeActions::PlayButtonClick();
}

void TopMenuUI::ClickCoinBar() {
    // The show data tells the shop which tab to open.
    HomeActions::ShowDialog(DialogPaths::ShopDialog, std::int32_t{kShopTabGold});
    HomeActions::PlayButtonClick();
}

void TopMenuUI::ClickFreeChip() {
    // No client configuration yet: the reward reads 0.
    const UserProfile* profile = UserProfile::Instance();
    const std::int64_t reward = profile != nullptr ? profile->GetMoneyRewardAds() : 0;
    // The data is a std::int64_t whether the reward is 0 or a real amount, so the dialog can cast
    // the std::any to one type in both cases.
    HomeActions::ShowDialog(DialogPaths::AdsDialog, std::int64_t{reward});
    HomeActions::PlayButtonClick();
}

void TopMenuUI::Click_Mail() {
    HomeActions::ShowComingSoon();
    HomeActions::PlayButtonClick();
}

void TopMenuUI::Click_Gift() {
    HomeActions::ShowComingSoon();
    HomeActions::PlayButtonClick();
}

void TopMenuUI::Click_Wheel() {
    HomeActions::ShowDialog(DialogPaths::ShopDialog, std::int32_t{kShopTabFirst});
    HomeActions::PlayButtonClick();
}

void TopMenuUI::Bind(TopMenuUI& c, Host::ComponentBinding& b) {
    b.Reference("txtDiamond", c.txtDiamond);
}
