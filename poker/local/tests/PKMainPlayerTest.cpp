/*
 * Drives the user's seat view through hands and checks what it shows, counts and sends. The
 * fixture builds a table state with the user and one opponent, a bet panel, a chat and a scripted
 * game server; the tests change that state directly and call the view's table events themselves.
 * Leaves are recorded by an installed handler, while bets and buy-ins are read back from the link
 * as action numbers. Time moves through Seconds and Frames, which lets a test look just before and
 * just after a delay.
 */
#include "poker/local/PKMainPlayer.h"

#include "framework/FrameworkLinkHooks.h"
#include "framework/GameDataManager.h"
#include "framework/UserProfile.h"
#include "framework/tests/FrameworkTestSupport.h"
#include "host/core/Assets.h"
#include "host/core/GameObject.h"
#include "host/core/Template.h"
#include "host/ui/RectTransform.h"
#include "link/JoinGameHelper.h"
#include "link/tests/LinkTestSupport.h"
#include "messages/PokerGame.h"
#include "messages/userMessage.h"
#include "poker/chat/ChatDialog.h"
#include "poker/chat/ChatManager.h"
#include "poker/controls/PKPlayerControl.h"
#include "poker/dialogs/PokerDialogComponents.h"
#include "poker/dialogs/ZorvexBuyInDialog.h"
#include "poker/state/PKLogic.h"
#include "services/iap/IAPManager.h"
#include "services/iap/StandInStore.h"
#include "table/ITimer.h"
#include "ui/shop/ShopComponents.h"
#include "ui/shop/ShopDialog.h"
#include "ui/widgets/WidgetComponents.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Poker;

// Used for both the login and the seat record; the view takes itself for the user's only when the
// two ids agree.
constexpr std::int32_t kUser = 7;

