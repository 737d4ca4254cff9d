/*
 * Fills and slides the profile dialogs and carries nickname and avatar changes to the server and
 * back. OnShow parks the panels, then fills them from the server's reply, or from the local user
 * record when no data was given. An edit goes through SendChange, which queues each sent request
 * in sentChanges_; a reply takes the front entry of that queue, and only a success writes its
 * value to the user record. This works only while requests and replies stay in step, so both reply
 * handlers remove one entry per answer. The read-only dialog reuses the filling, then locks the
 * controls and refuses to send.
 */
#include "ui/profile/UserInfoDialog.h"

#include "framework/ErrorManager.h"
#include "framework/GameAssetConfigs.h"
#include "framework/GameUtils.h"
#include "framework/LoaderUtility.h"
#include "framework/Overlays.h"
#include "framework/SoundManager.h"
#include "framework/TextFormat.h"
#include "framework/UserProfile.h"
#include "host/core/ComponentRegistry.h"
#include "host/core/Debug.h"
#include "host/core/GameObject.h"
#include "host/core/Template.h"
#include "host/core/Transform.h"
#include "host/core/Tween.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"
#include "host/ui/Toggle.h"
#include "link/GameManagerServer.h"
#include "link/JoinGameHelper.h"
#include "link/MessageCommand.h"
#include "link/TypedHandler.h"
#include "messages/userMessage.h"
#include "ui/profile/AvatarChangeItem.h"
#include "ui/widgets/ToggleFx.h"

#include <algorithm>
#include <stdexcept>

using Core::Proto::GetInfoOtherUserResponseBean;

namespace {

constexpr int kUpdateCommand = MessageCommand::USER_COMMAND;
constexpr int kUpdateRequest = MessageRequest::UserRequest::UPDATE_USER_INFO;
constexpr int kUpdateReply = MessageRespond::UserRespone::UPDATE_USER_INFO_RESPONSE_BEAN;
// The avatar shown for an empty avatar id.
constexpr const char* kDefaultAvatarId = "1";

void PlaySound(std::string_view key) {
    SoundManager* sound = SoundManager::Instance();
    sound->Play(key);
}

// Only x is chosen by the caller: y is kept and z is set to 0. A null panel is skipped, so callers
// can pass an unbound reference's result directly.
void SetLocalX(Host::Transform* t, float x) {
    if (t != nullptr) {
        Host::Vec3 p = t->localPosition();
        t->SetLocalPosition(Host::Vec3(x, p.y, 0.0f));
    }
}

void SetLabel(const Host::WeakRef<Host::Ui::Text>& label, std::string_view pattern, std::string_view value) {
    // With "$ {0}" and "1.500" the label reads "$ 1.500". A failed format empties the label
    // instead of leaving an older value on it.
    Host::Ui::SetTextOf(label, FormatText(pattern, {value}).value_or(std::string()));
}

void SetInteractable(const Host::WeakRef<Host::Ui::Button>& button, bool on) {
    if (Host::Ui::Button* b = button.Get()) {
        b->SetInteractable(on);
    }
}

const UserInfo* CurrentUserInfo() {
    const UserDatas* datas = UserDatas::Instance();
    // The pointer leads into the user record itself, so use it at once and do not store it. It is
    // null both without a record and with a record whose info is not filled yet.
    return datas != nullptr && datas->info ? &*datas->info : nullptr;
}

// The update request with the user record's current values.
Core::Proto::UpdateUserInfoRequestBean UpdateRequest(const UserInfo& info) {
    // All five fields are filled, so a request that changes one of them still carries the others.
    Core::Proto::UpdateUserInfoRequestBean request;
    request.SetNickName(info.nickname);
    request.SetGender(info.gender);
    request.SetMail(info.mail);
    request.SetPhone(info.phone);
    request.SetAvatar(info.avatar);
    return request;
}

bool SendUpdate(const Core::Proto::UpdateUserInfoRequestBean& request) {
    GameManagerServer* server = GameManagerServer::Instance();
    // False means that nothing was sent, either because there is no server object or because Send
    // refused. The caller must then expect no answer and queue nothing.
    return server != nullptr && server->Send(request, kUpdateCommand, kUpdateRequest);
}

// The (1, 22) handler of a dialog; made afresh to unregister the one registered.
OnMessageResponse UpdateHandler(UserInfoDialog& dialog) {
    // A readable reply goes to the first method and an unreadable one to the second. Both must
    // take one entry off sentChanges_, or the later replies would be matched to the wrong
    // requests.
    return Link::Typed(dialog, &UserInfoDialog::UpdateMainInfo, &UserInfoDialog::OnUpdateUnreadable);
}

} // namespace

