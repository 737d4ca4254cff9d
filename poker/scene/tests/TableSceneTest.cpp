// The table scene as the client builds it (scenes/PokerZorvexScene.json), on the virtual clock, with a game
// server played by the test: the table's requests are read off the link and its messages are written to it.
#include "framework/FrameworkLinkHooks.h"
#include "framework/GameDataManager.h"
#include "framework/GameManager.h"
#include "framework/Overlays.h"
#include "framework/BaseScene.h"
#include "framework/UserProfile.h"
#include "framework/tests/FrameworkTestSupport.h"
#include "host/core/GameObject.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/core/Scene.h"
#include "host/core/Transform.h"
#include "host/ui/Text.h"
#include "link/JoinGameHelper.h"
#include "link/MessageCommand.h"
#include "link/tests/LinkTestSupport.h"
#include "messages/CardGame.h"
#include "messages/PokerGame.h"
#include "messages/userMessage.h"
#include "poker/PKCard.h"
#include "poker/PokerCardComponents.h"
#include "poker/chat/ChatDialog.h"
#include "poker/controller/PKGame.h"
#include "poker/controls/PKPlayerControl.h"
#include "poker/dialogs/PokerDialogComponents.h"
#include "poker/local/PKMainPlayer.h"
#include "poker/rule/PKRule.h"
#include "poker/scene/PokerSceneComponents.h"
#include "poker/scene/PokerZorvexScene.h"
#include "poker/scene/ZorvexLeaveTableDialog.h"
#include "poker/views/PKCommunityCards.h"
#include "poker/views/PKHandWin.h"
#include "poker/views/PKPlayer.h"
#include "poker/views/PKPlayerBet.h"
#include "poker/views/PKPlayerCardUI.h"
#include "poker/views/PKPot.h"
#include "poker/views/PKSlot.h"
#include "poker/views/PokerViewComponents.h"
#include "table/CardComponents.h"
#include "table/IPlayerCommon.h"
#include "table/IPlayerHand.h"
#include "table/ITimer.h"
#include "table/TableComponents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace Poker;
using Core::Proto::ProtoPackage;

constexpr int kPoker = MessageCommand::POKER_COMMAND;
using Act = MessageRespond::PokerResponse;
constexpr std::int32_t kUser = 42;

void AddCards(Core::Proto::ListCardResponseProto& list, std::initializer_list<std::int32_t> ids) {
    for (const std::int32_t id : ids)
        list.CardId().Add(id);
}

struct Seat {
    std::int32_t id;
    std::int32_t position;
    std::int64_t chip;
};

// A 10/20 table with 15 s turns and these players; the user watches unless he is among them.
Core::Proto::PoKerJoinRoomResponseProto Room(const std::vector<Seat>& seats, bool userWatches) {
    Core::Proto::PoKerJoinRoomResponseProto reply;
    reply.SetRoomId(12);
    auto& info = reply.MutableInfo();
    info.SetSmallBlind(10);
    info.SetBigBlind(20);
    info.SetMinBuyIn(200);
    info.SetMaxBuyIn(2000);
    info.SetTotalTimeOut(15.0f);
    for (const Seat& s : seats) {
        auto& p = reply.Player().Add();
        p.SetPlayerId(s.id);
        p.SetNickName("P" + std::to_string(s.id));
        p.SetPosition(s.position);
        p.SetChip(s.chip);
        p.SetChipBeforeMatch(s.chip);
    }
    reply.SetIsViwer(userWatches);
    return reply;
}

Core::Proto::PokerStartGameResponseProto Start(std::int32_t dealer, std::int32_t sb, std::int32_t bb,
                                               std::int32_t turn) {
    Core::Proto::PokerStartGameResponseProto start;
    start.SetDealerPlayerId(dealer);
    start.SetSbPlayerId(sb);
    start.SetBbPlayerId(bb);
    start.SetTurnPlayerId(turn);
    start.SetTurnTimeOut(15.0f);
    return start;
}

Core::Proto::PokerBetResponseProto Bet(std::int32_t player, PKBetType type, std::int64_t amount, std::int32_t next) {
    Core::Proto::PokerBetResponseProto bet;
    auto& info = bet.MutableBetInfo();
    info.SetPlayerId(player);
    info.SetTypeBet(static_cast<std::int32_t>(type));
    info.SetAdditionalMoney(amount);
    bet.SetNextPlayerId(next);
    bet.SetTimeOut(15.0f);
    return bet;
}

// A finish with one entry per player (his chips afterwards and two shown cards) and the given pots.
Core::Proto::PokerFinishGameResponseProto Finish(bool showdown, const std::vector<std::pair<std::int32_t, std::int64_t>>& chips,
                                                 const std::vector<std::pair<std::int64_t, std::vector<std::int32_t>>>& pots) {
    Core::Proto::PokerFinishGameResponseProto finish;
    finish.SetNormalFinish(showdown);
    AddCards(finish.MutableCommunityCards(), {0, 5, 10, 15, 20});
    std::int32_t card = 30;
    for (const auto& [id, chip] : chips) {
        auto& entry = finish.Players().Add();
        entry.SetPlayerId(id);
        entry.SetChip(chip);
        AddCards(entry.MutableCards(), {card, card + 1});
        AddCards(entry.MutableBestCards(), {0, 5, 10, card, card + 1});
        entry.SetCardType(1);
        card += 2;
    }
    for (const auto& [chip, winners] : pots) {
        auto& pot = finish.Pots().Add();
        pot.SetChip(chip);
        for (const std::int32_t w : winners)
            pot.WinPlayers().Add(w);
    }
    return finish;
}

class TableSceneTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        RegisterCardComponents();
        RegisterTableComponents();
        RegisterPokerCardComponents();
        RegisterPokerViewComponents();
        RegisterPokerDialogComponents();
        RegisterChatComponents();
        RegisterControlComponents();
        RegisterLocalComponents();
        RegisterPokerSceneComponents();
        AddServices().AddComponent<JoinGameHelper>();
        GameDataManager::Instance()->LoadData();
        hooks.Install();
        Core::Proto::LoginResponseBean login;
        login.SetUserId(kUser);
        login.SetNickName("Me");
        login.SetGold(100000);
        UserProfile::Instance()->RebuildUser(login);
        JoinGameHelper::Instance()->gameType = JoinGameHelper::POKER;
        server = std::make_unique<LinkTest::ScriptedGameServer>();
        LinkTest::ConnectLink(*server, *runtime);
        if (HasFatalFailure())
            return;
        Seconds(1.1);
        Sent();
    }
    void TearDown() override {
        runtime.reset();
        server.reset();
        FrameworkTest::TearDown();
    }

    // Loads the table scene; the table asks for its room at once.
    void OpenTable() {
        ASSERT_NE(Host::SceneManager::LoadSceneAsync("PokerZorvexScene"), nullptr);
        Frames(3);
        game = Host::FindObjectOfType<PKGame>();
        ASSERT_NE(game, nullptr);
    }
    // The table requests sent since the last call, as "command,action".
    std::vector<std::string> Sent(int quietMs = 60) {
        std::vector<std::string> out;
        for (const ProtoPackage& frame : LinkTest::ReadFrames(*server, quietMs)) {
            if (frame.Command() != MessageCommand::USER_COMMAND)
                out.push_back(std::to_string(frame.Command()) + "," + std::to_string(frame.Action()));
        }
        return out;
    }
    template <class Message> void Deliver(int action, const Message& body) {
        LinkTest::DeliverFrame(*server, *runtime, LinkTest::Frame(kPoker, action, body));
    }
    void DeliverError(int action, std::int32_t code) {
        LinkTest::DeliverFrame(*server, *runtime, LinkTest::ErrorFrame(kPoker, action, code));
    }
    void Build(const std::vector<Seat>& seats, bool userWatches) {
        OpenTable();
        Sent();
        Deliver(Act::GET_ROOM_INFO_ACTION, Room(seats, userWatches));
        Frames(2);
    }

    // The user plays a hand, standing up to watch during it or not; the gold requests its finish sends.
    size_t MoneyRequestsAtTheFinish(bool standsUp) {
        Build({{kUser, 1, 1000}, {3, 3, 1000}, {4, 4, 1000}}, false);
        Deliver(Act::GAME_START_ACTION, Start(kUser, kUser, 3, 4));
        Seconds(1);
        if (standsUp) {
            game->RequestLeaveTable(true, {});
            Core::Proto::LeaveRoomResponseProto watching;
            watching.SetStatus(3);
            Deliver(Act::LEAVE_ROOM_ACTION, watching);
            Frames(2);
            EXPECT_EQ(game->GetPKSlotWithId(kUser), nullptr);
        }
        (void)LinkTest::ReadFrames(*server, 60);
        Deliver(Act::FINISH_GAME_ACTION, Finish(false, {{kUser, 990}, {3, 1010}, {4, 1000}}, {{30, {3}}}));
        Seconds(1);
        return LinkTest::FramesOf(LinkTest::ReadFrames(*server, 60), MessageCommand::USER_COMMAND,
                                  MessageRequest::UserRequest::UPDATE_MONEY)
            .size();
    }

    PKSlot* SlotAt(int index) const { return game->GetPKSlot(index); }
    PKPlayer* ViewOf(std::int32_t id) const {
        PKSlot* slot = game->GetPKSlotWithId(id);
        return slot != nullptr ? slot->GetPlayer() : nullptr;
    }
    bool Turning(std::int32_t id) const {
        PKPlayer* view = ViewOf(id);
        return view != nullptr && view->timer && view->timer->isTurn;
    }
    std::int64_t PotShown() const { return game->pot ? game->pot->pot : -1; }
    int BoardShown() const {
        int shown = 0;
        for (const auto& card : game->communityCards->cards) {
            if (card && card->panel && card->panel->activeSelf())
                ++shown;
        }
        return shown;
    }

    FrameworkLinkHooks hooks;
    std::unique_ptr<LinkTest::ScriptedGameServer> server;
    PKGame* game = nullptr;
};

TEST_F(TableSceneTest, OpeningAsksForTheRoomOrTheResumeOnce) {
    OpenTable();
    EXPECT_EQ(Sent(), std::vector<std::string>{"61,33"});

    JoinGameHelper::Instance()->gameIDResume = 61;
    OpenTable();
    EXPECT_EQ(Sent(), std::vector<std::string>{"61,25"});
    EXPECT_EQ(JoinGameHelper::Instance()->gameIDResume, -1);
}

TEST_F(TableSceneTest, MessagesBeforeTheRoomInformationAreIgnoredAndHandlersGoWithTheTable) {
    OpenTable();
    Deliver(Act::GAME_START_ACTION, Start(2, 3, 4, 2));
    Deliver(Act::PLAYER_BET_ACTION, Bet(2, PKBetType::CALL, 20, 3));
    Frames(5);
    EXPECT_FALSE(game->onInitGame);
    EXPECT_EQ(game->logic, nullptr);

    Deliver(Act::GET_ROOM_INFO_ACTION, Room({{2, 2, 1000}, {3, 3, 1000}}, true));
    Frames(2);
    ASSERT_TRUE(game->onInitGame);
    EXPECT_EQ(game->txtRoomInfo->text(), "#12");
    EXPECT_EQ(game->txtStakeInfo->text(), "10/20");

    // The table goes with its scene: a message afterwards reaches no handler of it.
    GameManager::Instance()->OnLoadScene("LoadingScene");
    Seconds(2);
    EXPECT_EQ(Host::FindObjectOfType<PKGame>(), nullptr);
    LogCapture lines;
    Deliver(Act::GAME_START_ACTION, Start(2, 3, 4, 2));
    Frames(3);
    EXPECT_FALSE(lines.Contains("POKER"));
}