// The user's seat on a table state where he is seated and in the hand, with the bet panel from its scene
// template, the table chat, a home scene for the dialogs and a link to a game server played by the test.
class PKMainPlayerTest : public FrameworkTest {
protected:
    // Component types are registered before the templates are instantiated, and login and table
    // state are in place before Init, which looks up the user's record.
    void SetUp() override {
        FrameworkTest::SetUp();
        RegisterWidgetComponents();
        RegisterShopComponents();
        RegisterPokerDialogComponents();
        RegisterControlComponents();
        RegisterChatComponents();
        AddServices();
        AddHomeScene();
        store = std::make_unique<StandInStoreProvider>(StandInStoreProvider::ConfiguredKey());
        IAPManager::SetProvider(store.get());
        hooks.Install();
        JoinGameHelper::Instance()->gameType = JoinGameHelper::POKER;
        // With 1,000,000 gold against the minimum buy-in of 2000 set below, a short hand end leads
        // to the buy-in dialog. Tests that want the shop log in again with 500.
        Login(1'000'000);

        table = std::make_unique<PKLogic>();
        table->isPlaying = true;
        table->smallBlind = 100;
        table->bigBlind = 200;
        table->minBuyIn = 2000;
        table->maxBuyIn = 20000;
        table->maxRaise = 200;
        user = std::make_shared<PKPlayerModel>();
        user->userId = kUser;
        user->position = 1;
        user->money = 5000;
        user->inGame = true;
        table->players[kUser] = user;
        auto other = std::make_shared<PKPlayerModel>();
        other->userId = 20;
        other->position = 2;
        other->money = 5000;
        other->inGame = true;
        table->players[20] = other;

        server = std::make_unique<LinkTest::ScriptedGameServer>();
        LinkTest::ConnectLink(*server, *runtime);
        // A fatal assertion inside ConnectLink returns from that helper only, so SetUp has to stop
        // by itself.
        if (HasFatalFailure()) {
            return;
        }
        // Lets the link's opening traffic pass and reads it away, so that the first Sent() of a
        // test returns what the test itself caused.
        Seconds(1.1);
        Sent();

        Host::GameObject::Create("ChatService").AddComponent<ChatManager>();
        Host::GameObject& canvas = Host::GameObject::Create("TableCanvas");
        canvas.AddComponent<Host::Ui::RectTransform>().SetSizeDelta({1280, 720});
        Host::GameObject* chatObject =
            Host::Instantiate(*Host::Assets::LoadTemplate(ChatManager::kTemplatePath), &canvas.transform());
        ASSERT_NE(chatObject, nullptr) << log.All();
        Host::GameObject* controlObject = Host::Instantiate(
            *Host::Assets::LoadTemplate(PKPlayerControl::kTemplatePath), &canvas.transform());
        ASSERT_NE(controlObject, nullptr) << log.All();
        control = controlObject->GetComponent<PKPlayerControl>();
        Host::GameObject& seat = Host::GameObject::Create("MainPlayer", &canvas.transform());
        seat.AddComponent<Host::Ui::RectTransform>();
        main = &seat.AddComponent<PKMainPlayer>();
        // OnBetRefused reads isTurn from this ring; a view without one never counts as being on
        // turn.
        main->timer = Host::WeakRef<ITimer>(seat.AddComponent<ITimer>());
        main->playerControl = Host::WeakRef<PKPlayerControl>(*control);
        // The handler only records. The user's record stays in the table after a leave, so he
        // still holds his seat until a test removes him.
        PKMainPlayer::SetLeaveTableHandler([this](bool toViewer) { leaves.push_back(toViewer); });
        main->Init(user.get());
    }
    void TearDown() override {
        // The handler captures this fixture but lives in a static, so it has to go before the
        // fixture does.
        PKMainPlayer::SetLeaveTableHandler({});
        table.reset();
        runtime.reset();
        server.reset();
        // The provider was handed over as a raw pointer, so it is taken out before store is
        // destroyed with the fixture.
        IAPManager::SetProvider(nullptr);
        FrameworkTest::TearDown();
    }
    // Rebuilds the user's profile, so a test can call it a second time to change his gold.
    void Login(std::int64_t gold) {
        Core::Proto::LoginResponseBean reply;
        reply.SetUserId(kUser);
        reply.SetNickName("me");
        reply.SetGold(gold);
        UserProfile::Instance()->RebuildUser(reply);
    }
    // The requests of the table (command 61) written since the last call, as "action:body hex".
    std::vector<std::string> Sent(int quietMs = 60) {
        std::vector<std::string> out;
        for (const auto& frame : LinkTest::ReadFrames(*server, quietMs)) {
            if (frame.Command() == 61) {
                // An entry is the action number alone, in decimal: 111 is a bet and 113 a buy-in.
                out.push_back(std::to_string(frame.Action()));
            }
        }
        return out;
    }
    // A hand end that left the user short, as the finish plays it.
    void HandEndShort() {
        // NotEnoughMoney does not look at this amount; it relies on its caller to have found the
        // user short.
        user->money = 50;
        main->OnFinishGame();
        main->NotEnoughMoney();
    }
    // A hand start in which the seated user does not play.
    void HandStartWithout() {
        // OnStartGame returns early for a user who is out of the hand, so it is CheckStandUp that
        // stops the timer and looks at the count.
        user->inGame = false;
        main->OnStartGame();
        main->CheckStandUp();
    }
    // A dialog that is closed but not yet destroyed counts as none.
    ZorvexBuyInDialog* OpenBuyIn() const {
        ZorvexBuyInDialog* d = main->buyInDialog.Get();
        return d != nullptr && d->gameObject().activeSelf() ? d : nullptr;
    }
    // activeInHierarchy is false when a parent is hidden as well, so this tells whether the panel
    // can really be seen.
    bool TurnPanelShown() const { return control->tranTurn && control->tranTurn->activeInHierarchy(); }
    bool OffTurnShown() const { return control->tranNotTurn && control->tranNotTurn->activeInHierarchy(); }

    FrameworkLinkHooks hooks;
    std::unique_ptr<StandInStoreProvider> store;
    std::unique_ptr<LinkTest::ScriptedGameServer> server;
    std::unique_ptr<PKLogic> table;
    std::shared_ptr<PKPlayerModel> user;
    PKPlayerControl* control = nullptr;
    PKMainPlayer* main = nullptr;
    std::vector<bool> leaves;
};

