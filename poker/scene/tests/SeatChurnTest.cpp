// The table scene (scenes/PokerZorvexScene.json) against the sequences our server sends while seats change
// hands: a seat left and taken in one frame, a finish cut short by the next hand, a refused sit-down, a seat
// the server still holds. The test plays the server on the link and presses what the player presses through
// the driver; it reads what he sees: the seats' panels and labels, join buttons, dialogs.
#include "framework/FrameworkLinkHooks.h"
#include "framework/GameDataManager.h"
#include "framework/GameManager.h"
#include "framework/Overlays.h"
#include "framework/UserProfile.h"
#include "framework/tests/FrameworkTestSupport.h"
#include "host/core/GameObject.h"
#include "host/core/Scene.h"
#include "host/core/Transform.h"
#include "host/driver/Driver.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"
#include "link/GameManagerServer.h"
#include "link/JoinGameHelper.h"
#include "link/MessageCommand.h"
#include "link/tests/LinkTestSupport.h"
#include "messages/CardGame.h"
#include "messages/PokerGame.h"
#include "messages/userMessage.h"
#include "poker/PokerCardComponents.h"
#include "poker/chat/ChatDialog.h"
#include "poker/controller/PKGame.h"
#include "poker/controls/PKPlayerControl.h"
#include "poker/dialogs/PokerDialogComponents.h"
#include "poker/dialogs/ZorvexBuyInDialog.h"
#include "poker/local/PKMainPlayer.h"
#include "poker/scene/PokerSceneComponents.h"
#include "poker/scene/tests/SceneMessages.h"
#include "poker/scene/tests/TableSceneFixture.h"
#include "poker/views/PKPlayer.h"
#include "poker/views/PKPlayerBet.h"
#include "poker/views/PKPlayerCardUI.h"
#include "poker/views/PKPot.h"
#include "poker/views/PKSlot.h"
#include "poker/views/PokerViewComponents.h"
#include "table/CardComponents.h"
#include "table/IPlayerCommon.h"
#include "table/ITimer.h"
#include "table/TableComponents.h"
#include "table/TextCurrency.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Poker;
using Core::Proto::ProtoPackage;

using namespace SceneMessages;
using namespace SceneTest;

// A showdown of these players (chips afterwards) with one pot, the whole board still to turn: the client
// plays it out in 4.5 + 3 = 7.5 s.
Core::Proto::PokerFinishGameResponseProto
Showdown(const std::vector<std::pair<std::int32_t, std::int64_t>>& chips, std::int64_t pot,
         std::int32_t winner) {
    return Finish(true, chips, {{pot, {winner}}});
}

Core::Proto::OtherPlayerJoinRoomResponseProto Join(std::int32_t id, std::int32_t position,
                                                   std::int64_t money) {
    Core::Proto::OtherPlayerJoinRoomResponseProto join;
    join.SetPlayerId(id);
    join.SetSlot(position);
    join.SetMoney(money);
    join.SetNickName("N" + std::to_string(id));
    join.SetAvatar("5");
    return join;
}

Core::Proto::OtherPlayerLeaveRoomResponseProto Leave(std::int32_t id, bool toViewer) {
    Core::Proto::OtherPlayerLeaveRoomResponseProto leave;
    leave.SetPlayerId(id);
    leave.SetIsViewer(toViewer);
    return leave;
}

bool Active(const Host::WeakRef<Host::GameObject>& ref) {
    return ref && ref->activeInHierarchy();
}