TEST_F(TableSceneTest, AWatcherSeesEachPositionOnItsLabelAndJoinButtonsOnFreeSeats) {
    Build({{2, 2, 1000}, {4, 4, 1000}}, true);
    ASSERT_TRUE(game->dicSlots.has_value());
    EXPECT_EQ(game->GetPKSlotWithId(2), SlotAt(1));
    EXPECT_EQ(game->GetPKSlotWithId(4), SlotAt(3));
    for (int i : {0, 2, 4})
        EXPECT_TRUE(SlotAt(i)->panelJoin->activeSelf()) << i;
    for (int i : {1, 3})
        EXPECT_FALSE(SlotAt(i)->panelJoin->activeSelf()) << i;

    // A player who joins a free seat takes it; one who leaves frees his seat for the watcher one frame later.
    Core::Proto::OtherPlayerJoinRoomResponseProto join;
    join.SetPlayerId(5);
    join.SetSlot(5);
    join.SetMoney(700);
    join.SetNickName("P5");
    Deliver(Act::OTHER_PLAYER_JOIN_TABLE_ACTION, join);
    EXPECT_EQ(game->GetPKSlotWithId(5), SlotAt(4));
    Core::Proto::OtherPlayerLeaveRoomResponseProto leave;
    leave.SetPlayerId(2);
    Deliver(Act::OTHER_PLAYER_LEAVE_TABLE_ACTION, leave);
    Frames(2);
    EXPECT_EQ(game->GetPKSlotWithId(2), nullptr);
    EXPECT_TRUE(SlotAt(1)->panelJoin->activeSelf());

    // Positions outside 1..5 place nobody.
    LogCapture lines;
    join.SetPlayerId(9);
    join.SetSlot(7);
    Deliver(Act::OTHER_PLAYER_JOIN_TABLE_ACTION, join);
    EXPECT_EQ(game->GetPKSlotWithId(9), nullptr);
    EXPECT_TRUE(lines.Contains("PK: POSITION OUT OF RANGE"));
}

TEST_F(TableSceneTest, TheSeatedUserIsAlwaysInSlotZeroAndTheOthersFollowInOrder) {
    for (std::int32_t mine = 1; mine <= 5; ++mine) {
        std::vector<Seat> seats;
        for (std::int32_t p = 1; p <= 5; ++p)
            seats.push_back({p == mine ? kUser : 100 + p, p, 1000});
        Build(seats, false);
        ASSERT_EQ(game->GetPKSlotWithId(kUser), SlotAt(0)) << mine;
        for (std::int32_t p = 1; p <= 5; ++p) {
            const int index = (p - mine + 5) % 5;
            EXPECT_EQ(SlotAt(index)->position, p) << "user at " << mine << ", slot " << index;
            if (p != mine) {
                EXPECT_EQ(game->GetPKSlotWithId(100 + p), SlotAt(index)) << "user at " << mine;
            }
        }
        EXPECT_NE(game->getMainPlayer(), nullptr);
    }
}

TEST_F(TableSceneTest, AHandStartDealsAndStartsTheFirstTurnAfterThePasses) {
    Build({{2, 2, 1000}, {3, 3, 1000}, {4, 4, 1000}}, true);
    Deliver(Act::GAME_START_ACTION, Start(2, 3, 4, 2));
    ASSERT_TRUE(game->playingPlayers.has_value());
    // The first turn waits for the clear (0.2 s) and the deal's start (0.2 s) plus two frames.
    Seconds(0.3, 0.01f);
    EXPECT_FALSE(Turning(2));
    Seconds(0.2, 0.01f);
    EXPECT_TRUE(Turning(2));
    EXPECT_EQ(game->playingPlayers->size(), 3u);
    EXPECT_FLOAT_EQ(ViewOf(2)->timer->totalTime, 13.0f);
    // Blinds are shown at the seats of the small and big blind.
    EXPECT_EQ(game->logic->getPlayerById(3)->betMoneyInRound, 10);
    EXPECT_EQ(game->logic->getPlayerById(4)->betMoneyInRound, 20);
}

TEST_F(TableSceneTest, BetsMoveTheTurnAndANewRoundFillsThePotAndRevealsTheBoard) {
    Build({{2, 2, 1000}, {3, 3, 1000}, {4, 4, 1000}}, true);
    Deliver(Act::GAME_START_ACTION, Start(2, 3, 4, 2));
    Seconds(1);
    Deliver(Act::PLAYER_BET_ACTION, Bet(2, PKBetType::CALL, 20, 3));
    Frames(2, 0.01f);
    EXPECT_FALSE(Turning(2));
    Seconds(0.3, 0.01f);
    EXPECT_FALSE(Turning(3));
    Seconds(0.15, 0.01f);
    EXPECT_TRUE(Turning(3));

    auto flop = Bet(4, PKBetType::CHECK, 0, 3);
    flop.SetNewCircle(true);
    flop.Pots().Add(60);
    AddCards(flop.MutableNewCards(), {1, 2, 3});
    Deliver(Act::PLAYER_BET_ACTION, flop);
    Seconds(0.5);
    EXPECT_EQ(PotShown(), 60);
    EXPECT_EQ(BoardShown(), 3);
    for (const std::int32_t card : {4, 8}) {
        auto next = Bet(3, PKBetType::CHECK, 0, 4);
        next.SetNewCircle(true);
        next.Pots().Add(60);
        AddCards(next.MutableNewCards(), {card});
        Deliver(Act::PLAYER_BET_ACTION, next);
        Seconds(0.5);
    }
    EXPECT_EQ(BoardShown(), 5);
}

TEST_F(TableSceneTest, TurnRingLengthIsNeverBelowATenthOfASecond) {
    Build({{2, 2, 1000}, {3, 3, 1000}}, true);
    for (const auto& [total, length] : {std::pair{15.0f, 13.0f}, std::pair{2.0f, 0.1f}, std::pair{0.5f, 0.1f}}) {
        game->logic->totalTimeRound = total;
        EXPECT_FLOAT_EQ(game->TurnLength(), length) << total;
    }
}

