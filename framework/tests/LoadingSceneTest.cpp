/*
 * Follows the player's way through the scenes: the start-up choice made from a saved login, scene
 * changes run by GameManager, and what the home and table scenes do when they start or are left.
 * Most scenes are built in code by registered builders, each with a controller and a dialog layer
 * below it, while two tests load the real LoadingScene. A change takes many frames, so the tests
 * step the runtime until the manager is idle before they judge the result. Hooks and providers
 * held in static state are set back to null at the end of a test, since they refer to that test's
 * local variables.
 */
#include "framework/BaseScene.h"
#include "framework/DontDestroyCommon.h"
#include "framework/FBManager.h"
#include "framework/GameDataManager.h"
#include "framework/GameManager.h"
#include "framework/LanguageManager.h"
#include "framework/LoginSignupDialog.h"
#include "framework/Overlays.h"
#include "framework/tests/FrameworkTestSupport.h"
#include "host/core/Scene.h"
#include "host/core/Transform.h"
#include "host/ui/InputField.h"
#include "link/JoinGameHelper.h"
#include "link/tests/LinkTestSupport.h"

#include <stdexcept>

namespace {

// Fills the fields directly instead of through SetData, so a row can hold any combination, such as
// a signed-in guest with no device id.
UserLoginInfo Record(bool signedIn, std::int32_t kind, std::string name, std::string pass,
                     std::string device = "") {
    UserLoginInfo r;
    r.hasLogined = signedIn;
    r.loginType = kind;
    r.userName = std::move(name);
    r.password = std::move(pass);
    r.deviceID = std::move(device);
    return r;
}

class LoadingSceneTest : public FrameworkTest {};

TEST_F(LoadingSceneTest, JoinGameDecisionTable) {
    AddServices();
    // The text in what is printed when a check fails, as all rows run through the same three
    // checks.
    struct Case {
        const char* what;
        std::optional<UserLoginInfo> record;
        StartupAction action;
        const char* name;
        const char* secret;
    };
    // An automatic login needs a signed-in record, a known kind and everything that kind requires.
    // If one is lacking the answer is the dialog, but the user name and password are still handed
    // on: "bob" without a password gives LoginDialog with "bob" and "". A device id is handed on
    // only for a guest who can log in with it, so the guest who is not signed in gets two empty
    // texts.
    const Case cases[] = {
        {"no record", std::nullopt, StartupAction::LoginDialog, "", ""},
        {"guest", Record(true, UserLoginInfo::GUEST, "", "", "dev-1"), StartupAction::LoginDevice, "dev-1",
         ""},
        {"guest without device id", Record(true, UserLoginInfo::GUEST, "", ""), StartupAction::LoginDialog,
         "", ""},
        {"account", Record(true, UserLoginInfo::ACCOUNT, "bob", "pw"), StartupAction::LoginAccount, "bob",
         "pw"},
        {"account without password", Record(true, UserLoginInfo::ACCOUNT, "bob", ""),
         StartupAction::LoginDialog, "bob", ""},
        {"account without name", Record(true, UserLoginInfo::ACCOUNT, "", "pw"), StartupAction::LoginDialog,
         "", "pw"},
        {"facebook", Record(true, UserLoginInfo::FACEBOOK, "", ""), StartupAction::LoginFacebook, "", ""},
        {"not signed in", Record(false, UserLoginInfo::ACCOUNT, "bob", "pw"), StartupAction::LoginDialog,
         "bob", "pw"},
        {"not signed in guest", Record(false, UserLoginInfo::GUEST, "", "", "dev"),
         StartupAction::LoginDialog, "", ""},
        {"unknown kind", Record(true, 7, "bob", "pw", "dev"), StartupAction::LoginDialog, "bob", "pw"},
        {"no kind", Record(true, UserLoginInfo::NONE, "", ""), StartupAction::LoginDialog, "", ""},
    };
    for (const Case& c : cases) {
        // Decide takes a pointer, with null for no record. It points into the cases array, which
        // outlives the call.
        const StartupDecision d = LoadingScene::Decide(c.record ? &*c.record : nullptr);
        EXPECT_EQ(d.action, c.action) << c.what;
        EXPECT_EQ(d.name, c.name) << c.what;
        EXPECT_EQ(d.secret, c.secret) << c.what;
    }
}

class SceneFlowTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        services = &AddServices();
        manager = GameManager::Instance();
        for (const char* name : {"A", "B"}) {
            // The builder runs when the scene is loaded, not here, so built records the order of
            // actual loads. It captures the fixture, whose members must still exist at that time.
            Host::SceneManager::RegisterScene(name, [this, name](Host::Scene&) {
                built.emplace_back(name);
                Host::GameObject& controller = Host::GameObject::Create(std::string(name) + "Controller");
                // The layer hangs below the controller, so a dialog opened in the scene has the
                // controller as its root. A later test uses this to tell which scene a dialog
                // belongs to.
                Host::GameObject& layer = Host::GameObject::Create("DialogLayer", &controller.transform());
                auto& scene = controller.AddComponent<LoadingScene>();
                scene.dialog = layer.transform();
            });
        }
    }
    bool Idle() const { return !manager->IsChangingScene(); }

    // Set in SetUp from the services object, which stays alive through the scene changes of these
    // tests.
    Host::GameObject* services = nullptr;
    GameManager* manager = nullptr;
    std::vector<std::string> built;
};

