/*
 * Ties the chat's component types and their handler methods to the string names under which
 * templates and scenes find them. Each type is registered with its Bind function, which connects
 * the template data to its fields, and its handlers follow.
 */
#include "host/core/ComponentRegistry.h"
#include "poker/chat/ChatDialog.h"
#include "poker/chat/ChatManager.h"

namespace Poker {

void RegisterChatComponents() {
    using Host::ComponentRegistry;
    ComponentRegistry::Register<ChatManager>("ChatManager", &ChatManager::Bind);
    ComponentRegistry::RegisterMethod<ChatManager>("ShowChatDialog", &ChatManager::ShowChatDialog);

    ComponentRegistry::Register<ChatItemButton>("ChatItemButton", &ChatItemButton::Bind);
    ComponentRegistry::RegisterMethod<ChatItemButton>("ClickChat", &ChatItemButton::ClickChat);

    ComponentRegistry::Register<ChatDialog>("ChatDialog", &ChatDialog::Bind);
    ComponentRegistry::RegisterMethod<ChatDialog>("OnSubmitInputChat", &ChatDialog::OnSubmitInputChat);
    ComponentRegistry::RegisterMethod<ChatDialog>("ClickSendChat", &ChatDialog::ClickSendChat);
    // The handler is inherited, so the pointer names BaseDialog while the registration belongs to
    // ChatDialog, the type the template refers to.
    ComponentRegistry::RegisterMethod<ChatDialog>("ClickCloseDialog", &BaseDialog::ClickCloseDialog);
    ComponentRegistry::RegisterMethod<ChatDialog>("OnClickChatButton", &ChatDialog::OnClickChatButton);

    ComponentRegistry::Register<QuickChatDialog>("QuickChatDialog", &QuickChatDialog::Bind);
    ComponentRegistry::RegisterMethod<QuickChatDialog>("HideQuickChat", &QuickChatDialog::HideQuickChat);
}

} // namespace Poker