TEST_F(TableSceneTest, AShowdownWithOnePotTakesFourAndAHalfSecondsAndASplitPaysHalfEach) {
    Build({{2, 2, 1000}, {3, 3, 1000}, {4, 4, 1000}}, true);
    Deliver(Act::GAME_START_ACTION, Start(2, 3, 4, 2));
    Seconds(1);
    // The board is already complete, so the finish reveals no card of its own.
    const std::vector<std::int32_t> board{0, 5, 10, 15, 20};
    game->communityCards->SetCards(board);
    Deliver(Act::FINISH_GAME_ACTION, Finish(true, {{2, 1500}, {3, 1500}, {4, 500}}, {{1001, {2, 3}}}));
    EXPECT_TRUE(game->logic->isFinish);
    // 0.5 s, bets to the pot, 0.5 s, the hands turn, 1 s, the banner, 0.5 s, then the payout.
    Seconds(2.4, 0.01f);
    EXPECT_TRUE(game->handWin->panel->activeSelf());
    EXPECT_EQ(PotShown(), 1001);
    // Each winner is paid 500; the label drops by 1,000 of 1,001, and to 0 a second later.
    Seconds(0.2, 0.01f);
    EXPECT_EQ(PotShown(), 1);
    EXPECT_EQ(game->logic->getPlayerById(2)->moneyWin, 500);
    Seconds(1.0, 0.01f);
    EXPECT_EQ(PotShown(), 0);
    EXPECT_TRUE(game->logic->isFinish);
    Seconds(0.8, 0.01f);
    EXPECT_TRUE(game->logic->isFinish);
    Seconds(0.2, 0.01f);
    EXPECT_FALSE(game->logic->isFinish);
    EXPECT_TRUE(game->onFinishGame);
}

TEST_F(TableSceneTest, EachFurtherPotAndEachNewBoardCardAddASecond) {
    struct Case {
        int boardBefore;
        int pots;
        double seconds;
    };
    for (const Case c : {Case{5, 1, 4.5}, Case{5, 2, 5.5}, Case{4, 1, 5.5}, Case{3, 2, 7.5}, Case{0, 1, 7.5}}) {
        Build({{2, 2, 1000}, {3, 3, 1000}, {4, 4, 1000}}, true);
        Deliver(Act::GAME_START_ACTION, Start(2, 3, 4, 2));
        Seconds(1);
        const std::vector<std::int32_t> board{0, 5, 10, 15, 20};
        game->communityCards->SetCards(std::span<const std::int32_t>(board.data(), c.boardBefore));
        std::vector<std::pair<std::int64_t, std::vector<std::int32_t>>> pots{{300, {2}}};
        if (c.pots == 2)
            pots.push_back({200, {3}});
        Deliver(Act::FINISH_GAME_ACTION, Finish(true, {{2, 1300}, {3, 1200}, {4, 500}}, pots));
        Seconds(c.seconds - 0.1, 0.01f);
        EXPECT_TRUE(game->logic->isFinish) << c.boardBefore << " " << c.pots;
        Seconds(0.2, 0.01f);
        EXPECT_FALSE(game->logic->isFinish) << c.boardBefore << " " << c.pots;
    }
}

TEST_F(TableSceneTest, AllOthersFoldedTakesThreeSecondsThenTheTableClearsTenSecondsLater) {
    Build({{2, 2, 1000}, {3, 3, 1000}}, true);
    Deliver(Act::GAME_START_ACTION, Start(2, 2, 3, 2));
    Seconds(1);
    Deliver(Act::FINISH_GAME_ACTION, Finish(false, {{2, 1010}, {3, 990}}, {{30, {2}}}));
    Seconds(2.9, 0.01f);
    EXPECT_FALSE(game->onFinishGame);
    Seconds(0.2, 0.01f);
    EXPECT_TRUE(game->onFinishGame);
    EXPECT_FALSE(game->logic->isFinish);
    // No new hand within 10 s: the markers fly back and the table is cleared.
    Seconds(10.2);
    EXPECT_EQ(PotShown(), 0);
    EXPECT_EQ(BoardShown(), 0);
}

TEST_F(TableSceneTest, ANewHandCancelsTheClearAndALateFinishLeavesTheNewHandAlone) {
    Build({{2, 2, 1000}, {3, 3, 1000}}, true);
    Deliver(Act::GAME_START_ACTION, Start(2, 2, 3, 2));
    Seconds(1);
    Deliver(Act::FINISH_GAME_ACTION, Finish(true, {{2, 1010}, {3, 990}}, {{40, {2}}}));
    // The next hand starts while the finish is still playing out.
    Seconds(1.5);
    Deliver(Act::GAME_START_ACTION, Start(3, 3, 2, 3));
    Seconds(1);
    auto flop = Bet(2, PKBetType::CALL, 10, 3);
    flop.SetNewCircle(true);
    flop.Pots().Add(40);
    AddCards(flop.MutableNewCards(), {1, 2, 3});
    Deliver(Act::PLAYER_BET_ACTION, flop);
    Seconds(0.5);
    ASSERT_EQ(PotShown(), 40);
    // The old finish runs to its end without zeroing the new pot or arming a clear.
    Seconds(8);
    EXPECT_EQ(PotShown(), 40);
    EXPECT_FALSE(game->onFinishGame);
    Seconds(11);
    EXPECT_EQ(BoardShown(), 3);
}