// Each short end adds one and each start looks for more than 2. The starts at 1 and 2 only stop
// the timer; the one at 3 asks to leave and puts the count back to 0. The dialog opens at the
// first end alone.
TEST_F(PKMainPlayerTest, ThreeShortHandEndsWithoutABuyStandTheUserUpAtTheNextStart) {
    HandEndShort();
    ASSERT_NE(OpenBuyIn(), nullptr);
    EXPECT_EQ(main->gameWaitStandUp, 1);
    EXPECT_TRUE(main->onWaittingStandUp);
    EXPECT_TRUE(main->IsStandUpTimerRunning());
    HandStartWithout();
    EXPECT_FALSE(main->IsStandUpTimerRunning());
    HandEndShort();
    Seconds(0.5);
    EXPECT_EQ(OpenBuyIn(), nullptr) << "the dialog closes at the second hand end";
    EXPECT_EQ(main->gameWaitStandUp, 2);
    HandStartWithout();
    HandEndShort();
    EXPECT_EQ(main->gameWaitStandUp, 3);
    // Reaching 3 is not enough by itself; the leave waits for the next start.
    EXPECT_TRUE(leaves.empty());
    HandStartWithout();
    EXPECT_EQ(leaves, (std::vector<bool>{true}));
    EXPECT_EQ(main->gameWaitStandUp, 0);
}

// The checks fall at 29.5 s and 30.5 s, on either side of TIME_WAIT_STAND_UP. No hand start comes
// between, because CheckStandUp would stop the timer.
TEST_F(PKMainPlayerTest, NoNewHandWithinThirtySecondsOfAShortHandEndStandsTheUserUp) {
    HandEndShort();
    Seconds(29.5);
    EXPECT_TRUE(leaves.empty());
    Seconds(1.0);
    EXPECT_EQ(leaves, (std::vector<bool>{true}));
    Seconds(0.5);
    EXPECT_EQ(OpenBuyIn(), nullptr);
}

TEST_F(PKMainPlayerTest, BuyingInSendsTheAmountResetsTheCountAndKeepsTheSeat) {
    HandEndShort();
    ZorvexBuyInDialog* dialog = OpenBuyIn();
    ASSERT_NE(dialog, nullptr);
    dialog->OnClickBuyIn();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"113"}));
    EXPECT_EQ(main->gameWaitStandUp, 0);
    EXPECT_FALSE(main->IsStandUpTimerRunning());
    // Longer than the 30 s wait, so a timer left running would show up in leaves.
    Seconds(31);
    EXPECT_TRUE(leaves.empty());
    // Still marked as waiting: no automatic-bet panel until a hand starts with the user in it.
    EXPECT_FALSE(main->CanShowAutoBet());
    // Plays the outcome of the buy-in by hand: the record has chips and is in the game again
    // before the hand starts.
    user->inGame = true;
    user->money = 20000;
    main->OnStartGame();
    EXPECT_FALSE(main->onWaittingStandUp);
}

// The button ends in RequestStandUp through a delegate given to ParseTableData, with no wait for
// the timer. When the view itself closes the dialog with OnCloseDialog, no leave follows.
TEST_F(PKMainPlayerTest, TheBuyInDialogsCloseButtonStandsTheUserUp) {
    HandEndShort();
    ZorvexBuyInDialog* dialog = OpenBuyIn();
    ASSERT_NE(dialog, nullptr);
    dialog->ClickCloseDialog();
    EXPECT_EQ(leaves, (std::vector<bool>{true}));
    EXPECT_FALSE(main->IsStandUpTimerRunning());
}

TEST_F(PKMainPlayerTest, WithoutGoldForABuyInTheShopOpensOnItsFirstTabAndItsCloseStandsUp) {
    // 500 is below the minimum of 2000, so NotEnoughMoney opens the shop and counts 1 without
    // setting onWaittingStandUp.
    Login(500);
    HandEndShort();
    EXPECT_EQ(OpenBuyIn(), nullptr);
    auto* shop = Host::FindObjectOfType<ShopDialog>();
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(shop->gameObject().activeSelf());
    EXPECT_TRUE(main->onWaittingBuyChip);
    EXPECT_TRUE(main->IsStandUpTimerRunning());
    // A further hand end while the shop is open opens nothing more, but restarts the timer and counts.
    HandStartWithout();
    EXPECT_FALSE(main->IsStandUpTimerRunning());
    // The start stopped the timer but left onWaittingBuyChip set, and that flag sends this hand
    // end down the path that only counts and restarts the timer.
    main->NotEnoughMoney();
    EXPECT_TRUE(main->onWaittingBuyChip);
    EXPECT_TRUE(main->IsStandUpTimerRunning());
    EXPECT_EQ(main->gameWaitStandUp, 2);
    // The shop's close event was tied to RequestStandUp when it opened, so the leave comes from
    // the close and not from the timer.
    shop->ClickCloseDialog();
    Seconds(0.5);
    EXPECT_EQ(leaves, (std::vector<bool>{true}));
    EXPECT_FALSE(main->onWaittingBuyChip);
}