class SeatChurnTest : public TableFixture {
protected:
    void Build(const std::vector<Seat>& seats, bool userWatches) {
        ASSERT_NO_FATAL_FAILURE(OpenTable());
        (void)LinkTest::ReadFrames(*server, 60);
        Deliver(Act::GET_ROOM_INFO_ACTION, Room(seats, userWatches, 2000, "3"));
        Frames(2);
    }
    // Both frames reach the table in one frame, as they do when the server writes them in one go.
    template <class A, class B> void DeliverTogether(int actionA, const A& a, int actionB, const B& b) {
        server->WriteFrame(LinkTest::Frame(kPoker, actionA, a));
        server->WriteFrame(LinkTest::Frame(kPoker, actionB, b));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (GameManagerServer::Instance()->PendingHandOffs() < 2 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        runtime->Step(0.0f);
    }
    // The (61, action) requests sent since the last call.
    std::vector<ProtoPackage> Requests(int action) {
        return LinkTest::FramesOf(LinkTest::ReadFrames(*server, 60), kPoker, action);
    }
    void Press(const std::string& path) {
        EXPECT_TRUE(driver->Click(path)) << path << ": " << driver->lastError();
    }

    // The slot that stands for a server position.
    PKSlot* SlotOf(std::int32_t position) const {
        for (int i = 0; i < 5; ++i) {
            if (PKSlot* slot = game->GetPKSlot(i); slot != nullptr && slot->position == position)
                return slot;
        }
        return nullptr;
    }
    static std::string Path(int index, const std::string& rest) {
        return "TableCanvas/Table/Slots/Slot" + std::to_string(index) + "/" + rest;
    }
    // What the seat at a position shows: "" when no player, else "name money" of its labels.
    std::string Shown(std::int32_t position) const {
        PKSlot* slot = SlotOf(position);
        if (slot == nullptr || !Active(slot->panelPlayer) || slot->GetPlayer() == nullptr)
            return "";
        const IPlayerCommon& common = *slot->GetPlayer()->commons;
        std::string shown = common.txtNickname->text() + " " + common.txtMoney->txtValue->text();
        if (!common.imgAvartar || !common.imgAvartar->gameObject().activeInHierarchy())
            shown += " (no avatar)";
        return shown;
    }
    bool JoinShown(std::int32_t position) const {
        PKSlot* slot = SlotOf(position);
        return slot != nullptr && Active(slot->panelJoin);
    }
    // Join buttons on screen, by position.
    std::vector<std::int32_t> JoinButtons() const {
        std::vector<std::int32_t> shown;
        for (std::int32_t p = 1; p <= 5; ++p) {
            if (JoinShown(p))
                shown.push_back(p);
        }
        return shown;
    }
    // Positions whose seat shows this name.
    std::vector<std::int32_t> SeatsNamed(const std::string& name) const {
        std::vector<std::int32_t> seats;
        for (std::int32_t p = 1; p <= 5; ++p) {
            if (Shown(p).rfind(name + " ", 0) == 0)
                seats.push_back(p);
        }
        return seats;
    }
};

// ---- a seat left and taken in one frame
// --------------------------------------------------------------------

TEST_F(SeatChurnTest, ASeatLeftAndTakenShowsTheNewPlayerWhateverTheOrderAndTheFramesBetween) {
    struct Case {
        bool leaveFirst;
        int framesBetween;
        std::int32_t joiner; // 9: another player; 3: the leaver himself back
        bool userSeated;
    };
    std::vector<Case> cases;
    for (const bool seated : {false, true}) {
        for (const int frames : {0, 1, 2}) {
            cases.push_back({true, frames, 9, seated});
            cases.push_back({true, frames, 3, seated});
            cases.push_back({false, frames, 9, seated});
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.leaveFirst ? "leave, then join" : "join, then leave") + " of " +
                     std::to_string(c.joiner) + ", " + std::to_string(c.framesBetween) +
                     " frames between, user " + (c.userSeated ? "seated" : "watching"));
        std::vector<Seat> seats{{2, 2, 1000}, {3, 3, 1000}, {4, 4, 1000}};
        if (c.userSeated)
            seats.push_back({kUser, 1, 1000});
        Build(seats, !c.userSeated);
        const auto leave = Leave(3, false);
        const auto join = Join(c.joiner, 3, 700);
        if (c.framesBetween == 0) {
            if (c.leaveFirst)
                DeliverTogether(Act::OTHER_PLAYER_LEAVE_TABLE_ACTION, leave,
                                Act::OTHER_PLAYER_JOIN_TABLE_ACTION, join);
            else
                DeliverTogether(Act::OTHER_PLAYER_JOIN_TABLE_ACTION, join,
                                Act::OTHER_PLAYER_LEAVE_TABLE_ACTION, leave);
        } else if (c.leaveFirst) {
            Deliver(Act::OTHER_PLAYER_LEAVE_TABLE_ACTION, leave);
            Frames(c.framesBetween);
            Deliver(Act::OTHER_PLAYER_JOIN_TABLE_ACTION, join);
        } else {
            Deliver(Act::OTHER_PLAYER_JOIN_TABLE_ACTION, join);
            Frames(c.framesBetween);
            Deliver(Act::OTHER_PLAYER_LEAVE_TABLE_ACTION, leave);
        }
        Frames(3);
        EXPECT_EQ(Shown(3), "N" + std::to_string(c.joiner) + " 700");
        EXPECT_EQ(game->GetPKSlotWithId(c.joiner), SlotOf(3));
        if (c.joiner != 3) {
            EXPECT_EQ(game->GetPKSlotWithId(3), nullptr);
        }
        EXPECT_FALSE(JoinShown(3));
        // The watcher's join buttons are on the free seats only.
        const std::vector<std::int32_t> free =
            c.userSeated ? std::vector<std::int32_t>{} : std::vector<std::int32_t>{1, 5};
        EXPECT_EQ(JoinButtons(), free);
        // The new player is dealt into the next hand on his seat.
        const std::int32_t first = c.userSeated ? kUser : 2;
        Deliver(Act::GAME_START_ACTION, Start(first, 2, 4, first));
        Seconds(1);
        ASSERT_TRUE(game->playingPlayers.has_value());
        EXPECT_TRUE(game->playingPlayers->contains(c.joiner));
        EXPECT_EQ(Shown(3).rfind("N" + std::to_string(c.joiner) + " ", 0), 0u) << Shown(3);
    }
}

