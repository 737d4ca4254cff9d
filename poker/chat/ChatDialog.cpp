#include "poker/chat/ChatDialog.h"

#include "framework/SoundManager.h"
#include "host/core/ComponentRegistry.h"
#include "host/core/Debug.h"
#include "host/core/Delegate.h"
#include "host/core/GameObject.h"
#include "host/core/Template.h"
#include "host/core/Transform.h"
#include "host/core/Tween.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/InputField.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "poker/chat/ChatManager.h"

namespace Poker {
namespace {

void PlayPanelSound() {
    SoundManager::Instance()->Play("snd_PanelIn");
}

} // namespace

// ---- ChatItemButton -------------------------------------------------------------------------------------

void ChatItemButton::ParseData(const std::string& content, std::function<void()> clickEvent) {
    chatContent = content;
    if (Host::Ui::Text* label = txtContent.Get()) {
        label->SetText(content);
    }
    callbackClick = std::move(clickEvent);
}

void ChatItemButton::ClickChat() {
    if (!IsBlank(chatContent)) {
        ChatManager::Instance()->RequestChatMessage(chatContent);
    }
    if (callbackClick) {
        // The action may close the panel that holds this button; run a copy.
        std::function<void()> run = callbackClick;
        run();
    }
}

// ---- ChatDialog -----------------------------------------------------------------------------------------

void ChatDialog::Awake() {
    if (Host::Ui::Text* log = txtContent.Get()) {
        log->SetRichText(true);
    }
}

void ChatDialog::OnShow(std::any, std::function<void()>) {
    BaseDialog::OnShow({}, {});
    LoadChatPack();
}

void ChatDialog::AnimationShow() {
    SlideTo(posShow, &BaseDialog::OnCompleteShow);
}

void ChatDialog::AnimationHide() {
    SlideTo(posHide, &BaseDialog::OnCompleteHide);
}

// The side panel's template names no panel: the dialog's own object slides.
void ChatDialog::SlideTo(float x, void (BaseDialog::*end)()) {
    SlideTransform(PanelOrSelf(), SlideAxis::X, x, end);
    PlayPanelSound();
}

void ChatDialog::LoadChatPack() {
    if (!readyBtnDialog.empty() || preparing_) {
        return;
    }
    std::shared_ptr<const ChatPackConfigs> pack = ChatPackConfigs::Instance();
    if (!pack) {
        Host::Debug::LogError("ChatDialog: no chat pack");
        return;
    }
    StartCoroutine(PrepareChatItem(pack->configs));
}

Host::Routine ChatDialog::PrepareChatItem(std::vector<ChatPackConfig> lines) {
    preparing_ = true;
    int counter = 0;
    for (const ChatPackConfig& line : lines) {
        Host::GameObject* row =
            chatItemTemplate ? Host::Instantiate(*chatItemTemplate, pnChatPack.Get()) : nullptr;
        ChatItemButton* button = row != nullptr ? row->GetComponent<ChatItemButton>() : nullptr;
        if (button == nullptr) {
            Host::Debug::LogError("ChatDialog: the pack button template gives no ChatItemButton");
            if (row != nullptr) {
                Host::Destroy(*row);
            }
            break;
        }
        button->ParseData(line.Text(), Host::Delegate<void()>(*this, &BaseDialog::OnCloseDialog));
        readyBtnDialog.emplace_back(*button);
        if (++counter == kButtonsPerFrame) {
            counter = 0;
            co_await Host::WaitForEndOfFrame();
        }
    }
    preparing_ = false;
}

void ChatDialog::AddChat(const std::string& chat) {
    if (chat.empty()) {
        return;
    }
    Host::Ui::Text* log = txtContent.Get();
    if (log == nullptr) {
        return;
    }
    log->SetText(log->text().empty() ? chat : log->text() + "\n" + chat);
    AddSize();
}

void ChatDialog::AddSize() {
    Host::Ui::Text* log = txtContent.Get();
    if (log == nullptr) {
        return;
    }
    if (auto* rect = log->gameObject().GetComponent<Host::Ui::RectTransform>()) {
        rect->SetSizeWithCurrentAnchors(Host::Ui::Axis::Vertical, log->preferredHeight());
    }
}

void ChatDialog::OnEndEditInputChat() {
    Host::Ui::InputField* input = inpChat.Get();
    if (input == nullptr || IsBlank(input->text())) {
        return;
    }
    const std::string line = input->text();
    SendChatMain(line);
    input->SetTextWithoutNotify("");
    OnCloseDialog();
}

void ChatDialog::SendChatMain(const std::string& chatContent) {
    if (IsBlank(chatContent)) {
        return;
    }
    ChatManager::Instance()->RequestChatMessage(chatContent);
}

void ChatDialog::OnClickChatButton() {
    ChatManager::Instance()->ShowChatDialog();
}

// ---- QuickChatDialog ------------------------------------------------------------------------------------

bool QuickChatDialog::IsStripShown() const {
    const Host::Transform* p = panel.Get();
    return p != nullptr ? p->gameObject().activeSelf() : gameObject().activeSelf();
}

void QuickChatDialog::ShowQuickChat(bool isShow) {
    if (!isShow) {
        HideQuickChat();
        return;
    }
    Host::Tweens::Kill(Host::TweenTag(*this));
    PanelOrSelf().gameObject().SetActive(true);
    Host::Tweens::LocalMoveY(PanelOrSelf(), posShowQC, transitionTime).SetId(Host::TweenTag(*this));
}

void QuickChatDialog::HideQuickChat() {
    Host::Tweens::Kill(Host::TweenTag(*this));
    if (!IsStripShown()) {
        return;
    }
    Host::WeakRef<Host::Transform> strip(PanelOrSelf());
    Host::Tweens::LocalMoveY(PanelOrSelf(), posHideQC, transitionTime)
        .SetId(Host::TweenTag(*this))
        .OnComplete([strip] {
            if (strip) {
                strip->gameObject().SetActive(false);
            }
        });
}

void QuickChatDialog::ParseQuickChat(const std::vector<ChatPackConfig>& lines) {
    for (std::size_t i = 0; i < pnQuickBtn.size() && i < lines.size(); ++i) {
        if (ChatItemButton* button = pnQuickBtn[i].Get()) {
            button->ParseData(lines[i].Text(),
                              Host::Delegate<void()>(*this, &QuickChatDialog::HideQuickChat));
        }
    }
}

void ChatItemButton::Bind(ChatItemButton& c, Host::ComponentBinding& b) {
    b.Property("chatContent", c.chatContent);
    b.Reference("txtContent", c.txtContent);
}

void ChatDialog::Bind(ChatDialog& c, Host::ComponentBinding& b) {
    BaseDialog::BindBase(c, b);
    b.Reference("txtContent", c.txtContent);
    b.Reference("inpChat", c.inpChat);
    b.Property("posShow", c.posShow);
    b.Property("posHide", c.posHide);
    b.TemplateAsset("chatItem", c.chatItemTemplate);
    b.Reference("pnChatPack", c.pnChatPack);
}

void QuickChatDialog::Bind(QuickChatDialog& c, Host::ComponentBinding& b) {
    BaseDialog::BindBase(c, b);
    b.Property("posShowQC", c.posShowQC);
    b.Property("posHideQC", c.posHideQC);
    b.References("pnQuickBtn", c.pnQuickBtn);
}

} // namespace Poker
