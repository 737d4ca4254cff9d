#pragma once

#include "link/LinkHooks.h"

#include <functional>
#include <string>

namespace Core::Proto {
class GetInfoOtherUserResponseBean;
}

// The framework's side of the server link: message boxes, the busy panel, scene changes, the login dialog
// and the user records. The profile dialogs and the advertising and purchase handlers belong to the
// features that fill the hooks below.
class FrameworkLinkHooks final : public LinkHooks {
public:
    // The one server address setting (account service and game server).
    std::string serverAddress = "127.0.0.1";
    std::function<void(bool own, const Core::Proto::GetInfoOtherUserResponseBean&)> openProfileDialog;
    std::function<void()> registerServiceCallbacks;
    std::function<void()> unregisterServiceCallbacks;

    // Installs this object as the link's hooks; uninstalls at destruction.
    void Install();
    ~FrameworkLinkHooks() override;

    void ShowErrorMessage(std::int32_t code, Action onOk) override;
    void ShowCommonErrorMessage(const std::string& content, Action onOk) override;
    std::string GetString(const std::string& key) override;
    void ShowLoading(bool show) override;
    void LoadScene(const std::string& name) override;
    void OpenLoginDialog() override;
    void OpenProfileDialog(bool own, const Core::Proto::GetInfoOtherUserResponseBean& reply) override;
    void OpenLoginFBRewardDialog(std::int64_t moneyReward) override;
    void SignOut() override;
    void ClearLoginData() override;
    void InitClient(const Core::Proto::InitClientResponseBean& reply) override;
    void UserLogin(const Core::Proto::LoginResponseBean& reply) override;
    void ChangeGold(std::int64_t gold) override;
    std::int32_t SignedInUserId() override;
    std::string DeviceId() override;
    std::string ServerAddress() override { return serverAddress; }
    void RegisterServiceCallbacks() override;
    void UnregisterServiceCallbacks() override;

private:
    bool installed_ = false;
};