// With the shop open the seat is not held: 30 s after a short hand end, or at the start after the third.
TEST_F(PKMainPlayerTest, AnOpenShopStillStandsTheUserUpByTheTimerOrTheHandCount) {
    Login(500);
    HandEndShort();
    Seconds(29.5);
    EXPECT_TRUE(leaves.empty());
    Seconds(1.0);
    EXPECT_EQ(leaves, (std::vector<bool>{true}));

    // Init clears the count and both flags, so the second half begins like a new seat. The leave
    // recorded above did not remove the user from the table.
    leaves.clear();
    main->Init(user.get());
    // Hand 1 opens the shop; hands 2 and 3 find onWaittingBuyChip set and only count. The count
    // passes 2 at the third start, so exactly one leave is expected.
    for (int hand = 1; hand <= 3; ++hand) {
        HandEndShort();
        EXPECT_EQ(main->gameWaitStandUp, hand);
        HandStartWithout();
    }
    EXPECT_EQ(leaves, (std::vector<bool>{true}));
}

// RequestStandUp itself keeps the count at 2, and OnLeaveTable clears it. The second request must
// add no leave, because by then the user is a watcher without a record.
TEST_F(PKMainPlayerTest, StandingUpThenSittingAgainStartsAFreshSeat) {
    HandEndShort();
    HandStartWithout();
    HandEndShort();
    ASSERT_EQ(main->gameWaitStandUp, 2);
    main->RequestStandUp();
    EXPECT_EQ(leaves.size(), 1u);
    // The leave reply turns the user into a watcher: the seat view leaves and the record goes.
    main->OnLeaveTable();
    EXPECT_EQ(main->gameWaitStandUp, 0);
    EXPECT_FALSE(main->onWaittingStandUp);
    EXPECT_FALSE(main->IsStandUpTimerRunning() || main->IsAutoBetPending());
    table->players.erase(kUser);
    table->viewers.push_back(kUser);
    main->RequestStandUp();
    EXPECT_EQ(leaves.size(), 1u) << "a watcher has no seat to stand up from";

    // Sitting again: a new record, a fresh view.
    table->viewers.clear();
    user = std::make_shared<PKPlayerModel>();
    user->userId = kUser;
    user->money = 4000;
    table->players[kUser] = user;
    // Leftovers of an earlier seat are set by hand here, so the checks below show that Init resets
    // them and that they were not simply zero already.
    main->onWaittingStandUp = true;
    main->gameWaitStandUp = 2;
    main->Init(user.get());
    EXPECT_EQ(main->gameWaitStandUp, 0);
    EXPECT_FALSE(main->onWaittingStandUp);
    EXPECT_FALSE(TurnPanelShown() || OffTurnShown());
    EXPECT_TRUE(main->UserHoldsSeat());
}

