#pragma once

#include "framework/BaseDialog.h"
#include "framework/DialogPaths.h"
#include "framework/LanguageManager.h"
#include "host/ui/Toggle.h"

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace Host {
class ComponentBinding;
} // namespace Host

namespace Host::Ui {
class Dropdown;
class Text;
} // namespace Host::Ui

class UserSetting;

// One language of the language panel: turned on, it makes its language current (and saved).
class SettingLangTgl : public Host::Ui::Toggle {
public:
    // The language it selects: "English" or "Vietnamese".
    std::string langKey;

    // Attaches ChangeLanguage to the toggle's change; later calls do nothing.
    void Init();
    void ChangeLanguage(bool on);

    static void Bind(SettingLangTgl& t, Host::ComponentBinding& b);

private:
    bool initialized_ = false;
};

// A label showing the Commons text of its key in the current language (the hand names of the hand-ranking
// help), redrawn when it is enabled and at each language change.
class SettingKeyText : public LocalizedText {
public:
    static void Bind(SettingKeyText& t, Host::ComponentBinding& b);
};

// The settings panel of the home screen: it slides in from the right with the five switches of the saved
// record, the language chooser, four side panels (account, hand rankings, support, language), the version,
// the document links and sign-out.
class SettingDialog : public BaseDialog {
public:
    static constexpr const char* kTemplatePath = DialogPaths::SettingDialog;
    // The address of the privacy, terms and service documents unless the template names others.
    static constexpr const char* kDocumentUrl = "https://zorvex.games/policy";

    // Positions (local x) and document addresses, editable in the template as the object "define".
    struct SettingDefine {
        float showPos = 375.0f;
        float hidePos = 1000.0f;
        float showSidePos = -270.0f;
        float hideSidePos = 300.0f;
        std::string urlPrivacy = kDocumentUrl;
        std::string urlTerm = kDocumentUrl;
        std::string urlService = kDocumentUrl;
    };

    Host::WeakRef<Host::Ui::Dropdown> dropLanguage;
    SettingDefine define;
    // The settings record of the saved record, taken again at each show and each switch.
    UserSetting* setting = nullptr;
    Host::WeakRef<Host::Ui::Toggle> tglSound, tglVibrate, tglChatBubble, tglHandStreght, tglQuickChat;
    Host::WeakRef<Host::Ui::Text> AccountID, DeviceID, FBID, txtAccountType;
    Host::WeakRef<Host::Transform> pnAccountInfo, pnHandRanking, pnSupport, pnLanguage;
    Host::WeakRef<Host::Ui::Text> txtVersion;
    std::vector<Host::WeakRef<SettingLangTgl>> tgllanguage;

    void OnShow(std::any showData, std::function<void()> callback) override;
    void AnimationShow() override;
    void AnimationHide() override;

    void Clear();
    void ParseData();
    void MoveSidePanel(Host::WeakRef<Host::Transform>& sidePanel, bool show);

    void ClickAccountInfo(bool show);
    void ClickHandRankingo(bool show);
    void ClickSupport(bool show);
    void ClickLanguage(bool show);

    void ClickSound();
    void ClickVibrate();
    void ClickChatBubble();
    void ClickHandMeter();
    void ClickQuickChat();

    void ParseAccountPanelInfo();
    void CheckAccountType();
    void ParsePrivacyInfo();
    void ParseLanguage();

    // Option 0 is Vietnamese, any other English.
    void Click_ChangeLanguage(int index);
    // The dropdown's change as bound in data: its selected option.
    void Click_ChangeLanguage();

    void Click_Privacy() { OpenDocument(define.urlPrivacy); }
    void Click_Term() { OpenDocument(define.urlTerm); }
    void Click_Service() { OpenDocument(define.urlService); }
    void ClickLogout();

    // What the account panel shows for the device identifier: the first 8 hex digits of its SHA-256, never
    // the identifier itself (it is the guest sign-in's credential). "N/A" for an empty identifier.
    static std::string DeviceFingerprint(std::string_view deviceId);

    static void Bind(SettingDialog& d, Host::ComponentBinding& b);
    // The Facebook line when a token is stored (the token itself is never shown).
    static constexpr const char* kFacebookLinked = "Linked";
    static constexpr const char* kNotAvailable = "N/A";

private:
    UserSetting* CurrentSetting();
    void ShowSidePanel(Host::WeakRef<Host::Transform>& sidePanel, bool show);
    void OpenDocument(const std::string& url);
};

// The positions and addresses from the template's object "define"; an unknown key or a wrong type throws.
void from_json(const nlohmann::json& j, SettingDialog::SettingDefine& define);
