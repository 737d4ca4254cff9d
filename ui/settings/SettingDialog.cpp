/*
 * Runs the settings dialog: fills it from the settings record, the login record, the language
 * manager and the device, and passes the player's presses back to them. Showing resets the account
 * panel and then sets the controls silently, so change events come from the player alone. The four
 * side panels share one slide routine, in which a panel's game object tags its animation so that a
 * new move can replace the old one. The language toggles, the reader of the "define" block and the
 * bindings to the template data are here as well.
 */
#include "ui/settings/SettingDialog.h"

#include "framework/ClientServices.h"
#include "framework/GameDataManager.h"
#include "framework/GameManager.h"
#include "framework/LanguageManager.h"
#include "framework/SceneName.h"
#include "framework/SoundManager.h"
#include "framework/TextFormat.h"
#include "framework/UserProfile.h"
#include "host/core/ComponentRegistry.h"
#include "host/core/Debug.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/core/Tween.h"
#include "host/services/DeviceServices.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Dropdown.h"
#include "host/ui/Text.h"
#include "host/ui/Toggle.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <sodium.h>
#include <stdexcept>

namespace {

constexpr const char* kPanelSound = "snd_PanelIn";

void PlaySound(const char* key) {
    SoundManager* sound = SoundManager::Instance();
    sound->Play(key);
}

void PlayButtonClick() {
    SoundManager* sound = SoundManager::Instance();
    sound->PlayButtonClick();
}

// Names for the log line. A value outside the four cases leaves the switch and gives "UNKNOWN", so
// an unexpected number is still logged.
const char* LoginTypeName(std::int32_t type) {
    switch (type) {
    case UserLoginInfo::NONE:
        return "NONE";
    case UserLoginInfo::ACCOUNT:
        return "ACCOUNT";
    case UserLoginInfo::FACEBOOK:
        return "FACEBOOK";
    case UserLoginInfo::GUEST:
        return "GUEST";
    }
    return "UNKNOWN";
}

} // namespace

// ---- Language toggle and key label ----------------------------------------------------------------------

void SettingLangTgl::Init() {
    // ParseLanguage calls this on each show. Without the flag each show would add the handler
    // again, and one press would then change the language several times.
    if (initialized_) {
        return;
    }
    initialized_ = true;
    onValueChanged() += Host::Delegate<void(bool)>(*this, &SettingLangTgl::ChangeLanguage);
}

void SettingLangTgl::ChangeLanguage(bool on) {
    // A toggle reports being switched off as well as on; only the one switched on names the new
    // language.
    if (!on) {
        return;
    }
    LanguageManager* language = LanguageManager::Instance();
    language->ChangeLanguage(langKey);
}

// ---- Showing and hiding -----------------------------------------------------------------------------------

void SettingDialog::OnShow(std::any showData, std::function<void()> callback) {
    // Both arguments are moved into the base call, so nothing after it may read them. The filling
    // below works from the shared records and needs neither.
    BaseDialog::OnShow(std::move(showData), std::move(callback));
    Clear();
    ParseData();
}

void SettingDialog::AnimationShow() {
    // A show during the hiding slide takes over: the hiding end must not deactivate the dialog.
    Slide(SlideAxis::X, define.showPos, &BaseDialog::OnCompleteShow);
    PlaySound(kPanelSound);
}

void SettingDialog::AnimationHide() {
    // All four panels are sent back without asking which one is out; for a hidden one the move
    // ends where it began.
    MoveSidePanel(pnSupport, false);
    MoveSidePanel(pnHandRanking, false);
    MoveSidePanel(pnAccountInfo, false);
    MoveSidePanel(pnLanguage, false);
    Slide(SlideAxis::X, define.hidePos, &BaseDialog::OnCompleteHide);
    PlaySound(kPanelSound);
}

// Puts the account panel at its hidden place at once. Its running slide is stopped first, or it
// would go on moving the panel after the jump. The height is kept.
void SettingDialog::Clear() {
    if (Host::Transform* p = pnAccountInfo.Get()) {
        Host::Tweens::Kill(Host::TweenTag(p->gameObject()));
        p->SetLocalPosition({define.hideSidePos, p->localPosition().y, 0.0f});
    }
}

void SettingDialog::MoveSidePanel(Host::WeakRef<Host::Transform>& sidePanel, bool show) {
    if (Host::Transform* p = sidePanel.Get()) {
        // A new move of the panel replaces the one under way.
        const Host::TweenTag tag(p->gameObject());
        // The tag is this panel's own game object, so the other panels' slides go on undisturbed.
        Host::Tweens::Kill(tag);
        Host::Tween move =
            Host::Tweens::LocalMoveX(*p, show ? define.showSidePos : define.hideSidePos, transitionTime)
                .SetId(tag);
        if (show) {
            // Sets the exact shown position once the slide ends. The callback holds copies of the
            // weak reference and of the position, not the dialog, so it does nothing if the panel
            // is gone by then.
            move.OnComplete([sidePanel, x = define.showSidePos] {
                if (Host::Transform* shown = sidePanel.Get()) {
                    shown->SetLocalPosition({x, shown->localPosition().y, 0.0f});
                }
            });
        }
    }
    PlaySound(kPanelSound);
}

