/*
 * Makes the profile widgets and dialogs known to the component registry by name and opens the
 * dialog that fits a user-info reply. Registration has to run before templates that name these
 * components are loaded. OpenProfileDialog then picks the own or the other user's dialog and hands
 * it the reply.
 */
#include "ui/profile/ProfileComponents.h"

#include "framework/GameManager.h"
#include "host/core/ComponentRegistry.h"
#include "host/core/Debug.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"
#include "messages/userMessage.h"
#include "ui/profile/AvatarChangeItem.h"
#include "ui/profile/ProfileWidgets.h"
#include "ui/profile/UserInfoDialog.h"
#include "ui/widgets/ToggleFx.h"

namespace {

// The handlers are declared in the base dialogs, but each is registered for the concrete dialog
// type, so every new dialog type needs its own call. The strings are separate from the C++ names:
// renaming a method leaves its registered name as it was.
template <class Dialog> void RegisterDialogMethods() {
    using Host::ComponentRegistry;
    ComponentRegistry::RegisterMethod<Dialog>("ClickCustom", &UserInfoDialog::ClickCustom);
    ComponentRegistry::RegisterMethod<Dialog>("ClickStat", &UserInfoDialog::ClickStat);
    ComponentRegistry::RegisterMethod<Dialog>("ClickChangeNickName", &UserInfoDialog::ClickChangeNickName);
    ComponentRegistry::RegisterMethod<Dialog>("ClickCloseDialog", &BaseDialog::ClickCloseDialog);
}

} // namespace

void RegisterProfileComponents() {
    using Host::ComponentRegistry;

    ComponentRegistry::Register<UserAvatar>("UserAvatar", &UserAvatar::Bind);
    ComponentRegistry::RegisterMethod<UserAvatar>("ClickAvatar", &UserAvatar::ClickAvatar);
    ComponentRegistry::Register<UserNickname>("UserNickname", &UserNickname::Bind);
    ComponentRegistry::Register<UserMoney>("UserMoney", &UserMoney::Bind);
    ComponentRegistry::RegisterMethod<UserMoney>("ClickMoney", &UserMoney::ClickMoney);

    ComponentRegistry::Register<AvatarChangeItem>("AvatarChangeItem", &AvatarChangeItem::Bind);
    ComponentRegistry::RegisterMethod<AvatarChangeItem>("ClickChangeAvatar",
                                                        &AvatarChangeItem::ClickChangeAvatar);

    ComponentRegistry::Register<UserInfoDialog>("UserInfoDialog", &UserInfoDialog::Bind);
    RegisterDialogMethods<UserInfoDialog>();
    ComponentRegistry::Register<OtherInfoDialog>("OtherInfoDialog", &OtherInfoDialog::Bind);
    RegisterDialogMethods<OtherInfoDialog>();
}

void OpenProfileDialog(bool own, const Core::Proto::GetInfoOtherUserResponseBean& reply) {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) {
        Host::Debug::LogError("No game manager to open the profile dialog");
        return;
    }
    if (own) {
        // std::any holds its own copy of the reply, so the dialog does not depend on the caller's
        // object. It must be taken out as exactly this message type.
        manager->OnShowDialog<UserInfoDialog>(UserInfoDialog::kTemplatePath, std::any(reply));
    } else {
        manager->OnShowDialog<OtherInfoDialog>(OtherInfoDialog::kTemplatePath, std::any(reply));
    }
}