TEST_F(TableSceneTest, APutBackIsCreditedOnceThroughModelAndSeatView) {
    Build({{kUser, 1, 1000}, {3, 3, 600}}, false);
    Deliver(Act::GAME_START_ACTION, Start(kUser, kUser, 3, kUser));
    Seconds(1);
    ASSERT_EQ(game->logic->getPlayerById(kUser)->money, 990);
    // The user goes all in with 990; the 400 the other cannot match comes back in the same message.
    auto allIn = Bet(kUser, PKBetType::ALLIN, 990, 3);
    auto& back = allIn.PutbackMoney().Add();
    back.SetPlayerId(kUser);
    back.SetPutBackPlayerChip(400);
    allIn.SetNewCircle(true);
    allIn.Pots().Add(1200);
    AddCards(allIn.MutableNewCards(), {1, 2, 3});
    Deliver(Act::PLAYER_BET_ACTION, allIn);
    const PKPlayerModel* me = game->logic->getPlayerById(kUser);
    EXPECT_EQ(me->money, 400);
    EXPECT_EQ(me->putBackMoney, 400);
    Seconds(2);
    // The seat view's flight consumed the amount to show; the chips stay credited once.
    EXPECT_EQ(me->putBackMoney, 0);
    EXPECT_EQ(me->money, 400);
    EXPECT_EQ(PotShown(), 1200);
}

TEST_F(TableSceneTest, LeavingRemovesTheSeatAtOnceAndGoesHomeOnTheServersWord) {
    Build({{kUser, 1, 1000}, {3, 3, 1000}}, false);
    auto* scene = Host::FindObjectOfType<PokerZorvexScene>();
    ASSERT_NE(scene, nullptr);
    scene->OnClickLeave();
    Seconds(0.5);
    ASSERT_TRUE(scene->leaveTableDialog);
    EXPECT_TRUE(scene->leaveTableDialog->tranStandUp->activeSelf());
    scene->leaveTableDialog->OnClickLeave();
    EXPECT_EQ(game->GetPKSlotWithId(kUser), nullptr);
    EXPECT_EQ(Sent(), std::vector<std::string>{"61,13"});

    // A refusal puts him back in his seat and says why.
    DeliverError(Act::LEAVE_ROOM_ACTION, 5);
    EXPECT_EQ(game->GetPKSlotWithId(kUser), SlotAt(0));
    EXPECT_TRUE(MessageBox::Instance()->isShowing);

    scene->OnLeaveTable();
    Core::Proto::LeaveRoomResponseProto left;
    left.SetStatus(0);
    Deliver(Act::LEAVE_ROOM_ACTION, left);
    Frames(2);
    EXPECT_TRUE(GameManager::Instance()->IsChangingScene());
}

TEST_F(TableSceneTest, TheLeavePanelClosesOnAFinishOnlyWhenOpenAndLocksStandUpDuringIt) {
    Build({{kUser, 1, 1000}, {3, 3, 1000}}, false);
    auto* scene = Host::FindObjectOfType<PokerZorvexScene>();
    Deliver(Act::GAME_START_ACTION, Start(kUser, kUser, 3, kUser));
    Seconds(1);
    scene->OnClickLeave();
    Seconds(0.5);
    ASSERT_TRUE(scene->leaveTableDialog);
    Deliver(Act::FINISH_GAME_ACTION, Finish(false, {{kUser, 1010}, {3, 990}}, {{30, {kUser}}}));
    Seconds(0.5);
    EXPECT_FALSE(scene->leaveTableDialog->gameObject().activeSelf());
    // Opened during the finish, standing up is locked.
    scene->OnClickLeave();
    Seconds(0.3);
    EXPECT_FALSE(scene->leaveTableDialog->tranStandUp->activeSelf());
    EXPECT_TRUE(scene->leaveTableDialog->tranLockStandUp->activeSelf());
}

TEST_F(TableSceneTest, TheLeavePanelSlidesInFromTheLeftAndBackAndAReopeningTakesOverItsClosing) {
    Build({{kUser, 1, 1000}, {3, 3, 1000}}, false);
    auto* scene = Host::FindObjectOfType<PokerZorvexScene>();
    ASSERT_NE(scene, nullptr);
    scene->OnClickLeave();
    ASSERT_TRUE(scene->leaveTableDialog);
    ZorvexLeaveTableDialog& dialog = *scene->leaveTableDialog;
    ASSERT_TRUE(dialog.panel);
    const Host::Transform& menu = *dialog.panel;
    EXPECT_FLOAT_EQ(menu.localPosition().x, ZorvexLeaveTableDialog::kHiddenX);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(menu.localPosition().x, 0.0f);
    EXPECT_TRUE(dialog.gameObject().activeSelf());

    dialog.ClickCloseDialog();
    Seconds(0.5);
    EXPECT_FLOAT_EQ(menu.localPosition().x, ZorvexLeaveTableDialog::kHiddenX);
    EXPECT_FALSE(dialog.gameObject().activeSelf());

    // Opened again halfway out, it slides back in and the closing slide's end no longer hides it.
    scene->OnClickLeave();
    Seconds(0.5);
    dialog.ClickCloseDialog();
    Seconds(0.1);
    scene->OnClickLeave();
    EXPECT_EQ(scene->leaveTableDialog.Get(), &dialog);
    Seconds(0.5);
    EXPECT_TRUE(dialog.gameObject().activeSelf());
    EXPECT_FLOAT_EQ(menu.localPosition().x, 0.0f);
}

// A seat left during a hand hands its chips back with the hand's end: the user, watching by then, asks for his
// gold again at the finish, so that a buy-in right after sees it; a seated user's own seat asks once.
TEST_F(TableSceneTest, AUserWhoStoodUpDuringTheHandAsksForHisGoldAtItsFinish) {
    EXPECT_EQ(MoneyRequestsAtTheFinish(true), 1u);
}

TEST_F(TableSceneTest, ASeatedUserAsksForHisGoldOnceAtTheFinish) {
    EXPECT_EQ(MoneyRequestsAtTheFinish(false), 1u);
}

TEST_F(TableSceneTest, AWatcherRicherThanTheMaximumSitsDownWithTheMaximum) {
    Build({{2, 2, 1000}}, true);
    auto viewer = std::make_shared<PKPlayerModel>();
    viewer->userId = kUser;
    viewer->money = 5000;
    game->logic->mainViewer = viewer;
    SlotAt(3)->OnClickJoin();
    const std::vector<ProtoPackage> frames = LinkTest::ReadFrames(*server, 60);
    ASSERT_EQ(LinkTest::FramesOf(frames, kPoker, 26).size(), 1u);
    const auto request = Core::Proto::PokerJoinViewerToPlayerRequestProto::Parser().ParseFrom(
        LinkTest::FramesOf(frames, kPoker, 26)[0].Data());
    EXPECT_EQ(request.MoneyBuyIn(), 2000);
    EXPECT_EQ(request.SlotId(), 4);
}

} // namespace

