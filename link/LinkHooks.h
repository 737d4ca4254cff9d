#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Core::Proto {
class GetInfoOtherUserResponseBean;
class InitClientResponseBean;
class LoginResponseBean;
} // namespace Core::Proto

// What the link needs of the framework's dialogs, overlays and user records. The framework installs
// one implementation at start-up (SetLinkHooks); until then every call is logged as an error and does
// nothing. All calls are made on the main thread.
class LinkHooks {
public:
    using Action = std::function<void()>;
    virtual ~LinkHooks() = default;

    // ErrorManager.ShowErrorMessage(code) with the single OK action `onOk` (MessageBox.SetEvent;
    // may be empty).
    virtual void ShowErrorMessage(std::int32_t code, Action onOk) = 0;
    // ErrorManager.ShowCommonErrorMessage(content) with the single OK action `onOk` (may be empty).
    virtual void ShowCommonErrorMessage(const std::string& content, Action onOk) = 0;
    // LanguageManager.GetString(key, Commons).
    virtual std::string GetString(const std::string& key) = 0;
    // LoadingManager.ShowLoading(show).
    virtual void ShowLoading(bool show) = 0;
    // GameManager.OnLoadScene(name) with no data and no callback.
    virtual void LoadScene(const std::string& name) = 0;
    // Opens the login dialog (GameManager.OnShowDialog of "GUI/Dialog/LoginSignupDialog/LoginSignupDialog")
    // filled with the saved login record's name and password (LoginSignupDialog.ShowInputFieldText).
    virtual void OpenLoginDialog() = 0;
    // Opens UserInfoDialog ("GUI/Dialog/UserInfoDialog/UserInfoDialog") when `own`, else OtherInfoDialog
    // ("GUI/Dialog/UserInfoDialog/OtherInfoDialog"), with the reply as the dialog's data.
    virtual void OpenProfileDialog(bool own, const Core::Proto::GetInfoOtherUserResponseBean& reply) = 0;
    // Opens LoginFBRewardDialog ("GUI/Dialog/LoginSignupDialog/LoginFBRewardDialog") with the reward.
    virtual void OpenLoginFBRewardDialog(std::int64_t moneyReward) = 0;
    // UserLoginInfo.Exit: signs out (and closes the link through GameManagerServer.CloseSocket).
    virtual void SignOut() = 0;
    // UserLoginInfo.ClearLoginData.
    virtual void ClearLoginData() = 0;
    // UserProfile.InitClient: keeps the server-sent client configuration.
    virtual void InitClient(const Core::Proto::InitClientResponseBean& reply) = 0;
    // UserProfile.UserLogin's record rebuild only; the link itself picks the next scene.
    virtual void UserLogin(const Core::Proto::LoginResponseBean& reply) = 0;
    // UserProfile.ChangeBooster with a GOLD amount.
    virtual void ChangeGold(std::int64_t gold) = 0;
    // UserDatas.UserId (-1 before a login).
    virtual std::int32_t SignedInUserId() = 0;
    // The device's unique identifier (device services).
    virtual std::string DeviceId() = 0;
    // The configured server address (one setting for the account service and the game server).
    virtual std::string ServerAddress() = 0;
    // AdsManager.RegisterCallback then IAPManager.RegisterCallback, on a new link.
    virtual void RegisterServiceCallbacks() = 0;
    // AdsManager.UnRegisterCallback.
    virtual void UnregisterServiceCallbacks() = 0;
};

// Installs the framework's hooks (nullptr uninstalls them). The object must outlive its installation.
void SetLinkHooks(LinkHooks* hooks);
// The installed hooks, or the ones that only log "not installed".
LinkHooks& GetLinkHooks();