// ---- a finish cut short by the next hand ------------------------------------------------------------------

// The user plays a hand with A (3), B (4) and C (5). During its finish B stands up, D (9) sits on B's seat
// and C leaves the table; the next hand, without B and C, starts `startAfter` seconds after the finish.
class CutShortFinish : public SeatChurnTest {
protected:
    void PlayOut(double startAfter, std::int64_t userChipsAfter) {
        Build({{kUser, 1, 1000}, {3, 3, 1000}, {4, 4, 1000}, {5, 5, 1000}}, false);
        Deliver(Act::GAME_START_ACTION, Start(kUser, 3, 4, 5));
        Seconds(1);
        Deliver(Act::FINISH_GAME_ACTION,
                Showdown({{kUser, userChipsAfter}, {3, 1980 - userChipsAfter + 1000}, {4, 1010}, {5, 1010}},
                         40, 3));
        Seconds(1);
        Deliver(Act::OTHER_PLAYER_LEAVE_TABLE_ACTION, Leave(4, true));
        Deliver(Act::OTHER_PLAYER_JOIN_TABLE_ACTION, Join(9, 4, 700));
        Deliver(Act::OTHER_PLAYER_LEAVE_TABLE_ACTION, Leave(5, false));
        Seconds(startAfter - 1);
    }
    void NextHand() {
        Deliver(Act::GAME_START_ACTION, Start(3, 9, 3, 9));
        Seconds(1);
    }
};

TEST_F(CutShortFinish, PlayersWhoWentAreGoneAndTheWaitingJoinerSitsOnceWhenTheNextHandComes) {
    for (const double startAfter : {4.0, 6.0, 8.0}) {
        SCOPED_TRACE("next hand " + std::to_string(startAfter) + " s after the finish");
        PlayOut(startAfter, 1000);
        NextHand();
        EXPECT_EQ(SeatsNamed("P4"), std::vector<std::int32_t>{});
        EXPECT_EQ(SeatsNamed("P5"), std::vector<std::int32_t>{});
        EXPECT_EQ(SeatsNamed("N9"), std::vector<std::int32_t>{4});
        ASSERT_TRUE(game->playingPlayers.has_value());
        EXPECT_FALSE(game->playingPlayers->contains(4));
        EXPECT_FALSE(game->playingPlayers->contains(5));
        EXPECT_TRUE(game->playingPlayers->contains(9));
        EXPECT_EQ(game->logic->getPlayerById(4), nullptr);
        // The next finish, played out in full, leaves D where he sits.
        Deliver(Act::FINISH_GAME_ACTION, Showdown({{kUser, 1000}, {3, 1010}, {9, 690}}, 40, 3));
        Seconds(9);
        EXPECT_EQ(SeatsNamed("N9"), std::vector<std::int32_t>{4});
        EXPECT_EQ(Shown(4), "N9 690");
    }
}

