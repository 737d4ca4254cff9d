/*
 * Brings each scene up and, in the loading scene, chooses how the player signs in. Start launches
 * a coroutine that registers callbacks and, one frame end later, calls OnParseData, the hook where
 * the loading and home scenes begin their own work. The loading scene waits for the saved data,
 * lets Decide turn the saved record into a StartupDecision, and JoinGame carries that out through
 * PassportConnector or the login dialog. The home scene resets the shared table state before it
 * asks for the lobby.
 */
#include "framework/BaseScene.h"

#include "framework/GameDataManager.h"
#include "framework/GameManager.h"
#include "framework/LanguageManager.h"
#include "framework/LoginSignupDialog.h"
#include "framework/Overlays.h"
#include "host/core/ComponentRegistry.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"
#include "link/GameManagerClient.h"
#include "link/JoinGameHelper.h"
#include "link/PassportConnector.h"

// ---- BaseScene, GameScene -------------------------------------------------------------------------------

void BaseScene::Awake() {
    GameManager::Instance()->setBaseScene(this);
}

void BaseScene::Start() {
    StartCoroutine(StartRoutine());
}

// OnClear calls UnRegisterCallback by default, which pairs with the RegisterCallback in
// StartRoutine. An OnClear override that doesn't call the base must unregister by itself.
void BaseScene::OnDisable() {
    OnClear();
}

// Callbacks are registered before the wait, so a reply arriving during the first frame already
// finds its listener. Work in OnParseData can rely on both the registration and the end of that
// frame.
Host::Routine BaseScene::StartRoutine() {
    RegisterCallback();
    co_await Host::WaitForEndOfFrame();
    OnParseData();
}

void GameScene::OnClickLeave() {
    GameManager::Instance()->LogMessage("Leave game");
    MessageBox::Instance()
        ->ShowMessageBox("Leave table", "Do you wan't leave table")
        .SetEvent(
            [] {
                // The static action is read when the player answers, not when the question opens,
                // and nothing of the scene is captured. With no action set, Yes does nothing.
                if (leaveTableAction) {
                    leaveTableAction();
                }
            },
            {});
}

// ---- LoadingScene ---------------------------------------------------------------------------------------

void LoadingScene::OnParseData() {
    StartCoroutine(OnLoadData());
}

// The load of GameDataManager has to finish before JoinGame, because JoinGame reads the saved
// record; the waits around it spread the steps over several frames.
Host::Routine LoadingScene::OnLoadData() {
    GameManager* manager = GameManager::Instance();
    co_await Host::WaitForEndOfFrame();
    manager->LogMessage("Load Local Data Complete");
    co_await Host::WaitForEndOfFrame();
    manager->LogMessage("Load Local Data");
    co_await GameDataManager::Instance()->OnLoadData();
    co_await Host::WaitForEndOfFrame();
    co_await Host::WaitForEndOfFrame();
    if (loadProducts) {
        loadProducts();
    }
    co_await Host::WaitForEndOfFrame();
    JoinGame();
}

// Maps the saved record to one action without side effects. A logged-in GUEST whose CheckDeviceID
// passes gives LoginDevice with the device id in the name field. If that check fails, the case
// breaks out to the last return and the player gets the dialog instead.
StartupDecision LoadingScene::Decide(const UserLoginInfo* record) {
    if (record == nullptr) {
        return {StartupAction::LoginDialog, "", ""};
    }
    if (record->hasLogined) {
        switch (record->loginType) {
        case UserLoginInfo::GUEST:
            if (record->CheckDeviceID()) {
                return {StartupAction::LoginDevice, record->deviceID, ""};
            }
            break;
        // Carries no credentials: JoinGame opens the login dialog and starts its Facebook login
        // from there.
        case UserLoginInfo::FACEBOOK:
            return {StartupAction::LoginFacebook, "", ""};
        case UserLoginInfo::ACCOUNT:
            if (record->CheckUserNameAndPass()) {
                return {StartupAction::LoginAccount, record->userName, record->password};
            }
            break;
        default:
            break;
        }
    }
    // Reached when the record is not logged in, its check failed or its type is not handled above.
    // What was saved still goes along to prefill the dialog.
    return {StartupAction::LoginDialog, record->userName, record->password};
}

void OpenLoginDialogWith(const std::string& name, const std::string& password) {
    auto* dialog = GameManager::Instance()->OnShowDialog<LoginSignupDialog>(LoginSignupDialog::kTemplatePath);
    if (dialog == nullptr) {
        return;
    }
    // A password without a name matches neither branch, so the fields are left as the dialog made
    // them.
    if (!name.empty() && !password.empty()) {
        dialog->ShowInputFieldText(name, password);
    } else if (!name.empty()) {
        // A saved name without a password: the name is filled in, the password left for the player.
        dialog->ShowSavedUserName(name);
    }
}

void LoadingScene::JoinGame() {
    // Language data is loaded before the switch, since two of its branches open a dialog.
    LanguageManager::Instance()->OnLoadData();
    const StartupDecision decision = Decide(UserLoginInfo::Instance());
    switch (decision.action) {
    case StartupAction::LoginDialog:
        OpenLoginDialogWith(decision.name, decision.secret);
        break;
    case StartupAction::LoginDevice:
        // For this action the name field holds the device id and the secret is empty.
        PassportConnector::Instance()->LoginDevice(decision.name);
        break;
    case StartupAction::LoginAccount:
        PassportConnector::Instance()->Login(decision.name, decision.secret);
        break;
    case StartupAction::LoginFacebook:
        if (auto* dialog =
                GameManager::Instance()->OnShowDialog<LoginSignupDialog>(LoginSignupDialog::kTemplatePath)) {
            dialog->ClickLoginFB();
        }
        break;
    }
}

namespace {
std::string Trim(const std::string& text) {
    const char* blanks = " \t\r\n\f\v";
    // For "  ab " first is 2 and last is 3, so the length is 3 - 2 + 1 = 2. A text of blanks alone
    // has no first position and returns early, before npos could enter that sum.
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}
} // namespace

void LoadingScene::ClickTestLogin() {
    LoadingManager::Instance()->ShowLoading(true);
    const std::string id = inputDeviceID ? Trim(inputDeviceID->text()) : std::string();
    PassportConnector::Instance()->LoginDevice(id);
}

// ---- HomeScene ------------------------------------------------------------------------------------------

void HomeScene::OnParseData() {
    LoadingManager::Instance()->ShowLoading(true);
    GameManagerClient::Instance()->UpdateMoneyRequest();
    // JoinGameHelper is shared between scenes, so the flag and the leave callback from an earlier
    // table are cleared here, before the new lobby request goes out.
    JoinGameHelper* join = JoinGameHelper::Instance();
    join->isInGame = false;
    join->callBackLeaveTable = nullptr;
    RequestJoinGame();
    if (checkShowRewardLogin) {
        checkShowRewardLogin();
    }
}

void HomeScene::RequestJoinGame() {
    JoinGameHelper::Instance()->RequestLobby(JoinGameHelper::POKER);
}

// The dialog field belongs to BaseScene, which has no binder of its own, so each scene's Bind has
// to name it.
void LoadingScene::Bind(LoadingScene& c, Host::ComponentBinding& b) {
    b.Reference("dialog", c.dialog);
    b.Reference("inputDeviceID", c.inputDeviceID);
}

void HomeScene::Bind(HomeScene& c, Host::ComponentBinding& b) {
    b.Reference("dialog", c.dialog);
}
