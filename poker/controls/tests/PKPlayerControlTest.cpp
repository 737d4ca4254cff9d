#include "poker/controls/PKPlayerControl.h"

#include "framework/UserProfile.h"
#include "framework/tests/FrameworkTestSupport.h"
#include "host/core/Assets.h"
#include "host/core/GameObject.h"
#include "host/core/Template.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Slider.h"
#include "host/ui/Text.h"
#include "host/ui/Toggle.h"
#include "messages/userMessage.h"
#include "poker/state/PKLogic.h"

#include <memory>
#include <vector>

namespace {

using namespace Poker;

// The bet panel as a scene lays it out, on a table state with the user (id 7) seated and in the hand.
class PKPlayerControlTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        AddServices();
        Core::Proto::LoginResponseBean reply;
        reply.SetUserId(7);
        UserProfile::Instance()->RebuildUser(reply);
        table = std::make_unique<PKLogic>();
        table->smallBlind = 100;
        table->bigBlind = 200;
        // As a hand start leaves it: raising open.
        table->minRaise = 200;
        table->isPlaying = true;
        user = std::make_shared<PKPlayerModel>();
        user->userId = 7;
        user->money = 10000;
        user->inGame = true;
        table->players[7] = user;
        Build();
    }
    void TearDown() override {
        table.reset();
        FrameworkTest::TearDown();
    }

    Host::GameObject& Child(Host::GameObject& parent, const std::string& name) {
        Host::GameObject& o = Host::GameObject::Create(name, &parent.transform());
        o.AddComponent<Host::Ui::RectTransform>();
        return o;
    }
    Host::WeakRef<Host::Ui::Text> Label(Host::GameObject& parent, const std::string& name) {
        return Host::WeakRef<Host::Ui::Text>(Child(parent, name).AddComponent<Host::Ui::Text>());
    }
    void Build() {
        Host::GameObject& root = Host::GameObject::Create("Controls");
        root.AddComponent<Host::Ui::RectTransform>();
        // The root stays inactive while the references are filled in, so the panel is not enabled
        // half wired. It is activated at the end of Build, once the toggles list and the bet hook
        // are set.
        root.SetActive(false);
        c = &root.AddComponent<PKPlayerControl>();
        Host::GameObject& notTurn = Child(root, "NotTurn");
        Host::GameObject& turn = Child(root, "Turn");
        Host::GameObject& raise = Child(root, "Raise");
        Host::GameObject& caption = Child(root, "Caption");
        c->tranNotTurn = Host::WeakRef<Host::GameObject>(notTurn);
        c->tranTurn = Host::WeakRef<Host::GameObject>(turn);
        c->tranRaise = Host::WeakRef<Host::GameObject>(raise);
        c->tranTextTurn = Host::WeakRef<Host::GameObject>(caption);
        c->txtTurnPlayer = Label(caption, "Text");
        // The pairs hold pointers to the panel's own fields, so the assignment in the loop writes
        // into the panel and not into a copy.
        for (auto [field, name] : {std::pair{&c->btCall, "Call"},
                                   {&c->btCheck, "Check"},
                                   {&c->btBet, "Bet"},
                                   {&c->btRaise, "RaiseButton"},
                                   {&c->btAllIn, "AllIn"},
                                   {&c->btLowAllIn, "LowAllIn"}}) {
            *field = Host::WeakRef<Host::GameObject>(Child(turn, name));
        }
        c->btConfirm = Host::WeakRef<Host::GameObject>(Child(raise, "Confirm"));
        c->txtMoneyCall = Label(*c->btCall, "Amount");
        c->txtMoneyAllIn = Label(*c->btAllIn, "Amount");
        c->txtLowAllIn = Label(*c->btLowAllIn, "Amount");
        c->txtMoneyRaise = Label(raise, "Amount");
        c->txtAllIn = Label(raise, "AllIn");
        c->txt40 = Label(raise, "40");
        c->txt60 = Label(raise, "60");
        c->txt80 = Label(raise, "80");
        c->txtNotice = Label(root, "Notice");
        Host::GameObject& sliderObject = Child(raise, "Slider");
        Host::Ui::Slider& slider = sliderObject.AddComponent<Host::Ui::Slider>();
        c->sliderRaise = Host::WeakRef<Host::Ui::Slider>(slider);
        // The listeners hold weak references: a change event that comes after the panel or a
        // toggle is destroyed is skipped.
        Host::WeakRef<PKPlayerControl> control(*c);
        slider.onValueChanged().Add([control](float) {
            if (control) {
                control->OnChangeSliderValue();
            }
        });
        // The toggles go only into the list. The panel itself builds dicToggles from it, keyed by
        // betEnum, and the tests look the kinds up there.
        for (AutoBetEnum kind : {AutoBetEnum::FOLD, AutoBetEnum::CHECK_FOLD, AutoBetEnum::CHECK,
                                 AutoBetEnum::CALL, AutoBetEnum::CALL_ANY, AutoBetEnum::ALL_IN}) {
            Host::GameObject& holder = Child(notTurn, "Toggle" + std::to_string(static_cast<int>(kind)));
            Host::Ui::Toggle& toggle = holder.AddComponent<Host::Ui::Toggle>();
            PKToggleMainPlayerControl& t = holder.AddComponent<PKToggleMainPlayerControl>();
            t.betEnum = kind;
            t.toggle = Host::WeakRef<Host::Ui::Toggle>(toggle);
            t.control = control;
            t.panel = Host::WeakRef<Host::GameObject>(holder);
            Host::WeakRef<PKToggleMainPlayerControl> tw(t);
            toggle.onValueChanged().Add([tw](bool) {
                if (tw) {
                    tw->OnClickToggle();
                }
            });
            c->toggles.push_back(tw);
        }
        // Takes the place of the network request, so a test reads the sent amounts in order from
        // the vector.
        c->requestBet = [this](std::int64_t money) { sent.push_back(money); };
        root.SetActive(true);
        c->OnClear();
    }
    // Looks at the whole parent chain: a button whose own flag is on still counts as hidden while
    // its panel is off. An unset reference counts as hidden too.
    static bool On(const Host::WeakRef<Host::GameObject>& o) { return o && o->activeInHierarchy(); }
    static std::string TextOf(const Host::WeakRef<Host::Ui::Text>& t) { return t ? t->text() : "?"; }
    // Flips the toggle itself instead of calling OnAutoBet, so the change listener and
    // OnClickToggle are exercised as well. The kind must be in dicToggles, otherwise at() throws.
    void Select(AutoBetEnum kind) { c->dicToggles.at(kind)->toggle->SetIsOn(true); }

    std::unique_ptr<PKLogic> table;
    std::shared_ptr<PKPlayerModel> user;
    PKPlayerControl* c = nullptr;
    std::vector<std::int64_t> sent;
};

