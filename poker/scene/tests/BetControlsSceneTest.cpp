// The user's bet panel and automatic bets on the table scene as the client builds it, played against the
// server's own poker engine: the messages are the ones the server builds from the engine's events, the user's
// presses go through the script driver, and what he sends is read off the link and played on the engine. Also
// the out-of-chips stand-up with the table's own clear running.
#include "framework/FrameworkLinkHooks.h"
#include "framework/GameDataManager.h"
#include "framework/UserProfile.h"
#include "framework/tests/FrameworkTestSupport.h"
#include "host/core/GameObject.h"
#include "host/core/Scene.h"
#include "host/driver/Driver.h"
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
#include "poker/scene/tests/TableSceneFixture.h"
#include "poker/views/PKCommunityCards.h"
#include "poker/PKCard.h"
#include "poker/views/PokerViewComponents.h"
#include "server/poker/Table.h"
#include "server/table/TableMessages.h"
#include "table/CardComponents.h"
#include "table/TableComponents.h"
#include "ui/shop/ShopComponents.h"
#include "ui/shop/ShopDialog.h"
#include "ui/widgets/WidgetComponents.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

using namespace Poker;
namespace Engine = Zorvex::Server::Poker;
namespace Messages = Zorvex::Server::Table;

using namespace SceneTest;
const std::string kControl = "TableCanvas/PKPlayerControl/";

class BetControlsSceneTest : public TableFixture {
protected:
    // The out-of-chips flow opens the gold shop.
    void AddToWorld(Host::GameObject& /*services*/) override {
        RegisterWidgetComponents();
        RegisterShopComponents();
    }

    // Seats the players on the engine's table and opens the table scene on the server's room information.
    void Open(const std::vector<std::pair<Engine::SeatNo, Engine::PlayerId>>& seats, std::vector<Engine::Chips> chips) {
        for (std::size_t i = 0; i < seats.size(); ++i)
            ASSERT_TRUE(table.SitDown(seats[i].first, seats[i].second, chips[i]).Ok());
        ASSERT_NO_FATAL_FAILURE(OpenTable());
        (void)LinkTest::ReadFrames(*server, 60);
        Messages::RoomInfoRequest request;
        request.roomId = 12;
        request.viewer = kUser;
        request.turnSeconds = 15;
        Deliver(Act::GET_ROOM_INFO_ACTION,
                Messages::RoomInfoMessage(table, request, [](Engine::PlayerId id) {
                    return Messages::PlayerProfile{"P" + std::to_string(id), ""};
                }));
        Frames(2);
    }
    // A hand of the engine starts; the user gets his hole cards as the server sends them.
    void StartHand(std::uint64_t seed) {
        Engine::Rng rng(seed);
        StartHand(Engine::Deck::Shuffled(rng));
    }
    // A hand dealt from these cards first: two for each seat in ascending order, then the board.
    void StartHand(std::initializer_list<const char*> front) {
        std::vector<Engine::Card> cards;
        for (const char* text : front)
            cards.push_back(*Engine::ParseCard(text));
        const std::optional<Engine::Deck> deck = Engine::Deck::StartingWith(cards);
        ASSERT_TRUE(deck.has_value());
        StartHand(*deck);
    }
    void StartHand(const Engine::Deck& deck) {
        const Engine::Outcome start = table.StartHand(deck);
        ASSERT_TRUE(start.Ok());
        const auto& started = std::get<Engine::HandStarted>(start.events.front());
        std::optional<std::array<Engine::Card, 2>> hole;
        for (const Engine::DealtPlayer& p : started.players) {
            if (p.player == kUser)
                hole = p.hole;
        }
        Deliver(Act::GAME_START_ACTION, Messages::StartMessage(started, hole, 15));
        Seconds(1.5);
    }
    // The player in `seat` acts on the engine; every message it gives goes to the client.
    void Play(Engine::SeatNo seat, Engine::Chips money) {
        const Engine::Outcome out = table.Act(seat, money);
        ASSERT_TRUE(out.Ok()) << "seat " << seat << " sends " << money;
        for (const Engine::TableEvent& event : out.events) {
            if (const auto* bet = std::get_if<Engine::BetApplied>(&event))
                Deliver(Act::PLAYER_BET_ACTION,
                        Messages::BetMessage(*bet, Messages::SeatPlayersOf(table.Snapshot()), 15));
            else if (const auto* finish = std::get_if<Engine::HandFinished>(&event))
                Deliver(Act::FINISH_GAME_ACTION, Messages::FinishMessage(*finish, kUser));
        }
        Seconds(1.2);
    }
    // The bets the client sent since the last look (newBetMoney of each), each played on the engine for the
    // user's seat: the engine must take it.
    std::vector<std::int64_t> UserBets(Engine::SeatNo seat) {
        const std::vector<std::int64_t> sent = BetsSent();
        for (const std::int64_t money : sent) {
            Play(seat, money);
            if (HasFailure())
                break;
        }
        return sent;
    }
    bool Active(const std::string& path) const { return driver->IsActive(kControl + path).value_or(false); }
    void Press(const std::string& path) {
        ASSERT_TRUE(driver->Click(kControl + path)) << driver->lastError();
        Frames(1);
    }
    PKPlayerControl* Control() const { return Host::FindObjectOfType<PKPlayerControl>(); }