TEST_F(PKMainPlayerTest, TheOffTurnPanelShowsHalfASecondLaterAndFollowsOtherPlayersBets) {
    table->minBet = 200;
    // At a hand start the first show ignores the condition (the user's bet stack reaches maxRaise here).
    table->maxRaise = 0;
    // Passing true skips CanShowAutoBet, but the user still has to be in the hand. The checks at
    // 0.4 s and 0.6 s lie on either side of kShowAutoBetDelay.
    main->ShowAutoBet(true);
    Seconds(0.4);
    EXPECT_FALSE(OffTurnShown());
    Seconds(0.2);
    EXPECT_TRUE(OffTurnShown());

    // While the condition holds, another bet refreshes the shown panel at once.
    table->maxRaise = 400;
    table->minBet = 400;
    // The control already shows the toggles, so the panel is refreshed within this call and no
    // routine is started.
    main->UpdateAutoBet();
    EXPECT_TRUE(OffTurnShown());
    EXPECT_FALSE(main->IsAutoBetPending());
    // A hidden panel shows 0.5 s later.
    main->ClearAutoBet();
    main->UpdateAutoBet();
    EXPECT_TRUE(main->IsAutoBetPending());
    Seconds(0.6);
    EXPECT_TRUE(OffTurnShown());

    // The own turn stops a pending show and shows the turn panel.
    main->ClearAutoBet();
    main->UpdateAutoBet();
    // Called while the show is still pending. Without the stop in OnTurn the off-turn panel would
    // come up half a second into the user's own turn.
    main->OnTurn(0, 15);
    EXPECT_FALSE(main->IsAutoBetPending());
    EXPECT_TRUE(TurnPanelShown());

    // The user's fold hides the panel; the table's clear drops a pending panel, but the stand-up timer of a
    // hand end that left him short runs on.
    main->OnAddBet(PKBetType::FOLD, 0);
    EXPECT_FALSE(TurnPanelShown() || OffTurnShown());
    main->UpdateAutoBet();
    HandEndShort();
    // OnClear ends in ClearAutoBetAndBarScore, which stops autoBetTask_ and does not touch
    // standUpTask_.
    main->OnClear();
    EXPECT_FALSE(main->IsAutoBetPending());
    EXPECT_TRUE(main->IsStandUpTimerRunning());
}

// OnStartGame clears the flag only after its IsPlayerInGame check, so for a user sitting out it
// has to survive.
TEST_F(PKMainPlayerTest, AStartTheUserSitsOutLeavesTheViewAsItWas) {
    main->onWaittingStandUp = true;
    user->inGame = false;
    main->OnStartGame();
    EXPECT_TRUE(main->onWaittingStandUp);
}

// The sign of moneyWin picks the strip: -300 takes the lose path and 1200 the win path.
TEST_F(PKMainPlayerTest, TheQuickChatStripAfterAWonAndALostHand) {
    ChatManager* chat = ChatManager::ExistingInstance();
    ASSERT_NE(chat, nullptr);
    // OnShowChatEndGame does nothing without a UserSetting or with quick chat off, so both are put
    // in place first.
    GameDataManager::Instance()->LoadData();
    ASSERT_NE(UserSetting::Instance(), nullptr);
    UserSetting::Instance()->isQuickChat = true;
    std::shared_ptr<const ChatPackConfigs> pack = ChatPackConfigs::Instance();
    ASSERT_TRUE(pack);
    auto firstOf = [&](ChatPackConfig::ChatType type) {
        return pack->GetChatByType(type, 4).front().content;
    };

    user->moneyWin = -300;
    main->OnShowChatEndGame();
    Seconds(0.3);
    EXPECT_TRUE(chat->dialogQC->IsStripShown());
    EXPECT_EQ(chat->dialogQC->pnQuickBtn[0]->chatContent, firstOf(ChatPackConfig::ChatType::LOSE));

    user->moneyWin = 1200;
    main->OnShowChatEndGame();
    const std::string won = chat->dialogQC->pnQuickBtn[0]->chatContent;
    // A win may bring lines of either type, so the first line of each is accepted.
    EXPECT_TRUE(won == firstOf(ChatPackConfig::ChatType::CONGRAT) ||
                won == firstOf(ChatPackConfig::ChatType::HAPPY));

    // A hand start with the user in it hides the strip.
    user->inGame = true;
    main->OnStartGame();
    Seconds(0.3);
    EXPECT_FALSE(chat->dialogQC->IsStripShown());
}

// The panel hides as soon as the call is sent, before any answer. Sent() returns only what is new,
// so the second 111 belongs to the fold and shows that the panel that came back can bet again.
TEST_F(PKMainPlayerTest, ARefusedOwnBetBringsTheTurnPanelBack) {
    table->minBet = 200;
    table->currentTurnId = kUser;
    main->OnTurn(0, 15);
    control->OnCall();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"111"}));
    EXPECT_FALSE(TurnPanelShown());
    main->OnBetRefused(1);
    EXPECT_TRUE(TurnPanelShown());
    control->OnFold();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"111"}));

    // Once his turn has ended, a late refusal only says why.
    main->OnEndTurn();
    control->OnClear();
    // With the ring stopped stillUsersTurn is false, so the panel gets the error code and stays
    // hidden.
    main->OnBetRefused(1);
    EXPECT_FALSE(TurnPanelShown());
}