// One side panel at a time: showing one brings it in front of the others and slides back any other that is
// out (quietly: the press plays its one panel sound). The side panels stay behind the settings list, whose
// frame covers a hidden one (its hidden position lies inside the dialog): a panel brought in front of the
// list would stay over its rows once hidden again.
void SettingDialog::ShowSidePanel(Host::WeakRef<Host::Transform>& sidePanel, bool show) {
    if (show) {
        // Finds the highest place among the four panels, the pressed one included. With places 2,
        // 3, 4 and 5 and the panel at 3, it moves to 5 and the others close up to 2, 3 and 4.
        // Since no place beyond their own range is used, whatever stands at 6 stays in front.
        std::size_t frontIndex = 0;
        for (Host::WeakRef<Host::Transform>* other : {&pnAccountInfo, &pnHandRanking, &pnSupport, &pnLanguage}) {
            Host::Transform* p = other->Get();
            if (p == nullptr) {
                continue;
            }
            frontIndex = std::max(frontIndex, p->GetSiblingIndex());
            if (p == sidePanel.Get()) {
                continue;
            }
            const Host::TweenTag tag(p->gameObject());
            // A panel counts as out when it is off its hidden position or still moving. The second
            // check catches one whose slide has just begun and has not left the hidden position
            // yet.
            if (p->localPosition().x != define.hideSidePos || Host::Tweens::IsTweening(tag)) {
                Host::Tweens::Kill(tag);
                Host::Tweens::LocalMoveX(*p, define.hideSidePos, transitionTime).SetId(tag);
            }
        }
        if (Host::Transform* p = sidePanel.Get()) {
            p->SetSiblingIndex(frontIndex);
        }
    }
    // When hiding, the block above is skipped: the order stays as it is and this panel alone
    // moves.
    MoveSidePanel(sidePanel, show);
    PlayButtonClick();
}

void SettingDialog::ClickAccountInfo(bool show) { ShowSidePanel(pnAccountInfo, show); }

void SettingDialog::ClickHandRankingo(bool show) { ShowSidePanel(pnHandRanking, show); }

void SettingDialog::ClickSupport(bool show) { ShowSidePanel(pnSupport, show); }

void SettingDialog::ClickLanguage(bool show) { ShowSidePanel(pnLanguage, show); }

// ---- Reading the record
// -------------------------------------------------------------------------------------

UserSetting* SettingDialog::CurrentSetting() {
    // Fetched again on each use, so the dialog does not hold on to an old record. The result may
    // be null, and the callers in this file check for it.
    setting = UserSetting::Instance();
    return setting;
}

void SettingDialog::ParseData() {
    // Shown without notifying: showing the dialog never writes the record.
    if (UserSetting* s = CurrentSetting()) {
        // A toggle the template does not supply is skipped, and the others are still set.
        const auto show = [](const Host::WeakRef<Host::Ui::Toggle>& toggle, bool on) {
            if (Host::Ui::Toggle* t = toggle.Get()) {
                t->SetIsOnWithoutNotify(on);
            }
        };
        show(tglSound, s->isSound);
        show(tglChatBubble, s->isChatBubble);
        show(tglHandStreght, s->isShowHandStrengthMeter);
        show(tglQuickChat, s->isQuickChat);
        show(tglVibrate, s->isVibrate);
    }
    // These three do not depend on the settings record, so they run even when there is none.
    ParseAccountPanelInfo();
    ParsePrivacyInfo();
    ParseLanguage();
}

void SettingDialog::ParseAccountPanelInfo() {
    const UserDatas* datas = UserDatas::Instance();
    // Without user data the account line shows -1.
    const std::int32_t userId = datas != nullptr ? datas->UserId() : -1;
    Host::Ui::SetTextOf(AccountID, FormatText("{0}", {std::to_string(userId)}).value_or(""));
    // The label gets a short digest, so the device's identifier itself does not appear on the
    // screen.
    Host::Ui::SetTextOf(DeviceID, DeviceFingerprint(ClientServices::Device().DeviceUniqueIdentifier()));
    const UserLoginInfo* login = UserLoginInfo::Instance();
    Host::Ui::SetTextOf(FBID, login != nullptr && login->isLinkFB() ? kFacebookLinked : kNotAvailable);
    CheckAccountType();
}