// ---- Showing and hiding
// -------------------------------------------------------------------------------------

Host::Transform& UserInfoDialog::MainPanel() {
    // Without a bound panel the dialog's own transform is the one that gets moved.
    Host::Transform* main = panel.Get();
    return main != nullptr ? *main : transform();
}

void UserInfoDialog::OnShow(std::any showData, std::function<void()> callback) {
    // The base call comes first because it takes over the show data, which the test of data below
    // depends on. Clear follows before any filling, so the slide starts from the hidden position
    // on a repeated show too.
    BaseDialog::OnShow(std::move(showData), std::move(callback));
    Clear();
    if (data.has_value()) {
        ParseData();
    } else {
        ParseFakeData();
    }
}

void UserInfoDialog::AnimationShow() {
    // A show during the closing slide takes over: the closing end must not deactivate the dialog.
    Slide(SlideAxis::X, define.posShow, &BaseDialog::OnCompleteShow);
    PlaySound("snd_PanelIn");
}

void UserInfoDialog::AnimationHide() {
    // Both calls return at once when changes are not allowed. Otherwise the avatar panel slides
    // back together with the main panel, while ClickStat(false) only plays the click sound.
    ClickCustom(false);
    ClickStat(false);
    Slide(SlideAxis::X, define.posHide, &BaseDialog::OnCompleteHide);
    PlaySound("snd_PanelIn");
}

void UserInfoDialog::Clear() {
    // The positions are set directly, without a slide. With the default values the main panel goes
    // to -1300 and both side panels to -1537.
    SetLocalX(&MainPanel(), define.posHide);
    SetLocalX(pnStat.Get(), define.posHideSide);
    SetLocalX(pnCustom.Get(), define.posHideSide);
}

void UserInfoDialog::RegisterCallback() {
    GameManagerServer* server = GameManagerServer::Instance();
    // Without a server object SendUpdate fails as well, so no change is left waiting for the
    // handler that is not registered.
    if (server == nullptr) {
        return;
    }
    // A show of the dialog while it is open must not add a second registration, which its close would leave.
    const OnMessageResponse handler = UpdateHandler(*this);
    server->UnregisterCallback(kUpdateCommand, kUpdateReply, handler);
    server->RegisterCallback(kUpdateCommand, kUpdateReply, handler);
}

void UserInfoDialog::UnRegisterCallback() {
    if (GameManagerServer* server = GameManagerServer::ExistingInstance()) {
        server->UnregisterCallback(kUpdateCommand, kUpdateReply, UpdateHandler(*this));
    }
    // The answers to what is still unanswered reach no handler now: forget those changes, so that a later
    // reply is not taken for theirs.
    sentChanges_.clear();
    // SendChange puts every pending value that is not empty into its next request, so a value left
    // here would travel along with an unrelated change after the dialog is opened again.
    newName.clear();
    newAvatar.clear();
}

// ---- Filling
// ------------------------------------------------------------------------------------------------

void UserInfoDialog::ParseData() {
    try {
        // The pointer cast gives null for data of another type. The exception thrown for it is
        // caught below, so a wrong type ends in a log entry and an unfilled dialog, not in a
        // failed show.
        const auto* reply = std::any_cast<GetInfoOtherUserResponseBean>(&data);
        if (reply == nullptr) {
            throw std::invalid_argument("the data is not a profile reply");
        }
        const JoinGameHelper* join = JoinGameHelper::Instance();
        // The flag must be set before the three calls below, which read it to lock or unlock their
        // controls. A missing join helper counts as being away from the table.
        isChangable = join == nullptr || !join->isInGame;
        ParseMainPanel(*reply);
        ParseStatPanel(*reply);
        // The avatar panel comes last because it is the step that throws when the configuration or
        // its template is missing; the nickname and the statistics are filled by then.
        ParseCustommizePanel(reply->AvatarUrl());
    } catch (const std::exception& e) {
        Host::Debug::LogException(e, "UserInfoDialog.ParseData");
    }
}

