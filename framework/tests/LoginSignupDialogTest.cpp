/*
 * Drives the login dialog through its fields and click methods and looks at what comes out: the
 * message box, the saved login record, the busy panel and the log. The input rules are first
 * checked alone through FirstBrokenRule, which needs no services. The fixture then loads the local
 * data, adds a home scene and opens the dialog, in that order, before each dialog test. Social
 * logins are answered by a provider inside the test, so the answer comes when the test asks for
 * it. The reward dialog shown after such a login is covered at the end.
 */
#include "framework/LoginSignupDialog.h"

#include "framework/BaseScene.h"
#include "framework/FBManager.h"
#include "framework/GameDataManager.h"
#include "framework/GameManager.h"
#include "framework/LanguageManager.h"
#include "framework/Overlays.h"
#include "framework/UserProfile.h"
#include "framework/tests/FrameworkTestSupport.h"
#include "host/core/Transform.h"
#include "host/ui/InputField.h"
#include "host/ui/Text.h"
#include "link/PassportConnector.h"
#include "messages/userMessage.h"
#include "common/SocialToken.h"

namespace {

// The rules run as name, password, confirmation, match, and the first broken one is reported.
// "bob" with a password of two spaces and the confirmation "x" therefore gives the blank password
// message, not the mismatch.
TEST(LoginValidationTest, RulesInOrder) {
    struct Case {
        const char* name;
        const char* pass;
        const char* confirm;
        bool signUp;
        std::optional<std::string_view> broken;
    };
    // White space alone counts as blank, but nothing is trimmed: "abc " and "abc" do not match,
    // and " bob" is accepted. The confirmation is looked at for a sign-up only, so "bob" with "pw"
    // and no confirmation may log in.
    const Case cases[] = {
        {"", "pw", "pw", false, "CONTENT_USERNAME_BLANK"},
        {"   ", "", "", false, "CONTENT_USERNAME_BLANK"},
        {"\t\n", "pw", "pw", true, "CONTENT_USERNAME_BLANK"},
        {"bob", "", "", false, "CONTENT_PASS_BLANK"},
        {"bob", "  ", "x", true, "CONTENT_PASS_BLANK"},
        {"bob", "pw", "", false, std::nullopt},
        {"bob", "abc", "", true, "CONTENT_VAL_PASS_BLANK"},
        {"bob", "abc", " ", true, "CONTENT_VAL_PASS_BLANK"},
        {"bob", "abc", "ABC", true, "CONTENT_PASS_NOT_MATCH_VALPASS"},
        {"bob", "abc ", "abc", true, "CONTENT_PASS_NOT_MATCH_VALPASS"},
        {"bob", "abc", "abc", true, std::nullopt},
        {" bob", " p w ", " p w ", true, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoginSignupDialog::FirstBrokenRule(c.name, c.pass, c.confirm, c.signUp), c.broken)
            << "'" << c.name << "' '" << c.pass << "' '" << c.confirm << "'";
    }
}

class LoginDialogTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        AddServices();
        GameDataManager::Instance()->LoadData();
        AddHomeScene();
        // Sign-ins go nowhere: a loopback port nothing listens on.
        PassportConnector::Instance()->SetServicePort(1);
        dialog = GameManager::Instance()->OnShowDialog<LoginSignupDialog>(LoginSignupDialog::kTemplatePath);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use dialog
        // without checking it.
        ASSERT_NE(dialog, nullptr);
    }
    // Writes all three fields. Leaving out the confirmation empties it, so no text from an earlier
    // call remains.
    void Type(const std::string& name, const std::string& pass, const std::string& confirm = "") {
        dialog->ipUsername->SetText(name);
        dialog->ipPassword->SetText(pass);
        dialog->ipConfirmPassword->SetText(confirm);
    }
    MessageBox& Box() { return *MessageBox::Instance(); }

    LoginSignupDialog* dialog = nullptr;
};

TEST_F(LoginDialogTest, TemplateStartsOnTheLoginPageWithMaskedPasswords) {
    EXPECT_EQ(dialog->pageState, LoginSignupDialog::LOGIN);
    EXPECT_TRUE(dialog->pnBtnLogin->activeSelf());
    EXPECT_FALSE(dialog->pnBtnSignUp->activeSelf());
    EXPECT_FALSE(dialog->ipConfirmPassword->gameObject().activeSelf());
    EXPECT_EQ(dialog->ipPassword->contentType(), Host::Ui::InputField::ContentType::Password);
    dialog->Click_SwitchToSignup();
    EXPECT_TRUE(dialog->pnBtnSignUp->activeSelf());
    EXPECT_TRUE(dialog->ipConfirmPassword->gameObject().activeSelf());
    // Showing it again brings the login page back.
    GameManager::Instance()->OnShowDialog<LoginSignupDialog>(LoginSignupDialog::kTemplatePath);
    EXPECT_EQ(dialog->pageState, LoginSignupDialog::LOGIN);
    EXPECT_FALSE(dialog->ipConfirmPassword->gameObject().activeSelf());
}