// Sets the account caption in the current language. With no login record, or a type without a
// caption, it returns early and leaves the label's text as it was.
void SettingDialog::CheckAccountType() {
    const UserLoginInfo* login = UserLoginInfo::Instance();
    const std::int32_t type = login != nullptr ? login->loginType : UserLoginInfo::NONE;
    Host::Debug::Log(std::string("Account type: ") + LoginTypeName(type));
    const char* key = nullptr;
    switch (type) {
    case UserLoginInfo::ACCOUNT:
        key = "SETTING_TITLE_ACCOUNT_GAMEACCOUNT";
        break;
    case UserLoginInfo::FACEBOOK:
        key = "SETTING_TITLE_FBACCOUNT";
        break;
    case UserLoginInfo::GUEST:
        key = "SETTING_TITLE_ACCOUNT_GUESTACCOUNT";
        break;
    default:
        return;
    }
    Host::Ui::SetTextOf(txtAccountType, CommonText(key));
}

void SettingDialog::ParsePrivacyInfo() {
    // Version 1.2 gives "Version: 1.2"; if the formatting fails, the bare word is shown.
    Host::Ui::SetTextOf(
        txtVersion,
        FormatText("Version: {0}", {ClientServices::Device().ApplicationVersion()}).value_or("Version"));
}

void SettingDialog::ParseLanguage() {
    const LanguageManager* language = LanguageManager::Instance();
    // Without a language manager the controls show English.
    const std::string current = language != nullptr ? language->Language : std::string("English");
    for (const auto& ref : tgllanguage) {
        if (SettingLangTgl* toggle = ref.Get()) {
            // The state is set silently and before Init attaches the handler, so marking the
            // current language does not ask for a change to it.
            toggle->SetIsOnWithoutNotify(toggle->langKey == current);
            toggle->Init();
        }
    }
    // The chooser shows the current language, so picking the other option is a change it reports.
    if (Host::Ui::Dropdown* drop = dropLanguage.Get()) {
        // Option 0 is Vietnamese, and any other language shows as option 1. Click_ChangeLanguage
        // reads the index the same way, so the two must change together.
        drop->SetValueWithoutNotify(current == LanguageName(Language::Vietnamese) ? 0 : 1);
    }
}

// ---- Switches
// ---------------------------------------------------------------------------------------------------

namespace {

// Returns false and leaves `on` untouched when there is no toggle. That way a missing toggle is
// not taken for one that is switched off.
bool IsOn(const Host::WeakRef<Host::Ui::Toggle>& toggle, bool& on) {
    if (Host::Ui::Toggle* t = toggle.Get()) {
        on = t->isOn();
        return true;
    }
    return false;
}

} // namespace

// Passes on the state the toggle shows and does not flip the stored value, so record and screen
// cannot drift apart. If the record or the toggle is missing, nothing is written. The four
// handlers below work the same way.
void SettingDialog::ClickSound() {
    bool on = false;
    if (UserSetting* s = CurrentSetting(); s != nullptr && IsOn(tglSound, on)) {
        s->ChangeStateSound(on);
    }
}

void SettingDialog::ClickVibrate() {
    bool on = false;
    if (UserSetting* s = CurrentSetting(); s != nullptr && IsOn(tglVibrate, on)) {
        s->ChangeStateVibrate(on);
    }
}

void SettingDialog::ClickChatBubble() {
    bool on = false;
    if (UserSetting* s = CurrentSetting(); s != nullptr && IsOn(tglChatBubble, on)) {
        s->ChangeStateChatBuble(on);
    }
}

void SettingDialog::ClickHandMeter() {
    bool on = false;
    if (UserSetting* s = CurrentSetting(); s != nullptr && IsOn(tglHandStreght, on)) {
        s->ChangeStateShowHandMeter(on);
    }
}

void SettingDialog::ClickQuickChat() {
    bool on = false;
    if (UserSetting* s = CurrentSetting(); s != nullptr && IsOn(tglQuickChat, on)) {
        s->ChangeStateQuickChat(on);
    }
}

// ---- Language, documents, sign-out ----------------------------------------------------------------------

void SettingDialog::Click_ChangeLanguage(int index) {
    LanguageManager* language = LanguageManager::Instance();
    language->ChangeLanguage(
        std::string(LanguageName(index == 0 ? Language::Vietnamese : Language::English)));
    // The caption was looked up in the former language, so it has to be fetched again after the
    // change.
    CheckAccountType();
}

// For a caller that passes no index: the chosen option is read from the dropdown, and without one
// nothing happens.
void SettingDialog::Click_ChangeLanguage() {
    if (Host::Ui::Dropdown* drop = dropLanguage.Get()) {
        Click_ChangeLanguage(drop->value());
    }
}