namespace {

TEST_F(TableSceneTest, AResumeShowsTheUsersCardsTheBoardThePotAndTheTurnWithItsTimeGone) {
    JoinGameHelper::Instance()->gameIDResume = 61;
    OpenTable();
    EXPECT_EQ(Sent(), std::vector<std::string>{"61,25"});
    auto reply = Room({{kUser, 1, 900}, {3, 3, 800}}, false);
    reply.SetIsResume(1);
    reply.SetIsPlaying(true);
    reply.SetTurnPlayerId(3);
    reply.SetTimeout(5.0f);
    reply.Pots().Add(200);
    AddCards(reply.MutableCommunityCards(), {1, 2, 3});
    AddCards(reply.MutableListCardResume(), {12, 25});
    Deliver(Act::GET_ROOM_INFO_ACTION, reply);
    Frames(2);
    ASSERT_TRUE(game->onInitGame);
    EXPECT_EQ(BoardShown(), 3);
    EXPECT_EQ(PotShown(), 200);
    ASSERT_TRUE(Turning(3));
    EXPECT_FLOAT_EQ(ViewOf(3)->timer->totalTime, 13.0f);
    EXPECT_GE(ViewOf(3)->timer->currentTime, 5.0f);
    // The cards reach the user's record as well as his seat, so the meter and the bet controls see them.
    const PKPlayerModel* me = game->logic->getPlayerById(kUser);
    ASSERT_EQ(me->cards.size(), 2u);
    EXPECT_EQ(me->cards[0].getId(), 12);
    EXPECT_EQ(game->getMainPlayer()->hands->cards.size(), 2u);
}

TEST_F(TableSceneTest, ARoomReplyWithoutABodyOrWithAnErrorLeavesAndOffersTheWayHome) {
    OpenTable();
    Sent();
    LogCapture lines;
    LinkTest::DeliverFrame(*server, *runtime, LinkTest::Frame(kPoker, Act::GET_ROOM_INFO_ACTION));
    Frames(2);
    EXPECT_TRUE(lines.Contains("PK: DATA QUICK JOIN NULL"));
    EXPECT_EQ(Sent(), std::vector<std::string>{"61,13"});
    EXPECT_TRUE(MessageBox::Instance()->isShowing);
    EXPECT_FALSE(game->onInitGame);

    OpenTable();
    Sent();
    DeliverError(Act::GET_ROOM_INFO_ACTION, 3);
    Frames(2);
    EXPECT_EQ(Sent(), std::vector<std::string>{"61,13"});
    EXPECT_TRUE(MessageBox::Instance()->isShowing);
}

} // namespace

namespace {

TEST_F(TableSceneTest, AStartWithinTenSecondsOfAFinishCancelsTheClear) {
    Build({{2, 2, 1000}, {3, 3, 1000}}, true);
    Deliver(Act::GAME_START_ACTION, Start(2, 2, 3, 2));
    Seconds(1);
    Deliver(Act::FINISH_GAME_ACTION, Finish(false, {{2, 1010}, {3, 990}}, {{30, {2}}}));
    Seconds(3.2);
    ASSERT_TRUE(game->onFinishGame);
    ASSERT_TRUE(game->clearTableRoutine.IsRunning());
    Seconds(5);
    Deliver(Act::GAME_START_ACTION, Start(3, 3, 2, 3));
    Frames(1);
    EXPECT_FALSE(game->onFinishGame);
    EXPECT_FALSE(game->clearTableRoutine.IsRunning());
    // The new hand's blinds are still on the table after the old clear would have run.
    Seconds(6);
    EXPECT_EQ(game->logic->getPlayerById(2)->betMoneyInRound, 20);
    EXPECT_TRUE(ViewOf(2)->bet->panel->activeSelf());
}

TEST_F(TableSceneTest, APotWithoutWinnersIsSkippedAndTheFinishStillCloses) {
    Build({{2, 2, 1000}, {3, 3, 1000}}, true);
    Deliver(Act::GAME_START_ACTION, Start(2, 2, 3, 2));
    Seconds(1);
    for (const bool showdown : {true, false}) {
        Deliver(Act::FINISH_GAME_ACTION, Finish(showdown, {{2, 1000}, {3, 1000}}, {{40, {}}, {20, {3}}}));
        Seconds(9);
        EXPECT_FALSE(game->logic->isFinish) << showdown;
        EXPECT_TRUE(game->onFinishGame) << showdown;
        EXPECT_EQ(PotShown(), 0) << showdown;
    }
}

TEST_F(TableSceneTest, TheUsersRefusedBuyInShowsTheErrorAndAnothersIsOnlyLogged) {
    Build({{kUser, 1, 1000}, {3, 3, 1000}}, false);
    Core::Proto::PokerBuyInResponseProto other;
    other.SetPlayerId(3);
    other.SetErrorCode(7);
    Deliver(Act::BUY_IN_ACTION, other);
    Frames(2);
    EXPECT_FALSE(MessageBox::Instance()->isShowing);
    Core::Proto::PokerBuyInResponseProto mine;
    mine.SetPlayerId(kUser);
    mine.SetErrorCode(7);
    Deliver(Act::BUY_IN_ACTION, mine);
    Frames(2);
    EXPECT_TRUE(MessageBox::Instance()->isShowing);
    EXPECT_EQ(game->logic->getPlayerById(kUser)->money, 1000);

    // An accepted buy-in sets the chips on the record and the seat.
    Core::Proto::PokerBuyInResponseProto ok;
    ok.SetPlayerId(3);
    ok.SetMoneyBuyIn(500);
    ok.SetChip(1500);
    Deliver(Act::BUY_IN_ACTION, ok);
    Frames(3);
    EXPECT_EQ(game->logic->getPlayerById(3)->money, 1500);
}

} // namespace

