/*
 * Tests the room creation dialog against a cache of three lobbies in two groups and a player with
 * a known amount of gold. The slider position selects a lobby in ascending stake order, and the
 * selected stake sets the texts, the minimum buy-in and whether the create or the buy button
 * shows. The tests move the slider or press the buttons, then compare the dialog's state, the
 * requests sent and the number of click sounds. A test that needs other gold or lobbies sets them
 * before it calls Open().
 */
#include "ui/lobby/CreateRoomDialog.h"

#include "framework/GameManager.h"
#include "framework/UserProfile.h"
#include "host/core/Transform.h"
#include "host/ui/Selectable.h"
#include "host/ui/Slider.h"
#include "host/ui/Text.h"
#include "link/JoinGameHelper.h"
#include "ui/lobby/tests/LobbyTestSupport.h"
#include "ui/shop/ShopComponents.h"

#include <typeinfo>

namespace {

using namespace LobbyTesting;
using Strings = std::vector<std::string>;

// Builds the expected request from a real message body, so a comparison covers the lobby id and
// the player count together.
std::string CreateRoomRequest(int lobbyId, int players) {
    Core::Proto::CreateRoomRequestProto body;
    body.SetLobbyId(lobbyId);
    body.SetCountPlayer(players);
    return Request(61, 31, body);
}

// The helpers below dereference `dialog`, which is null until Open() has run.
class CreateRoomDialogTest : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        // Stakes 500 and 1000 in group 1, 100 in group 2.
        SetCache({{1, 10, 500, {}}, {2, 20, 100, {}}, {1, 11, 1000, {}}});
        // Enough for the dearest lobby, whose minimum buy-in is 40 x 1000 = 40000, so creation is
        // allowed unless a test logs in with less.
        Login(100000);
    }
    CreateRoomDialog* Open() {
        dialog = GameManager::Instance()->OnShowDialog<CreateRoomDialog>(CreateRoomDialog::kTemplatePath);
        return dialog;
    }
    Host::Ui::Button& ButtonAt(const char* path) {
        return *dialog->transform().Find(path)->gameObject().GetComponent<Host::Ui::Button>();
    }
    bool CreateShown() { return dialog->btnCreate->gameObject().activeSelf(); }
    bool BuyShown() { return dialog->btnBuyChip->gameObject().activeSelf(); }
    std::string Id() { return dialog->lobbyIDTest->text(); }

    CreateRoomDialog* dialog = nullptr;
};

// The order has to come from the stakes alone: the cheapest lobby sits in group 2, between the two
// of group 1 in the cache list. Positions start at 0, so three lobbies give a maximum of 2.
TEST_F(CreateRoomDialogTest, SliderRunsOverEveryGroupsLobbiesByStake) {
    ASSERT_NE(Open(), nullptr);
    ASSERT_EQ(dialog->numLobby, 3);
    EXPECT_EQ(dialog->infos[0].stake, 100);
    EXPECT_EQ(dialog->infos[1].stake, 500);
    EXPECT_EQ(dialog->infos[2].stake, 1000);
    EXPECT_FLOAT_EQ(dialog->slidOption->maxValue(), 2.0f);
    // The first lobby is shown at once.
    EXPECT_EQ(dialog->curIndex, 0);
    EXPECT_EQ(Id(), "ID 20");
    EXPECT_EQ(dialog->txtStake->text(), "100$ / 200$");
    // The stake of 100 gives 40 x 100 = 4000 and 200 x 100 = 20000, shown in the short money form.
    EXPECT_EQ(dialog->txtBuyIn->text(), "4K$ / 20K$");

    dialog->slidOption->SetValue(2.0f);
    EXPECT_EQ(Id(), "ID 11");
    EXPECT_EQ(dialog->minBuyIn, 40000);
    // The fraction is dropped, not rounded: 1.7 selects position 1, the lobby with stake 500.
    dialog->OnDragSlider(1.7f);
    EXPECT_EQ(dialog->curIndex, 1);
    EXPECT_EQ(Id(), "ID 10");
}

TEST_F(CreateRoomDialogTest, GoldAgainstTheMinimumBuyInPicksTheButtonAndTheColour) {
    struct Case {
        std::int64_t gold;
        bool allowed;
    };
    // The first lobby needs 40 x 100 = 4000 gold. Exactly 4000 is enough, and 3999 pins the other
    // side of that limit.
    for (const Case c : {Case{4000, true}, Case{3999, false}, Case{0, false}, Case{1000000, true}}) {
        Login(c.gold);
        Open();
        EXPECT_EQ(dialog->isAllow, c.allowed) << c.gold;
        EXPECT_EQ(CreateShown(), c.allowed) << c.gold;
        EXPECT_EQ(BuyShown(), !c.allowed) << c.gold;
        const Host::Ui::Color expected = c.allowed ? dialog->colorEnable : dialog->colorDisable;
        EXPECT_EQ(dialog->txtStake->color().ToRgba32(), expected.ToRgba32()) << c.gold;
        EXPECT_EQ(dialog->txtBuyIn->color().ToRgba32(), expected.ToRgba32()) << c.gold;
    }
    // If both colours were equal, the colour checks in the loop would pass whichever one was used.
    EXPECT_NE(dialog->colorEnable.ToRgba32(), dialog->colorDisable.ToRgba32());
}