TEST_F(CutShortFinish, AUserWhoBustedIsOfferedTheBuyInAtTheNextStart) {
    for (const double startAfter : {4.0, 6.0, 8.0}) {
        SCOPED_TRACE("next hand " + std::to_string(startAfter) + " s after the finish");
        PlayOut(startAfter, 0);
        NextHand();
        auto* dialog = Host::FindObjectOfType<ZorvexBuyInDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->gameObject().activeInHierarchy());
        ASSERT_TRUE(game->playingPlayers.has_value());
        EXPECT_FALSE(game->playingPlayers->contains(kUser));
        dialog->gameObject().SetActive(false);
    }
}

TEST_F(CutShortFinish, TheUsersOwnStandUpDuringItEndsWithTheJoinButtons) {
    for (const double startAfter : {4.0, 6.0, 8.0}) {
        SCOPED_TRACE("next hand " + std::to_string(startAfter) + " s after the finish");
        Build({{kUser, 1, 1000}, {3, 3, 1000}, {4, 4, 1000}}, false);
        Deliver(Act::GAME_START_ACTION, Start(kUser, 3, 4, kUser));
        Seconds(1);
        Deliver(Act::FINISH_GAME_ACTION, Showdown({{kUser, 990}, {3, 1030}, {4, 980}}, 60, 3));
        Seconds(1);
        // The stand-up timer's request; the server announces it, then has him watch.
        ASSERT_NE(game->getMainPlayer(), nullptr);
        game->getMainPlayer()->RequestStandUp();
        ASSERT_EQ(Requests(13).size(), 1u);
        Deliver(Act::OTHER_PLAYER_LEAVE_TABLE_ACTION, Leave(kUser, true));
        Core::Proto::LeaveRoomResponseProto watching;
        watching.SetStatus(3);
        Deliver(Act::LEAVE_ROOM_ACTION, watching);
        Seconds(startAfter - 1);
        Deliver(Act::GAME_START_ACTION, Start(3, 3, 4, 3));
        Seconds(1);
        EXPECT_EQ(game->GetPKSlotWithId(kUser), nullptr);
        EXPECT_EQ(SeatsNamed("Me"), std::vector<std::int32_t>{});
        // His own seat is free and offered again, as are the others.
        EXPECT_EQ(JoinButtons(), (std::vector<std::int32_t>{1, 2, 5}));
        EXPECT_FALSE(game->playingPlayers->contains(kUser));
    }
}

// After a finish the server takes a bot's seat back and seats another, or buys a busted player in again, in
// the same breath as the finish: the chips those messages bring are what the next hand shows.
TEST_F(SeatChurnTest, ChipsThatComeAfterAFinishAreNotOverwrittenByIt) {
    Build({{2, 2, 1000}, {3, 3, 1000}, {4, 4, 1000}}, true);
    Deliver(Act::GAME_START_ACTION, Start(2, 3, 4, 2));
    Seconds(1);
    // 4 loses everything to 2; 3 leaves and comes back on his seat with a new stack.
    Deliver(Act::FINISH_GAME_ACTION, Showdown({{2, 1990}, {3, 990}, {4, 0}}, 1020, 2));
    Core::Proto::PokerBuyInResponseProto buyIn;
    buyIn.SetPlayerId(4);
    buyIn.SetMoneyBuyIn(500);
    buyIn.SetChip(500);
    Deliver(Act::OTHER_PLAYER_LEAVE_TABLE_ACTION, Leave(3, false));
    Deliver(Act::OTHER_PLAYER_JOIN_TABLE_ACTION, Join(3, 3, 1500));
    Deliver(Act::BUY_IN_ACTION, buyIn);
    Seconds(9);
    Deliver(Act::GAME_START_ACTION, Start(3, 4, 2, 3));
    Seconds(1);
    EXPECT_EQ(Shown(2), "P2 1.970");
    EXPECT_EQ(Shown(3), "N3 1.500");
    EXPECT_EQ(Shown(4), "P4 490");
}

// ---- a refused sit-down and the seats the server still holds
// -----------------------------------------------

