#pragma once

#include "framework/BaseDialog.h"
#include "framework/DialogPaths.h"
#include "host/core/Object.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace Core::Proto {
class GetInfoOtherUserResponseBean;
class UpdateUserInfoRequestBean;
class UpdateUserInfoResponseBean;
}
namespace Link {
struct HandlerFailure;
}
namespace Host {
class ComponentBinding;
class GameObject;
class Transform;
namespace Ui {
class Button;
class Image;
class InputField;
class Text;
class ToggleGroup;
} // namespace Ui
} // namespace Host
class AvatarChangeItem;
class UserInfo;

// The player's own profile, opened with the server's profile reply: nickname (editable away from the table),
// wallet and statistics lines, and a side panel with the built-in avatars to choose from. A change goes to
// the server as (1, 22) and is applied to the user record only when the server's reply reports success.
class UserInfoDialog : public BaseDialog {
public:
    static constexpr const char* kTemplatePath = DialogPaths::UserInfoDialog;
    static constexpr const char* kAvatarItemTemplatePath = "GUI/Dialog/UserInfoDialog/AvatarChangeItem";
    // The toast after a successful change; {0} is "Nick name" or "Avatar".
    static constexpr const char* kChangedText = "Your {0} has been changed ";

    // Local x positions of the slides (template data).
    struct UserInfoDialogDefine {
        float posShowSide = 0.0f;
        float posHideSide = -1537.0f;
        float posShow = 0.0f;
        float posHide = -1300.0f;
    };

    UserInfoDialogDefine define;
    Host::WeakRef<Host::Ui::Image> imgAvatar;
    Host::WeakRef<Host::Ui::InputField> txtNickName;
    Host::WeakRef<Host::Ui::Button> btnChangeNickName;
    Host::WeakRef<Host::Transform> pnStat;
    Host::WeakRef<Host::Ui::Button> btnStatMain;
    Host::WeakRef<Host::Ui::Text> txtWallet, txtHandPlayed, txtBiggestPotWon, txtBestWinningHand, txtFavStake;
    Host::WeakRef<Host::Ui::Image> imgFillWinPercent;
    Host::WeakRef<Host::Transform> pnCustom;
    Host::WeakRef<Host::Ui::Button> btnCustomMain;
    // The template of one avatar choice (its asset path).
    std::string avatarChangeItem = kAvatarItemTemplatePath;
    Host::WeakRef<Host::Transform> pnViewAvatarItem;
    Host::WeakRef<Host::Ui::ToggleGroup> tglGroup;
    std::vector<Host::WeakRef<AvatarChangeItem>> readyAvatar;
    // The nickname or avatar id sent and not yet answered; empty when none.
    std::string newName;
    std::string newAvatar;
    // A request sent and not yet answered: the one field it changed and the value; the requests not yet
    // answered, in the order they were sent.
    struct SentChange {
        bool nickname = false;
        std::string value;
    };
    std::deque<SentChange> sentChanges_;
    // Away from the table: the nickname and the avatar may be changed.
    bool isChangable = false;

    void OnShow(std::any showData, std::function<void()> callback) override;
    void AnimationShow() override;
    void AnimationHide() override;
    void RegisterCallback() override;
    void UnRegisterCallback() override;

    virtual void ParseData();
    virtual void ParseMainPanel(const Core::Proto::GetInfoOtherUserResponseBean& reply);
    virtual void ParseCustommizePanel(const std::string& avatarId);
    virtual void ParseStatPanel(const Core::Proto::GetInfoOtherUserResponseBean& reply);
    virtual void ParseFakeData();
    virtual void ParseMainPanel(const UserInfo& info);
    virtual void ParseStatPanel(const UserInfo& info);
    virtual void Clear();

    // The avatar panel's buttons (true opens, false closes) and the statistics button.
    void ClickCustom(bool show);
    void ClickStat(bool show);
    // The pen by the nickname: starts editing the field (the change is sent when the edit ends).
    void ClickChangeNickName();

    // Send a change to the server.
    void OnChangeNickname(std::string text);
    void OnChangeAvatar(const std::string& avatarId);

    // The (1, 22) reply; always consumes the packet.
    bool UpdateMainInfo(const Core::Proto::UpdateUserInfoResponseBean& reply, int errorCode);
    // A missing or unreadable update reply shows the "not defined" message and changes nothing.
    void OnUpdateUnreadable(const Link::HandlerFailure& failure);

    // Binds the dialog's template data (the derived dialog's binder starts with it).
    static void Bind(UserInfoDialog& d, Host::ComponentBinding& b);

protected:
    // Whether this dialog may send a change (the read-only profile never does).
    virtual bool SendsChanges() const { return true; }

private:
    void SettleChange(const SentChange& answered);
    void SendChange(std::string& pending, std::string UserInfo::*field, const std::string& value,
                    void (*set)(Core::Proto::UpdateUserInfoRequestBean&, const std::string&));

protected:
    Host::Transform& MainPanel();
    // The statistics lines with a wallet amount and placeholders for the rest.
    void ShowStatistics(std::int64_t gold);
};

// Another player's profile: read-only, with that player's built-in avatar; it sends nothing and listens for
// no reply.
class OtherInfoDialog : public UserInfoDialog {
public:
    static constexpr const char* kTemplatePath = DialogPaths::OtherInfoDialog;

    // Template references this dialog does not fill.
    Host::WeakRef<Host::Ui::Text> txtOtherWallet, txtOtherHandPlayed, txtOtherBiggestPotWon,
        txtOtherBestWinningHand, txtOtherFavStake;
    Host::WeakRef<Host::Ui::Image> imgFillOtherWinPercent;

    // The profile dialog's template data and the references above.
    static void Bind(OtherInfoDialog& d, Host::ComponentBinding& b);

    void RegisterCallback() override {}
    void UnRegisterCallback() override {}

    using UserInfoDialog::ParseMainPanel;
    using UserInfoDialog::ParseStatPanel;
    void ParseMainPanel(const Core::Proto::GetInfoOtherUserResponseBean& reply) override;
    void ParseCustommizePanel(const std::string& avatarId) override;
    void ParseStatPanel(const Core::Proto::GetInfoOtherUserResponseBean& reply) override;

protected:
    bool SendsChanges() const override { return false; }
};
