/*
 * Runs the sign-in dialog: two pages and four ways in. SwitchPanel changes pageState and ShowPage
 * makes the objects follow it. The account clicks copy the fields into userName, passWord and
 * ValidPass, validate those copies, store the name and password in UserLoginInfo, then send them
 * through PassportConnector and raise the busy panel. Guest login uses the device identifier
 * instead, and Facebook login first waits for a token that comes back through a callback. Message
 * texts come from a cache that lasts until Reset empties it.
 */
#include "framework/LoginSignupDialog.h"

#include "framework/ClientServices.h"
#include "framework/ErrorManager.h"
#include "framework/FBManager.h"
#include "framework/GameDataManager.h"
#include "framework/GameManager.h"
#include "framework/LanguageManager.h"
#include "framework/Overlays.h"
#include "host/core/ComponentRegistry.h"
#include "host/services/DeviceServices.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"
#include "link/PassportConnector.h"

#include <map>

namespace {

std::map<std::string, std::string>& MessageCache() {
    static std::map<std::string, std::string> cache;
    return cache;
}

// Looks the key up in the language texts once, then answers from the map. The returned reference
// stays valid while other keys are added, because std::map never moves its nodes; clearing the map
// in Reset ends it.
const std::string& Message(const char* key) {
    auto& cache = MessageCache();
    auto it = cache.find(key);
    if (it == cache.end()) {
        it = cache.emplace(key, CommonText(key)).first;
    }
    return it->second;
}

void ShowError(const std::string& text) {
    ErrorManager* errors = ErrorManager::Instance();
    errors->ShowCommonErrorMessage(text);
}

void ShowBusy(bool show) {
    LoadingManager* loading = LoadingManager::Instance();
    loading->ShowLoading(show);
}

void SetInteractable(const Host::WeakRef<Host::Ui::Button>& button, bool on) {
    if (button) {
        button->SetInteractable(on);
    }
}

// An absent field reads as empty text, which the validators then report as blank.
std::string FieldText(const Host::WeakRef<Host::Ui::InputField>& field) {
    return field ? field->text() : std::string();
}

} // namespace

// ---- Messages -------------------------------------------------------------------------------------------

const std::string& LoginSignupDialog::LoginMessageDefine::PASS_BLANK() {
    return Message("CONTENT_PASS_BLANK");
}
const std::string& LoginSignupDialog::LoginMessageDefine::VAL_PASS_BLANK() {
    return Message("CONTENT_VAL_PASS_BLANK");
}
const std::string& LoginSignupDialog::LoginMessageDefine::PASS_NOT_MATCH_VALPASS() {
    return Message("CONTENT_PASS_NOT_MATCH_VALPASS");
}
const std::string& LoginSignupDialog::LoginMessageDefine::USERNAME_BLANK() {
    return Message("CONTENT_USERNAME_BLANK");
}
const std::string& LoginSignupDialog::LoginMessageDefine::TITLE_COMMON_ERROR() {
    return Message("TITLE_COMMON_ERROR");
}
const std::string& LoginSignupDialog::LoginMessageDefine::CONTENT_ERROR_FB() {
    return Message("CONTENT_ERROR_FB");
}
const std::string& LoginSignupDialog::LoginMessageDefine::CONTENT_ERROR_SIGNUP() {
    return Message("CONTENT_ERROR_SIGNUP");
}
void LoginSignupDialog::LoginMessageDefine::Reset() {
    MessageCache().clear();
}

// ---- Pages and fields -----------------------------------------------------------------------------------

void LoginSignupDialog::OnShow(std::any showData, std::function<void()> callback) {
    BaseDialog::OnShow(std::move(showData), std::move(callback));
    // Each opening starts on the login page, whichever page was showing before. It is set directly
    // because SwitchPanel returns early when the page is already LOGIN and would skip ShowPage.
    pageState = LOGIN;
    ShowPage();
}

