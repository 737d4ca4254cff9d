/*
 * Loads the home scene from its data and checks that the data and the code fit together:
 * components and their references are bound by name, and the buttons lead to the expected dialog,
 * toast, login or server request. Presses go through the driver, which clicks an object given by
 * name or path, so the placement of a button and its handler name are tested at once. Opened
 * dialogs are read from a list shared by all recording dialogs, which has to be cleared before
 * each press.
 */
#include "framework/BaseScene.h"
#include "framework/DialogPaths.h"
#include "framework/FBManager.h"
#include "framework/GameManager.h"
#include "framework/LanguageManager.h"
#include "framework/LoginSignupDialog.h"
#include "framework/Overlays.h"
#include "host/core/GameObject.h"
#include "host/core/Scene.h"
#include "host/driver/Driver.h"
#include "host/ui/Image.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"
#include "ui/home/BotMenuUI.h"
#include "ui/home/HomeComponents.h"
#include "ui/home/MidMenuUI.h"
#include "ui/home/RateDialog.h"
#include "ui/home/TopMenuUI.h"
#include "ui/home/tests/HomeTestSupport.h"

#include <algorithm>

namespace {

using HomeTest::RecordingDialog;

// A social login that never answers.
class SilentSocialProvider final : public ISocialLoginProvider {
public:
    bool IsInitialized() const override { return true; }
    void Init(std::function<void()> onInit, std::function<void(bool)>) override { onInit(); }
    void ActivateApp() override {}
    // Counts the login and drops its callback, so the flow stops there and no account request
    // follows.
    void LogInWithReadPermissions(const std::vector<std::string>&, LoginCallback) override { ++logins; }
    int logins = 0;
};

class HomeSceneDataTest : public HomeTest::HomeFixture {
protected:
    void LoadHome() {
        // Installed before loading, because the scene runs the reward check as it starts.
        HomeScene::checkShowRewardLogin = CheckShowRewardLoginAtHome;
        ASSERT_NE(Host::SceneManager::LoadSceneAsync("HomeScene"), nullptr);
        // Loading is asynchronous, so the runtime is pumped until the scene's component exists.
        // The extra frames afterwards give the bars and widgets time to start.
        ASSERT_TRUE(
            HomeTest::PumpUntil(*runtime, [] { return Host::FindObjectOfType<HomeScene>() != nullptr; }));
        Frames(3);
    }
};

TEST_F(HomeSceneDataTest, TheSceneBindsTheBarsAndTheProfileWidgetsByTheirNames) {
    LoadHome();
    auto* scene = Host::FindObjectOfType<HomeScene>();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->gameObject().name(), "HomeCanvas");
    ASSERT_NE(scene->dialog.Get(), nullptr);
    EXPECT_EQ(scene->dialog->gameObject().name(), "Dialogs");
    // Dialogs open above everything else of the scene.
    const auto children = scene->transform().childCount();
    EXPECT_EQ(scene->transform().GetChild(children - 1), scene->dialog.Get());

    auto* top = Host::FindObjectOfType<TopMenuUI>();
    auto* bot = Host::FindObjectOfType<BotMenuUI>();
    ASSERT_NE(top, nullptr);
    ASSERT_NE(Host::FindObjectOfType<MidMenuUI>(), nullptr);
    ASSERT_NE(bot, nullptr);
    // The reference is filled through TopMenuUI::Bind, so a null here means that the field name in
    // the data and the one in the code no longer agree.
    ASSERT_NE(top->txtDiamond.Get(), nullptr);
    EXPECT_EQ(top->txtDiamond->gameObject().name(), "txtDiamond");
    ASSERT_NE(bot->gBtnLogin.Get(), nullptr);
    EXPECT_EQ(bot->gBtnLogin->name(), "gBtnLogin");
    // No Facebook token is stored in this test, so the bar leaves its link button visible after
    // starting.
    EXPECT_TRUE(bot->gBtnLogin->activeSelf());

    auto* avatar = Host::FindObjectOfType<HomeTest::StandInAvatar>();
    auto* nickname = Host::FindObjectOfType<HomeTest::StandInNickname>();
    auto* money = Host::FindObjectOfType<HomeTest::StandInMoney>();
    ASSERT_TRUE(avatar && nickname && money);
    // Each profile widget has to sit somewhere below the top bar; the search goes up through the
    // parents, so the depth does not matter.
    for (Host::Component* widget : std::initializer_list<Host::Component*>{avatar, nickname, money}) {
        EXPECT_EQ(widget->gameObject().GetComponentInParent<TopMenuUI>(), top) << widget->gameObject().name();
    }
    ASSERT_NE(avatar->imgAvatar.Get(), nullptr);
    EXPECT_EQ(avatar->imgAvatar->gameObject().name(), "imgAvatar");
    ASSERT_NE(nickname->nickName.Get(), nullptr);
    EXPECT_EQ(nickname->nickName->gameObject().name(), "txtNickname");
    ASSERT_NE(money->txtCoin.Get(), nullptr);
    EXPECT_EQ(money->txtCoin->gameObject().name(), "txtCoin");
    Host::GameObject* setting = Host::FindGameObject("btnSetting");
    ASSERT_NE(setting, nullptr);
    EXPECT_NE(setting->GetComponent<Host::Ui::Button>(), nullptr);
    EXPECT_EQ(setting->GetComponentInParent<TopMenuUI>(), top);
}

