/*
 * Fills the component registry with the framework's types, each under a text name, and with the
 * click handlers that can be looked up by name on them. A type is registered first and its
 * handlers follow. Some types also pass a Bind function, which goes to the registry with the name,
 * while the rest give only their name. Nothing is created here: the function holds no state and
 * only makes registry calls.
 */
#include "framework/FrameworkComponents.h"

#include "framework/BaseDialog.h"
#include "framework/BaseScene.h"
#include "framework/DontDestroyCommon.h"
#include "framework/ErrorManager.h"
#include "framework/FBManager.h"
#include "framework/GameDataManager.h"
#include "framework/GameManager.h"
#include "framework/LanguageManager.h"
#include "framework/LoaderUtility.h"
#include "framework/LoginSignupDialog.h"
#include "framework/Overlays.h"
#include "framework/SoundManager.h"
#include "framework/UserProfile.h"
#include "host/core/ComponentRegistry.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"
#include "link/GameManagerClient.h"
#include "link/JoinGameHelper.h"

using Host::ComponentRegistry;

void RegisterFrameworkComponents() {
    ComponentRegistry::Register<DontDestroyCommon>("DontDestroyCommon");
    // The text is the key and is independent of the C++ identifier, so renaming the class leaves
    // the key as it was. Changing the text breaks any data or lookup that still uses the old name.
    ComponentRegistry::Register<GameManager>("GameManager", &GameManager::Bind);
    ComponentRegistry::Register<LoaderUtility>("LoaderUtility");
    ComponentRegistry::Register<LanguageManager>("LanguageManager");
    ComponentRegistry::Register<LocalizedText>("LocalizedText", &LocalizedText::Bind);
    ComponentRegistry::Register<ErrorManager>("ErrorManager");
    ComponentRegistry::Register<GameDataManager>("GameDataManager");
    ComponentRegistry::Register<UserProfile>("UserProfile");
    ComponentRegistry::Register<FBManager>("FBManager");
    ComponentRegistry::Register<SoundBase>("SoundBase");
    // The link's managers that live on the services object.
    ComponentRegistry::Register<GameManagerClient>("GameManagerClient");
    ComponentRegistry::Register<JoinGameHelper>("JoinGameHelper");
    ComponentRegistry::Register<SoundManager>("SoundManager", &SoundManager::Bind);

    ComponentRegistry::Register<MessageBox>("MessageBox", &MessageBox::Bind);
    // Handlers are keyed by component type and method name together, which is why ClickCloseDialog
    // can appear below under three dialog types without a clash.
    ComponentRegistry::RegisterMethod<MessageBox>("OnClickOk", &MessageBox::OnClickOk);
    ComponentRegistry::RegisterMethod<MessageBox>("OnClickYes", &MessageBox::OnClickYes);
    ComponentRegistry::RegisterMethod<MessageBox>("OnClickCancel", &MessageBox::OnClickCancel);

    ComponentRegistry::Register<LoadingManager>("LoadingManager", &LoadingManager::Bind);
    ComponentRegistry::Register<Notification>("Notification", &Notification::Bind);

    ComponentRegistry::Register<LoadingScene>("LoadingScene", &LoadingScene::Bind);
    ComponentRegistry::RegisterMethod<LoadingScene>("ClickTestLogin", &LoadingScene::ClickTestLogin);
    ComponentRegistry::Register<HomeScene>("HomeScene", &HomeScene::Bind);

    ComponentRegistry::Register<BaseDialog>("BaseDialog", &BaseDialog::Bind);
    ComponentRegistry::RegisterMethod<BaseDialog>("ClickCloseDialog", &BaseDialog::ClickCloseDialog);

    ComponentRegistry::Register<LoginSignupDialog>("LoginSignupDialog", &LoginSignupDialog::Bind);
    ComponentRegistry::RegisterMethod<LoginSignupDialog>("ClickLogin", &LoginSignupDialog::ClickLogin);
    ComponentRegistry::RegisterMethod<LoginSignupDialog>("ClickSignUp", &LoginSignupDialog::ClickSignUp);
    ComponentRegistry::RegisterMethod<LoginSignupDialog>("ClickLoginGuest",
                                                         &LoginSignupDialog::ClickLoginGuest);
    ComponentRegistry::RegisterMethod<LoginSignupDialog>("ClickLoginFB", &LoginSignupDialog::ClickLoginFB);
    // The underscore is part of this key, unlike in ClickLogin or ClickSignUp, so a reference to
    // the handler has to spell it the same way.
    ComponentRegistry::RegisterMethod<LoginSignupDialog>("Click_SwitchToLogin",
                                                         &LoginSignupDialog::Click_SwitchToLogin);
    ComponentRegistry::RegisterMethod<LoginSignupDialog>("Click_SwitchToSignup",
                                                         &LoginSignupDialog::Click_SwitchToSignup);
    // The pointer is BaseDialog's own method, entered again under this dialog type so that the
    // name is registered for it too. A new dialog that closes through the same handler needs a
    // line like this one.
    ComponentRegistry::RegisterMethod<LoginSignupDialog>("ClickCloseDialog", &BaseDialog::ClickCloseDialog);

    ComponentRegistry::Register<LoginFBRewardDialog>("LoginFBRewardDialog", &LoginFBRewardDialog::Bind);
    ComponentRegistry::RegisterMethod<LoginFBRewardDialog>("Click_Claim", &LoginFBRewardDialog::Click_Claim);
    // Closing goes to BaseDialog's handler and is separate from Click_Claim, so the two buttons
    // stay distinct entries.
    ComponentRegistry::RegisterMethod<LoginFBRewardDialog>("ClickCloseDialog", &BaseDialog::ClickCloseDialog);
}