void LoginSignupDialog::ShowPage() {
    if (pnBtnLogin) {
        pnBtnLogin->SetActive(pageState == LOGIN);
    }
    if (pnBtnSignUp) {
        pnBtnSignUp->SetActive(pageState == SIGNUP);
    }
    // Of the input fields only the confirmation depends on the page; the name and password fields
    // are not touched here, so they keep their text across a switch.
    if (ipConfirmPassword) {
        ipConfirmPassword->gameObject().SetActive(pageState == SIGNUP);
    }
}

void LoginSignupDialog::ShowInputFieldText(const std::string& name, const std::string& password) {
    if (!ipUsername || !ipPassword || name.empty() || password.empty()) {
        return;
    }
    ipUsername->SetText(name);
    ipPassword->SetText(password);
}

void LoginSignupDialog::ShowSavedUserName(const std::string& name) {
    // An empty name leaves both fields alone, so a password already typed is not wiped.
    if (!ipUsername || !ipPassword || name.empty()) {
        return;
    }
    ipUsername->SetText(name);
    ipPassword->SetText("");
}

void LoginSignupDialog::SwitchPanel(PageState page) {
    if (page == pageState) {
        return;
    }
    pageState = page;
    ShowPage();
}

void LoginSignupDialog::SetInputData() {
    // The validators and the account requests read these copies, not the fields, so this has to
    // run before them on every click.
    userName = FieldText(ipUsername);
    passWord = FieldText(ipPassword);
    ValidPass = FieldText(ipConfirmPassword);
}

void LoginSignupDialog::CallSetActiveButton() {
    SetInteractable(btnLogin, true);
    SetInteractable(btnLoginFB, true);
    SetInteractable(btnLoginGuest, true);
    SetInteractable(btnSignUp, true);
}

// ---- Validation -----------------------------------------------------------------------------------------

bool LoginSignupDialog::IsBlank(std::string_view text) {
    // Text made only of spaces and tabs finds nothing and gives npos, as does empty text, so both
    // are blank; " a" finds index 1 and is not.
    return text.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos;
}

// Checks in a fixed order and stops at the first failure, without showing anything or reading the
// dialog. For example, "player", "a1", "a2" gives CONTENT_PASS_NOT_MATCH_VALPASS with signUp true,
// but nullopt with it false, where the confirmation is ignored. The returned views point at string
// literals and so never dangle.
std::optional<std::string_view> LoginSignupDialog::FirstBrokenRule(std::string_view name,
                                                                   std::string_view password,
                                                                   std::string_view confirmation,
                                                                   bool signUp) {
    if (IsBlank(name)) {
        return "CONTENT_USERNAME_BLANK";
    }
    if (IsBlank(password)) {
        return "CONTENT_PASS_BLANK";
    }
    if (signUp) {
        if (IsBlank(confirmation)) {
            return "CONTENT_VAL_PASS_BLANK";
        }
        if (password != confirmation) {
            return "CONTENT_PASS_NOT_MATCH_VALPASS";
        }
    }
    return std::nullopt;
}

bool LoginSignupDialog::Validate_Username(bool showMessage) {
    if (IsBlank(userName)) {
        if (showMessage) {
            ShowError(LoginMessageDefine::USERNAME_BLANK());
        }
        return false;
    }
    return true;
}

bool LoginSignupDialog::Validate_LoginPassword(bool showMessage) {
    if (IsBlank(passWord)) {
        if (showMessage) {
            ShowError(LoginMessageDefine::PASS_BLANK());
        }
        return false;
    }
    return true;
}

bool LoginSignupDialog::Validate_SignupPassword(bool showMessage) {
    if (!Validate_LoginPassword(showMessage)) {
        return false;
    }
    if (IsBlank(ValidPass)) {
        if (showMessage) {
            ShowError(LoginMessageDefine::VAL_PASS_BLANK());
        }
        return false;
    }
    if (passWord != ValidPass) {
        if (showMessage) {
            ShowError(LoginMessageDefine::PASS_NOT_MATCH_VALPASS());
        }
        return false;
    }
    return true;
}

// ---- Actions --------------------------------------------------------------------------------------------