// With nothing to call the floor is one big blind, 200, and the limit is the stack of 10000. OnBet
// opens the raise panel and swaps the bet button for the confirm button. OnRaise then sends the
// chosen amount and hides both panels.
TEST_F(PKPlayerControlTest, NothingToCallOffersCheckAndBetAndTheRaisePanelStartsAtTheFloor) {
    table->minBet = 0;
    c->ShowPanelOnTurn(true);
    EXPECT_TRUE(On(c->tranTurn));
    EXPECT_TRUE(On(c->btCheck));
    EXPECT_TRUE(On(c->btBet));
    EXPECT_FALSE(On(c->btCall) || On(c->btRaise) || On(c->btLowAllIn) || On(c->btAllIn));
    EXPECT_EQ(TextOf(c->txtTurnPlayer), "Check or bet");

    c->OnBet();
    EXPECT_TRUE(On(c->tranRaise));
    EXPECT_TRUE(On(c->btConfirm));
    EXPECT_FALSE(On(c->btBet));
    EXPECT_EQ(c->minBet, 200);
    EXPECT_EQ(c->maxBet, 10000);
    EXPECT_EQ(c->moneyRaise, 200);
    EXPECT_EQ(TextOf(c->txtAllIn), "ALL IN");
    // The 40 % mark fits a share of the range above the floor: 200 + 0.4 * 9800 = 4120, rounded
    // down to 4100. In the same way 80 % gives 200 + 7840 = 8040, shown as 8K.
    EXPECT_EQ(TextOf(c->txt40), "$4.1K");
    EXPECT_EQ(TextOf(c->txt80), "$8K");

    // Dragging the slider to the middle: 5000, a multiple of the small blind.
    c->sliderRaise->SetValue(0.503f);
    EXPECT_EQ(c->moneyRaise, 5000);
    EXPECT_EQ(TextOf(c->txtMoneyRaise), "5K");
    c->OnRaise();
    EXPECT_EQ(sent, (std::vector<std::int64_t>{5000}));
    EXPECT_FALSE(On(c->tranTurn) || On(c->tranRaise));

    // A check with nothing to call, a negative amount to call included.
    table->minBet = -10;
    c->ShowPanelOnTurn(true);
    c->OnCheck();
    EXPECT_EQ(sent.back(), 0);
}