    // The user (big blind heads-up, 400) calls the small blind's all-in with seven-deuce against two aces and
    // loses every chip; the finish that leaves him short closes, the table's clear runs 10 s later, and 30 s
    // after the finish he is stood up to watch.
    void ShortUserIsStoodUpThirtySecondsAfterTheFinish(std::int64_t gold) {
        Login(gold);
        Open({{1, kUser}, {2, 5}}, {400, 2000});
        StartHand({"7c", "2d", "As", "Ah", "Ks", "Qd", "9h", "4c", "3s"});
        Play(2, 1990);
        ASSERT_TRUE(Active("Turn/AllIn"));
        Press("Turn/AllIn");
        EXPECT_EQ(UserBets(1), std::vector<std::int64_t>{380});
        ASSERT_FALSE(table.HandRunning());
        for (int i = 0; i < 400 && !game->onFinishGame; ++i)
            Frames(1);
        ASSERT_TRUE(game->onFinishGame);
        PKMainPlayer* main = Host::FindObjectOfType<PKMainPlayer>();
        ASSERT_NE(main, nullptr);
        if (gold >= table.MinBuyIn()) {
            ASSERT_NE(main->buyInDialog.Get(), nullptr);
            EXPECT_TRUE(main->buyInDialog->gameObject().activeSelf());
        } else {
            EXPECT_TRUE(main->onWaittingBuyChip);
            const ShopDialog* shop = Host::FindObjectOfType<ShopDialog>();
            ASSERT_NE(shop, nullptr);
            EXPECT_TRUE(shop->gameObject().activeSelf());
        }
        EXPECT_EQ(BoardShown(), 5);
        // The table's own clear, 10 s after the finish.
        Seconds(10.5);
        EXPECT_EQ(BoardShown(), 0);
        Seconds(19.0);
        EXPECT_TRUE(LinkTest::FramesOf(LinkTest::ReadFrames(*server, 60), kPoker,
                                       MessageRequest::CardGameRequest::LEAVE_LOBBY_ACTION)
                        .empty());
        Seconds(1.0);
        const auto leaves = LinkTest::FramesOf(LinkTest::ReadFrames(*server, 60), kPoker,
                                               MessageRequest::CardGameRequest::LEAVE_LOBBY_ACTION);
        ASSERT_EQ(leaves.size(), 1u);
        EXPECT_TRUE(Core::Proto::LeaveRoomRequestProto::Parser().ParseFrom(leaves[0].Data()).IsToViewer());
    }

    Engine::Table table{10};
};

// Three players at 10/20, 1,000 each: P3 deals (seat 1), P5 is the small blind (seat 3), the user the big
// blind (seat 4). One hand to the river: a toggle ticked while another acts fires at his turn on every street.
TEST_F(BetControlsSceneTest, TickedAutomaticBetsFireOnEveryStreetAndPressedButtonsSendTheirAmounts) {
    Open({{1, 3}, {3, 5}, {4, kUser}}, {1000, 1000, 1000});
    StartHand(5);

    // Before the flop as big blind: the dealer acts, the user ticks check/fold; the small blind's bet keeps it.
    ASSERT_TRUE(Active("NotTurn"));
    Press("NotTurn/CheckFold");
    EXPECT_EQ(Control()->autoBet, AutoBetEnum::CHECK_FOLD);
    Play(1, 20);
    EXPECT_TRUE(Active("NotTurn"));
    EXPECT_EQ(Control()->autoBet, AutoBetEnum::CHECK_FOLD);
    Play(3, 10);
    // His option: the check goes out by itself, no turn panel.
    EXPECT_FALSE(Active("Turn"));
    EXPECT_EQ(UserBets(4), std::vector<std::int64_t>{0});

    // The flop, before anyone bet: the small blind acts first; the user ticks check.
    ASSERT_TRUE(Active("NotTurn"));
    Press("NotTurn/Check");
    Play(3, 0);
    EXPECT_FALSE(Active("Turn"));
    EXPECT_EQ(UserBets(4), std::vector<std::int64_t>{0});
    Play(1, 0);

    // The turn: checked to him, he presses check; the dealer bets 40 and, while the small blind answers, his
    // own 40 to call offers call-any, which calls at his turn.
    Play(3, 0);
    ASSERT_TRUE(Active("Turn/Check"));
    Press("Turn/Check");
    EXPECT_EQ(UserBets(4), std::vector<std::int64_t>{0});
    Play(1, 40);
    ASSERT_TRUE(Active("NotTurn/CallAny"));
    EXPECT_FALSE(Active("NotTurn/AllInToggle"));
    Press("NotTurn/CallAny");
    Play(3, 40);
    EXPECT_FALSE(Active("Turn"));
    EXPECT_EQ(UserBets(4), std::vector<std::int64_t>{40});

    // The river, checked to him: bet, half the 180 pot, confirm.
    Play(3, 0);
    ASSERT_TRUE(Active("Turn/Bet"));
    Press("Turn/Bet");
    ASSERT_TRUE(Active("Raise/Confirm"));
    Press("Raise/Presets/HalfPot");
    EXPECT_EQ(Control()->moneyRaise, 90);
    Press("Raise/Confirm");
    EXPECT_EQ(UserBets(4), std::vector<std::int64_t>{90});
    EXPECT_TRUE(table.HandRunning());
}

