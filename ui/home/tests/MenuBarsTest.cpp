#include "framework/DialogPaths.h"
#include "framework/GameManager.h"
#include "framework/LanguageManager.h"
#include "framework/Overlays.h"
#include "framework/UserProfile.h"
#include "host/core/GameObject.h"
#include "host/ui/Text.h"
#include "link/JoinGameHelper.h"
#include "messages/base.h"
#include "ui/home/BotMenuUI.h"
#include "ui/home/MidMenuUI.h"
#include "ui/home/TopMenuUI.h"
#include "ui/home/tests/HomeTestSupport.h"

#include <functional>
#include <optional>
#include <typeinfo>

namespace {

using HomeTest::RecordingDialog;

class MenuBarsTest : public HomeTest::HomeFixture {
protected:
    // The base set-up comes first, since it prepares the world in which the layer and the bars are
    // created. Without the dialog layer the handlers would have nowhere to open a dialog.
    void SetUp() override {
        HomeFixture::SetUp();
        AddDialogLayer();
        // The three bars share one object and none of their template references is set, so the
        // handlers under test must work without any labels.
        Host::GameObject& bars = Host::GameObject::Create("Bars");
        top = &bars.AddComponent<TopMenuUI>();
        mid = &bars.AddComponent<MidMenuUI>();
        bot = &bars.AddComponent<BotMenuUI>();
    }
    TopMenuUI* top = nullptr;
    MidMenuUI* mid = nullptr;
    BotMenuUI* bot = nullptr;
};

// What a handler is expected to do before its click sound.
struct Expected {
    const char* path = nullptr;               // a dialog opened from this template path
    // Held as a pointer because std::type_info cannot be copied.
    const std::type_info* dataType = nullptr; // its data's type; nullptr for no data
    // Wide enough for both kinds of data: a 32-bit tab index is widened to 64 bits before the
    // comparison.
    std::int64_t value = 0;
    bool toast = false; // the coming-soon toast instead
};

constexpr Expected Dialog(const char* path) {
    return {path, nullptr, 0, false};
}
// The width of the second argument picks between this overload and the next, and with it the type
// the dialog's data must have. That is why the table spells out std::int32_t{1} for a tab and
// std::int64_t{0} for a reward.
Expected Dialog(const char* path, std::int32_t tab) {
    return {path, &typeid(std::int32_t), tab, false};
}
Expected Dialog(const char* path, std::int64_t reward) {
    return {path, &typeid(std::int64_t), reward, false};
}
constexpr Expected Toast() {
    return {nullptr, nullptr, 0, true};
}

TEST_F(MenuBarsTest, EveryHandlerRunsItsActionThenPlaysTheClick) {
    struct Case {
        const char* name;
        std::function<void()> click;
        Expected expected;
    };
    const Case cases[] = {
        {"ClickSetting", [&] { top->ClickSetting(); }, Dialog(DialogPaths::SettingDialog)},
        {"ClickCoinBar", [&] { top->ClickCoinBar(); }, Dialog(DialogPaths::ShopDialog, std::int32_t{1})},
        {"ClickFreeChip", [&] { top->ClickFreeChip(); }, Dialog(DialogPaths::AdsDialog, std::int64_t{0})},
        {"Click_Mail", [&] { top->Click_Mail(); }, Toast()},
        {"Click_Gift", [&] { top->Click_Gift(); }, Toast()},
        {"Click_Wheel", [&] { top->Click_Wheel(); }, Dialog(DialogPaths::ShopDialog, std::int32_t{0})},
        {"ClickHoldem_Select", [&] { mid->ClickHoldem_Select(); }, Dialog(DialogPaths::LobbyDialog)},
        {"ClickProTable", [&] { mid->ClickProTable(); }, Toast()},
        {"ClickProTable_Mini", [&] { mid->ClickProTable_Mini(); }, Toast()},
        {"ClickTour", [&] { mid->ClickTour(); }, Toast()},
        {"ClickTour_Mini", [&] { mid->ClickTour_Mini(); }, Toast()},
        {"ClickShopCoin", [&] { mid->ClickShopCoin(); }, Dialog(DialogPaths::ShopDialog, std::int32_t{0})},
        {"Click_Sale", [&] { bot->Click_Sale(); }, Dialog(DialogPaths::SaleDialog)},
        {"Click_Tour", [&] { bot->Click_Tour(); }, Toast()},
        {"Click_Friend", [&] { bot->Click_Friend(); }, Toast()},
        {"Click_Player", [&] { bot->Click_Player(); }, Toast()},
    };
    Notification* toast = Notification::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that the size check below counts this click's dialogs alone.
        RecordingDialog::shows.clear();
        // Click sounds add up over the whole loop, so each case compares against its own starting
        // count.
        const std::size_t clicksBefore = Clicks();
        // Overwrites the message of the case before. Otherwise a toast case could pass on an old
        // coming-soon text, and a dialog case could not prove that no toast appeared.
        toast->ShowNotification("");
        c.click();
        EXPECT_EQ(Clicks(), clicksBefore + 1);
        if (c.expected.toast) {
            EXPECT_EQ(toast->LastMessage(), CommonText("COMMON_COMINGSOON"));
            EXPECT_TRUE(RecordingDialog::shows.empty());
            continue;
        }
        EXPECT_EQ(toast->LastMessage(), "");
        ASSERT_EQ(RecordingDialog::shows.size(), 1u);
        const RecordingDialog::Shown& shown = RecordingDialog::shows.front();
        // Toast cases have left the loop body by now, so the expected path is not null here. The
        // recorded path is a std::string, so this compares the characters and not the pointers.
        EXPECT_EQ(shown.path, c.expected.path);
        // The dialog opens first, the click sound follows.
        EXPECT_EQ(shown.clicksBefore, clicksBefore);
        if (c.expected.dataType == nullptr) {
            EXPECT_FALSE(shown.data.has_value());
        } else {
            // Must be fatal: std::any_cast throws on any type but the stored one, so the casts
            // below may run only once the type is known to match.
            ASSERT_EQ(shown.data.type(), *c.expected.dataType) << shown.data.type().name();
            const std::int64_t value = shown.data.type() == typeid(std::int32_t)
                                           ? std::any_cast<std::int32_t>(shown.data)
                                           : std::any_cast<std::int64_t>(shown.data);
            EXPECT_EQ(value, c.expected.value);
        }
    }
}