TEST_F(SeatChurnTest, ARefusedSitDownLeavesTheWatcherWatchingWithTheReason) {
    Build({{2, 2, 1000}, {3, 3, 1000}}, true);
    ASSERT_TRUE(JoinShown(4));
    auto viewer = std::make_shared<PKPlayerModel>();
    viewer->userId = kUser;
    viewer->money = 1500;
    game->logic->mainViewer = viewer;
    Press(Path(3, "PanelJoin"));
    Seconds(0.6);
    ASSERT_NE(Host::FindObjectOfType<ZorvexBuyInDialog>(), nullptr);
    Press("BuyIn");
    ASSERT_EQ(Requests(26).size(), 1u);
    // The seat went to somebody else first.
    LinkTest::DeliverFrame(*server, *runtime,
                           LinkTest::ErrorFrame(kPoker, Act::JOIN_VIEWER_TO_PLAYER_ACTION, 11));
    Frames(2);
    ASSERT_TRUE(MessageBox::Instance()->isShowing);
    EXPECT_FALSE(MessageBox::Instance()->content.empty());
    MessageBox::Instance()->OnClickOk();
    Seconds(1);
    EXPECT_FALSE(GameManager::Instance()->IsChangingScene());
    EXPECT_EQ(Host::FindObjectOfType<PKGame>(), game);
    EXPECT_TRUE(Requests(13).empty()) << "no leave";
    // Still watching: the hands go on on screen and the free seats are offered.
    EXPECT_EQ(JoinButtons(), (std::vector<std::int32_t>{1, 4, 5}));
    Deliver(Act::GAME_START_ACTION, Start(2, 2, 3, 2));
    Seconds(1);
    EXPECT_TRUE(ViewOf(2)->timer->isTurn);
}

TEST_F(SeatChurnTest, ASeatLeftDuringTheHandIsOfferedOnlyWhenTheHandEnds) {
    struct Case {
        const char* who;
        bool userLeaves;
    };
    for (const Case c : {Case{"another player", false}, Case{"the user himself", true}}) {
        SCOPED_TRACE(c.who);
        if (c.userLeaves)
            Build({{kUser, 1, 1000}, {2, 2, 1000}, {3, 3, 1000}}, false);
        else
            Build({{2, 2, 1000}, {3, 3, 1000}, {4, 4, 1000}}, true);
        Deliver(Act::GAME_START_ACTION, Start(2, 2, 3, 2));
        Seconds(1);
        std::int32_t freed = 4;
        if (c.userLeaves) {
            freed = 1;
            // Stands up through the leave panel while the hand runs; the server folds him and keeps his seat.
            Press("btnLeave");
            Seconds(0.6);
            Press("StandUp");
            ASSERT_EQ(Requests(13).size(), 1u);
            Deliver(Act::OTHER_PLAYER_LEAVE_TABLE_ACTION, Leave(kUser, true));
            Core::Proto::LeaveRoomResponseProto watching;
            watching.SetStatus(3);
            Deliver(Act::LEAVE_ROOM_ACTION, watching);
        } else {
            Deliver(Act::OTHER_PLAYER_LEAVE_TABLE_ACTION, Leave(4, false));
        }
        Frames(3);
        EXPECT_EQ(Shown(freed), "");
        EXPECT_FALSE(JoinShown(freed));
        EXPECT_EQ(JoinButtons(), (std::vector<std::int32_t>{c.userLeaves ? 4 : 1, 5}));
        // The hand ends and its finish is played out: the seat is free now.
        Deliver(Act::FINISH_GAME_ACTION, Showdown({{2, 1010}, {3, 990}}, 20, 2));
        Seconds(8);
        EXPECT_TRUE(JoinShown(freed));
    }
}

// ---- what each seat shows ---------------------------------------------------------------------------------

int MarkersOnScreen(const PKPlayer& view) {
    int shown = 0;
    for (const auto& marker : view.cardUI->tranCards) {
        if (marker && marker->activeInHierarchy() && marker->transform().localScale().x > 0.0f)
            ++shown;
    }
    return shown;
}

TEST_F(SeatChurnTest, ASeatThatFoldsDuringTheDealKeepsNoCardBack) {
    Build({{2, 2, 1000}, {3, 3, 1000}, {4, 4, 1000}, {5, 5, 1000}}, true);
    Deliver(Act::GAME_START_ACTION, Start(2, 3, 4, 5));
    // The deal begins 0.2 s after the start; the first player folds while his cards are in the air.
    Seconds(0.3, 0.01f);
    Deliver(Act::PLAYER_BET_ACTION, Bet(5, PKBetType::FOLD, 0, 2));
    Seconds(2);
    EXPECT_EQ(MarkersOnScreen(*ViewOf(5)), 0);
    for (const std::int32_t id : {2, 3, 4})
        EXPECT_EQ(MarkersOnScreen(*ViewOf(id)), 2) << id;
}