void UserInfoDialog::ParseMainPanel(const GetInfoOtherUserResponseBean& reply) {
    if (Host::Ui::InputField* field = txtNickName.Get()) {
        // The text is set without notifying, so filling the field is not reported as an edit by
        // the player.
        field->SetTextWithoutNotify(reply.NickName());
        // Removing first keeps exactly one listener however often the dialog is shown.
        const Host::Delegate<void(std::string)> listener(*this, &UserInfoDialog::OnChangeNickname);
        field->onEndEdit().Remove(listener);
        field->onEndEdit().Add(listener);
        field->SetInteractable(isChangable);
    }
    if (Host::Ui::Button* pen = btnChangeNickName.Get()) {
        pen->gameObject().SetActive(isChangable);
    }
}

void UserInfoDialog::ClickChangeNickName() {
    Host::Ui::InputField* field = txtNickName.Get();
    // The field's own state is tested besides the flag because the read-only dialog locks the
    // field even when isChangable is true.
    if (field == nullptr || !isChangable || !field->interactable()) {
        return;
    }
    Host::Ui::EventSystem::SetFocus(field);
}

void UserInfoDialog::ParseStatPanel(const GetInfoOtherUserResponseBean& reply) {
    ShowStatistics(reply.Gold());
}

void UserInfoDialog::ShowStatistics(std::int64_t gold) {
    // Only the wallet line shows a real amount: 1500 gives "$ 1.500". The other lines get fixed
    // placeholders and the win bar is emptied, so nothing stays from an earlier show.
    const std::string zero = GameUtils::FormatMoneyDot(0, ".");
    SetLabel(txtWallet, "$ {0}", GameUtils::FormatMoneyDot(gold, "."));
    SetLabel(txtHandPlayed, "{0}", "0");
    SetLabel(txtBiggestPotWon, "$ {0}", zero);
    SetLabel(txtFavStake, "$ {0}", zero);
    if (Host::Ui::Text* best = txtBestWinningHand.Get()) {
        best->SetText("N/A");
    }
    if (Host::Ui::Image* fill = imgFillWinPercent.Get()) {
        fill->SetFillAmount(0.0f);
    }
}

void UserInfoDialog::ParseCustommizePanel(const std::string& avatarId) {
    const std::shared_ptr<const AvatarsConfigs> configs = AvatarsConfigs::Instance();
    if (!configs) {
        // This and the exceptions below end in the catch of ParseData or ParseFakeData, where they
        // are logged.
        throw std::runtime_error("the avatar configuration cannot be loaded");
    }
    // Choices are kept between shows and only the missing ones are created. With 5 configured
    // avatars the first show makes 5, and the next one skips this block and does not load the
    // template.
    if (readyAvatar.size() < configs->avatars.size()) {
        LoaderUtility* loader = LoaderUtility::Instance();
        const std::shared_ptr<const Host::Template> itemTemplate =
            loader != nullptr ? loader->GetAsset<Host::Template>(avatarChangeItem) : nullptr;
        if (!itemTemplate) {
            throw std::runtime_error("no avatar choice template at " + avatarChangeItem);
        }
        while (readyAvatar.size() < configs->avatars.size()) {
            Host::GameObject* object = Host::Instantiate(*itemTemplate, pnViewAvatarItem.Get());
            AvatarChangeItem* item = object != nullptr ? object->GetComponent<AvatarChangeItem>() : nullptr;
            if (item == nullptr) {
                throw std::runtime_error("the avatar choice template has no AvatarChangeItem");
            }
            // The number of finished items is also the index of the next avatar: with 3 in the
            // list, avatars[3] is used. The item is appended only after its set-up, so a throw
            // before that leaves the count at the finished ones.
            item->ParseData(configs->avatars[readyAvatar.size()], tglGroup.Get(),
                            AvatarChangeItem::ChangeAvatarListener(*this, &UserInfoDialog::OnChangeAvatar));
            item->SetCallback();
            readyAvatar.emplace_back(*item);
        }
    }
    // An empty id marks the default choice. An id that matches none of the choices, such as a web
    // link, leaves every toggle off.
    const std::string chosen = avatarId.empty() ? std::string(kDefaultAvatarId) : avatarId;
    for (const auto& ref : readyAvatar) {
        AvatarChangeItem* item = ref.Get();
        // The list holds weak references and does not keep the items alive, so one that has been
        // destroyed is passed over.
        if (item == nullptr) {
            continue;
        }
        if (ToggleFx* toggle = item->tgl.Get()) {
            // Marking the current avatar must not notify: it is not a choice by the player and
            // must not start a change request.
            toggle->SetIsOnWithoutNotify(item->AvatarId() == chosen);
        }
        item->SetActive(isChangable);
    }
}