TEST_F(HomeSceneDataTest, EveryButtonIsPressedWhereItShowsAndDoesItsAction) {
    HomeTest::LoopbackGameServer server;
    // The client is connected before the scene loads, as quick play needs a server to receive its
    // request.
    ASSERT_TRUE(LinkTest::ConnectClient(server, *runtime));
    SignIn(123456, 789);
    LoadHome();
    Host::Driver::Driver driver(*runtime, nullptr, 1.0f / 60);

    struct Case {
        const char* path;
        const char* dialog; // the dialog opened, or nullptr for the coming-soon toast
    };
    // Four rows name the shop. The table compares the path of the dialog, not the tab that each
    // button passes along.
    const Case cases[] = {
        {"btnSetting", DialogPaths::SettingDialog},
        {"CoinBar", DialogPaths::ShopDialog},
        {"btnFreeChip", DialogPaths::AdsDialog},
        {"btnShop", DialogPaths::ShopDialog},
        {"btnMail", nullptr},
        {"btnGift", nullptr},
        {"btnWheel", DialogPaths::ShopDialog},
        {"btnLobby", DialogPaths::LobbyDialog},
        {"btnShopCoin", DialogPaths::ShopDialog},
        {"btnProTable", nullptr},
        {"btnTournament", nullptr},
        {"btnSale", DialogPaths::SaleDialog},
        {"btnTour", nullptr},
        {"btnFriend", nullptr},
        {"btnPlayer", nullptr},
    };
    Notification* toast = Notification::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        RecordingDialog::shows.clear();
        // Overwrites the last message, so that a coming-soon text left by an earlier row cannot
        // pass for this one.
        toast->ShowNotification("");
        // The click total keeps growing from row to row, so each press is measured against the
        // count just before it.
        const std::size_t clicks = Clicks();
        ASSERT_TRUE(driver.Click(c.path)) << driver.lastError();
        EXPECT_EQ(Clicks(), clicks + 1);
        if (c.dialog == nullptr) {
            EXPECT_EQ(toast->LastMessage(), CommonText("COMMON_COMINGSOON"));
        } else {
            // Exactly one dialog may open; the size is asserted first because the next line reads
            // element 0.
            ASSERT_EQ(RecordingDialog::shows.size(), 1u);
            EXPECT_EQ(RecordingDialog::shows[0].path, c.dialog);
        }
    }

    // The avatar asks for the profile through its widget.
    ASSERT_TRUE(driver.Click("HomeCanvas/TopMenu/Avatar")) << driver.lastError();
    EXPECT_EQ(Host::FindObjectOfType<HomeTest::StandInAvatar>()->clicks, 1);
    // Quick play asks the server for a table.
    LinkTest::PairsOf(LinkTest::ReadFrames(server, 100));
    // The frames read just above are discarded, so the list below starts with what arrives after
    // them.
    ASSERT_TRUE(driver.Click("btnQuickPlay")) << driver.lastError();
    const auto frames = LinkTest::PairsOf(LinkTest::ReadFrames(server, 300));
    // The pair is searched for instead of comparing the whole list, so other frames arriving in
    // the same wait do no harm.
    EXPECT_NE(std::find(frames.begin(), frames.end(), std::pair<int, int>{61, 27}), frames.end());
    // The link button starts the Facebook login.
    SilentSocialProvider social;
    FBManager::SetProvider(&social);
    ASSERT_TRUE(driver.Click("gBtnLogin")) << driver.lastError();
    EXPECT_EQ(social.logins, 1);
    // The provider is a local object, so the global pointer to it is cleared before the test ends.
    FBManager::SetProvider(nullptr);
    // The rate button opens the rating dialog, whose stars answer presses.
    ASSERT_TRUE(driver.Click("btnRate")) << driver.lastError();
    // Gives the dialog time to open before one of its stars is pressed.
    Seconds(0.5);
    ASSERT_TRUE(driver.Click("Star3")) << driver.lastError();
    auto* rate = Host::FindObjectOfType<RateDialog>();
    ASSERT_NE(rate, nullptr);
    // Star3 is the third star and has index 2, so stars 0 to 2 fill and the one at index 3 stays
    // empty.
    EXPECT_TRUE(rate->imgRated[2]->activeSelf());
    EXPECT_FALSE(rate->imgRated[3]->activeSelf());
}

TEST_F(HomeSceneDataTest, ThePendingFacebookRewardOpensWhenTheHomeSceneStarts) {
    // The reward has to be pending before the scene loads. The test never calls the check itself,
    // so an open dialog proves that the starting scene ran it through the hook.
    SignIn(1000, 0, 25000);
    LoadHome();
    EXPECT_TRUE(GameManager::Instance()->IsDialog<LoginFBRewardDialog>());
}

} // namespace