// Both delegates are bound to the view by BindControl. Once the view is gone the question must
// answer false and a bet must go nowhere, although the panel lives on under the canvas.
TEST_F(PKMainPlayerTest, ABetPanelThatOutlivesTheSeatViewSeesNoHandAndSendsNoBet) {
    ASSERT_TRUE(control->isUserInHand);
    ASSERT_TRUE(control->requestBet);
    EXPECT_TRUE(control->isUserInHand());
    control->requestBet(200);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"111"}));

    Host::Destroy(main->gameObject());
    // One frame passes so that the destroyed object is gone before the search for it.
    Frames(1);
    ASSERT_EQ(Host::FindObjectOfType<PKMainPlayer>(), nullptr);
    EXPECT_FALSE(control->isUserInHand());
    control->requestBet(200);
    EXPECT_TRUE(Sent().empty());
}

} // namespace

namespace {

// One slot is bound to the user, then to player 20, then to the user again with a single view in
// both roles. GetPlayer and the active objects have to follow isMainPlayer through the changes.
TEST_F(PKMainPlayerTest, TheMainSlotShowsTheUsersOwnViewOnlyForTheUser) {
    Host::GameObject& slotObject = Host::GameObject::Create("Slot0");
    slotObject.AddComponent<Host::Ui::RectTransform>();
    PKMainSlot& slot = slotObject.AddComponent<PKMainSlot>();
    Host::GameObject& ordinaryObject = Host::GameObject::Create("Player", &slotObject.transform());
    PKPlayer& ordinary = ordinaryObject.AddComponent<PKPlayer>();
    slot.player = Host::WeakRef<PKPlayer>(ordinary);
    slot.mainPlayer = Host::WeakRef<PKMainPlayer>(*main);

    slot._InitPlayer(*user);
    EXPECT_TRUE(slot.isMainPlayer);
    EXPECT_EQ(slot.GetPlayer(), main);
    EXPECT_TRUE(main->gameObject().activeSelf());
    EXPECT_FALSE(ordinaryObject.activeSelf());
    EXPECT_EQ(main->getId(), kUser);

    slot._InitPlayer(*table->players[20]);
    EXPECT_FALSE(slot.isMainPlayer);
    EXPECT_EQ(slot.GetPlayer(), &ordinary);
    EXPECT_TRUE(ordinaryObject.activeSelf());
    EXPECT_FALSE(main->gameObject().activeSelf());
    EXPECT_EQ(ordinary.getId(), 20);

    // One view serving both stays shown and is bound once.
    slot.player = Host::WeakRef<PKPlayer>(*main);
    // The step before hid this view, and the slot leaves visibility alone when both references
    // share one object, so the test has to show it.
    main->gameObject().SetActive(true);
    slot._InitPlayer(*user);
    EXPECT_TRUE(main->gameObject().activeSelf());
    EXPECT_EQ(slot.GetPlayer(), main);
    slot.PlayerLeaveTable();
    EXPECT_EQ(main->gameWaitStandUp, 0);
}

} // namespace

namespace {

// The user stays logged in and seated with his own record; only the view is bound to player 20.
// What stops the steps is therefore the view's id check and not a missing user.
TEST_F(PKMainPlayerTest, BoundToAnotherPlayerTheViewRunsNoneOfTheUsersSteps) {
    main->Init(table->players[20].get());
    EXPECT_FALSE(main->IsUserView());
    table->minBet = 200;
    main->OnTurn(0, 15);
    EXPECT_FALSE(TurnPanelShown());
    // The routine does start here. After 0.5 s _ShowAutoBet stops at UserInHand, which a first
    // show does not skip.
    main->ShowAutoBet(true);
    Seconds(0.6);
    EXPECT_FALSE(OffTurnShown());
    table->players[20]->money = 10;
    main->NotEnoughMoney();
    main->CheckStandUp();
    EXPECT_EQ(OpenBuyIn(), nullptr);
    EXPECT_FALSE(main->IsStandUpTimerRunning());
    // NotEnoughMoney returns before it touches a record.
    EXPECT_TRUE(table->players[20]->inGame);
    // UserHoldsSeat compares the view's id 20 with the user's 7 and fails, so the handler is not
    // called.
    main->RequestStandUp();
    EXPECT_TRUE(leaves.empty());
}

} // namespace