void UserInfoDialog::ParseFakeData() {
    // This path does not set isChangable, which keeps the value of the last ParseData, or false
    // before the first one.
    const UserInfo* info = CurrentUserInfo();
    if (info == nullptr) {
        Host::Debug::LogError("UserInfoDialog: no user record to show");
        return;
    }
    try {
        ParseMainPanel(*info);
        ParseStatPanel(*info);
        ParseCustommizePanel(info->avatar);
    } catch (const std::exception& e) {
        Host::Debug::LogException(e, "UserInfoDialog.ParseFakeData");
    }
}

void UserInfoDialog::ParseMainPanel(const UserInfo& info) {
    if (Host::Ui::InputField* field = txtNickName.Get()) {
        // Only the text is set here; the edit listener and the locking belong to the overload that
        // takes the server's reply.
        field->SetTextWithoutNotify(info.nickname);
    }
}

void UserInfoDialog::ParseStatPanel(const UserInfo&) {
    // The gold is read from the profile's boosters, not from the parameter, which serves only to
    // select this overload. A missing gold entry shows as 0.
    const UserProfile* profile = UserProfile::Instance();
    const std::shared_ptr<BoosterCommodity> gold =
        profile != nullptr ? profile->GetBoosterByType(BoosterType::GOLD) : nullptr;
    ShowStatistics(gold ? gold->value : 0);
}

// ---- Side panels
// --------------------------------------------------------------------------------------------

void UserInfoDialog::ClickCustom(bool show) {
    if (!isChangable) {
        return;
    }
    if (show) {
        // The statistics panel jumps to its hidden place without a slide, so the two side panels
        // are not shown together.
        SetLocalX(pnStat.Get(), define.posHideSide);
    }
    PlaySound("button_click");
    // The buttons stay off until the slide ends, so a press cannot start another one halfway.
    SetInteractable(btnStatMain, false);
    SetInteractable(btnCustomMain, false);
    SetInteractable(btnChangeNickName, false);
    Host::Transform* side = pnCustom.Get();
    // The slide can end after the dialog is destroyed. The weak reference then gives null, where a
    // captured this would dangle.
    auto enableButtons = [self = Host::WeakRef<UserInfoDialog>(*this)] {
        if (UserInfoDialog* d = self.Get()) {
            SetInteractable(d->btnStatMain, true);
            SetInteractable(d->btnCustomMain, true);
            SetInteractable(d->btnChangeNickName, true);
        }
    };
    // Without the panel there is no slide whose end would turn the buttons on again, so it is done
    // here.
    if (side == nullptr) {
        enableButtons();
        return;
    }
    // A slide still under way gives way to the new one.
    Host::Tweens::Kill(Host::TweenTag(side->gameObject()));
    // With the default values opening moves the panel to 0 and closing to -1537. The id set on
    // this slide is the same tag the Kill above looks for; without it the next press could not
    // stop this slide, and two would move one panel.
    Host::Tweens::LocalMoveX(*side, show ? define.posShowSide : define.posHideSide, transitionTime)
        .SetId(Host::TweenTag(side->gameObject()))
        .OnComplete(enableButtons);
}

void UserInfoDialog::ClickStat(bool show) {
    if (!isChangable) {
        return;
    }
    PlaySound("button_click");
    // Opening only shows a notice, and no panel moves; closing has nothing to undo.
    if (show) {
        Notification* toast = Notification::Instance();
        toast->ShowComingSoon();
    }
}

// ---- Changes
// ------------------------------------------------------------------------------------------------

void UserInfoDialog::OnChangeNickname(std::string text) {
    // The pending slot, the record's field and the setter must all belong to the same value. The
    // lambda captures nothing, which lets it convert to the plain function pointer SendChange
    // takes.
    SendChange(newName, &UserInfo::nickname, text,
               [](Core::Proto::UpdateUserInfoRequestBean& request, const std::string& v) { request.SetNickName(v); });
}

void UserInfoDialog::OnChangeAvatar(const std::string& avatarId) {
    SendChange(newAvatar, &UserInfo::avatar, avatarId,
               [](Core::Proto::UpdateUserInfoRequestBean& request, const std::string& v) { request.SetAvatar(v); });
}