void LoginSignupDialog::ClickLogin() {
    // Disabled while the click is handled. CallSetActiveButton enables it again on both paths, so
    // during the request it is the busy panel that covers the buttons.
    SetInteractable(btnLogin, false);
    SetInputData();
    // Short-circuiting means a blank name skips the password check, so one click shows at most one
    // of these messages.
    if (Validate_Username(true) && Validate_LoginPassword(true)) {
        GameManager* manager = GameManager::Instance();
        manager->LogMessage("<color='blue'>user name và password có content, check với server</color>");
        if (UserLoginInfo* login = UserLoginInfo::Instance()) {
            login->SetData(userName, passWord);
        }
        PassportConnector* passport = PassportConnector::Instance();
        passport->Login(userName, passWord);
        ShowBusy(true);
    }
    CallSetActiveButton();
}

void LoginSignupDialog::ClickSignUp() {
    GameManager* manager = GameManager::Instance();
    manager->LogMessage("click sign up");
    SetInteractable(btnSignUp, false);
    SetInputData();
    // Validate_SignupPassword repeats the login password check before it looks at the
    // confirmation, so a blank password is reported ahead of a mismatch.
    if (Validate_Username(true) && Validate_SignupPassword(true)) {
        if (UserLoginInfo* login = UserLoginInfo::Instance()) {
            login->SetData(userName, passWord);
        }
        PassportConnector* passport = PassportConnector::Instance();
        passport->Register(userName, passWord);
        ShowBusy(true);
    }
    CallSetActiveButton();
}

void LoginSignupDialog::ClickLoginGuest() {
    SetInteractable(btnLoginGuest, false);
    const std::string deviceId = ClientServices::Device().DeviceUniqueIdentifier();
    PassportConnector* passport = PassportConnector::Instance();
    passport->LoginDevice(deviceId);
    ShowBusy(true);
    CallSetActiveButton();
    // Guest logins are stored under the GUEST marker, with the device identifier in the password's
    // place.
    if (UserLoginInfo* login = UserLoginInfo::Instance()) {
        login->SetData(UserLoginInfo::GUEST, deviceId);
    }
}

void LoginSignupDialog::ClickLoginFB() {
    FBManager* fb = FBManager::Instance();
    // The token can arrive after the dialog is gone, so the callback holds a weak reference and
    // drops the token in that case.
    Host::WeakRef<LoginSignupDialog> self(*this);
    fb->LoginFacebook([self](const std::string& token) {
        if (self) {
            self->OnFacebookToken(token);
        }
    });
    ShowBusy(true);
    CallSetActiveButton();
}

void LoginSignupDialog::OnFacebookToken(const std::string& token) {
    // No token means there is no login to wait for, so the busy panel has to go before the error
    // is shown. With a token it is left up, since the PassportConnector login still has to be
    // answered.
    if (token.empty()) {
        ShowBusy(false);
        ShowError(LoginMessageDefine::CONTENT_ERROR_FB());
        return;
    }
    PassportConnector* passport = PassportConnector::Instance();
    passport->LoginFacebook(token);
    if (UserLoginInfo* login = UserLoginInfo::Instance()) {
        login->SetData(UserLoginInfo::FACEBOOK, token);
    }
}

// Each string names a part in the template data and pairs it with a weak reference, which the
// other methods test before use because it may be empty.
void LoginSignupDialog::Bind(LoginSignupDialog& c, Host::ComponentBinding& b) {
    BaseDialog::BindBase(c, b);
    b.Reference("pnBtnLogin", c.pnBtnLogin);
    b.Reference("pnBtnSignUp", c.pnBtnSignUp);
    b.Reference("btnLogin", c.btnLogin);
    b.Reference("btnLoginFB", c.btnLoginFB);
    b.Reference("btnLoginGuest", c.btnLoginGuest);
    b.Reference("btnSignUp", c.btnSignUp);
    b.Reference("ipUsername", c.ipUsername);
    b.Reference("ipPassword", c.ipPassword);
    b.Reference("ipConfirmPassword", c.ipConfirmPassword);
}

void LoginFBRewardDialog::Bind(LoginFBRewardDialog& c, Host::ComponentBinding& b) {
    BaseDialog::BindBase(c, b);
    b.Reference("txtDesReward", c.txtDesReward);
    b.Reference("txtBtnClaim", c.txtBtnClaim);
}
