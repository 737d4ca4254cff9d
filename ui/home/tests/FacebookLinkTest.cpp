/*
 * Tests linking the account to Facebook from the bottom bar, and the check that opens the reward
 * dialog. A link runs from the button press through a fake social login to a scripted account
 * service, and on success to a loopback game server that receives the claim. The test answers the
 * login itself, so it can look at the state between two steps. A second fixture leaves out the
 * login and the account service and runs the reward check directly, by starting the bar, or
 * through the home scene's hook.
 */
#include "framework/BaseScene.h"
#include "framework/DialogPaths.h"
#include "framework/ErrorManager.h"
#include "framework/FBManager.h"
#include "framework/GameDataManager.h"
#include "framework/GameManager.h"
#include "framework/LoginSignupDialog.h"
#include "framework/Overlays.h"
#include "framework/UserProfile.h"
#include "host/core/GameObject.h"
#include "host/ui/Text.h"
#include "link/PassportConnector.h"
#include "ui/home/BotMenuUI.h"
#include "ui/home/HomeComponents.h"
#include "ui/home/tests/HomeTestSupport.h"

#include <deque>

namespace {

// The social login played by the test: logins wait until the test answers them (a token, or cancel).
class FakeSocialProvider final : public ISocialLoginProvider {
public:
    // The provider is ready from the start and Init reports back within the call, so a press can
    // queue its login before Click_LoginReward returns.
    bool IsInitialized() const override { return true; }
    void Init(std::function<void()> onInit, std::function<void(bool)>) override { onInit(); }
    void ActivateApp() override {}
    void LogInWithReadPermissions(const std::vector<std::string>&, LoginCallback done) override {
        pending.push_back(std::move(done));
    }
    // An empty token cancels.
    void Answer(const std::string& token) {
        // Answers the oldest waiting login; one must be waiting, since front() on an empty deque
        // is undefined. The callback is taken off the queue before it runs, so it may start
        // another login without disturbing this one.
        LoginCallback done = std::move(pending.front());
        pending.pop_front();
        // The success flag follows from the token: "" gives a cancelled login, "fb-token-1" a
        // granted one.
        done({!token.empty(), token, {"public_profile", "email"}});
    }
    std::deque<LoginCallback> pending;
};

// The two tokens differ, so the request body shows which one went into which field, and the log
// can be searched for each.
constexpr const char* kToken = "fb-token-1";
constexpr const char* kSession = "session-tok-9";

class FacebookLinkTest : public HomeTest::HomeFixture {
protected:
    void SetUp() override {
        HomeFixture::SetUp();
        FBManager::SetProvider(&provider);
        SignIn(1000, 0);
        PassportConnector* passport = PassportConnector::Instance();
        passport->SetServicePort(service.Port());
        // This session token becomes the access_token field of the link request.
        passport->SetToken(kSession);
        Host::GameObject& bar = Host::GameObject::Create("BotMenu");
        Host::GameObject& link = Host::GameObject::Create("gBtnLogin", &bar.transform());
        bot = &bar.AddComponent<BotMenuUI>();
        // Set before the first frame, because the bar's Start decides the button's visibility
        // through this reference.
        bot->gBtnLogin = link;
        Frames(1);
    }
    void TearDown() override {
        HomeFixture::TearDown();
        // The provider is a member of this fixture, so the global pointer to it must be cleared
        // before the member is destroyed.
        FBManager::SetProvider(nullptr);
    }

    // Presses the link button, answers the social login with the token and waits for the account service.
    void Link(const std::string& token) {
        bot->Click_LoginReward();
        // One press must ask for exactly one login. A failed ASSERT leaves only this helper, and
        // the calling test goes on.
        ASSERT_EQ(provider.pending.size(), 1u);
        provider.Answer(token);
        // The reply is handled while the runtime is pumped, so the callers can check its effects
        // as soon as no request is pending.
        ASSERT_TRUE(HomeTest::PumpUntil(
            *runtime, [] { return PassportConnector::Instance()->PendingRequests() == 0; }));
    }
    Host::GameObject& LinkButton() { return *bot->gBtnLogin; }
    MessageBox& Box() { return *MessageBox::Instance(); }
    std::string Nickname() { return UserDatas::Instance()->info->nickname; }