// A value equal to the record's forgets the pending one and sends nothing; any other becomes the pending
// value and goes to the server in a request that carries every value the player has chosen so far (the
// other change may still wait for its answer) and the record's other fields. The replies come in the order
// of the requests; each request is remembered with the one value it changed.
void UserInfoDialog::SendChange(std::string& pending, std::string UserInfo::*field, const std::string& value,
                                void (*set)(Core::Proto::UpdateUserInfoRequestBean&, const std::string&)) {
    // The read-only dialog inherits the same listeners, so this test is what keeps it from
    // sending.
    if (!SendsChanges()) {
        return;
    }
    const UserInfo* info = CurrentUserInfo();
    if (info == nullptr) {
        Host::Debug::LogError("UserInfoDialog: no user record to change");
        return;
    }
    // Ending an edit without altering the text comes here, so merely leaving the field causes no
    // traffic.
    if (value == info->*field) {
        pending.clear();
        return;
    }
    pending = value;
    Core::Proto::UpdateUserInfoRequestBean request = UpdateRequest(*info);
    // Say the record has "Ann" and avatar "1", and a rename to "Bob" is unanswered when avatar "3"
    // is chosen. The record still says "Ann", so without this step the second request would carry
    // the old name again; with it, it carries "Bob" and "3".
    if (!newName.empty()) {
        request.SetNickName(newName);
    }
    if (!newAvatar.empty()) {
        request.SetAvatar(newAvatar);
    }
    set(request, value);
    // The setter has run last, so even an empty new value, which the two tests above pass over, is
    // in the request. Only a request that was really sent is queued, since an entry without an
    // answer would shift every later match by one.
    if (SendUpdate(request)) {
        // Comparing the member pointer tells which field this is. It is enough as long as the
        // nickname and the avatar are the only two that come through here; a third would be
        // recorded as an avatar.
        sentChanges_.push_back({field == &UserInfo::nickname, value});
    }
}

// The answered request's value stops being pending unless a later request, still unanswered, changes the
// same field again.
void UserInfoDialog::SettleChange(const SentChange& answered) {
    std::string& pending = answered.nickname ? newName : newAvatar;
    // The caller must have removed the answered entry from the queue already, or it would be found
    // here as its own successor. With "Bob" and then "Cid" sent, the answer to "Bob" finds the
    // later entry and leaves "Cid" pending; the answer to "Cid" finds none and clears it.
    const bool changedAgain = std::any_of(sentChanges_.begin(), sentChanges_.end(), [&](const SentChange& later) {
        return later.nickname == answered.nickname;
    });
    // The values are compared as well because the pending one may be newer than the answered one
    // without being in the queue, when its request could not be sent.
    if (!changedAgain && pending == answered.value) {
        pending.clear();
    }
}

bool UserInfoDialog::UpdateMainInfo(const Core::Proto::UpdateUserInfoResponseBean& reply, int errorCode) {
    std::optional<SentChange> answered;
    // The entry is taken off before the result is looked at, so refused and successful replies
    // alike use up exactly one.
    if (!sentChanges_.empty()) {
        answered = sentChanges_.front();
        sentChanges_.pop_front();
    } else {
        Host::Debug::LogWarning("UserInfoDialog: a profile update reply without a request");
    }
    // There are two sources of failure: the code handed in with the packet and the one inside the
    // reply. Either is enough to keep the record unchanged.
    if (errorCode != 0 || reply.ErrorCode() != 0) {
        // Refused: the value is dropped and the record keeps the server's.
        if (answered) {
            SettleChange(*answered);
        }
        // The reply's own code is shown only when the packet itself carried no error; otherwise
        // this method shows no message.
        if (errorCode == 0) {
            ErrorManager* errors = ErrorManager::Instance();
            errors->ShowErrorMessage(reply.ErrorCode());
        }
        return true;
    }
    // A success that matches no request is consumed without effect, as there is no value to apply.
    if (!answered) {
        return true;
    }
    UserProfile* profile = UserProfile::Instance();
    // The value applied is the one remembered when the request was sent; the reply is read only
    // for its error code.
    if (answered->nickname) {
        profile->ChangeNickname(answered->value);
    } else {
        profile->ChangeAvatar(answered->value);
    }
    SettleChange(*answered);
    Notification* toast = Notification::Instance();
    // For a nickname the text is "Your Nick name has been changed "; a failed format gives an
    // empty notice.
    toast->ShowNotification(
        FormatText(kChangedText, {answered->nickname ? "Nick name" : "Avatar"}).value_or(std::string()));
    return true;
}

