/*
 * Ties the home screen's classes to the names its scene and template data use. Registration first
 * maps a type name to a class, with a Bind function where the class has references to fill, and
 * then maps handler names to member functions so that buttons in the data can call them. At run
 * time a separate function finds the bottom bar and hands it the home scene's reward check.
 */
#include "ui/home/HomeComponents.h"

#include "host/core/ComponentRegistry.h"
#include "host/core/GameObject.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Text.h"
#include "ui/home/BotMenuUI.h"
#include "ui/home/MidMenuUI.h"
#include "ui/home/RateDialog.h"
#include "ui/home/TopMenuUI.h"

void RegisterHomeComponents() {
    using Host::ComponentBinding;
    using Host::ComponentRegistry;

    // The strings are the contract with the data. A method may be renamed in C++ as long as its
    // string stays, but a changed string no longer matches the buttons that name it.
    ComponentRegistry::Register<TopMenuUI>("TopMenuUI", &TopMenuUI::Bind);
    ComponentRegistry::RegisterMethod<TopMenuUI>("ClickSetting", &TopMenuUI::ClickSetting);
    ComponentRegistry::RegisterMethod<TopMenuUI>("ClickCoinBar", &TopMenuUI::ClickCoinBar);
    ComponentRegistry::RegisterMethod<TopMenuUI>("ClickFreeChip", &TopMenuUI::ClickFreeChip);
    ComponentRegistry::RegisterMethod<TopMenuUI>("Click_Mail", &TopMenuUI::Click_Mail);
    ComponentRegistry::RegisterMethod<TopMenuUI>("Click_Gift", &TopMenuUI::Click_Gift);
    ComponentRegistry::RegisterMethod<TopMenuUI>("Click_Wheel", &TopMenuUI::Click_Wheel);

    // MidMenuUI has no fields to fill from the template, so it is registered without a Bind
    // function.
    ComponentRegistry::Register<MidMenuUI>("MidMenuUI");
    ComponentRegistry::RegisterMethod<MidMenuUI>("ClickHoldem", &MidMenuUI::ClickHoldem);
    ComponentRegistry::RegisterMethod<MidMenuUI>("ClickHoldem_Select", &MidMenuUI::ClickHoldem_Select);
    ComponentRegistry::RegisterMethod<MidMenuUI>("ClickProTable", &MidMenuUI::ClickProTable);
    ComponentRegistry::RegisterMethod<MidMenuUI>("ClickProTable_Mini", &MidMenuUI::ClickProTable_Mini);
    ComponentRegistry::RegisterMethod<MidMenuUI>("ClickTour", &MidMenuUI::ClickTour);
    ComponentRegistry::RegisterMethod<MidMenuUI>("ClickTour_Mini", &MidMenuUI::ClickTour_Mini);
    ComponentRegistry::RegisterMethod<MidMenuUI>("ClickShopCoin", &MidMenuUI::ClickShopCoin);

    ComponentRegistry::Register<BotMenuUI>("BotMenuUI", &BotMenuUI::Bind);
    ComponentRegistry::RegisterMethod<BotMenuUI>("Click_Heart", &BotMenuUI::Click_Heart);
    ComponentRegistry::RegisterMethod<BotMenuUI>("Click_Sale", &BotMenuUI::Click_Sale);
    ComponentRegistry::RegisterMethod<BotMenuUI>("Click_LoginReward", &BotMenuUI::Click_LoginReward);
    ComponentRegistry::RegisterMethod<BotMenuUI>("Click_Tour", &BotMenuUI::Click_Tour);
    ComponentRegistry::RegisterMethod<BotMenuUI>("Click_Friend", &BotMenuUI::Click_Friend);
    ComponentRegistry::RegisterMethod<BotMenuUI>("Click_Player", &BotMenuUI::Click_Player);

    ComponentRegistry::Register<RateDialog>("RateDialog", &RateDialog::Bind);
    ComponentRegistry::RegisterMethod<RateDialog>("ClickStar", &RateDialog::ClickStar);
    ComponentRegistry::RegisterMethod<RateDialog>("ClickRate", &RateDialog::ClickRate);
    // The handler is inherited: the pointer names BaseDialog, while the registration puts it under
    // RateDialog.
    ComponentRegistry::RegisterMethod<RateDialog>("ClickCloseDialog", &BaseDialog::ClickCloseDialog);
}

void CheckShowRewardLoginAtHome() {
    // Looked up on each call instead of being kept, so a bar destroyed with its scene is not
    // reached through an old pointer.
    if (BotMenuUI* bar = Host::FindObjectOfType<BotMenuUI>(true)) {
        bar->CheckShowRewardLogin();
    }
}