TEST_F(SceneFlowTest, SceneChangeDropsOpenDialogsWithoutClosingThem) {
    // Start in A, with the login dialog open.
    manager->OnLoadScene("A");
    ASSERT_TRUE(runtime->StepUntil([&] { return Idle(); }, 0.05f, 200));
    ASSERT_EQ(Host::SceneManager::GetActiveScene().name(), "A");
    // The scene controller does not run its start-up here: only the change is under test.
    auto* dialog = manager->OnShowDialog<LoginSignupDialog>(LoginSignupDialog::kTemplatePath);
    ASSERT_NE(dialog, nullptr);
    // Counted separately to show that a scene change fires neither event. Code that must run when
    // a dialog goes away cannot rely on them here.
    int closing = 0, closed = 0;
    dialog->OnClosing += Host::Delegate<void()>([&] { ++closing; });
    dialog->OnClosed += Host::Delegate<void()>([&] { ++closed; });
    // Turned on before the change so that the check for IsLoading at the end proves the change
    // itself turned it off.
    LoadingManager::Instance()->ShowLoading(true);
    bool called = false;
    int changing = 0;
    // Subscribed after A has loaded, so the expected count of 1 belongs to the change to B alone.
    manager->OnChangingScene += Host::Delegate<void()>([&] { ++changing; });
    manager->OnLoadScene("B", {}, [&] { called = true; });
    Seconds(0.5);
    // Looked at before waiting for the manager to be idle: both dialog lists are emptied on the
    // way out of the old scene, half a second into the change.
    EXPECT_TRUE(manager->baseDialogs.empty());
    EXPECT_TRUE(manager->tempDialog.empty());
    EXPECT_TRUE(log.Contains("clear dialog"));
    ASSERT_TRUE(runtime->StepUntil([&] { return Idle(); }, 0.05f, 200));
    EXPECT_TRUE(called);
    EXPECT_EQ(changing, 1);
    EXPECT_EQ(closing, 0);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(Host::SceneManager::GetActiveScene().name(), "B");
    EXPECT_FALSE(LoadingManager::Instance()->IsLoading());
    EXPECT_FALSE(LoadingManager::Instance()->IsCoverShown());
    // The first show in the new scene makes a fresh dialog.
    auto* fresh = manager->OnShowDialog<LoginSignupDialog>(LoginSignupDialog::kTemplatePath);
    ASSERT_NE(fresh, nullptr);
    // Had the manager kept the old dialog, or its old layer, the root would not be B's controller.
    EXPECT_EQ(fresh->transform().root().gameObject().name(), "BController");
}