void UserInfoDialog::OnUpdateUnreadable(const Link::HandlerFailure&) {
    // An answer that cannot be read: its change is not known to have been made, so it is dropped.
    if (!sentChanges_.empty()) {
        // The entry is copied before it is removed, because pop_front destroys the original and
        // SettleChange still needs it.
        const SentChange answered = sentChanges_.front();
        sentChanges_.pop_front();
        SettleChange(answered);
    }
    ErrorManager* errors = ErrorManager::Instance();
    errors->ShowErrorMessage(0);
}

// ---- Another player's profile
// -------------------------------------------------------------------------------

void OtherInfoDialog::ParseMainPanel(const GetInfoOtherUserResponseBean& reply) {
    // The base version runs first because it shows the pen and unlocks the field whenever the
    // viewer is away from the table. The steps below undo that, so they must come after it.
    UserInfoDialog::ParseMainPanel(reply);
    if (Host::Ui::Button* pen = btnChangeNickName.Get()) {
        pen->gameObject().SetActive(false);
    }
    if (Host::Ui::InputField* field = txtNickName.Get()) {
        field->SetInteractable(false);
    }
    const std::shared_ptr<const AvatarsConfigs> configs = AvatarsConfigs::Instance();
    // Without the image or the configuration the picture stays as the template has it, and the
    // rest of the panel is still filled.
    if (Host::Ui::Image* image = imgAvatar.Get(); image != nullptr && configs) {
        image->SetSprite(configs->GetAvatarByID(reply.AvatarUrl()));
    }
}

void OtherInfoDialog::ParseCustommizePanel(const std::string& avatarId) {
    // The base version creates and marks the choices and switches them by isChangable, which may
    // be true here, so they are turned off afterwards.
    UserInfoDialog::ParseCustommizePanel(avatarId);
    for (const auto& ref : readyAvatar) {
        if (AvatarChangeItem* item = ref.Get()) {
            item->SetActive(false);
        }
    }
}

// The empty body keeps the base version from writing the reply's gold and the placeholders into
// the statistics lines.
void OtherInfoDialog::ParseStatPanel(const GetInfoOtherUserResponseBean&) {}

// ---- Template data
// ------------------------------------------------------------------------------------------

void UserInfoDialog::Bind(UserInfoDialog& d, Host::ComponentBinding& b) {
    // The base dialog's data is bound first. Plain values such as positions and the template path
    // go through Property, links to other objects through Reference; each name must match the
    // template's key.
    BaseDialog::BindBase(d, b);
    b.Property("posShowSide", d.define.posShowSide);
    b.Property("posHideSide", d.define.posHideSide);
    b.Property("posShow", d.define.posShow);
    b.Property("posHide", d.define.posHide);
    b.Property("avatarChangeItem", d.avatarChangeItem);
    b.Reference("imgAvatar", d.imgAvatar);
    b.Reference("txtNickName", d.txtNickName);
    b.Reference("btnChangeNickName", d.btnChangeNickName);
    b.Reference("pnStat", d.pnStat);
    b.Reference("btnStatMain", d.btnStatMain);
    b.Reference("txtWallet", d.txtWallet);
    b.Reference("txtHandPlayed", d.txtHandPlayed);
    b.Reference("txtBiggestPotWon", d.txtBiggestPotWon);
    b.Reference("txtBestWinningHand", d.txtBestWinningHand);
    b.Reference("txtFavStake", d.txtFavStake);
    b.Reference("imgFillWinPercent", d.imgFillWinPercent);
    b.Reference("pnCustom", d.pnCustom);
    b.Reference("btnCustomMain", d.btnCustomMain);
    b.Reference("pnViewAvatarItem", d.pnViewAvatarItem);
    b.Reference("tglGroup", d.tglGroup);
}

void OtherInfoDialog::Bind(OtherInfoDialog& d, Host::ComponentBinding& b) {
    // The shared part is bound by the parent's binder, so this dialog's template uses the same
    // names for it, and a new shared field needs a line only there.
    UserInfoDialog::Bind(d, b);
    b.Reference("txtOtherWallet", d.txtOtherWallet);
    b.Reference("txtOtherHandPlayed", d.txtOtherHandPlayed);
    b.Reference("txtOtherBiggestPotWon", d.txtOtherBiggestPotWon);
    b.Reference("txtOtherBestWinningHand", d.txtOtherBestWinningHand);
    b.Reference("txtOtherFavStake", d.txtOtherFavStake);
    b.Reference("imgFillOtherWinPercent", d.imgFillOtherWinPercent);
}
