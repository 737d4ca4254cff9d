/*
 * Drives a full seat built from a template through bets, folds, wins, turns and dealt cards, and
 * checks what its objects show. The fixture supplies a fake table, a pot label and a table state
 * with 10/20 blinds; tests change a record, call the view and advance the simulated time past or
 * just short of an animation's end. Binding a record and changing it are separate steps: the view
 * picks up a changed flag or amount only when a call makes it read the record. Amounts are
 * compared as label text, so the seat's 1000 reads "1.000" while a chip stack's 1500 reads "1.5K".
 */
#include "host/core/Assets.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/core/Tween.h"
#include "host/ui/Image.h"
#include "link/MessageCommand.h"
#include "link/tests/LinkTestSupport.h"
#include "poker/state/PKPlayerModel.h"
#include "poker/views/PKPlayer.h"
#include "poker/views/PKPlayerBet.h"
#include "poker/views/PKPlayerCardUI.h"
#include "poker/views/PKPlayerTimer.h"
#include "poker/views/PKPot.h"
#include "poker/views/PKSlot.h"
#include "poker/views/tests/PokerViewsTestSupport.h"
#include "table/IPlayerCommon.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace Poker;

namespace {

// Paths are resolved from the slot's root, so this prefix leads to the parts of the player view.
const std::string kSeat = "PanelPlayer/Player/";

class SeatViewsTest : public PokerViewsTest::Fixture {
protected:
    // The base set-up comes first because AddSlot needs its world. No record is bound yet, which
    // lets tests start from an empty seat.
    void SetUp() override {
        Fixture::SetUp();
        slot = &AddSlot("Slot1", {200, 200, 0});
        root = &slot->gameObject();
        player = slot->GetPlayer();
    }

    // Reads the object's own flag, not its parents', so a part can count as active under a hidden
    // panel.
    bool Active(const std::string& path) {
        return PokerViewsTest::ObjectAt(*root, kSeat + path).activeSelf();
    }
    std::string Text(const std::string& path) { return PokerViewsTest::TextAt(*root, kSeat + path); }
    std::string Money() { return Text("CommonAndHand/Common/Money"); }
    bool MoneyShown() { return Active("CommonAndHand/Common/Money"); }
    int MarkersShown() { return (Active("CardUI/Panel/M0") ? 1 : 0) + (Active("CardUI/Panel/M1") ? 1 : 0); }
    float GroupScale() {
        return PokerViewsTest::ObjectAt(*root, kSeat + "CommonAndHand").transform().localScale().x;
    }
    Host::Ui::Color AvatarColor() {
        return PokerViewsTest::ObjectAt(*root, kSeat + "CommonAndHand/Common/Avatar")
            .GetComponent<Host::Ui::Image>()
            ->color();
    }
    PKPlayerBet& Bet() { return *player->bet.Get(); }

    // Binds the record before a test can set `inGame`, so the view first sees a player outside the
    // hand. A test that needs the look of a mid-hand binding sets the fields and calls InitPlayer
    // again.
    PKPlayerModel& Seat(std::int32_t id, std::int64_t money) {
        PKPlayerModel& record = AddRecord(id, 2, money);
        slot->InitPlayer(&record);
        return record;
    }