TEST_F(SeatChurnTest, TheUsersSitDownMidHandKeepsTheActingPlayersTurnRing) {
    Build({{2, 2, 1000}, {3, 3, 1000}, {4, 4, 1000}}, true);
    Deliver(Act::GAME_START_ACTION, Start(2, 3, 4, 2));
    Seconds(1);
    Deliver(Act::PLAYER_BET_ACTION, Bet(2, PKBetType::RAISE, 60, 3));
    Seconds(1);
    ASSERT_TRUE(ViewOf(3)->timer->isTurn);
    const float gone = ViewOf(3)->timer->currentTime;
    ASSERT_GT(gone, 0.4f);
    // The sit-down confirmed while player 3 thinks: every seat is bound again for the turned table.
    Deliver(Act::OTHER_PLAYER_JOIN_TABLE_ACTION, Join(kUser, 1, 1500));
    Frames(2);
    ASSERT_EQ(game->GetPKSlotWithId(kUser), game->GetPKSlot(0));
    EXPECT_TRUE(ViewOf(3)->timer->isTurn);
    EXPECT_GE(ViewOf(3)->timer->currentTime, gone);
    for (const std::int32_t id : {2, 4})
        EXPECT_FALSE(ViewOf(id)->timer->isTurn) << id;
}

TEST_F(SeatChurnTest, ABetStackShownAgainAfterAnInterruptedGrowInIsAtFullSize) {
    Build({{2, 2, 1000}, {3, 3, 1000}, {4, 4, 1000}}, true);
    Deliver(Act::GAME_START_ACTION, Start(2, 3, 4, 2));
    Seconds(1);
    // The round's gather takes a stack that is still growing in (a frame or two before its end in play).
    PKPlayer& seat = *ViewOf(4);
    const PKPlayerBet& stack = *seat.bet;
    seat.OnAddBet(PKBetType::CALL, 40);
    Seconds(0.15, 1.0f / 60);
    seat.OnMoveBetToPot(&game->pot->transform());
    Seconds(1, 1.0f / 60);
    ASSERT_FALSE(Active(stack.panel));
    ASSERT_LT(stack.panel->transform().localScale().x, 1.0f);
    // Shown again at once (a seat bound again mid-hand shows the record's bet without growing it in).
    seat.OnSetBet(PKBetType::RAISE, 80);
    ASSERT_TRUE(Active(stack.panel));
    EXPECT_FLOAT_EQ(stack.panel->transform().localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(stack.panel->transform().localScale().y, 1.0f);
    // And a grow-in that a re-binding cuts short ends at full size too.
    Deliver(Act::PLAYER_BET_ACTION, Bet(2, PKBetType::RAISE, 60, 3));
    Frames(3, 0.02f);
    Deliver(Act::OTHER_PLAYER_JOIN_TABLE_ACTION, Join(kUser, 1, 1500));
    Seconds(1);
    const PKPlayerBet& raised = *ViewOf(2)->bet;
    ASSERT_TRUE(Active(raised.panel));
    EXPECT_FLOAT_EQ(raised.panel->transform().localScale().x, 1.0f);
}

TEST_F(SeatChurnTest, OneLeaveRequestAtATime) {
    Build({{kUser, 1, 1000}, {3, 3, 1000}}, false);
    Press("btnLeave");
    Seconds(0.6);
    Press("Leave");
    ASSERT_EQ(Requests(13).size(), 1u);
    // Pressed again before the reply (in the panel, or through the leave button once more), or the stand-up
    // timer's request: nothing more goes out.
    int pressed = driver->Click("Leave") ? 1 : 0;
    if (driver->Click("btnLeave")) {
        Seconds(0.6);
        pressed += driver->Click("Leave") ? 1 : 0;
    }
    EXPECT_GE(pressed, 1) << driver->lastError();
    game->RequestLeaveTable(true, {});
    EXPECT_TRUE(Requests(13).empty());
    Core::Proto::LeaveRoomResponseProto left;
    left.SetStatus(0);
    Deliver(Act::LEAVE_ROOM_ACTION, left);
    Frames(2);
    EXPECT_TRUE(GameManager::Instance()->IsChangingScene());
    EXPECT_FALSE(MessageBox::Instance()->isShowing);
}

} // namespace
