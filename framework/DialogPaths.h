/*
 * Keeps the template paths as inline constexpr pointers, so all sources that include them share
 * one definition and a moved template needs a change in one place.
 */
#pragma once

// The template path of every dialog opened through GameManager::OnShowDialog.
namespace DialogPaths {
// A constant may share its name with a dialog class, so write it with the DialogPaths qualifier;
// importing the namespace would make the bare name ambiguous.
inline constexpr const char* LoginSignupDialog = "GUI/Dialog/LoginSignupDialog/LoginSignupDialog";
inline constexpr const char* LoginFBRewardDialog = "GUI/Dialog/LoginSignupDialog/LoginFBRewardDialog";
inline constexpr const char* LobbyDialog = "GUI/Dialog/LobbyDialog/LobbyDialog";
inline constexpr const char* CreateRoomDialog = "GUI/Dialog/LobbyDialog/CreateRoomDialog";
inline constexpr const char* ShopDialog = "GUI/Dialog/ShopDialog/ShopDialog";
inline constexpr const char* SaleDialog = "GUI/Dialog/Sale/SaleDialog";
inline constexpr const char* AdsDialog = "GUI/Dialog/AdsDialog/AdsDialog";
// The last part is plural, unlike the constant, so paths can't be built from the names.
inline constexpr const char* SettingDialog = "GUI/Dialog/Settings/SettingDialogs";
inline constexpr const char* UserInfoDialog = "GUI/Dialog/UserInfoDialog/UserInfoDialog";
inline constexpr const char* OtherInfoDialog = "GUI/Dialog/UserInfoDialog/OtherInfoDialog";
inline constexpr const char* RateDialog = "GUI/Dialog/RateDialog/RateDialog";
inline constexpr const char* ZorvexBuyInDialog = "GUI/Dialog/Zorvex/ZorvexBuyInDialog";
inline constexpr const char* ZorvexLeaveTableDialog = "GUI/Dialog/Zorvex/ZorvexLeaveTableDialog";
} // namespace DialogPaths