// The dealer goes all in before the flop and the user (big blind) ticks fold while the small blind answers; the
// small blind folds, so nobody but the user is left to act, and he is still behind the bet: the ticked fold
// stays and goes out at his turn, with no turn panel.
TEST_F(BetControlsSceneTest, ATickedFoldFacingAnAllInStaysWhenTheOthersAreOutAndFiresAtHisTurn) {
    Open({{1, 3}, {3, 5}, {4, kUser}}, {1000, 1000, 1000});
    StartHand(5);
    Play(1, 1000);
    ASSERT_TRUE(Active("NotTurn/Fold"));
    Press("NotTurn/Fold");
    EXPECT_EQ(Control()->autoBet, AutoBetEnum::FOLD);
    Play(3, kFoldBet);
    EXPECT_FALSE(Active("Turn"));
    EXPECT_EQ(UserBets(4), std::vector<std::int64_t>{kFoldBet});
    EXPECT_FALSE(table.HandRunning());
}

// Five players at 10/20: P3 deals (seat 1), P4 is a 400-chip small blind (seat 2), P5 the big blind (seat 3),
// P6 raises to 600 under the gun (seat 4) and the user (seat 5) calls. He ticks fold while the dealer calls;
// then the small blind, who can reach 400 at most, is to act: nobody can raise him in this round, but the flop
// brings his turn, so the fold stays and goes out there by itself.
TEST_F(BetControlsSceneTest, ATickedFoldStaysWhileAShortStackWhoCannotRaiseHimActsAndFiresOnTheNextStreet) {
    Open({{1, 3}, {2, 4}, {3, 5}, {4, 6}, {5, kUser}}, {1000, 400, 1000, 1000, 1000});
    StartHand(11);
    Play(4, 600);
    ASSERT_TRUE(Active("Turn/Call"));
    Press("Turn/Call");
    EXPECT_EQ(UserBets(5), std::vector<std::int64_t>{600});
    ASSERT_TRUE(Active("NotTurn/Fold"));
    Press("NotTurn/Fold");
    Play(1, 600);
    Play(2, 390); // all in for 400
    EXPECT_TRUE(Active("NotTurn"));
    EXPECT_EQ(Control()->autoBet, AutoBetEnum::FOLD);
    Play(3, 580);
    // The flop: the big blind and the raiser check to him.
    Play(3, 0);
    Play(4, 0);
    EXPECT_FALSE(Active("Turn"));
    EXPECT_EQ(UserBets(5), std::vector<std::int64_t>{kFoldBet});
}

// Heads-up, the user (big blind, 2,000) faces the small blind's all-in of 400: nobody is left to answer a
// raise, the server sends a minimum raise of 0, and the panel offers fold and the call of 380 only.
TEST_F(BetControlsSceneTest, FacingAnAllInHeCoversOnlyFoldAndCallAreOfferedAndTheCallGoesOut) {
    Open({{1, kUser}, {2, 5}}, {2000, 400});
    StartHand(9);
    Play(2, 390);
    ASSERT_TRUE(Active("Turn"));
    EXPECT_TRUE(Active("Turn/Call"));
    EXPECT_TRUE(Active("Turn/Fold"));
    EXPECT_FALSE(Active("Turn/RaiseButton") || Active("Turn/Bet") || Active("Turn/AllIn") ||
                 Active("Turn/LowAllIn"));
    EXPECT_EQ(driver->LabelText(kControl + "Turn/Call/Amount").value_or(""), "$380");
    Press("Turn/Call");
    EXPECT_EQ(UserBets(1), std::vector<std::int64_t>{380});
    EXPECT_FALSE(table.HandRunning());
}

TEST_F(BetControlsSceneTest, AShortUserWithTheBuyInDialogOpenIsStoodUpThroughTheTablesClear) {
    ShortUserIsStoodUpThirtySecondsAfterTheFinish(100000);
}

TEST_F(BetControlsSceneTest, AShortUserWithTheShopOpenIsStoodUpThroughTheTablesClear) {
    ShortUserIsStoodUpThirtySecondsAfterTheFinish(100);
}

} // namespace
