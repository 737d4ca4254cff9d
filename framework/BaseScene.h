#pragma once

#include "host/core/Component.h"
#include "host/core/Object.h"
#include "host/core/Routine.h"

#include <any>
#include <functional>
#include <string>

namespace Host {
class ComponentBinding;
}

namespace Host {
class Transform;
namespace Ui {
class InputField;
}
} // namespace Host

// The controller of a scene: registers itself with GameManager when it wakes; when it starts it registers its
// server callbacks, waits for the end of that frame and parses its data; when disabled it clears.
class BaseScene : public Host::Component {
public:
    // The layer new dialogs of this scene are created under.
    Host::WeakRef<Host::Transform> dialog;
    std::any data;

    virtual void RegisterCallback() {}
    virtual void UnRegisterCallback() {}
    virtual void OnParseData() {}
    virtual void OnLoadScene() {}
    virtual void OnClear() { UnRegisterCallback(); }

protected:
    void Awake() override;
    void Start() override;
    void OnDisable() override;

private:
    Host::Routine StartRoutine();
};

// A table scene's controller base, with the leave action.
class GameScene : public BaseScene {
public:
    // What Yes of the default leave question runs (the table game's OnLeaveTable).
    static inline std::function<void()> leaveTableAction;
    virtual void OnClickLeave();
};

class UserLoginInfo;

// What the loading scene does once the saved record is loaded.
enum class StartupAction { LoginDialog, LoginDevice, LoginAccount, LoginFacebook };
struct StartupDecision {
    StartupAction action = StartupAction::LoginDialog;
    // The texts for the login dialog's fields, or the credentials of the sign-in.
    std::string name;
    std::string secret;
};

// The loading scene: restores the saved record and signs in.
class LoadingScene : public BaseScene {
public:
    // Binds the template data of the component.
    static void Bind(LoadingScene& c, Host::ComponentBinding& b);
    Host::WeakRef<Host::Ui::InputField> inputDeviceID;
    // Starts the purchase catalogue (filled in by the purchase service).
    static inline std::function<void()> loadProducts;

    void RegisterCallback() override {}
    void UnRegisterCallback() override {}
    void OnParseData() override;
    void JoinGame();
    void ClickTestLogin();

    static StartupDecision Decide(const UserLoginInfo* record);

private:
    Host::Routine OnLoadData();
};

// The home scene: asks for the money and the poker lobby list.
class HomeScene : public BaseScene {
public:
    // Binds the template data of the component.
    static void Bind(HomeScene& c, Host::ComponentBinding& b);
    // The bottom menu's check for a pending social-link reward (filled in by the home menus).
    static inline std::function<void()> checkShowRewardLogin;

    void RegisterCallback() override {}
    void UnRegisterCallback() override {}
    void OnLoadScene() override {}
    void OnParseData() override;
    void RequestJoinGame();
};

// Opens the login dialog filled with the saved name and, when there is one, the saved password.
void OpenLoginDialogWith(const std::string& name, const std::string& password);