TEST_F(LoginDialogTest, BlankNameShowsOnlyItsMessageAndTouchesNothing) {
    Type("   ", "pw");
    dialog->ClickLogin();
    EXPECT_TRUE(Box().isShowing);
    EXPECT_EQ(Box().content, CommonText("CONTENT_USERNAME_BLANK"));
    EXPECT_EQ(Box().title, CommonText("TITLE_COMMON_ERROR"));
    // The rules are checked before anything is stored or sent, so a refused login leaves no
    // record, no busy panel and a button that can be pressed again.
    EXPECT_FALSE(UserLoginInfo::Instance()->hasLogined);
    EXPECT_FALSE(LoadingManager::Instance()->IsLoading());
    EXPECT_TRUE(dialog->btnLogin->interactable());
}

TEST_F(LoginDialogTest, SignUpChecksTheConfirmation) {
    dialog->Click_SwitchToSignup();
    Type("bob", "abc", "ABC");
    dialog->ClickSignUp();
    EXPECT_EQ(Box().content, CommonText("CONTENT_PASS_NOT_MATCH_VALPASS"));
    // The first message is still open here. The next refusal replaces its text, so the box does
    // not have to be closed between two attempts.
    Type("bob", "abc", "");
    dialog->ClickSignUp();
    EXPECT_EQ(Box().content, CommonText("CONTENT_VAL_PASS_BLANK"));
    EXPECT_FALSE(UserLoginInfo::Instance()->hasLogined);
}

TEST_F(LoginDialogTest, ValidLoginStoresTheNameAsTypedAndShowsTheBusyPanel) {
    Type(" bob", "pw");
    dialog->ClickLogin();
    EXPECT_FALSE(Box().isShowing);
    const UserLoginInfo* login = UserLoginInfo::Instance();
    // The leading space is kept, in line with the rules, which do not trim either. Trimming in
    // just one of the two places would make the stored name differ from the one checked.
    EXPECT_EQ(login->userName, " bob");
    EXPECT_EQ(login->loginType, UserLoginInfo::ACCOUNT);
    EXPECT_TRUE(login->hasLogined);
    EXPECT_TRUE(LoadingManager::Instance()->IsLoading());
    // The password is looked up in the credential store, under its own entry.
    EXPECT_EQ(credentials.Get(Host::CredentialEntry::AccountPassword), "pw");
}

TEST_F(LoginDialogTest, GuestSignInUsesTheDeviceId) {
    // Set after the dialog was opened and still used, so the id is read at the click and not when
    // the dialog is made.
    device.deviceId = "device-abc";
    dialog->ClickLoginGuest();
    EXPECT_EQ(UserLoginInfo::Instance()->deviceID, "device-abc");
    EXPECT_EQ(UserLoginInfo::Instance()->loginType, UserLoginInfo::GUEST);
    EXPECT_TRUE(LoadingManager::Instance()->IsLoading());
    EXPECT_TRUE(dialog->btnLoginGuest->interactable());
}

// The two texts go in together or not at all, so a saved name is not paired with a password typed
// for another account.
TEST_F(LoginDialogTest, ShowInputFieldTextNeedsBothTexts) {
    Type("typed", "typed-pw");
    dialog->ShowInputFieldText("saved", "");
    EXPECT_EQ(dialog->ipUsername->text(), "typed");
    EXPECT_EQ(dialog->ipPassword->text(), "typed-pw");
    dialog->ShowInputFieldText("saved", "saved-pw");
    EXPECT_EQ(dialog->ipUsername->text(), "saved");
    EXPECT_EQ(dialog->ipPassword->text(), "saved-pw");
}

TEST_F(LoginDialogTest, CancelledSocialLoginHidesTheBusyPanelAndSaysSo) {
    StandInSocialProvider provider("0123456789abcdef-test-secret");
    FBManager::SetProvider(&provider);
    dialog->ClickLoginFB();
    EXPECT_TRUE(LoadingManager::Instance()->IsLoading());
    ASSERT_EQ(provider.Pending(), 1u);
    // An empty optional is the provider's way of saying that the user cancelled. The effects are
    // checked with no frame in between, so they must happen inside this call.
    provider.Answer(std::nullopt);
    EXPECT_FALSE(LoadingManager::Instance()->IsLoading());
    EXPECT_EQ(Box().content, CommonText("CONTENT_ERROR_FB"));
    EXPECT_TRUE(log.Contains("User cancelled login"));
    FBManager::SetProvider(nullptr);
}

