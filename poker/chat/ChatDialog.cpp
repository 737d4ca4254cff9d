/*
 * Runs the side chat panel, its ready-made line buttons and the strip offered after a hand. Lines
 * leave through ChatManager, whether pressed or typed, and received ones come back through
 * AddChat. Each opening of the panel resumes the creation of its pack buttons in a coroutine;
 * readyBtnDialog tells which line is next and preparing_ keeps a second routine from starting. The
 * strip moves by tweens tagged with itself, so that showing and hiding replace each other.
 */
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
#include "messages/contract/Chat.h"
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
    // A press sends chatContent and not the label's text, so a button without a label still works.
    if (Host::Ui::Text* label = txtContent.Get()) {
        label->SetText(content);
    }
    callbackClick = std::move(clickEvent);
}

void ChatItemButton::ClickChat() {
    // A blank line sends nothing, but the action below still runs, so the press closes the panel
    // or strip all the same.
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
    if (Host::Ui::Text* line = txtContent.Get()) {
        // Set on the template line because AddChat copies it; the colour tags that ConvertChat
        // puts around a name need rich text.
        line->SetRichText(true);
        line->gameObject().SetActive(false);
    }
    // The input stops where the table's limit would refuse the line.
    if (Host::Ui::InputField* input = inpChat.Get()) {
        input->SetByteLimit(static_cast<int>(Zorvex::Contract::kChatMaxBytes));
    }
}

void ChatDialog::OnDisable() {
    // A routine stopped half-way never reaches its own reset. Without this one, LoadChatPack would
    // return early at every later opening and the remaining buttons would never be made.
    preparing_ = false;
}

// Neither argument is passed on: the base gets empty ones, so a callback given here does not run.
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
    // Showing and hiding both pass through here, so the same sound accompanies either direction.
    PlayPanelSound();
}

void ChatDialog::LoadChatPack() {
    // The routine under way has its own list of lines; a second one would make the same buttons
    // again.
    if (preparing_) {
        return;
    }
    std::shared_ptr<const ChatPackConfigs> pack = ChatPackConfigs::Instance();
    if (!pack) {
        Host::Debug::LogError("ChatDialog: no chat pack");
        return;
    }
    // Buttons are made in pack order, so the ones there are hold the first lines.
    std::erase_if(readyBtnDialog, [](const Host::WeakRef<ChatItemButton>& b) { return !b; });
    // Also covers an empty pack, and keeps the iterator arithmetic below within the pack.
    if (readyBtnDialog.size() >= pack->configs.size()) {
        return;
    }
    // The number of living buttons is the index of the next line: with 12 buttons for 30 lines,
    // the routine gets the last 18. It gets them as copies, because it goes on after this call has
    // released the pack.
    StartCoroutine(PrepareChatItem(std::vector<ChatPackConfig>(
        pack->configs.begin() + static_cast<std::ptrdiff_t>(readyBtnDialog.size()), pack->configs.end())));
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
            // A row without the button component is of no use and would otherwise stay in the
            // panel.
            if (row != nullptr) {
                Host::Destroy(*row);
            }
            // Every line uses the same template, so the next one would fail too. Leaving by break
            // still resets preparing_, which lets the next opening try again.
            break;
        }
        button->ParseData(line.Text(), Host::Delegate<void()>(*this, &BaseDialog::OnCloseDialog));
        readyBtnDialog.emplace_back(*button);
        // Spreads the cost of a long pack: 12 lines are made as 5, 5 and 2, with a wait after each
        // full batch.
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
    Host::Ui::Text* templateLine = txtContent.Get();
    if (templateLine == nullptr) {
        return;
    }
    // Drops labels destroyed from outside. It also ensures that the front label is alive when it
    // is reused below.
    while (!logLines_.empty() && !logLines_.front()) {
        logLines_.pop_front();
    }
    Host::Ui::Text* line = nullptr;
    if (logLines_.size() >= kMaxLogLines) {
        // The oldest line becomes the newest.
        line = logLines_.front().Get();
        logLines_.pop_front();
        // Keeps the order of the labels under their parent equal to the order in logLines_.
        line->transform().SetAsLastSibling();
    } else {
        Host::GameObject* copy =
            Host::Instantiate(templateLine->gameObject(), templateLine->transform().parent());
        line = copy != nullptr ? copy->GetComponent<Host::Ui::Text>() : nullptr;
        if (line == nullptr) {
            Host::Debug::LogError("ChatDialog: the log line cannot be copied");
            return;
        }
        copy->SetName("Line");
        // The template line is hidden, so its copy starts hidden as well.
        copy->SetActive(true);
    }
    line->SetText(chat);
    // Has to follow SetText, since the height comes from the text; a reused label would otherwise
    // keep the height of its former line.
    AddSize(*line);
    logLines_.emplace_back(*line);
}