    PKSlot* slot = nullptr;
    Host::GameObject* root = nullptr;
    PKPlayer* player = nullptr;
};

// GetKeySoundBet is static, so no seat is needed. The value 77 stands for a kind without a name
// and must give no sound, just like NONE; both blinds share the raise sound.
TEST(SeatBetSounds, EachBetKindHasItsSound) {
    struct Case {
        PKBetType type;
        std::optional<std::string_view> key;
    };
    const std::vector<Case> cases = {
        {PKBetType::NONE, std::nullopt},
        {PKBetType::CHECK, "zorvex_check"},
        {PKBetType::CALL, "zorvex_call"},
        {PKBetType::RAISE, "zorvex_raise"},
        {PKBetType::SMALL_BLIND, "zorvex_raise"},
        {PKBetType::BIG_BLIND, "zorvex_raise"},
        {PKBetType::ALLIN, "zorvex_all_in"},
        {PKBetType::FOLD, "zorvex_fold"},
        {static_cast<PKBetType>(77), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PKPlayer::GetKeySoundBet(c.type), c.key) << static_cast<int>(c.type);
    }
}

TEST_F(SeatViewsTest, SlotShowsThePlayerOnceSeatedAndLabelsItsPosition) {
    EXPECT_FALSE(PokerViewsTest::ObjectAt(*root, "PanelPlayer").activeSelf());
    EXPECT_FALSE(PokerViewsTest::ObjectAt(*root, "PanelJoin").activeSelf());
    EXPECT_FALSE(PokerViewsTest::ObjectAt(*root, "Dealer").activeSelf());
    EXPECT_EQ(slot->GetPosition(), -1);
    slot->SetPosition(5);
    EXPECT_EQ(slot->GetPosition(), 5);
    EXPECT_EQ(PokerViewsTest::TextAt(*root, "Pos"), "5");

    slot->OnJoinButton(true);
    EXPECT_TRUE(PokerViewsTest::ObjectAt(*root, "PanelJoin").activeSelf());
    PKPlayerModel& record = AddRecord(8, 2, 1000);
    // A null record must change nothing. The next call seats the player but leaves onInited false,
    // which only InitPlayer sets.
    slot->PlayerJoinTable(nullptr);
    slot->PlayerJoinTable(&record);
    EXPECT_FALSE(slot->onInited);
    EXPECT_TRUE(PokerViewsTest::ObjectAt(*root, "PanelPlayer").activeSelf());
    EXPECT_FALSE(PokerViewsTest::ObjectAt(*root, "PanelJoin").activeSelf());
    EXPECT_EQ(player->getId(), 8);
    EXPECT_EQ(Text("CommonAndHand/Common/Name"), "P8");
    EXPECT_EQ(Money(), "1.000");
    slot->InitPlayer(&record);
    EXPECT_TRUE(slot->onInited);
    // The dealer anchor is inactive, yet its position must still be readable.
    EXPECT_EQ(slot->GetPosDealer().x, PokerViewsTest::ObjectAt(*root, "Dealer").transform().position().x);
    slot->OnClear();
    EXPECT_FALSE(PokerViewsTest::ObjectAt(*root, "PanelPlayer").activeSelf());
}

TEST_F(SeatViewsTest, TheJoinButtonRunsTheInstalledHandler) {
    std::vector<PKSlot*> tapped;
    PKSlot::SetJoinHandler([&](PKSlot& s) { tapped.push_back(&s); });
    slot->OnClickJoin();
    // The handler is static and captures a local by reference, so it has to be removed before the
    // test returns. The tap after that also shows that an empty handler is tolerated: the list
    // still holds one entry.
    PKSlot::SetJoinHandler({});
    slot->OnClickJoin();
    EXPECT_EQ(tapped, std::vector<PKSlot*>{slot});
}

TEST_F(SeatViewsTest, AllInHidesTheMoneyUntilALaterBet) {
    PKPlayerModel& record = Seat(3, 1000);
    record.inGame = true;
    player->OnAddBet(PKBetType::ALLIN, 1000);
    EXPECT_TRUE(Active("AllIn"));
    EXPECT_FALSE(MoneyShown());
    EXPECT_EQ(audio->CountOf("zorvex_all_in"), 1u);
    // A call of 0 chips is enough to end the all-in look; the kind decides, not the amount.
    player->OnAddBet(PKBetType::CALL, 0);
    EXPECT_FALSE(Active("AllIn"));
    EXPECT_TRUE(MoneyShown());
    player->OnAddBet(PKBetType::NONE, 0);
    EXPECT_EQ(audio->CountOf("zorvex_call"), 1u);
    // NONE was silent, so the two plays are the all-in and the call.
    EXPECT_EQ(audio->Plays().size(), 2u);
}

TEST_F(SeatViewsTest, AFoldWithdrawsTheMarkersAndTheNextClearRestoresTheSeat) {
    PKPlayerModel& record = Seat(3, 1000);
    record.inGame = true;
    // Bound again now that the record is in the hand, which brings up both markers for the fold to
    // withdraw.
    slot->InitPlayer(&record);
    EXPECT_EQ(MarkersShown(), 2);
    player->OnAddBet(PKBetType::FOLD, 0);
    // Longer than the 0.5 s the markers take to reach the dealer.
    Advance(0.6);
    EXPECT_EQ(MarkersShown(), 0);
    EXPECT_NEAR(GroupScale(), PKPlayer::kFoldScale, 1e-3);
    EXPECT_FLOAT_EQ(AvatarColor().a, 0.7f);
    EXPECT_EQ(audio->CountOf("zorvex_fold"), 1u);
    player->OnClear();
    Advance(0.5);
    EXPECT_NEAR(GroupScale(), 1.0f, 1e-3);
    EXPECT_FLOAT_EQ(AvatarColor().a, 1.0f);
}

TEST_F(SeatViewsTest, BindingMidHandShowsTheBlindThenTheRecordsBet) {
    PKPlayerModel& record = AddRecord(3, 2, 990);
    record.inGame = true;
    record.role = PKRoleType::SMAILBLIND;
    slot->InitPlayer(&record);
    // With no bet in the record yet, the role supplies the small blind of 10.
    EXPECT_EQ(Bet().betType, PKBetType::SMALL_BLIND);
    EXPECT_EQ(Bet().bet, 10);
    record.betType = PKBetType::CALL;
    record.betMoneyInRound = 20;
    slot->InitPlayer(&record);
    // Once the record holds a bet of its own, that replaces the blind.
    EXPECT_EQ(Bet().betType, PKBetType::CALL);
    EXPECT_EQ(Bet().bet, 20);
    EXPECT_EQ(MarkersShown(), 2);
    EXPECT_TRUE(table->dealerAt.empty());
    record.role = PKRoleType::DEALDER_BIGBLIND;
    record.betType = PKBetType::NONE;
    slot->InitPlayer(&record);
    // The combined role moves the dealer chip to this seat as well. The round's money was already
    // 20, equal to the big blind, so it is the kind BIG_BLIND that shows where the bet came from.
    EXPECT_EQ(table->dealerAt, std::vector<std::int32_t>{3});
    EXPECT_EQ(Bet().betType, PKBetType::BIG_BLIND);
    EXPECT_EQ(Bet().bet, 20);
}

TEST_F(SeatViewsTest, BindingDuringAFinishShowsNoBetButTheMarkers) {
    PKPlayerModel& record = AddRecord(3, 2, 990);
    record.inGame = true;
    record.role = PKRoleType::BIGBLIND;
    record.betType = PKBetType::RAISE;
    record.betMoneyInRound = 60;
    // A finished hand suppresses both the big blind and the raise of 60, while the cards are still
    // represented by their markers.
    logic->isFinish = true;
    slot->InitPlayer(&record);
    EXPECT_FALSE(Active("Bet/Panel"));
    EXPECT_EQ(MarkersShown(), 2);
}

TEST_F(SeatViewsTest, APlayerOutOfTheHandGetsAMarkerPerKnownCard) {
    PKPlayerModel& record = AddRecord(3, 2, 990);
    // The record is not in the hand, so the marker count follows its card list: one card gives one
    // marker, an empty list none.
    record.cards = {PKCardModel(4)};
    slot->InitPlayer(&record);
    EXPECT_EQ(MarkersShown(), 1);
    record.cards.clear();
    slot->InitPlayer(&record);
    EXPECT_EQ(MarkersShown(), 0);
    EXPECT_FALSE(player->IsPlayerInGame());
}

TEST_F(SeatViewsTest, ReBindingAfterANewRoundKeepsAFoldAndAnAllIn) {
    PKPlayerModel& folded = AddRecord(3, 2, 990);
    folded.inGame = true;
    // The current bet kind is NONE, as after a new round, so the fold can only be recognised from
    // the previous kind.
    folded.prevBetType = PKBetType::FOLD;
    folded.betType = PKBetType::NONE;
    logic->cardCommunitys = {PKCardModel(1), PKCardModel(2), PKCardModel(3)};
    slot->InitPlayer(&folded);
    Advance(0.6);
    EXPECT_EQ(MarkersShown(), 0);
    EXPECT_NEAR(GroupScale(), PKPlayer::kFoldScale, 1e-3);
    EXPECT_FLOAT_EQ(AvatarColor().a, 0.7f);

    PKSlot& other = AddSlot("Slot2", {600, 200, 0});
    PKPlayerModel& allIn = AddRecord(4, 3, 0);
    allIn.inGame = true;
    allIn.prevBetType = PKBetType::ALLIN;
    other.InitPlayer(&allIn);
    // Active() looks under the first slot's root, so the second seat is checked with full paths.
    Host::GameObject& otherRoot = other.gameObject();
    EXPECT_TRUE(PokerViewsTest::ObjectAt(otherRoot, kSeat + "AllIn").activeSelf());
    EXPECT_FALSE(PokerViewsTest::ObjectAt(otherRoot, kSeat + "CommonAndHand/Common/Money").activeSelf());
    // Unlike the folded player, the all-in player keeps the markers.
    EXPECT_TRUE(PokerViewsTest::ObjectAt(otherRoot, kSeat + "CardUI/Panel/M1").activeSelf());
}

TEST_F(SeatViewsTest, PutBackChipsAreShownAndCreditedOnce) {
    PKPlayerModel& record = Seat(3, 1000);
    record.inGame = true;
    player->OnAddBet(PKBetType::RAISE, 600);
    record.setPutBack(500);
    // The 500 chips are credited to the record here, before any animation: 1000 + 500. The view's
    // raise of 600 took nothing off the record.
    EXPECT_EQ(record.money, 1500);
    player->OnMoveBetToPot(&pot->transform());
    EXPECT_EQ(record.putBackMoney, 0);
    // The label still shows the old amount, because the returned chips have yet to fly back.
    EXPECT_EQ(Money(), "1.000");
    // The bet stack needs 0.15 s to gather and 0.4 s to fly, so at 0.6 s it has landed and the
    // put-back stack has just set off.
    Advance(0.6);
    EXPECT_TRUE(Active("PutBack/Panel"));
    EXPECT_EQ(Text("PutBack/Panel/Text"), "500");
    // The put-back stack takes 0.7 s plus 0.1 s of shrinking and lands at about 1.35 s; the clock
    // now stands at 1.5 s.
    Advance(0.9);
    EXPECT_FALSE(Active("PutBack/Panel"));
    EXPECT_EQ(Money(), "1.500");
    // A later bet comes off the credited stack, with nothing added again.
    record.setbet(50, PKBetType::CALL);
    player->OnAddBet(PKBetType::CALL, 50);
    EXPECT_EQ(record.money, 1450);
    EXPECT_EQ(Money(), "1.450");
}

TEST_F(SeatViewsTest, NoPutBackLeavesTheMoneyLabel) {
    PKPlayerModel& record = Seat(3, 1000);
    player->OnSetBet(PKBetType::CALL, 100);
    // The record moves away from the label on purpose: a flight without put-back chips must not
    // refresh the label, so it stays at 1.000 rather than 900.
    record.money = 900;
    player->OnMoveBetToPot(&pot->transform());
    Advance(1.5);
    EXPECT_EQ(Money(), "1.000");
    EXPECT_FALSE(Active("Bet/Panel"));
    EXPECT_FALSE(Active("PutBack/Panel"));
}

TEST_F(SeatViewsTest, ANewBetLandsTheFlightToThePotFirst) {
    PKPlayerModel& record = Seat(3, 1000);
    record.inGame = true;
    player->OnAddBet(PKBetType::RAISE, 400);
    record.setPutBack(300);
    player->OnMoveBetToPot(&pot->transform());
    // Still within the 0.15 s of gathering, so the stack's total has not been zeroed yet and the
    // check has to force both that and the landing.
    Advance(0.1);
    player->OnAddBet(PKBetType::CHECK, 0);
    // The flight's end ran at once: the put-back stack is on its way and the new round shows only the check.
    EXPECT_TRUE(Active("PutBack/Panel"));
    EXPECT_EQ(Bet().bet, 0);
    EXPECT_EQ(Bet().betType, PKBetType::CHECK);
    EXPECT_TRUE(Active("Bet/Panel"));
    // Outlasts the put-back stack's 0.8 s. The check must still be visible, which proves that the
    // old flight does not hide the stack later.
    Advance(1.0);
    EXPECT_EQ(Money(), "1.300");
    EXPECT_TRUE(Active("Bet/Panel"));
}

TEST_F(SeatViewsTest, AWinShowsTheAmountOnTheStackAndTheRecordsMoneyOnArrival) {
    PKPlayerModel& record = Seat(3, 1000);
    // The seating's own scaling back to 1 is over before the hand ends.
    Advance(0.5);
    record.money = 2500;
    player->OnWin(1500);
    EXPECT_TRUE(Active("Win"));
    EXPECT_TRUE(Active("Pot/Panel"));
    EXPECT_EQ(Text("Pot/Panel/Text"), "1.5K");
    EXPECT_EQ(audio->CountOf("zorvex_win"), 1u);
    // The winnings have finished flying but not the 0.1 s of shrinking, so the label is unchanged;
    // at 0.9 s it shows the record's 2500.
    Advance(0.7);
    EXPECT_EQ(Money(), "1.000");
    Advance(0.2);
    EXPECT_EQ(Money(), "2.500");
    EXPECT_NEAR(GroupScale(), PKPlayer::kWinScale, 1e-3);
    player->OnStartGame();
    Advance(0.3);
    EXPECT_NEAR(GroupScale(), 1.0f, 1e-3);
    // Starting a game undoes the enlarged panel but leaves the win effect, which stays until
    // OnClear.
    EXPECT_TRUE(Active("Win"));
    player->OnClear();
    EXPECT_FALSE(Active("Win"));
}

TEST_F(SeatViewsTest, TheRingTurnsFromGreenToRedOverTheTimeLeft) {
    Seat(3, 1000);
    auto& ring = *PokerViewsTest::ObjectAt(*root, kSeat + "Timer/Ring").GetComponent<Host::Ui::Image>();
    // Three of thirteen seconds are gone, so the ring starts at a fill of about 0.23 and has 10 s
    // left to turn red.
    player->OnTurn(3, 13);
    EXPECT_EQ(ring.color(), (Host::Ui::Color{0, 1, 0, 1}));
    EXPECT_NEAR(ring.fillAmount(), 3.0f / 13.0f, 1e-4);
    Advance(5.0);
    // InQuad: half the time gone is a quarter of the way to red.
    EXPECT_NEAR(ring.color().r, 0.25f, 0.02f);
    Advance(5.1);
    EXPECT_EQ(ring.color(), (Host::Ui::Color{1, 0, 0, 1}));
    player->OnEndTurn();
    // Ending the turn empties the ring without resetting its colour; the next OnTurn does that.
    EXPECT_FLOAT_EQ(ring.fillAmount(), 0.0f);
    EXPECT_EQ(ring.color(), (Host::Ui::Color{1, 0, 0, 1}));
    player->OnTurn(0, 10);
    EXPECT_EQ(ring.color(), (Host::Ui::Color{0, 1, 0, 1}));
    // With 5 s elapsed the time left is 0, -5 and -6 s. Each must give a full red ring at once,
    // even though the preceding turn of 10 s was still being animated.
    for (float total : {5.0f, 0.0f, -1.0f}) {
        player->OnTurn(5, total);
        EXPECT_EQ(ring.color(), (Host::Ui::Color{1, 0, 0, 1})) << total;
        EXPECT_FLOAT_EQ(ring.fillAmount(), 1.0f);
    }
}

// A long turn's ring shows a step only when its rim or colour has moved enough to see (about twenty a
// second for a 15 s turn, not one a frame), and the loop may sleep until the next step.
TEST_F(SeatViewsTest, ALongTurnsRingStepsAtTheRateItNeedsAndLetsTheLoopSleep) {
    Seat(3, 1000);
    auto& ring = *PokerViewsTest::ObjectAt(*root, kSeat + "Timer/Ring").GetComponent<Host::Ui::Image>();
    player->OnTurn(0, 15);
    Advance(1.0);
    int changes = 0;
    float fill = ring.fillAmount();
    for (int frame = 0; frame < 200; ++frame) { // 2 s at 100 frames a second
        runtime->Step(0.01f);
        // Exact comparison works here because the running tween writes the fill only when it takes
        // a step; frames in between leave the same value.
        if (ring.fillAmount() != fill) {
            ++changes;
            fill = ring.fillAmount();
        }
    }
    // The colour alone asks for 2 * 255 / 2 / 15 = 17 steps a second, about 34 in the 2 s. An
    // update on each frame would give about 200, far above the upper limit.
    EXPECT_GE(changes, 16);
    EXPECT_LE(changes, 60);
    const std::optional<double> idle = runtime->IdleSeconds();
    ASSERT_TRUE(idle.has_value());
    EXPECT_GT(*idle, 0.0);
    // At 17 steps a second the next step is at most about 0.06 s away, so the loop's sleep must
    // stay below 0.1 s.
    EXPECT_LT(*idle, 0.1);
    // Its end still shows on time: red and full once the turn's time is up.
    Advance(12.1);
    EXPECT_EQ(ring.color(), (Host::Ui::Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(ring.fillAmount(), 1.0f);
}

// A turn that ends before its time leaves nothing running on the ring, so the loop may sleep.
TEST_F(SeatViewsTest, ATurnEndedEarlyStopsTheRingsColour) {
    Seat(3, 1000);
    auto& ring = *PokerViewsTest::ObjectAt(*root, kSeat + "Timer/Ring").GetComponent<Host::Ui::Image>();
    // The tag is made from the timer component, as in its OnTurn, so it finds that same tween.
    const Host::TweenTag tag(*PokerViewsTest::ObjectAt(*root, kSeat + "Timer").GetComponent<PKPlayerTimer>());
    player->OnTurn(0, 13);
    Advance(2.0);
    ASSERT_TRUE(Host::Tweens::IsTweening(tag));
    player->OnEndTurn();
    EXPECT_FALSE(Host::Tweens::IsTweening(tag));
    const Host::Ui::Color left = ring.color();
    // Runs to 14 s, beyond the 13 s turn, so a tween left behind would have reddened the ring by
    // now.
    Advance(12.0);
    EXPECT_EQ(ring.color(), left);
    EXPECT_FLOAT_EQ(ring.fillAmount(), 0.0f);
    // The next turn starts green again.
    player->OnTurn(0, 13);
    EXPECT_EQ(ring.color(), (Host::Ui::Color{0, 1, 0, 1}));
}

TEST_F(SeatViewsTest, ADealtCardFliesToTheMarkersThenShowsOne) {
    Seat(3, 1000);
    const auto back = Host::Assets::LoadTemplate(ICardGame::kCardBackPath);
    ASSERT_TRUE(back);
    int arrived = 0;
    player->OnDealCard(table->tranDealer.Get(), *back, 1, [&] { ++arrived; });
    EXPECT_EQ(audio->CountOf("zorvex_dealing_card"), 1u);
    // The flying copy is parented to the seat under this name. No time has passed yet, so its x of
    // 640 is where the flight starts.
    Host::Transform* copy = player->transform().Find("card bg");
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->position().x, 640.0f);
    Advance(0.4);
    EXPECT_EQ(arrived, 0);
    // At 0.55 s the 0.5 s flight is over: the callback has run once and only the marker with index
    // 1 is on.
    Advance(0.15);
    EXPECT_EQ(arrived, 1);
    EXPECT_TRUE(Active("CardUI/Panel/M1"));
    EXPECT_FALSE(Active("CardUI/Panel/M0"));
    Advance(0.05);
    EXPECT_EQ(player->transform().Find("card bg"), nullptr);
}

TEST(SeatDealAngle, StaysWithinItsRange) {
    // Both start outside the expected range, so the first draw replaces them.
    int low = 360;
    int high = 0;
    // With 90 possible angles and even draws, the chance that 5000 of them miss either end is
    // negligible, so the exact comparisons below hold.
    for (int i = 0; i < 5000; ++i) {
        const int angle = PKPlayer::DrawDealAngle();
        low = std::min(low, angle);
        high = std::max(high, angle);
    }
    EXPECT_EQ(low, 180);
    EXPECT_EQ(high, 269);
}

TEST_F(SeatViewsTest, ShownCardsAreTurnedUpInPlaceOfTheBacksAndTheBestOnesLit) {
    Seat(3, 1000);
    player->cardUI->ShowCardUIWithCount(2);
    ASSERT_EQ(MarkersShown(), 2);
    const std::vector<std::int32_t> ids = {0, 17};
    player->OnShowCards(3, ids);
    // The backs go at once, while the faces need the following half second to turn up.
    EXPECT_EQ(MarkersShown(), 0);
    Advance(0.5);
    EXPECT_TRUE(Active("CommonAndHand/Hand/C0/Panel"));
    EXPECT_TRUE(Active("CommonAndHand/Hand/C1/Panel"));
    // The hand holds 0 and 17 and the best cards include only 0, so the first card keeps its frame
    // and the second loses it.
    const std::vector<PKCardModel> best = {PKCardModel(0), PKCardModel(4), PKCardModel(8)};
    player->OnHightLightHandCards(&best, true);
    EXPECT_TRUE(Active("CommonAndHand/Hand/C0/Panel/Frame"));
    EXPECT_FALSE(Active("CommonAndHand/Hand/C1/Panel/Frame"));
    // A null list is ignored even with highlighting off, so the earlier frame stays.
    player->OnHightLightHandCards(nullptr, false);
    EXPECT_TRUE(Active("CommonAndHand/Hand/C0/Panel/Frame"));
}

TEST_F(SeatViewsTest, TurningTheHandsOwnCardsUpDropsTheBacksToo) {
    Seat(3, 1000);
    const std::vector<std::int32_t> ids = {0, 17};
    // The hand takes the values without showing them; the overload without arguments then turns up
    // these stored cards.
    player->InitCards(ids);
    player->cardUI->ShowCardUIWithCount(2);
    player->OnShowCards();
    EXPECT_EQ(MarkersShown(), 0);
    Advance(0.5);
    EXPECT_TRUE(Active("CommonAndHand/Hand/C0/Panel"));
    EXPECT_TRUE(Active("CommonAndHand/Hand/C1/Panel"));
}

TEST_F(SeatViewsTest, AProfileTapAsksForThatPlayerAndWithoutARecordSendsNothing) {
    LinkTest::ScriptedGameServer server;
    LinkTest::ConnectLink(server, *runtime);
    // Has to come before Seat, while the view has no record and the tap must send no request.
    player->OnClickProfile();
    Frames(3);
    EXPECT_TRUE(LinkTest::FramesOf(LinkTest::ReadFrames(server, 200), MessageCommand::USER_COMMAND,
                                   MessageRequest::UserRequest::GET_INFO_OTHER_PLAYER)
                    .empty());
    Seat(3, 1000);
    player->OnClickProfile();
    Frames(3);
    EXPECT_EQ(LinkTest::FramesOf(LinkTest::ReadFrames(server, 500), MessageCommand::USER_COMMAND,
                                 MessageRequest::UserRequest::GET_INFO_OTHER_PLAYER)
                  .size(),
              1u);
}

TEST_F(SeatViewsTest, WithoutARecordInTheTableStateTheSeatOnlyShowsThePanel) {
    // This record is never added to the table state. Binding can show its name and money, but
    // later lookups through pkPlayerModel find nothing.
    PKPlayerModel stranger;
    stranger.userId = 99;
    stranger.nickName = "Ghost";
    stranger.money = 700;
    slot->InitPlayer(&stranger);
    EXPECT_EQ(Text("CommonAndHand/Common/Name"), "Ghost");
    EXPECT_EQ(player->pkPlayerModel(), nullptr);
    player->OnSetBet(PKBetType::CALL, 40);
    player->OnMoveBetToPot(&pot->transform());
    Advance(1.0);
    // After 1 s a flight would have landed and hidden the stack, so its being visible shows that
    // the move did not start without a record.
    EXPECT_TRUE(Active("Bet/Panel"));
    player->UpdateMoney();
    EXPECT_EQ(Money(), "700");
}

} // namespace
