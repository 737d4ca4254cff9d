#pragma once

#include "framework/BaseDialog.h"
#include "framework/DialogPaths.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Host {
class ComponentBinding;
}

namespace Host::Ui {
class Button;
class InputField;
class Text;
} // namespace Host::Ui

// Where the player signs in: account name and password, a new account, guest or the social login.
class LoginSignupDialog : public BaseDialog {
public:
    // Binds the template data of the component.
    static void Bind(LoginSignupDialog& c, Host::ComponentBinding& b);
    static constexpr const char* kTemplatePath = DialogPaths::LoginSignupDialog;

    enum PageState : std::int32_t { NONE = -1, LOGIN = 0, SIGNUP = 1 };

    // The dialog's messages, each the Commons text of its key, looked up once when first needed.
    struct LoginMessageDefine {
        static const std::string& PASS_BLANK();
        static const std::string& VAL_PASS_BLANK();
        static const std::string& PASS_NOT_MATCH_VALPASS();
        static const std::string& USERNAME_BLANK();
        static const std::string& TITLE_COMMON_ERROR();
        static const std::string& CONTENT_ERROR_FB();
        static const std::string& CONTENT_ERROR_SIGNUP();
        // Forgets the texts (a new run of the tests).
        static void Reset();
    };

    PageState pageState = LOGIN;
    Host::WeakRef<Host::GameObject> pnBtnLogin, pnBtnSignUp;
    Host::WeakRef<Host::Ui::Button> btnLogin, btnLoginFB, btnLoginGuest, btnSignUp;
    Host::WeakRef<Host::Ui::InputField> ipUsername, ipPassword, ipConfirmPassword;
    std::string userName, passWord, ValidPass;

    void OnShow(std::any showData, std::function<void()> callback) override;
    // Puts both texts in the fields when both are non-empty; otherwise changes nothing.
    void ShowInputFieldText(const std::string& name, const std::string& password);
    // Puts the saved name in its field and empties the password field.
    void ShowSavedUserName(const std::string& name);
    void SwitchPanel(PageState page);
    void Click_SwitchToLogin() { SwitchPanel(LOGIN); }
    void Click_SwitchToSignup() { SwitchPanel(SIGNUP); }
    void ClickLogin();
    void ClickSignUp();
    void ClickLoginGuest();
    void ClickLoginFB();
    void SetInputData();
    bool Validate_Username(bool showMessage);
    bool Validate_LoginPassword(bool showMessage);
    bool Validate_SignupPassword(bool showMessage);
    void CallSetActiveButton();

    // The key of the first broken rule (name; password; and for sign-up the confirmation and the match), or
    // nullopt when every rule holds.
    [[nodiscard]] static std::optional<std::string_view> FirstBrokenRule(std::string_view name,
                                                                         std::string_view password,
                                                                         std::string_view confirmation,
                                                                         bool signUp);
    static bool IsBlank(std::string_view text);

private:
    void OnFacebookToken(const std::string& token);
    void ShowPage();
};

// Tells the player how much gold the social link earned.
class LoginFBRewardDialog : public BaseDialog {
public:
    // Binds the template data of the component.
    static void Bind(LoginFBRewardDialog& c, Host::ComponentBinding& b);
    static constexpr const char* kTemplatePath = DialogPaths::LoginFBRewardDialog;

    std::string reward;
    Host::WeakRef<Host::Ui::Text> txtDesReward, txtBtnClaim;

    void OnShow(std::any showData, std::function<void()> callback) override;
    void ParseData();
    void Click_Claim();
};
