#pragma once

#include "framework/BaseDialog.h"
#include "host/core/Component.h"
#include "host/core/Object.h"
#include "host/core/Routine.h"
#include "poker/chat/ChatPackConfigs.h"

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
// ready-made lines. It slides in and out along x instead of the dialogs' scale.
class ChatDialog : public BaseDialog {
public:
    // Binds the template data of the component.
    static void Bind(ChatDialog& c, Host::ComponentBinding& b);

    // Pack buttons created per frame.
    static constexpr int kButtonsPerFrame = 5;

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

    void LoadChatPack();
    Host::Routine PrepareChatItem(std::vector<ChatPackConfig> lines);
    // Appends the line on a new line of the log; an empty line adds nothing.
    void AddChat(const std::string& chat);
    void AddSize();
    // The input's end of editing: a non-blank text is sent, the input emptied and the panel closed.
    void OnEndEditInputChat();
    void SendChatMain(const std::string& chatContent);
    // The table's chat button: the service opens this panel.
    void OnClickChatButton();

protected:
    void Awake() override;

private:
    // Moves the panel to `x` along x over transitionTime, replacing a slide under way, then runs `end`.
    void SlideTo(float x, void (BaseDialog::*end)());
    bool preparing_ = false;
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
