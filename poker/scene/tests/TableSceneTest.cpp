// The table scene as the client builds it (scenes/PokerZorvexScene.json), on the virtual clock, with a game
// server played by the test: the table's requests are read off the link and its messages are written to it.
#include "framework/BaseScene.h"
#include "framework/ErrorManager.h"
#include "framework/FrameworkLinkHooks.h"
#include "framework/GameAssetConfigs.h"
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
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "link/GameManagerClient.h"
#include "link/GameManagerServer.h"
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
#include "poker/scene/tests/SceneMessages.h"
#include "poker/scene/tests/TableSceneFixture.h"
#include "poker/scene/PokerZorvexScene.h"
#include "poker/scene/ZorvexLeaveTableDialog.h"
#include "poker/views/PKCommunityCards.h"
#include "poker/views/PKHandWin.h"
#include "poker/views/PKPlayer.h"
#include "poker/views/PKPlayerBet.h"
#include "poker/views/PKPlayerCardUI.h"
#include "poker/views/PKPlayerPot.h"
#include "poker/views/PKPot.h"
#include "poker/views/PKSlot.h"
#include "poker/views/PokerViewComponents.h"
#include "table/CardComponents.h"
#include "table/IPlayerCommon.h"
#include "table/IPlayerHand.h"
#include "table/ITimer.h"
#include "table/TableComponents.h"
#include "table/TextCurrency.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Poker;
using Core::Proto::ProtoPackage;

using namespace SceneMessages;
using namespace SceneTest;

// Plays the server's side of a poker table and checks what the scene shows and sends in reply. A
// test usually seats players with Build, delivers start, bet and finish messages, moves the
// virtual clock with Seconds or Frames, then compares the model, the seats, the pot, the board and
// the labels with worked amounts. Reading the link consumes its frames, so tests that count
// requests empty it just before the step they measure. The game pointer is set anew by OpenTable,
// so views and models fetched before a second Build belong to the previous table.
class TableSceneTest : public TableFixture {
protected:
    // The user-level protocol answers on the link too: gold updates, pings.
    void AddToWorld(Host::GameObject& services) override { services.AddComponent<GameManagerClient>(); }

    // The table requests sent since the last call, as "command,action".
    std::vector<std::string> Sent(int quietMs = 60) {
        std::vector<std::string> out;
        // Reading takes the frames off the link, so a bare call to this method also serves to
        // throw away what was sent so far.
        for (const ProtoPackage& frame : LinkTest::ReadFrames(*server, quietMs)) {
            // The user-level client added above shares this link, and its gold requests and pings
            // would upset the exact lists the tests compare. What stays reads like "61,33", the
            // poker command followed by the action.
            if (frame.Command() != MessageCommand::USER_COMMAND)
                out.push_back(std::to_string(frame.Command()) + "," + std::to_string(frame.Action()));
        }
        return out;
    }
    // The error frame carries the action of the refused request, so it reaches the table as the
    // answer to that action, with a code where a body would be.
    void DeliverError(int action, std::int32_t code) {
        LinkTest::DeliverFrame(*server, *runtime, LinkTest::ErrorFrame(kPoker, action, code));
    }
    // Seats are given as player id, table position and chips. With userWatches false the list is
    // expected to hold kUser. A test may call this several times; each call loads the scene again.
    void Build(const std::vector<Seat>& seats, bool userWatches) {
        OpenTable();
        // Drops the room request the opening has just sent, so that the next call to Sent reports
        // what the test itself caused.
        Sent();
        Deliver(Act::GET_ROOM_INFO_ACTION, Room(seats, userWatches));
        Frames(2);
    }

    // The user plays a hand, standing up to watch during it or not; the gold requests its finish sends.
    size_t MoneyRequestsAtTheFinish(bool standsUp) {
        // The blinds are 10 from the user and 20 from player 3. Player 4 is the third at the
        // table, so two players are still in the hand after the user stands up.
        Build({{kUser, 1, 1000}, {3, 3, 1000}, {4, 4, 1000}}, false);
        Deliver(Act::GAME_START_ACTION, Start(kUser, kUser, 3, 4));
        Seconds(1);
        if (standsUp) {
            PressOnLeavePanel("StandUp");
            Core::Proto::LeaveRoomResponseProto watching;
            // Status 3 keeps him at the table as a watcher, while status 0, used in the leaving
            // test, takes him home. Losing his slot is the sign that the change went through
            // before the finish arrives.
            watching.SetStatus(3);
            Deliver(Act::LEAVE_ROOM_ACTION, watching);
            Frames(2);
            EXPECT_EQ(game->GetPKSlotWithId(kUser), nullptr);
        }
        (void)LinkTest::ReadFrames(*server, 60);
        // Player 3 takes the blinds: 1000 - 20 + 30 = 1010, and the user is left with 1000 - 10 =
        // 990. The link was emptied just before, so gold requests made while standing up are not
        // counted.
        Deliver(Act::FINISH_GAME_ACTION, Finish(false, {{kUser, 990}, {3, 1010}, {4, 1000}}, {{30, {3}}}));
        Seconds(1);
        return LinkTest::FramesOf(LinkTest::ReadFrames(*server, 60), MessageCommand::USER_COMMAND,
                                  MessageRequest::UserRequest::UPDATE_MONEY)
            .size();
    }

    // The index is the place on screen, 0 to 4, not the server's position, 1 to 5. For a watcher
    // the two differ by one; for a seated user the places are rotated around him.
    PKSlot* SlotAt(int index) const { return game->GetPKSlot(index); }
    bool Turning(std::int32_t id) const {
        // A player without a seat, or a seat without a timer, counts as not turning, so a false
        // result alone does not prove that the player is seated.
        PKPlayer* view = ViewOf(id);
        return view != nullptr && view->timer && view->timer->isTurn;
    }
    // -1 stands for a missing pot object, which keeps it apart from a pot that really shows 0.
    std::int64_t PotShown() const { return game->pot ? game->pot->pot : -1; }