void ChatDialog::AddSize(Host::Ui::Text& line) {
    if (auto* rect = line.gameObject().GetComponent<Host::Ui::RectTransform>()) {
        rect->SetSizeWithCurrentAnchors(Host::Ui::Axis::Vertical, line.preferredHeight());
    }
}

std::vector<std::string> ChatDialog::LogLines() const {
    std::vector<std::string> out;
    for (const auto& line : logLines_) {
        // Labels destroyed behind the front are not removed by AddChat, so they are skipped here.
        if (line) {
            out.push_back(line->text());
        }
    }
    return out;
}

void ChatDialog::OnSubmitInputChat() {
    SendTypedLine();
}

void ChatDialog::ClickSendChat() {
    SendTypedLine();
}

void ChatDialog::SendTypedLine() {
    Host::Ui::InputField* input = inpChat.Get();
    // A blank input sends nothing and leaves the panel open.
    if (input == nullptr || IsBlank(input->text())) {
        return;
    }
    // Copied before the input is emptied. ChatManager remembers the line as typed, so a refusal
    // can bring it back through KeepDraft.
    const std::string line = input->text();
    ChatManager::Instance()->RequestTypedChatMessage(line);
    input->SetTextWithoutNotify("");
    OnCloseDialog();
}

void ChatDialog::KeepDraft(const std::string& line) {
    Host::Ui::InputField* input = inpChat.Get();
    // Spaces alone do not count as something newly typed and are overwritten.
    if (input != nullptr && IsBlank(input->text())) {
        input->SetTextWithoutNotify(line);
    }
}

void ChatDialog::SendChatMain(const std::string& chatContent) {
    if (IsBlank(chatContent)) {
        return;
    }
    // Sent as a line that was not typed, so a refusal does not put it into the input.
    ChatManager::Instance()->RequestChatMessage(chatContent);
}

void ChatDialog::OnClickChatButton() {
    ChatManager::Instance()->ShowChatDialog();
}

// ---- QuickChatDialog ------------------------------------------------------------------------------------

bool QuickChatDialog::IsStripShown() const {
    // With a panel bound only its state counts, as the dialog's own object can stay active around
    // a hidden strip.
    const Host::Transform* p = panel.Get();
    return p != nullptr ? p->gameObject().activeSelf() : gameObject().activeSelf();
}

void QuickChatDialog::ShowQuickChat(bool isShow) {
    if (!isShow) {
        HideQuickChat();
        return;
    }
    // A hide still under way has to stop first, or it would pull the strip back and switch it off
    // at its end.
    Host::Tweens::Kill(Host::TweenTag(*this));
    PanelOrSelf().gameObject().SetActive(true);
    Host::Tweens::LocalMoveY(PanelOrSelf(), posShowQC, transitionTime).SetId(Host::TweenTag(*this));
}

void QuickChatDialog::HideQuickChat() {
    // The strip counts as shown until its hiding move ends, so a repeated call replaces that move
    // with a new one from where the strip stands.
    Host::Tweens::Kill(Host::TweenTag(*this));
    if (!IsStripShown()) {
        return;
    }
    // The completion runs later and holds only a weak reference, so a strip destroyed during the
    // move is left alone.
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
        // Lines and buttons are paired by index: an empty slot uses up its line, which does not
        // pass to the next button.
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
    // Local y positions for the LocalMoveY tweens, whereas the side panel's posShow and posHide
    // lie along x.
    b.Property("posShowQC", c.posShowQC);
    b.Property("posHideQC", c.posHideQC);
    b.References("pnQuickBtn", c.pnQuickBtn);
}

} // namespace Poker
