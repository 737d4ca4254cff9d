/*
 * Drives the framework through FrameworkLinkHooks, the calls by which the link reaches the message
 * box, the login and reward dialogs, the user records and the busy panel. Each test calls a hook
 * and then looks at the singleton behind it, so what is checked is the effect on MessageBox,
 * GameManager, UserProfile or LoadingManager. The fixture prepares services, records and a scene
 * beforehand, because the hooks act on objects that must already exist.
 */
#include "framework/FrameworkLinkHooks.h"

#include "framework/BaseScene.h"
#include "framework/GameDataManager.h"
#include "framework/GameManager.h"
#include "framework/LanguageManager.h"
#include "framework/LoginSignupDialog.h"
#include "framework/Overlays.h"
#include "framework/UserProfile.h"
#include "framework/tests/FrameworkTestSupport.h"
#include "host/core/Transform.h"
#include "host/ui/InputField.h"
#include "messages/userMessage.h"

namespace {

class FrameworkLinkHooksTest : public FrameworkTest {
protected:
    // The order matters: the base builds the runtime, AddServices creates the managers, LoadData
    // fills the records that UserLoginInfo::Instance() returns, and the home scene supplies the
    // layer where dialogs open. The hooks are installed last, onto a complete world.
    void SetUp() override {
        FrameworkTest::SetUp();
        AddServices();
        GameDataManager::Instance()->LoadData();
        AddHomeScene();
        hooks.Install();
    }
    FrameworkLinkHooks hooks;
};

TEST_F(FrameworkLinkHooksTest, ErrorMessageWithItsOkAction) {
    int ok = 0;
    hooks.ShowErrorMessage(2, [&] { ++ok; });
    MessageBox* box = MessageBox::Instance();
    EXPECT_EQ(box->content, CommonText("WRONG_USER_OR_PASS"));
    box->OnClickOk();
    EXPECT_EQ(ok, 1);
    // An empty function means that the message has no OK action.
    hooks.ShowCommonErrorMessage("", {});
    EXPECT_EQ(box->content, CommonText("COMMON_NOT_DEFINE"));
}

// A later message without an action replaces the text but keeps the action still waiting for OK (the
// disconnect notice's sign-out must survive an error message that comes after it).
TEST_F(FrameworkLinkHooksTest, MessageWithoutAnActionKeepsThePendingOne) {
    int signOut = 0;
    hooks.ShowCommonErrorMessage("lost", [&] { ++signOut; });
    hooks.ShowErrorMessage(2, {});
    hooks.ShowCommonErrorMessage("later", {});
    MessageBox* box = MessageBox::Instance();
    EXPECT_EQ(box->content, "later");
    // One click after three messages: a count of 1 shows that the first action was neither dropped
    // nor run again for the later texts.
    box->OnClickOk();
    EXPECT_EQ(signOut, 1);
}

TEST_F(FrameworkLinkHooksTest, ReopenedLoginDialogKeepsWhatWasTypedWhenTheRecordWasCleared) {
    UserLoginInfo::Instance()->SetData("bob", "pw");
    hooks.OpenLoginDialog();
    auto* dialog = GameManager::Instance()->OnShowDialog<LoginSignupDialog>(LoginSignupDialog::kTemplatePath);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->ipUsername->text(), "bob");
    EXPECT_EQ(dialog->ipPassword->text(), "pw");
    // The typed name differs from both the stored "bob" and the empty name of a cleared record, so
    // the final check shows which source the reopened dialog used. It reads through the same
    // pointer, so reopening must keep the same dialog object.
    dialog->ipUsername->SetText("bobby");
    hooks.ClearLoginData();
    hooks.OpenLoginDialog();
    EXPECT_EQ(dialog->ipUsername->text(), "bobby");
}

TEST_F(FrameworkLinkHooksTest, UserRecordsThroughTheHooks) {
    // -1 is the answer while nobody has signed in.
    EXPECT_EQ(hooks.SignedInUserId(), -1);
    // Gold that arrives before a login has no record to go to, so the call ends in a log line.
    hooks.ChangeGold(10);
    EXPECT_TRUE(log.Contains("ChangeBooster before any login"));
    Core::Proto::LoginResponseBean reply;
    reply.SetUserId(9);
    reply.SetGold(50);
    hooks.UserLogin(reply);
    EXPECT_EQ(hooks.SignedInUserId(), 9);
    // The record rebuild alone: the link picks the scene.
    EXPECT_FALSE(GameManager::Instance()->IsChangingScene());
    // The hook takes the new total, not a difference: from 50 the value becomes 75, where adding
    // would give 125.
    hooks.ChangeGold(75);
    EXPECT_EQ(UserProfile::Instance()->GetBoosterByType(BoosterType::GOLD)->value, 75);
    // Set after Install, so the hook has to ask the device service at the time of the call.
    device.deviceId = "dev-9";
    EXPECT_EQ(hooks.DeviceId(), "dev-9");
    EXPECT_EQ(hooks.ServerAddress(), "127.0.0.1");
}

TEST_F(FrameworkLinkHooksTest, RewardDialogAndBusyPanel) {
    hooks.OpenLoginFBRewardDialog(25000);
    EXPECT_TRUE(GameManager::Instance()->IsDialog<LoginFBRewardDialog>());
    hooks.ShowLoading(true);
    EXPECT_TRUE(LoadingManager::Instance()->IsLoading());
    hooks.ShowLoading(false);
    EXPECT_FALSE(LoadingManager::Instance()->IsLoading());
}

} // namespace