TEST_F(SceneFlowTest, OverlappingChangesRunOneAfterTheOther) {
    std::vector<std::string> done;
    manager->OnLoadScene("A", {}, [&] { done.push_back("A"); });
    // Two frames let the change to A get under way, so the request for B arrives in the middle of
    // it.
    Frames(2);
    manager->OnLoadScene("B", {}, [&] { done.push_back("B"); });
    // The second request is neither refused nor allowed to cut the first short. IsChangingScene
    // stays true until both are done, which is why one wait covers the two loads and both
    // callbacks.
    EXPECT_TRUE(manager->IsChangingScene());
    ASSERT_TRUE(runtime->StepUntil([&] { return Idle(); }, 0.05f, 400));
    EXPECT_EQ(built, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(done, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(Host::SceneManager::GetActiveScene().name(), "B");
}

// A controller that counts its callback registrations.
class CountingScene : public BaseScene {
public:
    // Only counts and does not call the base class, so no server callbacks are touched by this
    // controller.
    void RegisterCallback() override { ++registered; }
    void UnRegisterCallback() override { ++unregistered; }
    int registered = 0;
    int unregistered = 0;
};

// A scene that cannot be loaded (no such scene, or one that fails to build) shows the common error and
// leaves the player on a working screen: the scene left, with its dialogs and its server callbacks.
TEST_F(SceneFlowTest, SceneThatCannotLoadShowsTheErrorAndLeavesAWorkingScreen) {
    Host::SceneManager::RegisterScene("C", [](Host::Scene&) {
        Host::GameObject& controller = Host::GameObject::Create("CController");
        Host::GameObject& layer = Host::GameObject::Create("DialogLayer", &controller.transform());
        controller.AddComponent<CountingScene>().dialog = layer.transform();
    });
    // Notes its name before it throws, so the test can tell a build that failed from one that was
    // never tried.
    Host::SceneManager::RegisterScene("Broken", [this](Host::Scene&) {
        built.emplace_back("Broken");
        throw std::runtime_error("no table yet");
    });
    const std::string error = CommonText("COMMON_NOT_DEFINE");
    manager->OnLoadScene("C");
    ASSERT_TRUE(runtime->StepUntil([&] { return Idle(); }, 0.05f, 200));
    auto* controller = Host::FindObjectOfType<CountingScene>();
    ASSERT_NE(controller, nullptr);
    auto* dialog = manager->OnShowDialog<LoginSignupDialog>(LoginSignupDialog::kTemplatePath);
    ASSERT_NE(dialog, nullptr);
    LoadingManager::Instance()->ShowLoading(true);
    bool called = false;
    // No builder has this name. The completion callback must stay silent on failure, so code that
    // needs the new scene can safely be put there.
    manager->OnLoadScene("NoSuchScene", {}, [&] { called = true; });
    ASSERT_TRUE(runtime->StepUntil([&] { return Idle(); }, 0.05f, 200));
    EXPECT_FALSE(called);
    EXPECT_EQ(Host::SceneManager::GetActiveScene().name(), "C");
    EXPECT_FALSE(LoadingManager::Instance()->IsLoading());
    EXPECT_FALSE(LoadingManager::Instance()->IsCoverShown());
    EXPECT_TRUE(MessageBox::Instance()->isShowing);
    EXPECT_EQ(MessageBox::Instance()->content, error);
    // The controller registers once when C starts, unregisters once as the change begins, and
    // registers again when the change fails: 2 against 1. Without the second registration the
    // player would be back in C with no server callbacks.
    EXPECT_EQ(controller->unregistered, 1);
    EXPECT_EQ(controller->registered, 2);
    EXPECT_TRUE(manager->IsDialog<LoginSignupDialog>());
    // Dismissed so that the box seen after the next failure can only come from that failure.
    MessageBox::Instance()->OnClickOk();
    Seconds(0.5);

    manager->OnLoadScene("Broken", {}, [&] { called = true; });
    ASSERT_TRUE(runtime->StepUntil([&] { return Idle(); }, 0.05f, 200));
    EXPECT_FALSE(called);
    EXPECT_EQ(built.back(), "Broken");
    // The builder ran and threw, yet C is still the active scene and its controller still exists:
    // a half-built scene must not replace the one on screen.
    EXPECT_EQ(Host::SceneManager::GetActiveScene().name(), "C");
    EXPECT_NE(Host::FindObjectOfType<CountingScene>(), nullptr);
    EXPECT_TRUE(MessageBox::Instance()->isShowing);
    EXPECT_EQ(MessageBox::Instance()->content, error);
}

TEST_F(SceneFlowTest, SavedAccountWithoutPasswordOpensTheDialogWithTheNameOnly) {
    manager->OnLoadScene("A");
    ASSERT_TRUE(runtime->StepUntil([&] { return Idle(); }, 0.05f, 200));
    // Loaded before the record is changed, so JoinGame reads the values set below and not those
    // from the load.
    GameDataManager::Instance()->LoadData();
    UserLoginInfo* login = UserLoginInfo::Instance();
    login->SetData("bob", "");
    auto* scene = Host::FindObjectOfType<LoadingScene>();
    ASSERT_NE(scene, nullptr);
    scene->JoinGame();
    ASSERT_TRUE(manager->IsDialog<LoginSignupDialog>());
    // Showing the dialog again is how the test gets hold of it, and the name must survive that.
    // ShowInputFieldText would not put it there, since it leaves both fields alone when the
    // password is empty.
    auto* dialog = manager->OnShowDialog<LoginSignupDialog>(LoginSignupDialog::kTemplatePath);
    EXPECT_EQ(dialog->ipUsername->text(), "bob");
    EXPECT_EQ(dialog->ipPassword->text(), "");
}

} // namespace

namespace {

class StartUpTest : public FrameworkTest {};

TEST_F(StartUpTest, FirstStartOpensTheLoginDialogAndTheServicesSurviveTheHomeScene) {
    // Loaded through the host directly, because the manager comes into being with this scene. For
    // the same reason the wait asks for ExistingInstance and checks it for null first.
    ASSERT_NE(Host::SceneManager::LoadSceneAsync("LoadingScene"), nullptr);
    ASSERT_TRUE(runtime->StepUntil(
        [] {
            return GameManager::ExistingInstance() != nullptr &&
                   GameManager::ExistingInstance()->IsDialog<LoginSignupDialog>();
        },
        0.05f, 200));
    // The first start has no saved record, so loading the local data must also write one.
    EXPECT_TRUE(settings->HasKey("KEY_USER_LOCAL_DATA"));
    EXPECT_TRUE(GameManager::Instance()->message.find("Load Local Data Complete") != std::string::npos);
    auto* dialog = GameManager::Instance()->OnShowDialog<LoginSignupDialog>(LoginSignupDialog::kTemplatePath);
    EXPECT_EQ(dialog->ipUsername->text(), "");
    EXPECT_FALSE(LoadingManager::Instance()->IsLoading());

    // Kept to compare addresses after the change: the home scene must find the same message box,
    // not a new one.
    MessageBox* box = MessageBox::Instance();
    // The home scene's data holds the home menus' types, which this module does not register: its
    // framework part is built here.
    Host::SceneManager::RegisterScene("HomeScene", [](Host::Scene&) {
        Host::GameObject& canvas = Host::GameObject::Create("HomeCanvas");
        Host::GameObject& layer = Host::GameObject::Create("Dialogs", &canvas.transform());
        canvas.AddComponent<HomeScene>().dialog = layer.transform();
    });
    GameManager::Instance()->OnLoadScene("HomeScene");
    ASSERT_TRUE(runtime->StepUntil([] { return Host::SceneManager::GetActiveScene().name() == "HomeScene"; },
                                   0.05f, 200));
    // The active scene's name changes before the manager is necessarily done, so a few more frames
    // let the new controller start and become the manager's current scene.
    Frames(3);
    EXPECT_EQ(MessageBox::Instance(), box);
    EXPECT_NE(Host::FindObjectOfType<HomeScene>(), nullptr);
    EXPECT_EQ(GameManager::Instance()->GetScene(), Host::FindObjectOfType<HomeScene>());
}

} // namespace

namespace {

class HomeAndTableSceneTest : public FrameworkTest {};

TEST_F(HomeAndTableSceneTest, HomeSceneShowsTheBusyPanelAndAsksForThePokerLobbies) {
    AddServices();
    JoinGameHelper* join = JoinGameHelper::Instance();
    // Values as a table would leave them. The home scene has to reset both when it starts, or the
    // player would still count as seated.
    join->isInGame = true;
    join->callBackLeaveTable = [] {};
    int rewardChecks = 0;
    // A static hook that captures a local by reference. It is set back to null at the end, since a
    // later home scene would otherwise call into a variable that no longer exists.
    HomeScene::checkShowRewardLogin = [&] { ++rewardChecks; };
    Host::GameObject& object = Host::GameObject::Create("Home");
    object.AddComponent<HomeScene>();
    Frames(2);
    EXPECT_TRUE(LoadingManager::Instance()->IsLoading());
    EXPECT_FALSE(join->isInGame);
    EXPECT_FALSE(join->callBackLeaveTable);
    EXPECT_EQ(join->gameType, JoinGameHelper::POKER);
    EXPECT_EQ(rewardChecks, 1);
    HomeScene::checkShowRewardLogin = nullptr;
}

// The home scene's requests leave in this order: the money first, then the poker lobby list.
TEST_F(HomeAndTableSceneTest, HomeSceneAsksForTheMoneyThenForThePokerLobbies) {
    AddServices();
    LinkTest::ScriptedGameServer server;
    LinkTest::ConnectLink(server, *runtime);
    // Cleared so that no reward check can add a request to the frames compared below.
    HomeScene::checkShowRewardLogin = nullptr;
    Host::GameObject& object = Host::GameObject::Create("Home");
    object.AddComponent<HomeScene>();
    Frames(2);
    std::vector<std::pair<int, int>> sent;
    for (const auto& frame : LinkTest::ReadFrames(server, 100)) {
        sent.emplace_back(frame.Command(), frame.Action());
    }
    // Pairs of command and action. The whole list is compared, so a swapped order, a repeated
    // request or an extra one among the frames read fails the test.
    EXPECT_EQ(sent, (std::vector<std::pair<int, int>>{{1, 21}, {61, 1}}));
}

TEST_F(HomeAndTableSceneTest, DefaultLeaveAsksFirst) {
    AddServices();
    int left = 0;
    GameScene::leaveTableAction = [&] { ++left; };
    Host::GameObject& object = Host::GameObject::Create("Table");
    auto& scene = object.AddComponent<GameScene>();
    scene.OnClickLeave();
    MessageBox* box = MessageBox::Instance();
    EXPECT_EQ(box->title, "Leave table");
    EXPECT_EQ(box->content, "Do you wan't leave table");
    EXPECT_TRUE(box->IsPairShown());
    // Cancel must close the question without leaving. The second click then asks afresh, and the
    // one call counted at the end comes from Yes.
    box->OnClickCancel();
    EXPECT_EQ(left, 0);
    scene.OnClickLeave();
    box->OnClickYes();
    EXPECT_EQ(left, 1);
    GameScene::leaveTableAction = nullptr;
}

} // namespace

namespace {

class ReturnToLoadingSceneTest : public FrameworkTest {};

TEST_F(ReturnToLoadingSceneTest, TheServicesObjectIsNotDuplicated) {
    ASSERT_NE(Host::SceneManager::LoadSceneAsync("LoadingScene"), nullptr);
    // No services were added by hand, so this manager is the one the loading scene brings along.
    ASSERT_TRUE(runtime->StepUntil([] { return GameManager::ExistingInstance() != nullptr; }, 0.05f, 50));
    GameManager* manager = GameManager::Instance();
    MessageBox* box = MessageBox::Instance();
    Frames(5);
    // Loading the scene a second time would bring its services in again. One of each must remain,
    // and the address checks show that the survivors are the first ones, so pointers held across
    // the change stay valid.
    manager->OnLoadScene("LoadingScene");
    ASSERT_TRUE(runtime->StepUntil([&] { return !manager->IsChangingScene(); }, 0.05f, 200));
    Frames(5);
    EXPECT_EQ(Host::FindObjectsOfType<DontDestroyCommon>(true).size(), 1u);
    EXPECT_EQ(Host::FindObjectsOfType<MessageBox>(true).size(), 1u);
    EXPECT_EQ(GameManager::Instance(), manager);
    EXPECT_EQ(MessageBox::Instance(), box);
    EXPECT_NE(manager->GetScene(), nullptr);
}

} // namespace

namespace {

// Takes over the scenes A and B and the idle check from the scene flow fixture.
class SavedSocialRecordTest : public SceneFlowTest {};

TEST_F(SavedSocialRecordTest, OpensTheDialogAndStartsTheSocialLoginAtOnce) {
    StandInSocialProvider provider("0123456789abcdef-test-secret");
    FBManager::SetProvider(&provider);
    manager->OnLoadScene("A");
    ASSERT_TRUE(runtime->StepUntil([&] { return Idle(); }, 0.05f, 200));
    GameDataManager::Instance()->LoadData();
    // A saved social login does not sign in with the stored token alone: the provider is asked
    // again, which is the one pending request seen below.
    UserLoginInfo::Instance()->SetData(UserLoginInfo::FACEBOOK, "old-token");
    Host::FindObjectOfType<LoadingScene>()->JoinGame();
    EXPECT_TRUE(manager->IsDialog<LoginSignupDialog>());
    EXPECT_EQ(provider.Pending(), 1u);
    EXPECT_TRUE(LoadingManager::Instance()->IsLoading());
    // Done before the local provider goes out of scope, as FBManager was given its address.
    FBManager::SetProvider(nullptr);
}

} // namespace
