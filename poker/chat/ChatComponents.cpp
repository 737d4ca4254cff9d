#include "host/core/ComponentRegistry.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/InputField.h"
#include "host/ui/Text.h"
#include "poker/chat/ChatDialog.h"
#include "poker/chat/ChatManager.h"

namespace Poker {

void RegisterChatComponents() {
    using Host::ComponentBinding;
    using Host::ComponentRegistry;
    ComponentRegistry::Register<ChatManager>("ChatManager", [](ChatManager& c, ComponentBinding& b) {
        b.Reference("dialogSide", c.dialogSide);
        b.Reference("dialogQC", c.dialogQC);
    });
    ComponentRegistry::RegisterMethod<ChatManager>("ShowChatDialog", &ChatManager::ShowChatDialog);

    ComponentRegistry::Register<ChatItemButton>("ChatItemButton", [](ChatItemButton& c, ComponentBinding& b) {
        b.Property("chatContent", c.chatContent);
        b.Reference("txtContent", c.txtContent);
    });
    ComponentRegistry::RegisterMethod<ChatItemButton>("ClickChat", &ChatItemButton::ClickChat);

    ComponentRegistry::Register<ChatDialog>("ChatDialog", [](ChatDialog& c, ComponentBinding& b) {
        BaseDialog::BindBase(c, b);
        b.Reference("txtContent", c.txtContent);
        b.Reference("inpChat", c.inpChat);
        b.Property("posShow", c.posShow);
        b.Property("posHide", c.posHide);
        b.TemplateAsset("chatItem", c.chatItemTemplate);
        b.Reference("pnChatPack", c.pnChatPack);
    });
    ComponentRegistry::RegisterMethod<ChatDialog>("OnEndEditInputChat", &ChatDialog::OnEndEditInputChat);
    ComponentRegistry::RegisterMethod<ChatDialog>("ClickCloseDialog", &BaseDialog::ClickCloseDialog);
    ComponentRegistry::RegisterMethod<ChatDialog>("OnClickChatButton", &ChatDialog::OnClickChatButton);

    ComponentRegistry::Register<QuickChatDialog>("QuickChatDialog",
                                                 [](QuickChatDialog& c, ComponentBinding& b) {
                                                     BaseDialog::BindBase(c, b);
                                                     b.Property("posShowQC", c.posShowQC);
                                                     b.Property("posHideQC", c.posHideQC);
                                                     b.References("pnQuickBtn", c.pnQuickBtn);
                                                 });
    ComponentRegistry::RegisterMethod<QuickChatDialog>("HideQuickChat", &QuickChatDialog::HideQuickChat);
}

} // namespace Poker
