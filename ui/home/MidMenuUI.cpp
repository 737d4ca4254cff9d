/*
 * Answers the presses of the middle bar: quick play asks the server for a seat, the lobby and the
 * shop open as dialogs, and the other four handlers show the coming-soon toast. Each handler does
 * its action first and plays the click sound last.
 */
#include "ui/home/MidMenuUI.h"

#include "framework/DialogPaths.h"
#include "link/JoinGameHelper.h"
#include "ui/home/HomeActions.h"
#include "ui/home/TopMenuUI.h"

#include <cstdint>

void MidMenuUI::ClickHoldem() {
    JoinGameHelper* join = JoinGameHelper::Instance();
    join->RequestJoinTable(-1);
    HomeActions::PlayButtonClick();
}

void MidMenuUI::ClickHoldem_Select() {
    HomeActions::ShowDialog(DialogPaths::LobbyDialog);
    HomeActions::PlayButtonClick();
}

void MidMenuUI::ClickProTable() {
    HomeActions::ShowComingSoon();
    HomeActions::PlayButtonClick();
}

void MidMenuUI::ClickProTable_Mini() {
    HomeActions::ShowComingSoon();
    HomeActions::PlayButtonClick();
}

void MidMenuUI::ClickTour() {
    HomeActions::ShowComingSoon();
    HomeActions::PlayButtonClick();
}

void MidMenuUI::ClickTour_Mini() {
    HomeActions::ShowComingSoon();
    HomeActions::PlayButtonClick();
}

void MidMenuUI::ClickShopCoin() {
    // std::any gives a value back only as its exact stored type, so the tab is passed as
    // std::int32_t.
    HomeActions::ShowDialog(DialogPaths::ShopDialog, std::int32_t{TopMenuUI::kShopTabFirst});
    HomeActions::PlayButtonClick();
}