// Covers the preset buttons, whose amounts are kept as whole chips while the slider merely
// follows. The pot, the floor and the stack decide the results.
TEST_F(PKPlayerControlTest, PresetsSetTheAmountExactlyAndOnlyMoveTheSlider) {
    table->minBet = 0;
    // Without collected pots the total is the sum of the round's bets, 100 + 200 + 300 = 600, so
    // half of it is 300. The minus preset takes off one small blind of 100.
    table->pots = {};
    const std::vector<std::int64_t> roundBets = {100, 200, 300};
    for (std::size_t i = 0; i < roundBets.size(); ++i) {
        auto other = std::make_shared<PKPlayerModel>();
        other->userId = 20 + static_cast<int>(i);
        other->betMoneyInRound = roundBets[i];
        table->players[other->userId] = other;
    }
    c->ShowPanelOnTurn(true);
    c->OnBet();
    c->OnFullPot();
    EXPECT_EQ(c->moneyRaise, 600);
    c->OnHaftPot();
    EXPECT_EQ(c->moneyRaise, 300);
    c->OnSubChipRaise();
    EXPECT_EQ(c->moneyRaise, 200);
    c->OnSubChipRaise();
    EXPECT_EQ(c->moneyRaise, 200) << "the minus preset stops at the floor";
    c->OnMaxBet();
    EXPECT_EQ(c->moneyRaise, 10000);
    c->OnAddChipRaise();
    EXPECT_EQ(c->moneyRaise, 10000) << "the plus preset stops at the stack";
    // Once there are pots, their sum alone counts: 1500 + 500 = 2000, not 2600 with the round's
    // bets on top.
    table->pots = {1500, 500};
    c->OnFullPot();
    EXPECT_EQ(c->moneyRaise, 2000);

    // A stack far above 2^24: the preset's amount survives the slider move to the chip.
    user->money = 3'000'000'007;
    // The panel is shown and opened again so that its limits follow the new stack.
    c->ShowPanelOnTurn(true);
    c->OnBet();
    table->pots = {1'234'567'891};
    c->OnFullPot();
    // The pot of 1,234,567,891 is rounded down to the small blind of 100. Near this slider
    // position one float step is worth about 89 chips, so computing the amount back from the
    // slider could miss it. A change event at the position already shown therefore leaves the
    // amount alone.
    EXPECT_EQ(c->moneyRaise, 1'234'567'800);
    c->OnChangeSliderValue();
    EXPECT_EQ(c->moneyRaise, 1'234'567'800);
    c->OnMaxBet();
    c->OnRaise();
    // The whole stack goes out unrounded, odd 7 chips included; rounding it down would leave a
    // remainder behind.
    EXPECT_EQ(sent.back(), 3'000'000'007);
}

// Uses one panel for three decisions in a row, so it also checks that the buttons of the previous
// decision disappear when the next one is shown.
TEST_F(PKPlayerControlTest, CallRowsForACallBelowTheStackAndOneThatTakesEveryChip) {
    table->minBet = 200;
    table->minRaise = 400;
    c->ShowPanelOnTurn(true);
    EXPECT_TRUE(On(c->btCall) && On(c->btRaise));
    EXPECT_FALSE(On(c->btCheck) || On(c->btAllIn));
    EXPECT_EQ(TextOf(c->txtTurnPlayer), "Call 200");
    EXPECT_EQ(TextOf(c->txtMoneyCall), "$200");
    c->OnBet();
    EXPECT_EQ(c->moneyRaise, 400);
    c->OnCall();
    EXPECT_EQ(sent.back(), 200);

    // The stack now equals the call of 200, so calling and going all-in are the same bet and the
    // call and raise buttons go.
    user->money = 200;
    c->ShowPanelOnTurn(true);
    EXPECT_TRUE(On(c->btAllIn));
    EXPECT_FALSE(On(c->btCall) || On(c->btRaise));
    EXPECT_EQ(TextOf(c->txtTurnPlayer), "All in 200");
    c->OnAllIn();
    EXPECT_EQ(sent.back(), 200);

    // Nothing to call and no more chips than the floor: the low all-in offers the stack.
    table->minBet = 0;
    user->money = 150;
    // The minimum raise is still 400, but the floor is capped at the stack of 150. A stack no
    // larger than the floor leaves no room for a normal bet.
    c->ShowPanelOnTurn(true);
    EXPECT_TRUE(On(c->btLowAllIn));
    EXPECT_FALSE(On(c->btBet));
    EXPECT_EQ(TextOf(c->txtLowAllIn), "$150");
    c->OnAllInLow();
    EXPECT_EQ(sent.back(), 150);
}

TEST_F(PKPlayerControlTest, SelectedAutomaticBetsFireAtTheTurnOrClearWhenTheirToggleGoes) {
    table->minBet = 200;
    c->ShowPanelOnTurn(false);
    EXPECT_TRUE(c->isShowAutoBet);
    EXPECT_TRUE(c->IsToggleShown(AutoBetEnum::CHECK) && c->IsToggleShown(AutoBetEnum::CALL_ANY));
    EXPECT_FALSE(c->IsToggleShown(AutoBetEnum::CALL) || c->IsToggleShown(AutoBetEnum::ALL_IN));

    // Check/fold facing a bet folds, and nothing shows until the bet comes back.
    Select(AutoBetEnum::CHECK_FOLD);
    EXPECT_EQ(c->autoBet, AutoBetEnum::CHECK_FOLD);
    c->ShowPanelOnTurn(true);
    EXPECT_EQ(sent, (std::vector<std::int64_t>{-1}));
    EXPECT_FALSE(On(c->tranTurn));
    EXPECT_TRUE(On(c->tranNotTurn));
    EXPECT_FALSE(c->dicToggles.at(AutoBetEnum::CHECK_FOLD)->toggle->isOn());
    EXPECT_EQ(c->autoBet, AutoBetEnum::NONE);

    // A selected check facing a bet sends nothing and the turn panel shows.
    c->ShowPanelOnTurn(false);
    Select(AutoBetEnum::CHECK);
    c->ShowPanelOnTurn(true);
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_TRUE(On(c->tranTurn));

    // Call any with a player all-in shows the turn panel; without one it calls.
    auto allIn = std::make_shared<PKPlayerModel>();
    allIn->userId = 30;
    allIn->inGame = true;
    allIn->betType = PKBetType::ALLIN;
    table->players[30] = allIn;
    c->ShowPanelOnTurn(false);
    Select(AutoBetEnum::CALL_ANY);
    c->ShowPanelOnTurn(true);
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_TRUE(On(c->tranTurn));
    table->players.erase(30);
    c->ShowPanelOnTurn(false);
    Select(AutoBetEnum::CALL_ANY);
    c->ShowPanelOnTurn(true);
    EXPECT_EQ(sent.back(), 200);

    // The user's own amount to call grows past the stack: the selected check drops out with its toggle.
    c->ShowPanelOnTurn(false);
    Select(AutoBetEnum::CHECK);
    auto bettor = std::make_shared<PKPlayerModel>();
    bettor->userId = 31;
    bettor->inGame = true;
    bettor->betMoneyInRound = 20000;
    table->players[31] = bettor;
    table->minBet = 20000;
    c->ShowPanelOnTurn(false);
    EXPECT_FALSE(c->IsToggleShown(AutoBetEnum::CHECK));
    EXPECT_TRUE(c->IsToggleShown(AutoBetEnum::ALL_IN));
    EXPECT_EQ(c->autoBet, AutoBetEnum::NONE);
    Select(AutoBetEnum::ALL_IN);
    c->ShowPanelOnTurn(true);
    EXPECT_EQ(sent.back(), 10000);

    // Hiding the off-turn panel drops any selection.
    c->ShowPanelOnTurn(false);
    Select(AutoBetEnum::FOLD);
    c->OnClear();
    EXPECT_EQ(c->autoBet, AutoBetEnum::NONE);

    // A user out of the hand sends nothing automatically.
    user->inGame = false;
    c->ShowPanelOnTurn(false);
    Select(AutoBetEnum::FOLD);
    const std::size_t before = sent.size();
    c->ShowPanelOnTurn(true);
    EXPECT_EQ(sent.size(), before);
}

// The call hides the turn panel at once, before any answer. A refusal has to bring it back while
// the turn is still the user's, or he could not act again.
TEST_F(PKPlayerControlTest, ARefusedBetShowsItsReasonAndTheTurnPanelAgain) {
    table->minBet = 200;
    c->ShowPanelOnTurn(true);
    c->OnCall();
    EXPECT_FALSE(On(c->tranTurn));
    c->OnBetRefused(1, true);
    EXPECT_TRUE(On(c->tranTurn));
    EXPECT_TRUE(c->txtNotice->gameObject().activeSelf());
    EXPECT_FALSE(TextOf(c->txtNotice).empty());
    // Three seconds are longer than kNoticeSeconds, 2.5, so the routine that hides the notice has
    // run.
    Seconds(3);
    EXPECT_FALSE(c->txtNotice->gameObject().activeSelf());
    // Once the turn has moved on, only the notice shows.
    c->OnClear();
    c->OnBetRefused(1, false);
    EXPECT_FALSE(On(c->tranTurn));
}

} // namespace

namespace {

// Loads the shipped template instead of the hand-built panel, which catches a renamed field, a
// lost reference or a missing handler. The component types must be registered before the template
// is instantiated.
TEST_F(PKPlayerControlTest, TheSceneTemplateBindsEveryPartAndItsToggles) {
    Poker::RegisterControlComponents();
    auto tmpl = Host::Assets::LoadTemplate(PKPlayerControl::kTemplatePath);
    ASSERT_NE(tmpl, nullptr);
    Host::GameObject& canvas = Host::GameObject::Create("Canvas");
    canvas.AddComponent<Host::Ui::RectTransform>().SetSizeDelta({1280, 720});
    Host::GameObject* object = Host::Instantiate(*tmpl, &canvas.transform());
    ASSERT_NE(object, nullptr) << log.All();
    auto* panel = object->GetComponent<PKPlayerControl>();
    ASSERT_NE(panel, nullptr);
    // OnClear is not called on this panel, so the six entries show that instantiating the template
    // is enough to fill the map.
    EXPECT_EQ(panel->dicToggles.size(), 6u);
    for (const auto& ref : {panel->tranNotTurn, panel->tranTurn, panel->tranRaise, panel->tranTextTurn,
                            panel->btCall, panel->btCheck, panel->btBet, panel->btRaise, panel->btConfirm,
                            panel->btAllIn, panel->btLowAllIn}) {
        EXPECT_TRUE(ref);
    }
    EXPECT_TRUE(panel->sliderRaise && panel->txtMoneyRaise && panel->txt40 && panel->txt60 && panel->txt80);
    // The fixture's own panel shares this vector but is not used here, so the amounts checked
    // below come from the template's panel.
    panel->requestBet = [this](std::int64_t money) { sent.push_back(money); };
    table->minBet = 200;
    panel->ShowPanelOnTurn(false);
    EXPECT_TRUE(panel->IsToggleShown(AutoBetEnum::CALL_ANY));
    EXPECT_FALSE(panel->IsToggleShown(AutoBetEnum::CALL));
    // The toggle's own change handler selects its kind.
    panel->dicToggles.at(AutoBetEnum::CALL_ANY)->toggle->SetIsOn(true);
    EXPECT_EQ(panel->autoBet, AutoBetEnum::CALL_ANY);
    panel->ShowPanelOnTurn(true);
    EXPECT_EQ(sent, (std::vector<std::int64_t>{200}));
    // The slider's change handler maps a drag to an amount.
    table->minBet = 0;
    panel->ShowPanelOnTurn(true);
    panel->OnBet();
    // No listener is added here, unlike in Build: the amount changes only if the template connects
    // the slider to its handler. Half of 10000 is 5000.
    panel->sliderRaise->SetValue(0.5f);
    EXPECT_EQ(panel->moneyRaise, 5000);
}

// The off-turn toggles pre-select the user's own next decision. The big blind (200 in) with 450 behind, a
// raise to 600 by another, and the small blind (100 in) to act: the acting player's 500 to call would take
// every chip of the user's, his own 400 does not.
TEST_F(PKPlayerControlTest, OffTurnTogglesFollowTheUsersOwnAmountToCallNotTheActingPlayers) {
    user->money = 450;
    user->betMoneyInRound = 200;
    auto raiser = std::make_shared<PKPlayerModel>();
    raiser->userId = 31;
    raiser->inGame = true;
    raiser->betMoneyInRound = 600;
    table->players[31] = raiser;
    table->minBet = 500;
    c->ShowPanelOnTurn(false);
    EXPECT_TRUE(c->IsToggleShown(AutoBetEnum::CHECK_FOLD));
    EXPECT_TRUE(c->IsToggleShown(AutoBetEnum::CALL_ANY));
    EXPECT_FALSE(c->IsToggleShown(AutoBetEnum::ALL_IN));
    Select(AutoBetEnum::CALL_ANY);
    // His turn: the server's figures are his own now.
    table->minBet = 400;
    c->ShowPanelOnTurn(true);
    EXPECT_EQ(sent, (std::vector<std::int64_t>{400}));

    // A raise to 900 puts his own call past his stack: call-any drops out, all-in comes.
    c->ShowPanelOnTurn(false);
    Select(AutoBetEnum::CALL_ANY);
    raiser->betMoneyInRound = 900;
    c->ShowPanelOnTurn(false);
    EXPECT_EQ(c->autoBet, AutoBetEnum::NONE);
    EXPECT_TRUE(c->IsToggleShown(AutoBetEnum::ALL_IN));
}

// The server closes raising with a minimum raise of 0 (heads-up facing an all-in he covers, a short all-in
// that does not reopen the betting): the panel offers fold and call only, and a ticked all-in that would
// raise gives the turn panel instead of a refused bet.
TEST_F(PKPlayerControlTest, WithRaisingClosedOnlyFoldAndCallAreOffered) {
    table->minBet = 300;
    table->minRaise = 0;
    c->ShowPanelOnTurn(true);
    EXPECT_TRUE(On(c->btCall));
    EXPECT_FALSE(On(c->btRaise) || On(c->btBet) || On(c->btAllIn) || On(c->btLowAllIn));

    c->ShowPanelOnTurn(false);
    c->dicToggles.at(AutoBetEnum::ALL_IN)->OnShow(true);
    Select(AutoBetEnum::ALL_IN);
    c->ShowPanelOnTurn(true);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(On(c->tranTurn));

    // Open again (the next decision's minimum raise): the raise button is back.
    table->minRaise = 600;
    c->ShowPanelOnTurn(true);
    EXPECT_TRUE(On(c->btRaise));
}

} // namespace
