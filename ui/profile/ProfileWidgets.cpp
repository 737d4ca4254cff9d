/*
 * Three scene widgets mirror the shared user record: picture, nickname and gold. Each adds a
 * listener to the record when enabled and removes an equal one when disabled, so values reach it
 * only between those two calls and always through its OnChangeValue. The avatar takes one of two
 * paths from there, a built-in sprite set at once or a coroutine that downloads a picture, and
 * keeps the coroutine's handle so that a newer value can stop it. Presses go the other way, to the
 * server link or to the dialog manager.
 */
#include "ui/profile/ProfileWidgets.h"

#include "framework/DialogPaths.h"
#include "framework/GameAssetConfigs.h"
#include "framework/GameManager.h"
#include "framework/GameUtils.h"
#include "framework/Overlays.h"
#include "framework/SoundManager.h"
#include "framework/TextFormat.h"
#include "framework/UserProfile.h"
#include "host/core/ComponentRegistry.h"
#include "host/core/Debug.h"
#include "host/net/ImageDownload.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"
#include "link/GameManagerClient.h"
#include "link/GameManagerServer.h"
#include "ui/profile/AvatarImage.h"

namespace {

// The text of a profile-field value; empty for any other kind of value.
std::string TextOf(const std::any& value) {
    // The pointer form of any_cast gives null on a type mismatch instead of throwing. The match is
    // exact: a value stored as a C string also gives the empty text.
    if (const auto* text = std::any_cast<std::string>(&value)) {
        return *text;
    }
    return {};
}

} // namespace

// ---- UserAvatar
// ---------------------------------------------------------------------------------------------

UserAvatar::UserAvatar() = default;
UserAvatar::~UserAvatar() = default;

void UserAvatar::OnEnable() {
    UserProfile* profile = UserProfile::Instance();
    // The listener is identified by this object and this method, so OnDisable must name the same
    // pair to take it off again.
    profile->AddCallbackInfo(UserProfile::UserTypeInfo::AVATAR,
                             CallbackObject(*this, &UserAvatar::OnChangeValue));
}

void UserAvatar::OnDisable() {
    // ExistingInstance may give null when the record is already gone, and then there is no
    // listener left to remove.
    if (UserProfile* profile = UserProfile::ExistingInstance()) {
        profile->RemoveCallbackInfo(UserProfile::UserTypeInfo::AVATAR,
                                    CallbackObject(*this, &UserAvatar::OnChangeValue));
    }
}

bool UserAvatar::IsFetching() const {
    return fetch_.IsRunning();
}

void UserAvatar::OnChangeValue(const std::any& value) {
    const std::string id = TextOf(value);
    // A newer value replaces a download still under way, so an older picture never arrives over it.
    if (fetch_.IsRunning()) {
        StopCoroutine(fetch_);
    }
    // The download was stopped before the kind of value is known, so a built-in id or an empty
    // text ends it too.
    const std::shared_ptr<const AvatarsConfigs> configs = AvatarsConfigs::Instance();
    // The built-in test comes before the link test. Without a loaded configuration no id counts as
    // built-in, and only links can still change the picture.
    if (configs && configs->isAvatarValid(id)) {
        if (Host::Ui::Image* image = imgAvatar.Get()) {
            image->SetSprite(configs->GetAvatarByID(id));
        }
        return;
    }
    // Only web links are fetched; an empty or other value leaves the picture as it is.
    if (!AvatarImage::IsImageUrl(id)) {
        return;
    }
    // The handle is what the next value stops and what IsFetching reports, so a download must not
    // be started without storing it.
    fetch_ = StartCoroutine(FetchAvatar(id));
}

