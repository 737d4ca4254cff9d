/*
 * Carries requests from the server link over to the framework's singletons. Install hands the link
 * a pointer to this object, and from then on each call is passed to the manager that owns the
 * matter: messages, the busy panel, scenes, dialogs, the saved login or the user's profile. Work
 * that belongs to other features goes through std::function members, which may be left unset. The
 * object keeps no game state of its own beyond the server address and whether it was installed.
 */
#include "framework/FrameworkLinkHooks.h"

#include "framework/BaseScene.h"
#include "framework/ClientServices.h"
#include "framework/ErrorManager.h"
#include "framework/GameDataManager.h"
#include "framework/GameManager.h"
#include "framework/LanguageManager.h"
#include "framework/LoginSignupDialog.h"
#include "framework/Overlays.h"
#include "framework/UserProfile.h"
#include "host/services/DeviceServices.h"

// The link receives the bare pointer, so this object has to stay at the same address and alive for
// as long as the link may call it.
void FrameworkLinkHooks::Install() {
    SetLinkHooks(this);
    installed_ = true;
}

// The link's pointer is cleared only if this object was installed, so destroying one that never
// was leaves the current hooks alone.
FrameworkLinkHooks::~FrameworkLinkHooks() {
    if (installed_) {
        SetLinkHooks(nullptr);
    }
}

// The action is attached after the box is shown, and only to a box that was really returned. With
// no box the action is dropped and not run.
void FrameworkLinkHooks::ShowErrorMessage(std::int32_t code, Action onOk) {
    ErrorManager* errors = ErrorManager::Instance();
    MessageBox* box = errors->ShowErrorMessage(code);
    // Without an action of its own the message keeps the one still waiting for OK.
    if (box != nullptr && onOk) {
        box->SetEvent(std::move(onOk));
    }
}

void FrameworkLinkHooks::ShowCommonErrorMessage(const std::string& content, Action onOk) {
    ErrorManager* errors = ErrorManager::Instance();
    MessageBox* box = errors->ShowCommonErrorMessage(content);
    // Without an action of its own the message keeps the one still waiting for OK.
    if (box != nullptr && onOk) {
        box->SetEvent(std::move(onOk));
    }
}

std::string FrameworkLinkHooks::GetString(const std::string& key) {
    return CommonText(key);
}

void FrameworkLinkHooks::ShowLoading(bool show) {
    LoadingManager* loading = LoadingManager::Instance();
    loading->ShowLoading(show);
}

void FrameworkLinkHooks::LoadScene(const std::string& name) {
    GameManager* manager = GameManager::Instance();
    manager->OnLoadScene(name);
}

void FrameworkLinkHooks::OpenLoginDialog() {
    // This is null while no saved record is loaded. The dialog still opens then, but its input
    // fields are not filled in.
    const UserLoginInfo* login = UserLoginInfo::Instance();
    if (auto* dialog =
            GameManager::Instance()->OnShowDialog<LoginSignupDialog>(LoginSignupDialog::kTemplatePath)) {
        if (login != nullptr) {
            dialog->ShowInputFieldText(login->userName, login->password);
        }
    }
}

// An unset hook leaves a warning in the log, whereas the two service callback hooks further down
// are skipped silently when unset.
void FrameworkLinkHooks::OpenProfileDialog(bool own, const Core::Proto::GetInfoOtherUserResponseBean& reply) {
    if (openProfileDialog) {
        openProfileDialog(own, reply);
    } else {
        Host::Debug::LogWarning("No profile dialog to open");
    }
}

void FrameworkLinkHooks::OpenLoginFBRewardDialog(std::int64_t moneyReward) {
    GameManager* manager = GameManager::Instance();
    // The reward travels inside std::any as std::int64_t, so the dialog must read it back as
    // exactly that type; a cast to another integer type fails.
    manager->OnShowDialog<LoginFBRewardDialog>(LoginFBRewardDialog::kTemplatePath, std::any(moneyReward));
}

// Signing out marks the record as not logged in and closes the connection, but keeps the stored
// name and password. ClearLoginData is the call that wipes those.
void FrameworkLinkHooks::SignOut() {
    if (UserLoginInfo* login = UserLoginInfo::Instance()) {
        login->Exit();
    }
}

void FrameworkLinkHooks::ClearLoginData() {
    if (UserLoginInfo* login = UserLoginInfo::Instance()) {
        login->ClearLoginData();
    }
}

void FrameworkLinkHooks::InitClient(const Core::Proto::InitClientResponseBean& reply) {
    UserProfile* profile = UserProfile::Instance();
    profile->InitClient(reply);
}

void FrameworkLinkHooks::UserLogin(const Core::Proto::LoginResponseBean& reply) {
    UserProfile* profile = UserProfile::Instance();
    profile->RebuildUser(reply);
}

void FrameworkLinkHooks::ChangeGold(std::int64_t gold) {
    UserProfile* profile = UserProfile::Instance();
    profile->ChangeBooster(BoosterCommodity(BoosterType::GOLD, gold));
}

// Returns -1 when there is no user record, so callers must treat that value as nobody signed in
// and not as an id.
std::int32_t FrameworkLinkHooks::SignedInUserId() {
    const UserDatas* datas = UserDatas::Instance();
    return datas != nullptr ? datas->UserId() : -1;
}

std::string FrameworkLinkHooks::DeviceId() {
    return ClientServices::Device().DeviceUniqueIdentifier();
}

void FrameworkLinkHooks::RegisterServiceCallbacks() {
    if (registerServiceCallbacks) {
        registerServiceCallbacks();
    }
}

void FrameworkLinkHooks::UnregisterServiceCallbacks() {
    if (unregisterServiceCallbacks) {
        unregisterServiceCallbacks();
    }
}