TEST_F(LoginDialogTest, SocialLoginTokenIsSignedForTheAccountServiceAndStoredNotLogged) {
    const std::string secret = "0123456789abcdef-test-secret";
    StandInSocialProvider provider(secret);
    FBManager::SetProvider(&provider);
    // Queued before the click, and handed out by AnswerScripted once the login is waiting for it.
    provider.scripted.push_back(std::string("Test Player"));
    dialog->ClickLoginFB();
    provider.AnswerScripted();
    const UserLoginInfo* login = UserLoginInfo::Instance();
    EXPECT_EQ(login->loginType, UserLoginInfo::FACEBOOK);
    // Stops the test here, as an empty token would make the checks on its content and on the log
    // pointless.
    ASSERT_FALSE(login->fbID.empty());
    // Checked with the secret the provider signs with, against the current time. The id is made
    // from the name with the space dropped: "Test Player" gives "test-TestPlayer".
    const auto who = Zorvex::Social::VerifySocialToken(login->fbID, secret, std::time(nullptr));
    ASSERT_TRUE(who.has_value());
    EXPECT_EQ(who->name, "Test Player");
    EXPECT_EQ(who->id, "test-TestPlayer");
    EXPECT_FALSE(log.Contains(login->fbID));
    FBManager::SetProvider(nullptr);
}

TEST_F(LoginDialogTest, SecondSocialLoginReplacesTheFirstListener) {
    StandInSocialProvider provider("0123456789abcdef-test-secret");
    FBManager::SetProvider(&provider);
    FBManager* fb = FBManager::Instance();
    std::vector<std::string> first, second;
    // FBManager holds one listener, and a second login takes its place.
    fb->LoginFacebook([&](const std::string& t) { first.push_back(t); });
    fb->LoginFacebook([&](const std::string& t) { second.push_back(t); });
    provider.Answer(std::string("a"));
    provider.Answer(std::string("b"));
    EXPECT_TRUE(first.empty());
    // Two answers arrive but only one call is made, so a listener is used once and then dropped.
    ASSERT_EQ(second.size(), 1u);
    EXPECT_FALSE(second[0].empty());
    FBManager::SetProvider(nullptr);
}

TEST_F(LoginDialogTest, RewardDialogShowsTheDottedAmountAndClaimClearsIt) {
    Core::Proto::LoginResponseBean reply;
    // Gives the profile a reward to begin with, so that there is something for the claim to set to
    // 0.
    reply.SetMoneyRewardLoginFB(1000000);
    UserProfile::Instance()->RebuildUser(reply);
    // std::any remembers the exact type. A plain 1000000 would be stored as int and could not be
    // read back as a 64-bit number.
    auto* reward = GameManager::Instance()->OnShowDialog<LoginFBRewardDialog>(
        LoginFBRewardDialog::kTemplatePath, std::any(std::int64_t{1000000}));
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->reward, "1.000.000");
    EXPECT_NE(reward->txtDesReward->text().find("1.000.000"), std::string::npos);
    EXPECT_NE(reward->txtBtnClaim->text().find("1.000.000"), std::string::npos);
    reward->Click_Claim();
    EXPECT_EQ(UserDatas::Instance()->info->moneyRewardLoginFb, 0);
    EXPECT_EQ(audio->CountOf("button_click"), 1u);
}

TEST_F(LoginDialogTest, RewardDialogWithBadDataOrABadTextShowsNotDefine) {
    auto* reward = GameManager::Instance()->OnShowDialog<LoginFBRewardDialog>(
        LoginFBRewardDialog::kTemplatePath, std::any(std::string("x")));
    // Data of the wrong type still gives a dialog, with the error shown in the message box.
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(Box().content, CommonText("COMMON_NOT_DEFINE"));
    // Closed so that the box found open at the end belongs to the second case.
    Box().CloseMessageBox();

    // The pattern asks for {1}, but the dialog has one amount to fill in, so formatting fails. The
    // table also needs its own COMMON_NOT_DEFINE, because it replaces the old one and the error
    // text is taken from it.
    Host::LocalisationTable::ParseResult parsed =
        Host::LocalisationTable::Parse("Key\tEnglish\nCommons/LOGIN_REWARD_FB_DES\tYou got {0} gold and "
                                       "{1}\nCommons/COMMON_NOT_DEFINE\tOops\n");
    localisation.SetTable(parsed.table);
    GameManager::Instance()->OnShowDialog<LoginFBRewardDialog>(LoginFBRewardDialog::kTemplatePath,
                                                               std::any(std::int64_t{5}));
    EXPECT_TRUE(Box().isShowing);
    EXPECT_EQ(Box().content, "Oops");
    EXPECT_TRUE(log.Contains("not a valid pattern"));
}

} // namespace