namespace {

// ---- what the seats show on screen, with the scene's own layout -------------------------------------------

// Shown on screen: active, and neither it nor a parent collapsed to no width or height.
bool OnScreen(const Host::GameObject& object) {
    if (!object.activeInHierarchy())
        return false;
    for (const Host::Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
        if (t->localScale().x == 0.0f || t->localScale().y == 0.0f)
            return false;
    }
    return true;
}

Host::Ui::Rect WorldRect(const Host::GameObject& object) {
    const auto* rect = object.GetComponent<Host::Ui::RectTransform>();
    if (rect == nullptr)
        return {};
    const auto corners = rect->GetWorldCorners();
    return {corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
}

bool Overlap(const Host::Ui::Rect& a, const Host::Ui::Rect& b) {
    return !a.Intersect(b).Empty();
}

int MarkersOnScreen(const PKPlayer& view) {
    int shown = 0;
    for (const auto& marker : view.cardUI->tranCards) {
        if (marker && OnScreen(*marker))
            ++shown;
    }
    return shown;
}

TEST_F(TableSceneTest, ABetStackShowsItsKindAlwaysAndItsAmountOnlyWhenThereIsOne) {
    Build({{kUser, 1, 1000}, {3, 3, 1000}, {4, 4, 1000}}, false);
    Deliver(Act::GAME_START_ACTION, Start(kUser, 3, 4, kUser));
    Seconds(1);
    Deliver(Act::PLAYER_BET_ACTION, Bet(kUser, PKBetType::CALL, 20, 3));
    Deliver(Act::PLAYER_BET_ACTION, Bet(3, PKBetType::CALL, 10, 4));
    auto flop = Bet(4, PKBetType::CHECK, 0, 3);
    flop.SetNewCircle(true);
    flop.Pots().Add(60);
    AddCards(flop.MutableNewCards(), {1, 2, 3});
    Deliver(Act::PLAYER_BET_ACTION, flop);
    Seconds(1.5);
    Deliver(Act::PLAYER_BET_ACTION, Bet(3, PKBetType::CHECK, 0, kUser));
    Deliver(Act::PLAYER_BET_ACTION, Bet(kUser, PKBetType::RAISE, 40, 4));
    Seconds(0.5);

    struct Case {
        std::int32_t id;
        PKBetType kind;
        bool amountShown;
        const char* text;
    };
    for (const Case& c : {Case{3, PKBetType::CHECK, false, nullptr}, Case{kUser, PKBetType::RAISE, true, "$40"}}) {
        const PKPlayerBet& stack = *ViewOf(c.id)->bet;
        ASSERT_TRUE(stack.panel && OnScreen(*stack.panel)) << c.id;
        EXPECT_EQ(stack.betType, c.kind) << c.id;
        ASSERT_NE(stack.iconBet.Get(), nullptr);
        EXPECT_TRUE(OnScreen(stack.iconBet->gameObject())) << c.id;
        EXPECT_TRUE(stack.iconBet->enabled()) << c.id;
        EXPECT_EQ(stack.iconBet->sprite(), PKPlayerBet::SpriteOf(c.kind)) << c.id;
        ASSERT_NE(stack.txtBet.Get(), nullptr);
        EXPECT_EQ(OnScreen(stack.txtBet->gameObject()), c.amountShown) << c.id << " shows " << stack.txtBet->text();
        if (c.text != nullptr) {
            EXPECT_EQ(stack.txtBet->text(), c.text);
        }
    }
}

TEST_F(TableSceneTest, FaceCardsTakeThePlaceOfTheBacksBesideTheSeatAndLeaveTheAvatarClear) {
    Build({{kUser, 1, 1000}, {3, 3, 1000}, {4, 4, 1000}}, false);
    auto start = Start(kUser, 3, 4, kUser);
    AddCards(start.MutableListCard(), {12, 25});
    Deliver(Act::GAME_START_ACTION, start);
    Seconds(1.5);
    for (const std::int32_t id : {3, 4})
        EXPECT_EQ(MarkersOnScreen(*ViewOf(id)), 2) << id;

    // The user's own cards are face up from the deal, where his backs land: the backs lie under the faces and
    // are drawn first, so none shows beside them.
    PKPlayer& me = *ViewOf(kUser);
    EXPECT_TRUE(OnScreen(me.hands->handCard[0]->gameObject()));
    const auto& myCards = me.hands->handCard;
    ASSERT_EQ(myCards.size(), 2u);
    Host::Ui::Rect faces = WorldRect(myCards[0]->gameObject());
    const Host::Ui::Rect second = WorldRect(myCards[1]->gameObject());
    faces = {std::min(faces.x, second.x), std::min(faces.y, second.y),
             std::max(faces.max().x, second.max().x) - std::min(faces.x, second.x),
             std::max(faces.max().y, second.max().y) - std::min(faces.y, second.y)};
    for (const auto& marker : me.cardUI->tranCards) {
        const Host::Ui::Rect back = WorldRect(*marker);
        EXPECT_TRUE(faces.Contains(back.min()) && faces.Contains(back.max()));
    }
    EXPECT_LT(me.cardUI->transform().GetSiblingIndex(), me.tranCommonAndHand->GetSiblingIndex());

    game->communityCards->SetCards(std::vector<std::int32_t>{0, 5, 10, 15, 20});
    Deliver(Act::FINISH_GAME_ACTION, Finish(true, {{kUser, 1500}, {3, 500}, {4, 1000}}, {{1000, {kUser}}}));
    Seconds(2.0, 0.01f);
    for (const std::int32_t id : {kUser, 3, 4}) {
        PKPlayer& view = *ViewOf(id);
        if (id != kUser) {
            EXPECT_EQ(MarkersOnScreen(view), 0) << id;
        }
        const Host::Ui::Rect avatar = WorldRect(view.commons->imgAvartar->gameObject());
        for (const auto& card : view.hands->handCard) {
            EXPECT_TRUE(OnScreen(card->gameObject())) << id;
            EXPECT_FALSE(Overlap(WorldRect(card->gameObject()), avatar)) << id;
        }
    }
    // Nor does a dealer chip stand on a seat's cards.
    for (int index = 0; index < 5; ++index) {
        const Host::Vec3 dealer = SlotAt(index)->GetPosDealer();
        for (const auto& card : SlotAt(index)->GetPlayer()->hands->handCard)
            EXPECT_FALSE(WorldRect(card->gameObject()).Contains({dealer.x, dealer.y})) << "slot " << index;
    }
}

// The server sends a hand's cards to the others only when it reached a showdown: a folded player's entry and
// an uncontested winner's come with empty card lists. The seats show what they show for any fold, and nothing
// is logged as missing.
TEST_F(TableSceneTest, HandsKeptBackAtTheFinishStayFaceDownAndLogNoError) {
    const auto keepBack = [](Core::Proto::PokerFinishGameResponseProto& finish, std::int32_t player) {
        for (auto& entry : finish.Players()) {
            if (entry.PlayerId() == player) {
                entry.SetCards(Core::Proto::ListCardResponseProto{});
                entry.SetBestCards(Core::Proto::ListCardResponseProto{});
                entry.SetCardType(-1);
            }
        }
    };
    const auto faceUp = [this](std::int32_t id) {
        int shown = 0;
        for (const auto& card : ViewOf(id)->hands->handCard)
            shown += card && card->id >= 0 && OnScreen(card->gameObject()) ? 1 : 0;
        return shown;
    };
    {
        SCOPED_TRACE("a showdown beside a folded player");
        Build({{2, 2, 1000}, {3, 3, 1000}, {4, 4, 1000}}, true);
        Deliver(Act::GAME_START_ACTION, Start(2, 3, 4, 2));
        Seconds(1);
        Deliver(Act::PLAYER_BET_ACTION, Bet(2, PKBetType::FOLD, 0, 3));
        Seconds(1);
        game->communityCards->SetCards(std::vector<std::int32_t>{0, 5, 10, 15, 20});
        auto finish = Finish(true, {{2, 1000}, {3, 1300}, {4, 700}}, {{300, {3}}});
        keepBack(finish, 2);
        LogCapture lines;
        Deliver(Act::FINISH_GAME_ACTION, finish);
        Seconds(2.0, 0.01f);
        EXPECT_EQ(faceUp(2), 0);
        EXPECT_EQ(faceUp(3), 2);
        EXPECT_EQ(faceUp(4), 2);
        Seconds(3.0);
        EXPECT_FALSE(lines.Contains("Null cards")) << lines.All();
        EXPECT_FALSE(lines.Contains("k co tra ve")) << lines.All();
        EXPECT_EQ(game->logic->getPlayerById(3)->moneyWin, 300);
    }
    {
        SCOPED_TRACE("everybody else folded");
        Build({{2, 2, 1000}, {3, 3, 1000}}, true);
        Deliver(Act::GAME_START_ACTION, Start(2, 2, 3, 2));
        Seconds(1);
        Deliver(Act::PLAYER_BET_ACTION, Bet(2, PKBetType::FOLD, 0, 3));
        Seconds(1);
        auto finish = Finish(false, {{2, 990}, {3, 1010}}, {{30, {3}}});
        keepBack(finish, 2);
        keepBack(finish, 3);
        LogCapture lines;
        Deliver(Act::FINISH_GAME_ACTION, finish);
        Seconds(3.2, 0.01f);
        EXPECT_TRUE(game->onFinishGame);
        EXPECT_EQ(faceUp(2), 0);
        EXPECT_EQ(faceUp(3), 0);
        EXPECT_FALSE(lines.Contains("Null cards")) << lines.All();
        EXPECT_FALSE(lines.Contains("k co tra ve")) << lines.All();
        EXPECT_EQ(game->logic->getPlayerById(3)->moneyWin, 10);
    }
}

TEST_F(TableSceneTest, TheUsersMeterFillsOnHisCardsAndFollowsTheBoard) {
    Build({{kUser, 1, 1000}, {3, 3, 1000}}, false);
    PKMainPlayer* me = game->getMainPlayer();
    ASSERT_NE(me, nullptr);
    ASSERT_NE(me->barScore.panel.Get(), nullptr);
    ASSERT_NE(me->barScore.imgBarScore.Get(), nullptr);
    EXPECT_FALSE(me->barScore.panel->activeSelf());

    const std::vector<std::int32_t> hole{12, 25};
    auto start = Start(kUser, kUser, 3, kUser);
    AddCards(start.MutableListCard(), {12, 25});
    Deliver(Act::GAME_START_ACTION, start);
    Seconds(1.5);
    ASSERT_TRUE(OnScreen(*me->barScore.panel));
    const float preflop = PKRule::getHandScore(hole, std::vector<std::int32_t>{});
    EXPECT_GT(preflop, 0.0f);
    EXPECT_NEAR(me->barScore.imgBarScore->fillAmount(), preflop, 1e-4);

    Deliver(Act::PLAYER_BET_ACTION, Bet(kUser, PKBetType::CALL, 10, 3));
    const std::vector<std::int32_t> board{38, 51, 0};
    auto flop = Bet(3, PKBetType::CHECK, 0, kUser);
    flop.SetNewCircle(true);
    flop.Pots().Add(40);
    AddCards(flop.MutableNewCards(), {38, 51, 0});
    Deliver(Act::PLAYER_BET_ACTION, flop);
    Seconds(0.5);
    const float onFlop = PKRule::getHandScore(hole, board);
    EXPECT_NE(onFlop, preflop);
    EXPECT_NEAR(me->barScore.imgBarScore->fillAmount(), onFlop, 1e-4);
}

} // namespace
