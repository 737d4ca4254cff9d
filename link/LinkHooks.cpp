/*
 * Holds the one pointer through which link code reaches the framework's hooks, with a logging
 * fallback behind it. GetLinkHooks therefore yields a usable object before installation and after
 * removal, and callers need no null check. The pointer is neither owned nor locked.
 */
#include "link/LinkHooks.h"

#include "link/LinkLog.h"

namespace {

// In place until the framework installs its hooks: says so on every call and does nothing.
class MissingHooks final : public LinkHooks {
public:
    void ShowErrorMessage(std::int32_t code, Action) override {
        Missing("ShowErrorMessage " + std::to_string(code));
    }
    void ShowCommonErrorMessage(const std::string&, Action) override { Missing("ShowCommonErrorMessage"); }
    // The key itself serves as the text, so a lookup still yields something to display.
    std::string GetString(const std::string& key) override {
        Missing("GetString");
        return key;
    }
    void ShowLoading(bool) override { Missing("ShowLoading"); }
    void LoadScene(const std::string& name) override { Missing("LoadScene " + name); }
    void OpenLoginDialog() override { Missing("OpenLoginDialog"); }
    void OpenProfileDialog(bool, const Core::Proto::GetInfoOtherUserResponseBean&) override {
        Missing("OpenProfileDialog");
    }
    void OpenLoginFBRewardDialog(std::int64_t) override { Missing("OpenLoginFBRewardDialog"); }
    void SignOut() override { Missing("SignOut"); }
    void ClearLoginData() override { Missing("ClearLoginData"); }
    void InitClient(const Core::Proto::InitClientResponseBean&) override { Missing("InitClient"); }
    void UserLogin(const Core::Proto::LoginResponseBean&) override { Missing("UserLogin"); }
    void ChangeGold(std::int64_t) override { Missing("ChangeGold"); }
    // The same value the interface gives before a login, so callers see nobody signed in.
    std::int32_t SignedInUserId() override {
        Missing("SignedInUserId");
        return -1;
    }
    std::string DeviceId() override {
        Missing("DeviceId");
        return {};
    }
    std::string ServerAddress() override {
        Missing("ServerAddress");
        return {};
    }
    void RegisterServiceCallbacks() override { Missing("RegisterServiceCallbacks"); }
    void UnregisterServiceCallbacks() override { Missing("UnregisterServiceCallbacks"); }

private:
    static void Missing(const std::string& call) { LinkLog::Error("Link hooks not installed: " + call); }
};

MissingHooks missingHooks;
LinkHooks* installed = nullptr;

} // namespace

// The previous object is not deleted, and a reference obtained earlier still points to it, so
// callers should fetch the hooks anew for each use.
void SetLinkHooks(LinkHooks* hooks) {
    installed = hooks;
}

LinkHooks& GetLinkHooks() {
    return installed != nullptr ? *installed : missingHooks;
}