    // Presses and reads as a player does: at the middle of what shows, on the virtual clock.
    Host::Driver::Driver& Driver() { return *driver; }
    // Opens the leave panel with the table's leave button and presses one of its buttons once it has slid in.
    void PressOnLeavePanel(const std::string& button) {
        // The button starts the slide, and the half second after it lets the panel come to rest,
        // since the driver presses at the middle of what shows and a moving button would be
        // elsewhere.
        ASSERT_TRUE(Driver().Click("TableCanvas/HUD/btnLeave")) << Driver().lastError();
        Seconds(0.5);
        auto* scene = Host::FindObjectOfType<PokerZorvexScene>();
        ASSERT_TRUE(scene != nullptr && scene->leaveTableDialog);
        // The path is built from the live dialog object, so the press does not depend on where in
        // the scene the dialog hangs.
        ASSERT_TRUE(Driver().Click(PathOf(scene->leaveTableDialog->gameObject()) + "/Slide/Menu/" + button))
            << Driver().lastError();
    }
    // The driver's path of an object: its names from its scene root.
    static std::string PathOf(const Host::GameObject& object) {
        // Climbs from the object to its root and puts each parent's name in front: for C under B
        // under A the path grows from "C" to "B/C" to "A/B/C".
        std::string path = object.name();
        for (const Host::Transform* t = object.transform().parent(); t != nullptr; t = t->parent())
            path = t->gameObject().name() + "/" + path;
        return path;
    }
    // The seat's money label as it reads on screen.
    std::string MoneyText(std::int32_t id) const {
        // The chain of view, commons and label is checked link by link. A gap gives a text no
        // expected amount equals, so the comparison fails with a readable message instead of a
        // crash.
        const PKPlayer* view = ViewOf(id);
        if (view == nullptr || !view->commons || !view->commons->txtMoney ||
            !view->commons->txtMoney->txtValue)
            return "<no label>";
        return view->commons->txtMoney->txtValue->text();
    }
    // Frames written together, handled by the table in one frame.
    void DeliverTogether(const std::vector<ProtoPackage>& frames) {
        // The order written is the order the table handles: a last bet has to come before its
        // finish, and a buy-in after it.
        for (const ProtoPackage& frame : frames)
            server->WriteFrame(frame);
        // The frames arrive in real time while the virtual clock stands still, so the loop polls
        // about once a millisecond, up to 5000 times, until as many hand-offs are pending as
        // frames were written.
        const GameManagerServer& link = *GameManagerServer::Instance();
        for (int i = 0; i < 5000 && link.PendingHandOffs() < frames.size(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The count must match exactly. A hand-off left over from an earlier step would fail here,
        // so step the runtime before calling this if something may still be waiting.
        ASSERT_EQ(link.PendingHandOffs(), frames.size());
        // One step of zero length handles the whole batch without moving the clock, so a check
        // right after sees the model before any chip flight has advanced.
        runtime->Step(0.0f);
    }
};

TEST_F(TableSceneTest, OpeningAsksForTheRoomOrTheResumeOnce) {
    OpenTable();
    // Comparing the whole list proves both the action and that it was sent once: a second request
    // would make the list longer.
    EXPECT_EQ(Sent(), std::vector<std::string>{"61,33"});

    // A game id to resume makes the same opening send action 25 in place of 33.
    JoinGameHelper::Instance()->gameIDResume = 61;
    OpenTable();
    EXPECT_EQ(Sent(), std::vector<std::string>{"61,25"});
    // The opening uses the id up and sets it back to -1, so a later opening asks for an ordinary
    // room again.
    EXPECT_EQ(JoinGameHelper::Instance()->gameIDResume, -1);
}

TEST_F(TableSceneTest, MessagesBeforeTheRoomInformationAreIgnoredAndHandlersGoWithTheTable) {
    OpenTable();
    // These arrive while the table has no logic object yet, so there is nothing for a start or a
    // bet to act on. The room reply below still has to set the table up as usual.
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
    // The scene change needs time on the virtual clock. Without it the old table could still be
    // found, and the message below would reach a live handler.
    Seconds(2);
    EXPECT_EQ(Host::FindObjectOfType<PKGame>(), nullptr);
    // Capturing starts after the scene change, so that log lines written while the old table was
    // still alive do not count.
    LogCapture lines;
    Deliver(Act::GAME_START_ACTION, Start(2, 3, 4, 2));
    Frames(3);
    EXPECT_FALSE(lines.Contains("POKER"));
}

TEST_F(TableSceneTest, AWatcherSeesEachPositionOnItsLabelAndJoinButtonsOnFreeSeats) {
    Build({{2, 2, 1000}, {4, 4, 1000}}, true);
    ASSERT_TRUE(game->dicSlots.has_value());
    // For a watcher there is no rotation: position p sits in slot p - 1, so position 2 is in slot
    // 1 and position 4 in slot 3.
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
    // The leave is handled in one frame and the seat is freed in the next, so a check made right
    // after delivery could still find the player.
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
        // The user keeps his id at whichever position he sits, and the others get 101 to 105 by
        // position, so an id tells where its player should be.
        for (std::int32_t p = 1; p <= 5; ++p)
            seats.push_back({p == mine ? kUser : 100 + p, p, 1000});
        Build(seats, false);
        ASSERT_EQ(game->GetPKSlotWithId(kUser), SlotAt(0)) << mine;
        for (std::int32_t p = 1; p <= 5; ++p) {
            // Rotates the table so that the user lands on index 0. With the user at position 3,
            // positions 3, 4, 5, 1, 2 go to slots 0, 1, 2, 3, 4. Adding 5 first matters because
            // the remainder of a negative number is negative in C++: (1 - 3 + 5) % 5 is 3, not -2.
            const int index = (p - mine + 5) % 5;
            EXPECT_EQ(SlotAt(index)->position, p) << "user at " << mine << ", slot " << index;
            // The user's own id is not 100 + p, and his slot has already been checked before this
            // loop.
            if (p != mine) {
                EXPECT_EQ(game->GetPKSlotWithId(100 + p), SlotAt(index)) << "user at " << mine;
            }
        }
        EXPECT_NE(game->getMainPlayer(), nullptr);
    }
}

TEST_F(TableSceneTest, AHandStartDealsAndStartsTheFirstTurnAfterThePasses) {
    Build({{2, 2, 1000}, {3, 3, 1000}, {4, 4, 1000}}, true);
    // The second and third ids post the small and the big blind, here players 3 and 4, and player
    // 2 is the first to act.
    Deliver(Act::GAME_START_ACTION, Start(2, 3, 4, 2));
    ASSERT_TRUE(game->playingPlayers.has_value());
    // The first turn waits for the clear (0.2 s) and the deal's start (0.2 s) plus two frames.
    Seconds(0.3, 0.01f);
    EXPECT_FALSE(Turning(2));
    Seconds(0.2, 0.01f);
    EXPECT_TRUE(Turning(2));
    EXPECT_EQ(game->playingPlayers->size(), 3u);
    // 13 s is what TurnLength gives for a round of 15 s; the ring runs shorter than the time the
    // server allows.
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
    // The turn leaves player 2 at once but reaches player 3 later: not yet at 0.32 s after the
    // bet, and there at 0.47 s.
    Frames(2, 0.01f);
    EXPECT_FALSE(Turning(2));
    Seconds(0.3, 0.01f);
    EXPECT_FALSE(Turning(3));
    Seconds(0.15, 0.01f);
    EXPECT_TRUE(Turning(3));

    // A bet message that also closes the round brings the pots and the new board cards with it.
    // The pot shown is the server's figure, here 60 for three players at 20 each.
    auto flop = Bet(4, PKBetType::CHECK, 0, 3);
    flop.SetNewCircle(true);
    flop.Pots().Add(60);
    AddCards(flop.MutableNewCards(), {1, 2, 3});
    Deliver(Act::PLAYER_BET_ACTION, flop);
    Seconds(0.5);
    EXPECT_EQ(PotShown(), 60);
    EXPECT_EQ(BoardShown(), 3);
    // The last two board cards come one per round and join those already out: 3 + 1 + 1 = 5. The
    // three of the flop must not be replaced.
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
    // The lengths fit the round time less 2 s with a floor of 0.1 s: 15 gives 13, while 2 would
    // give 0 and 0.5 would give -1.5, so both are raised to 0.1. The floor keeps the ring's length
    // above zero.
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
    // 1001 does not halve evenly: each of the two winners gets 500 by whole-number division, and 1
    // chip is left over in the pot until the label is set to 0.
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
    // The samples now stand at 4.4 s and then 4.6 s after the finish, on either side of the 4.5 s
    // at which the table counts the finish as over.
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
    // One pot on a full board takes 4.5 s, and a second pot adds 1 s. A board of four adds 1 s and
    // a board of three adds 2 s, so the case with three cards and two pots comes to 7.5 s. An
    // empty board adds 3 s rather than 5, which fits the first three cards coming out in one step.
    for (const Case c : {Case{5, 1, 4.5}, Case{5, 2, 5.5}, Case{4, 1, 5.5}, Case{3, 2, 7.5}, Case{0, 1, 7.5}}) {
        Build({{2, 2, 1000}, {3, 3, 1000}, {4, 4, 1000}}, true);
        Deliver(Act::GAME_START_ACTION, Start(2, 3, 4, 2));
        Seconds(1);
        const std::vector<std::int32_t> board{0, 5, 10, 15, 20};
        // Puts out the first boardBefore cards of the full board; 0 gives an empty span and so an
        // empty board.
        game->communityCards->SetCards(std::span<const std::int32_t>(board.data(), c.boardBefore));
        std::vector<std::pair<std::int64_t, std::vector<std::int32_t>>> pots{{300, {2}}};
        if (c.pots == 2)
            pots.push_back({200, {3}});
        Deliver(Act::FINISH_GAME_ACTION, Finish(true, {{2, 1300}, {3, 1200}, {4, 500}}, pots));
        // Samples 0.1 s before and 0.1 s after the expected end, so a finish that is too short
        // fails as surely as one that is too long. The frames of 0.01 s keep rounding well inside
        // that margin.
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
    auto flop = Bet(3, PKBetType::CHECK, 0, 2);
    flop.SetNewCircle(true);
    flop.Pots().Add(40);
    AddCards(flop.MutableNewCards(), {1, 2, 3});
    Deliver(Act::PLAYER_BET_ACTION, flop);
    Seconds(1);
    Deliver(Act::FINISH_GAME_ACTION, Finish(false, {{2, 1020}, {3, 980}}, {{40, {2}}}));
    // The end is bracketed at 2.9 s and 3.1 s. Without a showdown no hands are turned and no
    // missing board cards are dealt, which is why this is shorter than the 4.5 s of a showdown.
    Seconds(2.9, 0.01f);
    EXPECT_FALSE(game->onFinishGame);
    Seconds(0.2, 0.01f);
    EXPECT_TRUE(game->onFinishGame);
    EXPECT_FALSE(game->logic->isFinish);
    // The hand stays on the table for 10 s: the board, the winner's look and every seat's card backs.
    Seconds(9.8);
    ASSERT_EQ(BoardShown(), 3);
    ASSERT_TRUE(ViewOf(2)->parWin->activeSelf());
    ASSERT_TRUE(ViewOf(3)->cardUI->tranCards[0]->activeInHierarchy());
    // No new hand within 10 s: the markers fly back and the table is cleared.
    Seconds(0.4);
    EXPECT_EQ(BoardShown(), 0);
    EXPECT_FALSE(ViewOf(2)->parWin->activeSelf());
    Seconds(0.6);
    EXPECT_FALSE(ViewOf(3)->cardUI->tranCards[0]->activeInHierarchy());
}

TEST_F(TableSceneTest, ANewHandCancelsTheClearAndALateFinishLeavesTheNewHandAlone) {
    Build({{2, 2, 1000}, {3, 3, 1000}}, true);
    Deliver(Act::GAME_START_ACTION, Start(2, 2, 3, 2));
    Seconds(1);
    Deliver(Act::FINISH_GAME_ACTION, Finish(true, {{2, 1010}, {3, 990}}, {{40, {2}}}));
    // The next hand starts while the finish is still playing out.
    Seconds(1.5);
    // Starting now, 1.5 s into the showdown, leaves the old finish with its payout, its pot reset
    // and its end still to come, while the table already belongs to the new hand.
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
    // A clear armed by the old finish would fall at about 17.5 s after its message. This check is
    // at 22 s, so the three board cards still lying there show that none ran.
    Seconds(11);
    EXPECT_EQ(BoardShown(), 3);
}

TEST_F(TableSceneTest, APutBackIsCreditedOnceThroughModelAndSeatView) {
    Build({{kUser, 1, 1000}, {3, 3, 600}}, false);
    Deliver(Act::GAME_START_ACTION, Start(kUser, kUser, 3, kUser));
    Seconds(1);
    // The small blind of 10 is already paid, so his all-in below is for the remaining 990 and not
    // for 1000.
    ASSERT_EQ(game->logic->getPlayerById(kUser)->money, 990);
    Deliver(Act::PLAYER_BET_ACTION, Bet(kUser, PKBetType::ALLIN, 990, 3));
    Seconds(0.5);
    EXPECT_EQ(MoneyText(kUser), "0");
    // The other calls all in with 580: the 400 he cannot match come back with that bet, and the finish
    // follows in the same frame.
    Core::Proto::PokerBetResponseProto call = Bet(3, PKBetType::ALLIN, 580, -1);
    call.SetIsFinish(true);
    call.Pots().Add(1200);
    // The user has put in 1000 and the other 20 + 580 = 600, so 400 cannot be matched and the
    // contested pot is 600 + 600 = 1200.
    auto& back = call.PutbackMoney().Add();
    back.SetPlayerId(kUser);
    back.SetPutBackPlayerChip(400);
    Core::Proto::PokerFinishGameResponseProto finish = Finish(true, {{kUser, 400}, {3, 1200}}, {{1200, {3}}});
    // Handling both in a single frame puts the finish right behind the put-back, before its flight
    // has moved. The 400 reaches the model with the bet and appears again in the finish's chips,
    // and must not be added twice.
    DeliverTogether({LinkTest::Frame(kPoker, Act::PLAYER_BET_ACTION, call),
                     LinkTest::Frame(kPoker, Act::FINISH_GAME_ACTION, finish)});
    const PKPlayerModel* me = game->logic->getPlayerById(kUser);
    // Two fields carry the same 400 for different ends: money already holds the credited chips,
    // while putBackMoney is the amount the seat view has yet to show.
    EXPECT_EQ(me->money, 400);
    EXPECT_EQ(me->putBackMoney, 400);
    Seconds(2);
    // The seat view's flight consumed the amount to show; the chips stay credited once, and his label
    // shows them back.
    EXPECT_EQ(me->putBackMoney, 0);
    EXPECT_EQ(me->money, 400);
    EXPECT_EQ(MoneyText(kUser), "400");
    Seconds(6);
    EXPECT_EQ(MoneyText(kUser), "400");
    EXPECT_EQ(MoneyText(3), "1.200");
}

TEST_F(TableSceneTest, LeavingRemovesTheSeatAtOnceAndGoesHomeOnTheServersWord) {
    Build({{kUser, 1, 1000}, {3, 3, 1000}}, false);
    auto* scene = Host::FindObjectOfType<PokerZorvexScene>();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(Driver().Click("TableCanvas/HUD/btnLeave")) << Driver().lastError();
    Seconds(0.5);
    ASSERT_TRUE(scene->leaveTableDialog);
    EXPECT_TRUE(scene->leaveTableDialog->tranStandUp->activeSelf());
    ASSERT_TRUE(Driver().Click(PathOf(scene->leaveTableDialog->gameObject()) + "/Slide/Menu/Leave"))
        << Driver().lastError();
    // The seat is given up on the press, before the server has answered, so a refusal has to be
    // able to undo it.
    EXPECT_EQ(game->GetPKSlotWithId(kUser), nullptr);
    EXPECT_EQ(Sent(), std::vector<std::string>{"61,13"});

    // A refusal puts him back in his seat and says why.
    DeliverError(Act::LEAVE_ROOM_ACTION, 5);
    EXPECT_EQ(game->GetPKSlotWithId(kUser), SlotAt(0));
    EXPECT_TRUE(MessageBox::Instance()->isShowing);

    // He leaves again from the panel once it has slid away.
    Seconds(0.5);
    PressOnLeavePanel("Leave");
    EXPECT_EQ(Sent(), std::vector<std::string>{"61,13"});
    Core::Proto::LeaveRoomResponseProto left;
    // Status 0 confirms that he has left, and this message is what starts the scene change; the
    // press alone had only emptied his seat.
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
    ASSERT_TRUE(Driver().Click("TableCanvas/HUD/btnLeave")) << Driver().lastError();
    Seconds(0.5);
    ASSERT_TRUE(scene->leaveTableDialog);
    // Mid-hand, from his seat, he may stand up.
    EXPECT_TRUE(scene->leaveTableDialog->tranStandUp->activeSelf());
    Deliver(Act::FINISH_GAME_ACTION, Finish(false, {{kUser, 1010}, {3, 990}}, {{30, {kUser}}}));
    Seconds(0.5);
    EXPECT_FALSE(scene->leaveTableDialog->gameObject().activeSelf());
    // Opened during the finish, standing up is locked.
    ASSERT_TRUE(Driver().Click("TableCanvas/HUD/btnLeave")) << Driver().lastError();
    // This is about 0.8 s after the finish message, well inside the 3 s a finish without a
    // showdown lasts, so the table still counts the hand as ending.
    Seconds(0.3);
    EXPECT_FALSE(scene->leaveTableDialog->tranStandUp->activeSelf());
    EXPECT_TRUE(scene->leaveTableDialog->tranLockStandUp->activeSelf());
    // The locked item says the rule applied: from the seat, and not while a hand ends.
    std::vector<std::string> lockTexts;
    // Gathers the texts below the locked item in order. Comparing the whole list also fails if a
    // further text turns up or the title and the rule change places.
    for (const Host::Ui::Text* t :
         scene->leaveTableDialog->tranLockStandUp->GetComponentsInChildren<Host::Ui::Text>()) {
        lockTexts.push_back(t->text());
    }
    EXPECT_EQ(lockTexts, (std::vector<std::string>{"STAND UP", "From your seat, not as a hand ends"}));
}

TEST_F(TableSceneTest, TheLeavePanelSlidesInFromTheLeftAndBackAndAReopeningTakesOverItsClosing) {
    Build({{kUser, 1, 1000}, {3, 3, 1000}}, false);
    auto* scene = Host::FindObjectOfType<PokerZorvexScene>();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(Driver().Click("TableCanvas/HUD/btnLeave")) << Driver().lastError();
    ASSERT_TRUE(scene->leaveTableDialog);
    // The reference is kept across closing and opening. That works because closing switches the
    // object off without destroying it, and the check further down confirms that the scene still
    // holds the same dialog.
    ZorvexLeaveTableDialog& dialog = *scene->leaveTableDialog;
    const std::string close = PathOf(dialog.gameObject()) + "/Slide/Menu/Close";
    ASSERT_TRUE(dialog.panel);
    const Host::Transform& menu = *dialog.panel;
    // A frame after the press it is on its way in from the left.
    EXPECT_GT(menu.localPosition().x, ZorvexLeaveTableDialog::kHiddenX);
    EXPECT_LT(menu.localPosition().x, 0.0f);
    Seconds(0.45);
    EXPECT_FLOAT_EQ(menu.localPosition().x, 0.0f);
    EXPECT_TRUE(dialog.gameObject().activeSelf());

    ASSERT_TRUE(Driver().Click(close)) << Driver().lastError();
    // After the closing slide the panel rests at its hidden position and its object is switched
    // off as well, so it no longer takes presses.
    Seconds(0.5);
    EXPECT_FLOAT_EQ(menu.localPosition().x, ZorvexLeaveTableDialog::kHiddenX);
    EXPECT_FALSE(dialog.gameObject().activeSelf());

    // Opened again on its way out, as soon as the leave button shows from under it, it slides back in and the
    // closing slide's end no longer hides it.
    ASSERT_TRUE(Driver().Click("TableCanvas/HUD/btnLeave")) << Driver().lastError();
    Seconds(0.5);
    ASSERT_TRUE(Driver().Click(close)) << Driver().lastError();
    // The closing panel still covers the leave button at first, so the press is tried for up to
    // 0.5 s instead of once.
    ASSERT_TRUE(Driver().ClickFirstPressable({"TableCanvas/HUD/btnLeave"}, 0.5)) << Driver().lastError();
    // Still right of the hidden position: the reopening caught the panel before the closing slide
    // had ended, which is the case under test.
    EXPECT_GT(menu.localPosition().x, ZorvexLeaveTableDialog::kHiddenX);
    EXPECT_EQ(scene->leaveTableDialog.Get(), &dialog);
    // Half a second would have been enough for the interrupted closing slide to end, so an end
    // step left over from it would have switched the dialog off by now.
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
    // The logic's viewer record is put in by hand, with more gold than the table lets a player
    // bring.
    auto viewer = std::make_shared<PKPlayerModel>();
    viewer->userId = kUser;
    viewer->money = 5000;
    game->logic->mainViewer = viewer;
    ASSERT_TRUE(Driver().Click(PathOf(SlotAt(3)->gameObject()) + "/PanelJoin")) << Driver().lastError();
    const std::vector<ProtoPackage> frames = LinkTest::ReadFrames(*server, 60);
    ASSERT_EQ(LinkTest::FramesOf(frames, kPoker, 26).size(), 1u);
    // The request is decoded from the frame itself, so the check covers what the server would read
    // and not a value kept on the client.
    const auto request = Core::Proto::PokerJoinViewerToPlayerRequestProto::Parser().ParseFrom(
        LinkTest::FramesOf(frames, kPoker, 26)[0].Data());
    // Of the 5000 he has, 2000 are asked for.
    EXPECT_EQ(request.MoneyBuyIn(), 2000);
    // Slots are counted from 0 on screen and positions from 1 on the link, so the join button of
    // slot 3 asks for position 4.
    EXPECT_EQ(request.SlotId(), 4);
}

} // namespace

namespace {

TEST_F(TableSceneTest, AResumeShowsTheUsersCardsTheBoardThePotAndTheTurnWithItsTimeGone) {
    JoinGameHelper::Instance()->gameIDResume = 61;
    OpenTable();
    EXPECT_EQ(Sent(), std::vector<std::string>{"61,25"});
    auto reply = Room({{kUser, 1, 900}, {3, 3, 800}}, false);
    // The reply to a resume has to rebuild a hand already under way, so besides the seats it names
    // the player to act, the time, the pot, the board and the user's own two cards.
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
    // The 5 s of the reply count as already used: the ring keeps its full 13 s but starts at 5 s.
    // The check allows more because frames have run since the reply was handled.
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
    // A frame with no body at all, which must be caught before the reply is read. The table
    // answers with a leave request and a message box, and stays without a set-up game.
    LinkTest::DeliverFrame(*server, *runtime, LinkTest::Frame(kPoker, Act::GET_ROOM_INFO_ACTION));
    Frames(2);
    EXPECT_TRUE(lines.Contains("PK: DATA QUICK JOIN NULL"));
    EXPECT_EQ(Sent(), std::vector<std::string>{"61,13"});
    EXPECT_TRUE(MessageBox::Instance()->isShowing);
    EXPECT_FALSE(game->onInitGame);

    OpenTable();
    // Empties the link after the second opening, so the single leave request expected below can
    // only come from this refusal.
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
    // 3.2 s is just past the 3 s finish, so the wait of 10 s for the clear has begun. Both asserts
    // confirm it, since otherwise there would be nothing to cancel.
    Seconds(3.2);
    ASSERT_TRUE(game->onFinishGame);
    ASSERT_TRUE(game->clearTableRoutine.IsRunning());
    Seconds(5);
    Deliver(Act::GAME_START_ACTION, Start(3, 3, 2, 3));
    // One frame is enough: the start itself stops the waiting routine, without relying on the
    // routine to notice the new hand when it wakes.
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
        // The pot of 40 names nobody, so there is no winner to divide it among, and the pot of 20
        // behind it still has to be handled.
        Deliver(Act::FINISH_GAME_ACTION, Finish(showdown, {{2, 1000}, {3, 1000}}, {{40, {}}, {20, {3}}}));
        // 9 s outlasts the longest case, a showdown with an empty board and two pots at 8.5 s, and
        // ends before the 10 s wait for the clear is over.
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
    // The error code decides: with one set, the chips on the user's record stay as they were.
    EXPECT_EQ(game->logic->getPlayerById(kUser)->money, 1000);

    // An accepted buy-in sets the chips on the record and the seat.
    Core::Proto::PokerBuyInResponseProto ok;
    ok.SetPlayerId(3);
    ok.SetMoneyBuyIn(500);
    // Chip is the player's whole stack after the buy-in: 1000 on the table and 500 bought make
    // 1500.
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
    // Activity is inherited but scale is not part of it, so the parents are climbed by hand: an
    // object of normal size under a parent scaled to 0 is active and yet shows nothing.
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
    // Corners 0 and 2 lie opposite each other, so their difference gives width and height for an
    // element that is not rotated. An object without a RectTransform gives an empty rectangle.
    const auto corners = rect->GetWorldCorners();
    return {corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
}

bool Overlap(const Host::Ui::Rect& a, const Host::Ui::Rect& b) {
    return !a.Intersect(b).Empty();
}

// Counts the card backs at a seat that can really be seen; missing entries are skipped, so a seat
// without markers gives 0.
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
    // Bet amounts are the chips added, not the total: player 3 has 10 in as small blind and adds
    // 10 to reach 20. With the user's 20 and the big blind's 20 that makes the pot of 60.
    Deliver(Act::PLAYER_BET_ACTION, Bet(3, PKBetType::CALL, 10, 4));
    auto flop = Bet(4, PKBetType::CHECK, 0, 3);
    flop.SetNewCircle(true);
    flop.Pots().Add(60);
    AddCards(flop.MutableNewCards(), {1, 2, 3});
    Deliver(Act::PLAYER_BET_ACTION, flop);
    Seconds(1.5);
    // These belong to the new round, after the earlier stacks have gone to the pot, so the stacks
    // read below show this round's bets alone.
    Deliver(Act::PLAYER_BET_ACTION, Bet(3, PKBetType::CHECK, 0, kUser));
    Deliver(Act::PLAYER_BET_ACTION, Bet(kUser, PKBetType::RAISE, 40, 4));
    Seconds(0.5);

    struct Case {
        std::int32_t id;
        PKBetType kind;
        bool amountShown;
        const char* text;
    };
    // A check has no amount, so its label must be hidden and not read as zero; the icon shows for
    // both kinds. A null text means the label's wording is not compared.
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
    // Cards sent with the start are the user's own. Those of players 3 and 4 are unknown to the
    // client until the finish, so their seats show two backs each.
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
    // Widened below to the smallest rectangle around both face cards. A back whose lowest and
    // highest corners lie inside it cannot stick out on any side.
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
    // The hands turn about 1 s after the finish message and the payout comes at 2.5 s, so at 2 s
    // the faces are out and nothing has been put away yet.
    Seconds(2.0, 0.01f);
    for (const std::int32_t id : {kUser, 3, 4}) {
        PKPlayer& view = *ViewOf(id);
        // The user's backs stay under his faces, as checked above, so only the other seats must
        // have none left on screen.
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
        // Goes through all five slots, including the two without a player, since the layout has to
        // hold wherever the dealer chip may land.
        const Host::Vec3 dealer = SlotAt(index)->GetPosDealer();
        for (const auto& card : SlotAt(index)->GetPlayer()->hands->handCard)
            EXPECT_FALSE(WorldRect(card->gameObject()).Contains({dealer.x, dealer.y})) << "slot " << index;
    }
}

// The server sends a hand's cards to the others only when it reached a showdown: a folded player's entry and
// an uncontested winner's come with empty card lists. The seats show what they show for any fold, and nothing
// is logged as missing.
TEST_F(TableSceneTest, HandsKeptBackAtTheFinishStayFaceDownAndLogNoError) {
    // Turns a player's entry into that of a hand not shown: both card lists empty and no card
    // type, with the chips left as they are.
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
        // A slot counts as face up if it shows a card with an id of 0 or more. Card 0 is a real
        // card, so the test must not be for a positive id.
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
        // Capturing begins just before the finish, so lines logged by the start or the fold do not
        // count.
        LogCapture lines;
        Deliver(Act::FINISH_GAME_ACTION, finish);
        // The hands have turned by now and the payout has not begun. The 3 s that follow carry the
        // finish past its end, so the log check covers all of it.
        Seconds(2.0, 0.01f);
        EXPECT_EQ(faceUp(2), 0);
        EXPECT_EQ(faceUp(3), 2);
        EXPECT_EQ(faceUp(4), 2);
        Seconds(3.0);
        EXPECT_FALSE(lines.Contains("Null cards")) << lines.All();
        EXPECT_FALSE(lines.Contains("k co tra ve")) << lines.All();
        // In a showdown the amount won is the player's share of the pot, here the whole 300.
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
        // Without a showdown the amount is the gain over the hand: the pot of 30 less the 20 he
        // posted himself, which matches 1010 - 1000.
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

    // The same two cards are sent with the start below. The expected fill is worked out from them
    // with the game's own rule, so the test ties the meter to that rule and not to a fixed number.
    const std::vector<std::int32_t> hole{12, 25};
    auto start = Start(kUser, kUser, 3, kUser);
    AddCards(start.MutableListCard(), {12, 25});
    Deliver(Act::GAME_START_ACTION, start);
    Seconds(1.5);
    ASSERT_TRUE(OnScreen(*me->barScore.panel));
    const float preflop = PKRule::getHandScore(hole, std::vector<std::int32_t>{});
    EXPECT_GT(preflop, 0.0f);
    EXPECT_NEAR(me->barScore.imgBarScore->fillAmount(), preflop, 1e-4);

    // The user adds 10 to his small blind of 10, which levels the bets at 20 and gives the pot of
    // 40 in the next message.
    Deliver(Act::PLAYER_BET_ACTION, Bet(kUser, PKBetType::CALL, 10, 3));
    const std::vector<std::int32_t> board{38, 51, 0};
    auto flop = Bet(3, PKBetType::CHECK, 0, kUser);
    flop.SetNewCircle(true);
    flop.Pots().Add(40);
    AddCards(flop.MutableNewCards(), {38, 51, 0});
    Deliver(Act::PLAYER_BET_ACTION, flop);
    Seconds(0.5);
    const float onFlop = PKRule::getHandScore(hole, board);
    // The two scores must differ, or a meter left standing at its value before the flop would pass
    // the check that follows.
    EXPECT_NE(onFlop, preflop);
    EXPECT_NEAR(me->barScore.imgBarScore->fillAmount(), onFlop, 1e-4);
}

} // namespace

namespace {

// ---- what a player presses and sees, hand after hand
// ---------------------------------------------------------

constexpr const char* kTurnPanel = "TableCanvas/PKPlayerControl/Turn";
constexpr const char* kNotice = "TableCanvas/PKPlayerControl/Notice";

// Builds the frame without sending it, so that several can be gathered and handed to
// DeliverTogether.
ProtoPackage PokerFrame(int action, const auto& body) {
    return LinkTest::Frame(kPoker, action, body);
}

// A bet message that ends the hand, as the server sends it right before its finish.
Core::Proto::PokerBetResponseProto
LastBet(std::int32_t player, PKBetType type, std::int64_t amount, std::vector<std::int64_t> pots,
        std::optional<std::pair<std::int32_t, std::int64_t>> putBack = {}) {
    // -1 as the next player means nobody is to act, which goes with the finish flag set below.
    auto bet = Bet(player, type, amount, -1);
    bet.SetIsFinish(true);
    for (const std::int64_t p : pots)
        bet.Pots().Add(p);
    // The pair is the player and the chips he gets back because nobody matched them; left out, the
    // message has no put-back entry.
    if (putBack) {
        auto& back = bet.PutbackMoney().Add();
        back.SetPlayerId(putBack->first);
        back.SetPutBackPlayerChip(putBack->second);
    }
    return bet;
}

TEST_F(TableSceneTest, ARefusedOwnBetShowsWhyAndTheTurnPanelAgainOnTheFirstAndOnALaterTurn) {
    constexpr std::int32_t kRefusal = 7;
    struct Case {
        const char* what;
        Core::Proto::PokerStartGameResponseProto start;
        std::vector<Core::Proto::PokerBetResponseProto> before; // the bets before the user's turn
    };
    // In the first case the user opens the betting. In the second he is the small blind and acts
    // once player 4 has called, so the turn reaches him through a bet message and not through the
    // start.
    const Case cases[] = {
        {"the hand's first turn", Start(kUser, 3, 4, kUser), {}},
        {"a later turn", Start(4, kUser, 3, 4), {Bet(4, PKBetType::CALL, 20, kUser)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build({{kUser, 1, 1000}, {3, 3, 1000}, {4, 4, 1000}}, false);
        Deliver(Act::GAME_START_ACTION, c.start);
        Seconds(1);
        for (const auto& bet : c.before) {
            Deliver(Act::PLAYER_BET_ACTION, bet);
            Seconds(1);
        }
        ASSERT_EQ(Driver().IsActive(kTurnPanel), std::optional<bool>(true));
        (void)LinkTest::ReadFrames(*server, 60);
        // Presses whichever of the two buttons the turn offers. The panel closes on the press,
        // before the server has answered, which keeps him from sending a second bet for the same
        // turn.
        ASSERT_TRUE(Driver().ClickFirstPressable(
            {std::string(kTurnPanel) + "/Call", std::string(kTurnPanel) + "/Check"}, 0.5))
            << Driver().lastError();
        EXPECT_EQ(Driver().IsActive(kTurnPanel), std::optional<bool>(false));
        EXPECT_EQ(
            LinkTest::FramesOf(LinkTest::ReadFrames(*server, 60), kPoker, Act::PLAYER_BET_ACTION).size(), 1u);

        // The refusal undoes that closing: the turn is still his, so without the panel he could do
        // nothing until his time ran out.
        DeliverError(Act::PLAYER_BET_ACTION, kRefusal);
        Frames(2);
        EXPECT_EQ(Driver().IsActive(kNotice), std::optional<bool>(true));
        EXPECT_EQ(Driver().LabelText(kNotice), ErrorManager::Instance()->GetErrorDescript(kRefusal));
        EXPECT_EQ(Driver().IsActive(kTurnPanel), std::optional<bool>(true));
        // He may act again.
        ASSERT_TRUE(Driver().Click(std::string(kTurnPanel) + "/Fold")) << Driver().lastError();
        EXPECT_EQ(
            LinkTest::FramesOf(LinkTest::ReadFrames(*server, 60), kPoker, Act::PLAYER_BET_ACTION).size(), 1u);

        // Once the server has acted for him, a refusal arriving late only says why.
        Deliver(Act::PLAYER_BET_ACTION, Bet(kUser, PKBetType::FOLD, 0, 3));
        Seconds(0.5);
        // His turn has passed by now, so opening the panel again would offer him an action that is
        // no longer his.
        DeliverError(Act::PLAYER_BET_ACTION, kRefusal);
        Frames(2);
        EXPECT_EQ(Driver().IsActive(kTurnPanel), std::optional<bool>(false));
    }
}

// Every seat's money label after the hand reads the chips of the finish (and of a buy-in after it), whatever
// chip flights ran, also when the next hand starts while the finish still plays.
TEST_F(TableSceneTest, EverySeatsMoneyLabelReadsTheServersChipsAfterEachHand) {
    using Labels = std::vector<std::pair<std::int32_t, std::string>>;
    // The labels in atEnd are read only when the next hand waits for the whole finish; those in
    // inNextHand are read in both cases, with that hand's blinds already taken. The dealt list
    // names who must be in the next hand; a player left with 0 chips is not on it.
    struct Case {
        const char* what;
        std::vector<Seat> seats;
        Core::Proto::PokerStartGameResponseProto start;
        std::vector<Core::Proto::PokerBetResponseProto> bets;
        // Written together, as the server sends them: the last bet, the finish, what follows at once.
        std::vector<ProtoPackage> end;
        Labels atEnd;
        Core::Proto::PokerStartGameResponseProto next;
        Labels inNextHand;
        std::vector<std::int32_t> dealt;
    };
    Core::Proto::PokerBuyInResponseProto rebuy;
    rebuy.SetPlayerId(3);
    rebuy.SetMoneyBuyIn(194000);
    rebuy.SetChip(194000);
    // Blinds are 10 and 20, and the chips follow from them. First case: player 2 has 10 + 90 = 100
    // in against 20, so 80 come back and he ends with 1000 - 100 + 80 + 40 = 1020. Second: with
    // stacks of 300, 600 and 1000 the main pot is 3 x 300 = 900 and the side pot 2 x 300 = 600.
    // Player 4 keeps 400 and wins 600, which makes 1000.
    const Case cases[] = {
        {"a raise the big blind folds to: 80 come back during the fold-win",
         {{2, 2, 1000}, {3, 3, 1000}},
         Start(2, 2, 3, 2),
         {Bet(2, PKBetType::RAISE, 90, 3)},
         {PokerFrame(Act::PLAYER_BET_ACTION, LastBet(3, PKBetType::FOLD, 0, {40}, {{2, 80}})),
          PokerFrame(Act::FINISH_GAME_ACTION, Finish(false, {{2, 1020}, {3, 980}}, {{40, {2}}}))},
         {{2, "1.020"}, {3, "980"}},
         Start(3, 3, 2, 3),
         {{2, "1.000"}, {3, "970"}},
         {2, 3}},
        {"three all in, two pots",
         {{2, 2, 300}, {3, 3, 600}, {4, 4, 1000}},
         Start(2, 3, 4, 2),
         {Bet(2, PKBetType::ALLIN, 300, 3), Bet(3, PKBetType::ALLIN, 590, 4)},
         {PokerFrame(Act::PLAYER_BET_ACTION, LastBet(4, PKBetType::CALL, 580, {900, 600})),
          PokerFrame(Act::FINISH_GAME_ACTION,
                     Finish(true, {{2, 900}, {3, 0}, {4, 1000}}, {{900, {2}}, {600, {4}}}))},
         {{2, "900"}, {3, "0"}, {4, "1.000"}},
         Start(4, 4, 2, 4),
         {{2, "880"}, {3, "0"}, {4, "990"}},
         {2, 4}},
        {"a split pot",
         {{2, 2, 1000}, {3, 3, 1000}},
         Start(2, 2, 3, 2),
         {Bet(2, PKBetType::ALLIN, 990, 3)},
         {PokerFrame(Act::PLAYER_BET_ACTION, LastBet(3, PKBetType::CALL, 980, {2000})),
          PokerFrame(Act::FINISH_GAME_ACTION, Finish(true, {{2, 1000}, {3, 1000}}, {{2000, {2, 3}}}))},
         {{2, "1.000"}, {3, "1.000"}},
         Start(3, 3, 2, 3),
         {{2, "980"}, {3, "990"}},
         {2, 3}},
        {"an all-in won, with the uncalled part coming back",
         {{2, 2, 1000}, {3, 3, 400}, {4, 4, 1000}},
         Start(4, 2, 3, 4),
         {Bet(4, PKBetType::FOLD, 0, 2), Bet(2, PKBetType::ALLIN, 990, 3)},
         {PokerFrame(Act::PLAYER_BET_ACTION, LastBet(3, PKBetType::CALL, 380, {800}, {{2, 600}})),
          PokerFrame(Act::FINISH_GAME_ACTION, Finish(true, {{2, 1400}, {3, 0}, {4, 1000}}, {{800, {2}}}))},
         {{2, "1.400"}, {3, "0"}, {4, "1.000"}},
         Start(4, 4, 2, 4),
         {{2, "1.380"}, {3, "0"}, {4, "990"}},
         {2, 4}},
        {"a bot busted and bought in again right after the finish",
         {{2, 2, 1000}, {3, 3, 400}},
         Start(2, 2, 3, 2),
         {Bet(2, PKBetType::ALLIN, 990, 3)},
         {PokerFrame(Act::PLAYER_BET_ACTION, LastBet(3, PKBetType::CALL, 380, {800}, {{2, 600}})),
          PokerFrame(Act::FINISH_GAME_ACTION, Finish(true, {{2, 1400}, {3, 0}}, {{800, {2}}})),
          PokerFrame(Act::BUY_IN_ACTION, rebuy)},
         {{2, "1.400"}, {3, "194.000"}},
         Start(3, 3, 2, 3),
         {{2, "1.380"}, {3, "193.990"}},
         {2, 3}},
    };
    // The next hand: after the whole finish, or started 0.5, 4 or 6 s into it.
    for (const double startsAfter : {-1.0, 0.5, 4.0, 6.0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", next hand after " + std::to_string(startsAfter) + " s");
            // Loads a fresh table for each pair of case and start time, so chips and flights of
            // one run cannot reach the next.
            Build(c.seats, true);
            Deliver(Act::GAME_START_ACTION, c.start);
            Seconds(1);
            for (const auto& bet : c.bets) {
                Deliver(Act::PLAYER_BET_ACTION, bet);
                Seconds(0.5);
            }
            DeliverTogether(c.end);
            if (startsAfter < 0) {
                // A negative start time means waiting for the whole finish. 9 s covers the longest
                // one here, 8.5 s for two pots on an empty board, and the table has not been
                // cleared yet.
                Seconds(9);
                for (const auto& [id, text] : c.atEnd) {
                    EXPECT_EQ(MoneyText(id), text) << id;
                    EXPECT_TRUE(ViewOf(id)->commons->txtMoney->gameObject().activeInHierarchy()) << id;
                }
                Deliver(Act::GAME_START_ACTION, c.next);
            } else {
                Seconds(startsAfter);
                // The finish is cut off by this start, so its remaining steps must neither be lost
                // from the labels nor be added on top of the new hand's amounts.
                Deliver(Act::GAME_START_ACTION, c.next);
                // Whatever the cut-short finish still flies lands meanwhile.
                Seconds(9);
            }
            Seconds(1);
            for (const auto& [id, text] : c.inNextHand)
                EXPECT_EQ(MoneyText(id), text) << id;
            for (const std::int32_t id : c.dealt)
                EXPECT_TRUE(game->playingPlayers->contains(id)) << id << " is dealt in";
        }
    }
}

// A bot that busted buys in again as the finish goes out; the next hand starts 6 s after the finish.
TEST_F(TableSceneTest, ASeatsStackShowsABuyInAtOnceAndIntoTheNextHand) {
    Build({{2, 2, 1000}, {3, 3, 400}}, true);
    Deliver(Act::GAME_START_ACTION, Start(2, 2, 3, 2));
    Seconds(1);
    Deliver(Act::PLAYER_BET_ACTION, Bet(2, PKBetType::ALLIN, 990, 3));
    Seconds(0.5);
    Core::Proto::PokerBuyInResponseProto rebuy;
    rebuy.SetPlayerId(3);
    rebuy.SetMoneyBuyIn(194000);
    rebuy.SetChip(194000);
    // The finish leaves player 3 with 0 and the buy-in right behind it sets 194000, all in one
    // frame. The label must show the newer figure while the finish of the older one has yet to
    // play.
    DeliverTogether({PokerFrame(Act::PLAYER_BET_ACTION, LastBet(3, PKBetType::CALL, 380, {800}, {{2, 600}})),
                     PokerFrame(Act::FINISH_GAME_ACTION, Finish(true, {{2, 1400}, {3, 0}}, {{800, {2}}})),
                     PokerFrame(Act::BUY_IN_ACTION, rebuy)});
    Frames(2);
    EXPECT_EQ(MoneyText(3), "194.000");
    // Twelve samples cover 6 s. With an empty board the finish takes 7.5 s, so the next hand
    // starts while it is still running.
    for (int step = 0; step < 12; ++step) {
        Seconds(0.5);
        EXPECT_EQ(MoneyText(3), "194.000") << "after " << (step + 1) * 0.5 << " s";
    }
    Deliver(Act::GAME_START_ACTION, Start(3, 3, 2, 3));
    for (int step = 0; step < 10; ++step) {
        Seconds(0.5);
        // The small blind of 10 leaves 193990. Sampling for 5 s catches a late step of the old
        // finish that would write an outdated amount over it.
        EXPECT_EQ(MoneyText(3), "193.990") << "after " << (step + 1) * 0.5 << " s of the next hand";
    }
    EXPECT_TRUE(game->playingPlayers->contains(3));
    EXPECT_TRUE(Turning(3));
}

// The chips that come back show at once, the winnings only when their stack reaches the seat: the label
// never tells the result before the hands and the board do.
TEST_F(TableSceneTest, AWinnersLabelShowsTheWinningsOnlyWhenTheirStackArrives) {
    Build({{2, 2, 1000}, {3, 3, 400}, {4, 4, 1000}}, true);
    Deliver(Act::GAME_START_ACTION, Start(4, 2, 3, 4));
    Seconds(1);
    Deliver(Act::PLAYER_BET_ACTION, Bet(4, PKBetType::FOLD, 0, 2));
    Seconds(0.5);
    Deliver(Act::PLAYER_BET_ACTION, Bet(2, PKBetType::ALLIN, 990, 3));
    Seconds(0.5);
    DeliverTogether(
        {PokerFrame(Act::PLAYER_BET_ACTION, LastBet(3, PKBetType::CALL, 380, {800}, {{2, 600}})),
         PokerFrame(Act::FINISH_GAME_ACTION, Finish(true, {{2, 1400}, {3, 0}, {4, 1000}}, {{800, {2}}}))});
    const PKPlayer& winner = *ViewOf(2);
    // -1 marks a moment not seen yet; the loop stores the first sample at which each thing shows
    // and leaves it alone afterwards.
    double winsFrom = -1;
    double backAt = -1;
    double finalAt = -1;
    // Samples every 0.05 s for 8 s, which covers the 7.5 s finish. Player 2 goes from 0 to 600
    // when the unmatched chips return, then to 600 + 800 = 1400.
    for (double t = 0; t < 8; t += 0.05) {
        if (winsFrom < 0 && winner.pot->panel->activeSelf())
            winsFrom = t;
        if (backAt < 0 && MoneyText(2) == "600")
            backAt = t;
        if (finalAt < 0 && MoneyText(2) == "1.400")
            finalAt = t;
        Seconds(0.05);
    }
    ASSERT_GT(winsFrom, 0);
    EXPECT_GT(backAt, 0) << "the 600 that came back were never shown";
    EXPECT_LT(backAt, winsFrom);
    // The pot stack appears at winsFrom and needs time to fly to the seat, so the full amount may
    // not show until at least 0.7 s later.
    EXPECT_GE(finalAt, winsFrom + 0.7) << "the winnings showed before their stack arrived";
    EXPECT_EQ(MoneyText(2), "1.400");
}

TEST_F(TableSceneTest, PressingASeatedPlayersAvatarOpensHisProfileAndTheUsersOwnOpensHis) {
    std::vector<std::pair<bool, std::int32_t>> opened;
    // Stands in for the profile dialog and notes whose profile would open: the flag for the user's
    // own, and the id taken from the reply.
    hooks.openProfileDialog = [&opened](bool own, const Core::Proto::GetInfoOtherUserResponseBean& reply) {
        opened.emplace_back(own, reply.UserId());
    };
    struct Case {
        const char* what;
        bool userWatches;
        std::int32_t pressed;
    };
    for (const Case c :
         {Case{"a watcher presses a player", true, 3}, Case{"a player presses another", false, 3},
          Case{"the user presses his own seat", false, kUser}}) {
        SCOPED_TRACE(c.what);
        // Player 3 sits in all three cases; the user takes position 1 only when he plays.
        std::vector<Seat> seats{{3, 3, 1000}};
        if (!c.userWatches)
            seats.push_back({kUser, 1, 1000});
        Build(seats, c.userWatches);
        (void)LinkTest::ReadFrames(*server, 60);
        const std::string avatar = PathOf(game->GetPKSlotWithId(c.pressed)->gameObject()) +
                                   "/PanelPlayer/Player/CommonAndHand/Common/Avatar";
        ASSERT_TRUE(Driver().Click(avatar)) << Driver().lastError();
        const auto asks = LinkTest::FramesOf(LinkTest::ReadFrames(*server, 60), MessageCommand::USER_COMMAND,
                                             MessageRequest::UserRequest::GET_INFO_OTHER_PLAYER);
        ASSERT_EQ(asks.size(), 1u);
        // The request must name the player pressed and not the user who pressed, which matters
        // most in the first two cases.
        EXPECT_EQ(Core::Proto::GetInfoOtherUserRequestBean::Parser().ParseFrom(asks[0].Data()).UserId(),
                  c.pressed);

        Core::Proto::GetInfoOtherUserResponseBean reply;
        reply.SetUserId(c.pressed);
        reply.SetNickName("P" + std::to_string(c.pressed));
        // Cleared before the reply is delivered, so the list compared below holds only what this
        // reply opened.
        opened.clear();
        LinkTest::DeliverFrame(
            *server, *runtime,
            LinkTest::Frame(MessageCommand::USER_COMMAND,
                            MessageRespond::UserRespone::GET_INFO_OTHER_PLAYER_RESPONSE_BEAN, reply));
        Frames(2);
        EXPECT_EQ(opened, (std::vector<std::pair<bool, std::int32_t>>{{c.pressed == kUser, c.pressed}}));
    }
}

TEST_F(TableSceneTest, ANewPlayerOnASeatShowsHisOwnAvatarOrTheDefaultNeverThePreviousPlayers) {
    const std::shared_ptr<const AvatarsConfigs> avatars = AvatarsConfigs::Instance();
    ASSERT_TRUE(avatars);
    // The default, the user-chosen and the previous picture are taken from the first, second and
    // last entries. With fewer than three the last two would be the same, and the checks could not
    // tell them apart.
    ASSERT_GE(avatars->avatars.size(), 3u);
    const Host::Ui::SpritePtr fallback = avatars->avatars.front();
    const Host::Ui::SpritePtr previous = avatars->avatars.back();
    const Host::Ui::SpritePtr own = avatars->avatars[1];
    // Downloaded bytes never make a picture here.
    IPlayerCommon::SetAvatarDecoder([](std::string_view) { return Host::Ui::SpritePtr{}; });
    struct Case {
        const char* avatar;
        Host::Ui::SpritePtr shown;
    };
    for (const Case& c : {Case{"", fallback}, Case{"no such avatar", fallback},
                          Case{"http://127.0.0.1:9/face.png", fallback}}) {
        SCOPED_TRACE(std::string("avatar \"") + c.avatar + "\"");
        Build({{2, 2, 1000}}, true);
        Core::Proto::OtherPlayerJoinRoomResponseProto join;
        join.SetPlayerId(3);
        join.SetSlot(3);
        join.SetMoney(700);
        join.SetNickName("P3");
        // A built-in avatar is asked for by its sprite's name.
        join.SetAvatar(previous->Name());
        Deliver(Act::OTHER_PLAYER_JOIN_TABLE_ACTION, join);
        PKSlot* seat = game->GetPKSlotWithId(3);
        ASSERT_NE(seat, nullptr);
        const Host::Ui::Image& image = *seat->GetPlayer()->commons->imgAvartar;
        // Makes sure the previous player's picture is really on the seat; without that, finding
        // the default later would prove nothing.
        ASSERT_EQ(image.sprite(), previous);

        Core::Proto::OtherPlayerLeaveRoomResponseProto leave;
        leave.SetPlayerId(3);
        Deliver(Act::OTHER_PLAYER_LEAVE_TABLE_ACTION, leave);
        Frames(3);
        join.SetPlayerId(9);
        join.SetNickName("P9");
        join.SetAvatar(c.avatar);
        Deliver(Act::OTHER_PLAYER_JOIN_TABLE_ACTION, join);
        Frames(2);
        // The new player must get the same seat, because the image watched here belongs to that
        // seat.
        ASSERT_EQ(game->GetPKSlotWithId(9), seat);
        EXPECT_EQ(image.sprite(), c.shown);
        // A failed download leaves the default in place.
        for (int i = 0; i < 20; ++i) {
            // A download runs in real time, so the loop really sleeps, about 100 ms in all, and
            // steps a frame after each pause so that the table can act on the outcome.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            Frames(1);
        }
        EXPECT_EQ(image.sprite(), c.shown);

        // His own built-in avatar shows when he has one.
        Deliver(Act::OTHER_PLAYER_LEAVE_TABLE_ACTION, [] {
            Core::Proto::OtherPlayerLeaveRoomResponseProto gone;
            gone.SetPlayerId(9);
            return gone;
        }());
        Frames(3);
        // The join message is used again and keeps the position and chips set above, so player 10
        // comes to the same seat.
        join.SetPlayerId(10);
        join.SetAvatar(own->Name());
        Deliver(Act::OTHER_PLAYER_JOIN_TABLE_ACTION, join);
        Frames(2);
        EXPECT_EQ(image.sprite(), own);
    }
    // The decoder is set on the class and not on one seat, so it would stay in force for tests
    // that run later; the empty one takes it out.
    IPlayerCommon::SetAvatarDecoder({});
}

} // namespace
