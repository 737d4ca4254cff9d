#pragma once

#include "framework/BaseDialog.h"
#include "host/core/Component.h"
#include "host/core/Object.h"
#include "host/core/Routine.h"
#include "poker/chat/ChatPackConfigs.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Host {
class ComponentBinding;
class GameObject;
class Template;
namespace Ui {
class InputField;
class Text;
} // namespace Ui
} // namespace Host

namespace Poker {

// One ready-made line: pressing it sends the line and then runs its action (closing the panel or the strip).
class ChatItemButton : public Host::Component {
public:
    // Binds the template data of the component.
    static void Bind(ChatItemButton& c, Host::ComponentBinding& b);

    std::string chatContent;
    Host::WeakRef<Host::Ui::Text> txtContent;
    std::function<void()> callbackClick;

    void ParseData(const std::string& content, std::function<void()> clickEvent);
    void ClickChat();
};

// The table's side chat panel: the log of received lines, the input for a typed line and the pack of
// ready-made lines. It slides in and out along x instead of the dialogs' scale. A typed line is sent only by
// Enter or the send button; Escape, the close button or a press elsewhere leave it in the input for the
// next opening. The log shows each line as a label of its own, copied from `txtContent` (the template
// line, kept hidden), and keeps the last kMaxLogLines of them.
class ChatDialog : public BaseDialog {
public:
    // Binds the template data of the component.
    static void Bind(ChatDialog& c, Host::ComponentBinding& b);

    // Pack buttons created per frame.
    static constexpr int kButtonsPerFrame = 5;
    // Lines the log keeps; the oldest makes way for a new one.
    static constexpr std::size_t kMaxLogLines = 100;

    Host::WeakRef<Host::Ui::Text> txtContent;
    Host::WeakRef<Host::Ui::InputField> inpChat;
    float posShow = 0;
    float posHide = 0;
    std::shared_ptr<const Host::Template> chatItemTemplate;
    Host::WeakRef<Host::Transform> pnChatPack;
    std::vector<Host::WeakRef<ChatItemButton>> readyBtnDialog;

    void OnShow(std::any showData, std::function<void()> callback) override;
    void AnimationShow() override;
    void AnimationHide() override;

    // Creates the pack buttons still missing (all of them the first time; the rest when a closing stopped
    // the creation half-way).
    void LoadChatPack();
    Host::Routine PrepareChatItem(std::vector<ChatPackConfig> lines);
    // Appends the line to the log as its own label; an empty line adds nothing. Its cost does not depend on
    // the log's length: only the new label is laid out, and at kMaxLogLines the oldest label takes it.
    void AddChat(const std::string& chat);
    // Sets a log line's height to its text's.
    void AddSize(Host::Ui::Text& line);
    // The log's lines, oldest first.
    std::vector<std::string> LogLines() const;
    // The input's submit (Enter) and the send button: a non-blank text is sent, the input emptied and the
    // panel closed.
    void OnSubmitInputChat();
    void ClickSendChat();
    void SendChatMain(const std::string& chatContent);
    // A typed line the table refused goes back into the input, unless something new was typed since.
    void KeepDraft(const std::string& line);
    // The table's chat button: the service opens this panel.
    void OnClickChatButton();

protected:
    void Awake() override;
    // A closing stops the pack's creation: what is missing is made at the next opening.
    void OnDisable() override;

private:
    // Moves the panel to `x` along x over transitionTime, replacing a slide under way, then runs `end`.
    void SlideTo(float x, void (BaseDialog::*end)());
    void SendTypedLine();
    bool preparing_ = false;
    std::deque<Host::WeakRef<Host::Ui::Text>> logLines_;
};

// The strip of four ready-made lines offered after a hand. It is never opened as a dialog: only its panel
// is shown, moved along y and hidden.
class QuickChatDialog : public BaseDialog {
public:
    // Binds the template data of the component.
    static void Bind(QuickChatDialog& c, Host::ComponentBinding& b);

    float posShowQC = 0;
    float posHideQC = 0;
    std::vector<Host::WeakRef<ChatItemButton>> pnQuickBtn;

    void ShowQuickChat(bool isShow);
    void HideQuickChat();
    // Button i takes line i and hides the strip when pressed; buttons past the lines keep what they had.
    void ParseQuickChat(const std::vector<ChatPackConfig>& lines);
    bool IsStripShown() const;
};

// Registers the chat's component types and their handler methods (for templates and scenes).
void RegisterChatComponents();

} // namespace Poker