// The reward is read at the time of the click. The table above expects 0 because no client
// configuration was loaded there; here 2500 is loaded first and must arrive as a 64-bit value.
TEST_F(MenuBarsTest, FreeChipsOfferTheConfiguredAdReward) {
    Core::Proto::InitClientResponseBean init;
    init.SetMoneyRewardAds(2500);
    UserProfile::Instance()->InitClient(init);
    top->ClickFreeChip();
    ASSERT_EQ(RecordingDialog::shows.size(), 1u);
    EXPECT_EQ(std::any_cast<std::int64_t>(RecordingDialog::shows[0].data), 2500);
}

TEST_F(MenuBarsTest, RateButtonOpensTheRatingDialog) {
    bot->Click_Heart();
    EXPECT_NE(GameManager::Instance()->tempDialog.count(DialogPaths::RateDialog), 0u);
    EXPECT_EQ(Clicks(), 1u);
}

TEST_F(MenuBarsTest, QuickPlayAsksTheServerForAnyTable) {
    HomeTest::LoopbackGameServer server;
    // The connection has to stand before the click, or the request could not reach the server.
    ASSERT_TRUE(LinkTest::ConnectClient(server, *runtime));
    mid->ClickHoldem();
    EXPECT_TRUE(LoadingManager::Instance()->IsLoading());
    EXPECT_EQ(Clicks(), 1u);
    // The whole list is compared, so a second frame would fail the test just as a missing one
    // would.
    EXPECT_EQ(LinkTest::PairsOf(LinkTest::ReadFrames(server, 300)),
              (std::vector<std::pair<int, int>>{{61, 27}}));
}

class SilverLabelTest : public HomeTest::HomeFixture {
protected:
    void SetUp() override {
        HomeFixture::SetUp();
        Host::GameObject& bar = Host::GameObject::Create("Top");
        // The bar is inactive before the component is added, so the component is not enabled until
        // its label is set and the test switches the bar on.
        bar.SetActive(false);
        Host::GameObject& labelObject = Host::GameObject::Create("txtDiamond", &bar.transform());
        label = &labelObject.AddComponent<Host::Ui::Text>();
        // A marker that no formatted amount can equal: while it is still there, nothing has
        // written to the label.
        label->SetText("-");
        top = &bar.AddComponent<TopMenuUI>();
        top->txtDiamond = *label;
    }
    // The value replaces the balance and is not added to it: after 1234567, Silver(25000) shows
    // 25.000.
    void Silver(std::int64_t value) { UserProfile::Instance()->ChangeBooster({BoosterType::SILVER, value}); }
    Host::GameObject& Bar() { return top->gameObject(); }

    Host::Ui::Text* label = nullptr;
    TopMenuUI* top = nullptr;
};

TEST_F(SilverLabelTest, ListensWhileEnabledAndShowsTheCurrentSilverAtOnce) {
    // The silver is set before the bar is enabled, so no later change can fill the label. It has
    // to read the current balance on enabling.
    SignIn(1000, 1234567);
    Bar().SetActive(true);
    EXPECT_EQ(label->text(), "1.234.567");
    Silver(25000);
    EXPECT_EQ(label->text(), "25.000");
    // Gold is not silver.
    UserProfile::Instance()->ChangeBooster({BoosterType::GOLD, 99});
    EXPECT_EQ(label->text(), "25.000");
    Bar().SetActive(false);
    // The profile takes the 7 while the label still shows 25.000; enabling the bar again must
    // catch up with the missed change.
    Silver(7);
    EXPECT_EQ(label->text(), "25.000");
    Bar().SetActive(true);
    EXPECT_EQ(label->text(), "7");
    // Disabled again: no listener is left behind.
    Bar().SetActive(false);
    Silver(0);
    EXPECT_EQ(label->text(), "7");
}

TEST_F(SilverLabelTest, BeforeAnyLoginTheLabelKeepsItsTextAndAMissingLabelIsSkipped) {
    Bar().SetActive(true);
    EXPECT_EQ(label->text(), "-");
    // The reference is cleared while the bar is still listening. The change to 5 then has no label
    // to write to and must pass quietly, leaving the old label at its marker.
    top->txtDiamond = nullptr;
    SignIn(0, 5);
    Silver(5);
    EXPECT_EQ(label->text(), "-");
}

} // namespace