TEST_F(CreateRoomDialogTest, GoldIsComparedAgainOnlyWhenTheSliderMoves) {
    Login(3999);
    Open();
    ASSERT_TRUE(BuyShown());
    UserProfile::Instance()->ChangeBooster(BoosterCommodity(BoosterType::GOLD, 4000));
    EXPECT_TRUE(BuyShown());
    // The slider leaves the first lobby and comes back to it. At position 1 the minimum is 20000;
    // back at 0 it is 4000, which the changed gold covers.
    dialog->slidOption->SetValue(1.0f);
    dialog->slidOption->SetValue(0.0f);
    EXPECT_TRUE(CreateShown());
}

TEST_F(CreateRoomDialogTest, StepButtonsMoveTheSliderAndStopAtEitherEnd) {
    Open();
    const std::size_t clicks = audio->CountOf("button_click");
    ButtonAt("Panel/Stakes/Minus").Press();
    EXPECT_FLOAT_EQ(dialog->slidOption->value(), 0.0f);
    EXPECT_EQ(Id(), "ID 20");
    // Only two steps lead from 0 to 2, so the third press has to leave the slider at its end.
    for (int i = 0; i < 3; ++i) {
        ButtonAt("Panel/Stakes/Plus").Press();
    }
    EXPECT_FLOAT_EQ(dialog->slidOption->value(), 2.0f);
    EXPECT_EQ(Id(), "ID 11");
    ButtonAt("Panel/Stakes/Minus").Press();
    EXPECT_EQ(Id(), "ID 10");
    // One press down, three up and one down make five: a press that cannot move the slider still
    // plays the click.
    EXPECT_EQ(audio->CountOf("button_click"), clicks + 5);
}

TEST_F(CreateRoomDialogTest, CreateAsksForAFourPlayerRoomInTheSelectedLobby) {
    Open();
    dialog->slidOption->SetValue(1.0f);
    const std::size_t clicks = audio->CountOf("button_click");
    dialog->btnCreate->Press();
    // Position 1 is the lobby with stake 500, whose id is 10. The same id has to be remembered in
    // the join helper, and the dialog stays open without a click sound.
    EXPECT_EQ(Sent(), (Strings{CreateRoomRequest(10, 4)}));
    EXPECT_EQ(JoinGameHelper::Instance()->CreateRoomLobbyID, 10);
    EXPECT_EQ(audio->CountOf("button_click"), clicks);
    EXPECT_TRUE(GameManager::Instance()->IsDialog<CreateRoomDialog>());
}

TEST_F(CreateRoomDialogTest, ShowingAgainRebuildsTheLobbiesAndStartsAtTheFirst) {
    Open();
    dialog->slidOption->SetValue(2.0f);
    dialog->ClickCloseDialog();
    Seconds(0.5);
    // The slider was left at 2, a position this two-lobby list does not have, so reopening must
    // reset both the range and the position.
    SetCache({{3, 30, 50, {}}, {3, 31, 70, {}}});
    Open();
    EXPECT_EQ(dialog->numLobby, 2);
    EXPECT_FLOAT_EQ(dialog->slidOption->value(), 0.0f);
    EXPECT_EQ(Id(), "ID 30");
    dialog->slidOption->SetValue(1.0f);
    EXPECT_EQ(Id(), "ID 31");
}

TEST_F(CreateRoomDialogTest, BuyChipOpensTheShopAndPlaysTheClick) {
    // Less than the smallest minimum buy-in of 4000, so the buy button is the one on show.
    Login(10);
    Open();
    const std::size_t clicks = audio->CountOf("button_click");
    RegisterShopComponents();
    dialog->btnBuyChip->Press();
    // The shop (another library's dialog, opened by its template) on its first tab: a boxed int 0.
    auto& open = GameManager::Instance()->tempDialog;
    ASSERT_TRUE(open.contains("GUI/Dialog/ShopDialog/ShopDialog"));
    BaseDialog* shop = open["GUI/Dialog/ShopDialog/ShopDialog"].Get();
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(shop->gameObject().activeSelf());
    // The type is asserted before the cast, because std::any_cast throws when the boxed type
    // differs.
    ASSERT_EQ(shop->data.type(), typeid(int));
    EXPECT_EQ(std::any_cast<int>(shop->data), 0);
    EXPECT_EQ(audio->CountOf("button_click"), clicks + 1);
}

TEST_F(CreateRoomDialogTest, WithoutLobbiesNothingCanBeCreated) {
    SetCache({});
    Open();
    EXPECT_EQ(dialog->numLobby, 0);
    EXPECT_FALSE(CreateShown());
    EXPECT_FALSE(BuyShown());
    EXPECT_EQ(dialog->txtStake->text(), "-");
    // Called directly, since the create button is hidden; with no lobby selected the call must
    // send nothing.
    dialog->Click_CreateaRoom();
    EXPECT_TRUE(Sent().empty());
}

} // namespace