    FakeSocialProvider provider;
    HomeTest::ScriptedAccountService service;
    BotMenuUI* bot = nullptr;
};

TEST_F(FacebookLinkTest, CancelledFacebookLoginEndsTheLinkWithNothingShown) {
    bot->Click_LoginReward();
    // The click sound belongs to the press and has already played while the login is still
    // unanswered.
    EXPECT_EQ(Clicks(), 1u);
    provider.Answer("");
    EXPECT_EQ(PassportConnector::Instance()->PendingRequests(), 0u);
    EXPECT_FALSE(LoadingManager::Instance()->IsLoading());
    EXPECT_FALSE(Box().isShowing);
    EXPECT_EQ(bot->cacheFBID, "");
    // Gives a request sent late the time to arrive, so that the empty list below proves none was
    // made.
    Seconds(0.5);
    EXPECT_TRUE(service.Requests().empty());
}

// Follows a successful link through its fixed order: the token is stored, then the avatar and the
// nickname are set, and last the reward is claimed from the game server. Profile callbacks observe
// that order from inside the flow, which a check of the final state could not do.
TEST_F(FacebookLinkTest, LinkedAccountStoresTheTokenThenTheProfileThenClaimsTheReward) {
    HomeTest::LoopbackGameServer server;
    ASSERT_TRUE(LinkTest::ConnectClient(server, *runtime));
    service.Reply(200, R"({"error_code":1,"error_description":"linked",)"
                       R"("data":{"nickname":"Fb Name","fbId":"fb-id-4242","avatar":"7"}})");
    // Each step notes what had already happened when it ran.
    std::vector<std::string> steps;
    UserProfile* profile = UserProfile::Instance();
    // An empty fbID in this note would mean the profile was changed before the token was stored.
    profile->AddCallbackInfo(UserProfile::UserTypeInfo::AVATAR, CallbackObject([&](const std::any& v) {
                                 steps.push_back("avatar " + std::any_cast<std::string>(v) + " token " +
                                                 UserLoginInfo::Instance()->fbID);
                             }));
    // The server is polled without waiting, so the note tells whether the claim had already
    // arrived when the nickname changed.
    profile->AddCallbackInfo(UserProfile::UserTypeInfo::NICKNAME, CallbackObject([&](const std::any& v) {
                                 steps.push_back(
                                     "nickname " + std::any_cast<std::string>(v) + " avatar " +
                                     UserDatas::Instance()->info->avatar +
                                     (server.NothingWithin(0) ? " before claim" : " after claim"));
                             }));
    // Drops anything noted during registration, so that only the steps of the link are compared.
    steps.clear();

    bot->Click_LoginReward();
    provider.Answer(kToken);
    // The login is answered but the runtime has not been pumped since, so the link request is
    // still under way: the loading overlay is up and the token is cached.
    EXPECT_TRUE(LoadingManager::Instance()->IsLoading());
    EXPECT_EQ(bot->cacheFBID, kToken);
    ASSERT_TRUE(
        HomeTest::PumpUntil(*runtime, [] { return PassportConnector::Instance()->PendingRequests() == 0; }));

    ASSERT_EQ(service.Requests().size(), 1u);
    EXPECT_EQ(service.Requests()[0].first, "/user/link-fb");
    // The body is form-encoded and reads "fb_token=fb-token-1&access_token=session-tok-9".
    EXPECT_EQ(service.Requests()[0].second, std::string("fb_token=") + kToken + "&access_token=" + kSession);
    EXPECT_EQ(steps, (std::vector<std::string>{"avatar 7 token fb-token-1",
                                               "nickname Fb Name avatar 7 before claim"}));
    // Comparing the whole list also shows that the claim is sent once and that no other frame goes
    // out with it.
    EXPECT_EQ(LinkTest::PairsOf(LinkTest::ReadFrames(server, 300)),
              (std::vector<std::pair<int, int>>{{6, 4}}));
    EXPECT_FALSE(LoadingManager::Instance()->IsLoading());
    EXPECT_FALSE(Box().isShowing);
    EXPECT_EQ(credentials.Get(Host::CredentialEntry::AccessToken), kToken);
    // Success keeps the cached token, unlike a transport failure.
    EXPECT_EQ(bot->cacheFBID, kToken);
    EXPECT_TRUE(log.Contains("ON LINK FB SUCCESSS - "));
    EXPECT_TRUE(log.Contains("Return obj code = 1 - des = linked"));
    // The log may carry the result code and its description, but neither of the tokens nor the
    // Facebook id from the reply. Each line is searched for all three.
    for (const std::string& line : log.Lines()) {
        for (const char* secret : {kToken, kSession, "fb-id-4242"}) {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }
    // The button stays until the home scene checks again.
    EXPECT_TRUE(LinkButton().activeSelf());
    // The stored token now makes the check hide the button.
    bot->CheckShowRewardLogin();
    EXPECT_FALSE(LinkButton().activeSelf());
}

TEST_F(FacebookLinkTest, RefusedLinkShowsTheCodesMessageAndChangesNothing) {
    HomeTest::LoopbackGameServer server;
    ASSERT_TRUE(LinkTest::ConnectClient(server, *runtime));
    // The shownCode field is the code whose text the message box must show. It differs from the
    // code in the reply when that one cannot be read.
    struct Case {
        const char* reply;
        std::int32_t shownCode;
    };
    // A code of the wrong type is not converted: the text "1" keeps the default -1 and counts as a
    // refusal, not as success. A missing code and a text that is not JSON end in the same way.
    const Case cases[] = {
        {R"({"error_code":5,"error_description":"taken","data":{"nickname":"X","avatar":"9"}})", 5},
        {R"({"error_code":"1","data":{"nickname":"X","avatar":"9"}})", -1},
        {R"({"data":{"nickname":"X"}})", -1},
        {"not json at all", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // Without this the box of the previous case would still be showing and would satisfy the
        // check below.
        Box().CloseMessageBox();
        // The status is 200 in each case, so the refusal comes from the body and not from the
        // transport.
        service.Reply(200, c.reply);
        Link(kToken);
        EXPECT_FALSE(LoadingManager::Instance()->IsLoading());
        EXPECT_TRUE(Box().isShowing);
        EXPECT_EQ(Box().content, ErrorManager::Instance()->GetErrorDescript(c.shownCode));
        EXPECT_EQ(Nickname(), "Ann");
        EXPECT_EQ(UserDatas::Instance()->info->avatar, "3");
        EXPECT_EQ(UserLoginInfo::Instance()->fbID, "");
        EXPECT_EQ(credentials.Get(Host::CredentialEntry::AccessToken), "");
        // A refusal keeps the cached token, although neither the login info nor the stored
        // credentials receive it.
        EXPECT_EQ(bot->cacheFBID, kToken);
        // No claim may follow a refused link.
        EXPECT_TRUE(LinkTest::PairsOf(LinkTest::ReadFrames(server, 100)).empty());
        EXPECT_TRUE(LinkButton().activeSelf());
    }
}

TEST_F(FacebookLinkTest, TransportFailureIsOnlyLoggedAndForgetsTheToken) {
    // A loopback port nothing listens on.
    PassportConnector::Instance()->SetServicePort(1);
    // The social login succeeds here; it is the connection to the account service that fails.
    Link(kToken);
    EXPECT_FALSE(LoadingManager::Instance()->IsLoading());
    EXPECT_FALSE(Box().isShowing);
    EXPECT_TRUE(log.Contains("ON LINK FB ERROR - "));
    // The token was cached when the login was answered, so an empty value shows that the error
    // handler cleared it.
    EXPECT_EQ(bot->cacheFBID, "");
    EXPECT_EQ(UserLoginInfo::Instance()->fbID, "");
    EXPECT_EQ(Nickname(), "Ann");
}

// Sets up a bottom bar and a dialog layer for the reward check. Tests choose the pending reward
// with the third argument of SignIn, where 0 means there is none.
class RewardCheckTest : public HomeTest::HomeFixture {
protected:
    void SetUp() override {
        HomeFixture::SetUp();
        AddDialogLayer();
        Host::GameObject& bar = Host::GameObject::Create("BotMenu");
        // An inactive bar does not run Start, so in the direct tests the link button changes only
        // through the call under test.
        bar.SetActive(false);
        Host::GameObject& link = Host::GameObject::Create("gBtnLogin", &bar.transform());
        bot = &bar.AddComponent<BotMenuUI>();
        bot->gBtnLogin = link;
    }
    bool RewardDialogOpen() { return GameManager::Instance()->IsDialog<LoginFBRewardDialog>(); }
    Host::GameObject& LinkButton() { return *bot->gBtnLogin; }
    BotMenuUI* bot = nullptr;
};

TEST_F(RewardCheckTest, NoRewardOpensNothingAndStillSetsTheLinkButton) {
    SignIn(1000, 0, 0);
    // Hidden beforehand, so that finding it active afterwards proves the check has set it.
    LinkButton().SetActive(false);
    bot->CheckShowRewardLogin();
    EXPECT_FALSE(RewardDialogOpen());
    EXPECT_TRUE(LinkButton().activeSelf());
}

TEST_F(RewardCheckTest, PendingRewardOpensTheRewardDialogAndAStoredTokenHidesTheLinkButton) {
    SignIn(1000, 0, 25000);
    // A token stored by an earlier sign-in, of whichever account.
    UserLoginInfo::Instance()->LinkFB("earlier-token");
    bot->CheckShowRewardLogin();
    ASSERT_TRUE(RewardDialogOpen());
    // The pending 25000 is shown with its digits grouped.
    EXPECT_EQ(Host::FindObjectOfType<LoginFBRewardDialog>()->reward, "25.000");
    EXPECT_FALSE(LinkButton().activeSelf());
}

TEST_F(RewardCheckTest, TheBarSetsTheLinkButtonWhenItStarts) {
    UserLoginInfo::Instance()->LinkFB("earlier-token");
    bot->gameObject().SetActive(true);
    // Start runs in this frame and hides the button without any call to the reward check.
    Frames(1);
    EXPECT_FALSE(LinkButton().activeSelf());
}

TEST_F(RewardCheckTest, TheHomeSceneHookReachesTheBottomBar) {
    SignIn(1000, 0, 500);
    bot->gameObject().SetActive(true);
    // The hook is a static member and is installed before the scene component exists, so it is in
    // place when that component starts.
    HomeScene::checkShowRewardLogin = CheckShowRewardLoginAtHome;
    Host::GameObject& home = Host::GameObject::Create("Home");
    Host::GameObject& layer = Host::GameObject::Create("Dialogs", &home.transform());
    // The dialog layer is assigned before the next frame, so the reward dialog has its parent by
    // the time the hook runs.
    home.AddComponent<HomeScene>().dialog = layer.transform();
    Frames(2);
    EXPECT_TRUE(RewardDialogOpen());
    // Without a bottom bar the hook does nothing: the reward, still pending, opens no dialog.
    Host::FindObjectOfType<LoginFBRewardDialog>()->ClickCloseDialog();
    // Lets the close finish; a dialog still open would make the last check meaningless.
    Seconds(0.5);
    ASSERT_FALSE(RewardDialogOpen());
    Host::Destroy(bot->gameObject());
    // A frame passes before the hook is called, so its lookup runs with the bar gone.
    Frames(1);
    CheckShowRewardLoginAtHome();
    Frames(1);
    EXPECT_FALSE(RewardDialogOpen());
}

} // namespace