void SettingDialog::OpenDocument(const std::string& url) {
    // The opener takes http and https addresses only and logs any other.
    if (!ClientServices::Device().OpenUrl(url)) {
        Host::Debug::LogWarning("SettingDialog: the document could not be opened");
    }
    // The click sounds whether or not the document opened.
    PlayButtonClick();
}

void SettingDialog::ClickLogout() {
    PlayButtonClick();
    // The login is ended before the loading scene is asked for, so the scene change does not begin
    // with the old login still in place. Without a login record the scene is loaded all the same.
    if (UserLoginInfo* login = UserLoginInfo::Instance()) {
        login->Exit();
    }
    GameManager* manager = GameManager::Instance();
    manager->OnLoadScene(SceneName::SCENE_LOADING);
}

// Gives the first four bytes of the identifier's SHA-256 as eight hex digits: the same device
// shows the same digits each time. An empty identifier gets the "not available" text, because its
// hash would look like a real value and be equal on all such devices.
std::string SettingDialog::DeviceFingerprint(std::string_view deviceId) {
    if (deviceId.empty()) {
        return kNotAvailable;
    }
    // Calling this again is fine: it returns 1 when the library is already set up, and only a
    // negative result is a failure.
    if (sodium_init() < 0) {
        return kNotAvailable;
    }
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(deviceId.data()),
                       deviceId.size());
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    // Each byte gives two digits, the high half first: 0xa7 becomes "a" (10) and then "7".
    for (std::size_t i = 0; i < 4; ++i) {
        out.push_back(kHex[digest[i] >> 4]);
        out.push_back(kHex[digest[i] & 0x0f]);
    }
    return out;
}

// Reads the dialog's positions and addresses from the template data. A key that is left out keeps
// the value `define` came in with, and a value of the wrong type throws from the conversion.
void from_json(const nlohmann::json& j, SettingDialog::SettingDefine& define) {
    if (!j.is_object()) {
        throw std::invalid_argument("\"define\" is an object");
    }
    for (const auto& [key, value] : j.items()) {
        if (key == "showPos") {
            define.showPos = value.get<float>();
        } else if (key == "hidePos") {
            define.hidePos = value.get<float>();
        } else if (key == "showSidePos") {
            define.showSidePos = value.get<float>();
        } else if (key == "hideSidePos") {
            define.hideSidePos = value.get<float>();
        } else if (key == "urlPrivacy") {
            define.urlPrivacy = value.get<std::string>();
        } else if (key == "urlTerm") {
            define.urlTerm = value.get<std::string>();
        } else if (key == "urlService") {
            define.urlService = value.get<std::string>();
        } else {
            // A misspelt key stops the reading with its name in the message and does not silently
            // leave a default in place. Keys read before it have already been stored.
            throw std::invalid_argument("unknown key \"" + key + "\" in \"define\"");
        }
    }
}

void SettingLangTgl::Bind(SettingLangTgl& t, Host::ComponentBinding& b) {
    // The plain toggle's data is bound first, so a language toggle accepts all of it and adds its
    // key. ParseLanguage compares that key with the current language's name, so the two must be
    // spelt alike.
    Host::Ui::Toggle::Bind(t, b);
    b.Property("langKey", t.langKey);
}

void SettingKeyText::Bind(SettingKeyText& t, Host::ComponentBinding& b) { b.Property("key", t.key); }

// Ties the names in the template data to the fields. The strings have to match the data letter for
// letter, "tglHandStreght" included, so renaming a field must leave its string alone.
void SettingDialog::Bind(SettingDialog& d, Host::ComponentBinding& b) {
    BaseDialog::BindBase(d, b);
    b.Property("define", d.define);
    b.Reference("dropLanguage", d.dropLanguage);
    b.Reference("tglSound", d.tglSound);
    b.Reference("tglVibrate", d.tglVibrate);
    b.Reference("tglChatBubble", d.tglChatBubble);
    b.Reference("tglHandStreght", d.tglHandStreght);
    b.Reference("tglQuickChat", d.tglQuickChat);
    b.Reference("AccountID", d.AccountID);
    b.Reference("DeviceID", d.DeviceID);
    b.Reference("FBID", d.FBID);
    b.Reference("txtAccountType", d.txtAccountType);
    b.Reference("pnAccountInfo", d.pnAccountInfo);
    b.Reference("pnHandRanking", d.pnHandRanking);
    b.Reference("pnSupport", d.pnSupport);
    b.Reference("pnLanguage", d.pnLanguage);
    b.Reference("txtVersion", d.txtVersion);
    // The one binding here that fills a list; ParseLanguage goes through it to mark the current
    // language and to attach the handlers.
    b.References("tgllanguage", d.tgllanguage);
}