// The link is taken by value because the coroutine outlives the caller's local string; a reference
// would dangle once the routine is suspended.
Host::Routine UserAvatar::FetchAvatar(std::string url) {
    // The link itself is not logged: it may carry an access key in its query.
    co_await Host::DownloadSprite(std::move(url), imgAvatar, &AvatarImage::Decode,
                                  [](const Host::HttpResult& result) {
                                      // Both branches are failures: a transfer that is ok but
                                      // still lands here brought data that gave no picture.
                                      if (!result.ok) {
                                          Host::Debug::LogWarning("Avatar download failed: " + result.error);
                                      } else {
                                          Host::Debug::LogWarning("Avatar download is not a usable picture");
                                      }
                                  });
}

void UserAvatar::ClickAvatar() {
    const UserDatas* datas = UserDatas::Instance();
    // Without a user record the request goes out with -1 as the user id.
    const int userId = datas != nullptr ? datas->UserId() : -1;
    GameManagerServer* server = GameManagerServer::Instance();
    const bool connected = server != nullptr && server->IsConnected();
    GameManagerClient::Instance()->GetInfoOtherRequest(userId);
    // Without a link no reply can come to take the busy panel away again.
    if (connected) {
        LoadingManager* loading = LoadingManager::Instance();
        loading->ShowLoading(true);
    }
}

// ---- UserNickname
// -------------------------------------------------------------------------------------------

void UserNickname::OnEnable() {
    UserProfile* profile = UserProfile::Instance();
    profile->AddCallbackInfo(UserProfile::UserTypeInfo::NICKNAME,
                             CallbackObject(*this, &UserNickname::OnChangeValue));
}

void UserNickname::OnDisable() {
    if (UserProfile* profile = UserProfile::ExistingInstance()) {
        profile->RemoveCallbackInfo(UserProfile::UserTypeInfo::NICKNAME,
                                    CallbackObject(*this, &UserNickname::OnChangeValue));
    }
}

void UserNickname::OnChangeValue(const std::any& value) {
    if (Host::Ui::Text* label = nickName.Get()) {
        // Tags are switched off before the text is set, so a nickname such as "<b>Al</b>" shows
        // its brackets. A value that is not a string empties the label.
        label->SetRichText(false);
        label->SetText(TextOf(value));
    }
}

// ---- UserMoney
// ----------------------------------------------------------------------------------------------

void UserMoney::OnEnable() {
    UserProfile* profile = UserProfile::Instance();
    profile->AddCallbackUpdateMoney(BoosterType::GOLD, MoneyListener(*this, &UserMoney::OnChangeValue));
}

void UserMoney::OnDisable() {
    if (UserProfile* profile = UserProfile::ExistingInstance()) {
        profile->RemoveCallbackUpdateMoney(BoosterType::GOLD,
                                           MoneyListener(*this, &UserMoney::OnChangeValue));
    }
}

void UserMoney::OnChangeValue(const BoosterCommodity& amount) {
    Host::Ui::Text* label = txtCoin.Get();
    if (label == nullptr) {
        return;
    }
    // An amount of 1234567 becomes "1.234.567" and then "$1.234.567". If the formatting fails, the
    // label keeps its previous text.
    if (std::optional<std::string> text =
            FormatText("${0}", {GameUtils::FormatMoneyDot(amount.value, ".")})) {
        label->SetText(*text);
    }
}

void UserMoney::ClickMoney() {
    GameManager* manager = GameManager::Instance();
    // The dialog's data is an std::any holding exactly a 32-bit integer; a reader has to cast to
    // that same type, so the explicit type here matters.
    manager->OnShowDialog<BaseDialog>(DialogPaths::ShopDialog, std::any(std::int32_t{1}));
    SoundManager* sound = SoundManager::Instance();
    sound->Play("button_click");
}

void UserAvatar::Bind(UserAvatar& c, Host::ComponentBinding& b) {
    // The string is the key in the template data and must match it; the C++ field can be renamed
    // without touching the templates.
    b.Reference("imgAvatar", c.imgAvatar);
}

void UserNickname::Bind(UserNickname& c, Host::ComponentBinding& b) {
    b.Reference("nickName", c.nickName);
}

void UserMoney::Bind(UserMoney& c, Host::ComponentBinding& b) {
    b.Reference("txtCoin", c.txtCoin);
}
