/*
 * Checks the poker table state by feeding it hand-built server replies and comparing its public
 * fields, records and log lines with the expected values. The helpers make one standard 10/20
 * table, and Build puts it into a fresh state that the fixture owns. Tests then send messages in
 * the order a table would see them: room information, a hand's start, bets, a finish. Expected
 * chip counts depend on that order, because blinds, bets and put-backs move a record's chips at
 * once while a finish's results wait. A changed default in a helper therefore shifts the numbers
 * in many tests.
 */
#include "poker/state/PKLogic.h"

#include "framework/UserProfile.h"
#include "framework/tests/FrameworkTestSupport.h"
#include "messages/CardGame.h"
#include "messages/PokerGame.h"
#include "messages/userMessage.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <memory>
#include <vector>

using namespace Poker;

namespace {

// The id that SetUp logs in. The state treats the record with this id as the user's own, so a test
// makes the user dealer, blind or bettor by passing it in a reply.
constexpr std::int32_t kUser = 42;

void AddCards(Core::Proto::ListCardResponseProto& list, std::initializer_list<std::int32_t> ids) {
    for (const std::int32_t id : ids)
        list.CardId().Add(id);
}

// Keeps the order of the cards, so a comparison checks the order of dealing as well as the ids. Id
// 0 is a real card here and must come through like the others.
std::vector<std::int32_t> IdsOf(const std::vector<PKCardModel>& cards) {
    std::vector<std::int32_t> ids;
    for (const PKCardModel& card : cards)
        ids.push_back(card.getId());
    return ids;
}

// Position -1 makes the entry a watcher: init lists his id in viewers and makes no record. The
// chips and the chips before the match get the same count, so a fresh table starts with nobody
// having won or lost anything.
Core::Proto::PokerPlayerInfoProto& AddPlayer(Core::Proto::PoKerJoinRoomResponseProto& reply, std::int32_t id,
                                             std::int32_t position, std::int64_t chip) {
    auto& entry = reply.Player().Add();
    entry.SetPlayerId(id);
    entry.SetNickName("P" + std::to_string(id));
    entry.SetPosition(position);
    entry.SetChip(chip);
    entry.SetChipBeforeMatch(chip);
    return entry;
}

// A table of 10/20 with the user and two others seated and one watcher.
Core::Proto::PoKerJoinRoomResponseProto RoomReply() {
    // The entries' roles are left unset although the info names a dealer and both blinds. Tests
    // also reach entries by index: 0 is the user, 1 is player 2, 2 is player 3 and 3 is the
    // watcher 9, so a new entry belongs at the end.
    Core::Proto::PoKerJoinRoomResponseProto reply;
    reply.SetRoomId(17);
    auto& info = reply.MutableInfo();
    info.SetDealerPosition(1);
    info.SetDealerPlayerId(kUser);
    info.SetSbPlayerId(2);
    info.SetBbPlayerId(3);
    info.SetSmallBlind(10);
    info.SetBigBlind(20);
    info.SetMinBuyIn(200);
    info.SetMaxBuyIn(2000);
    info.SetDefaultBuyIn(1000);
    info.SetChipBetReach(20);
    info.SetMinRaise(40);
    info.SetMaxRaise(20);
    info.SetTotalTimeOut(15.0f);
    AddPlayer(reply, kUser, 1, 1000);
    AddPlayer(reply, 2, 2, 1000);
    AddPlayer(reply, 3, 3, 1000);
    AddPlayer(reply, 9, -1, 0);
    return reply;
}

// The three ids may repeat or overlap; a test passes the same id as dealer and big blind to get a
// table where one player has both parts. The hole cards belong to the logged-in user, and the
// dealer position stays 1 whoever deals.
Core::Proto::PokerStartGameResponseProto StartReply(std::int32_t dealer, std::int32_t sb, std::int32_t bb) {
    Core::Proto::PokerStartGameResponseProto reply;
    reply.SetDealerPlayerId(dealer);
    reply.SetDealerPosition(1);
    reply.SetSbPlayerId(sb);
    reply.SetBbPlayerId(bb);
    reply.SetTurnPlayerId(kUser);
    reply.SetTurnTimeOut(12.0f);
    AddCards(reply.MutableListCard(), {0, 51});
    return reply;
}

// The amount is what the player adds now, not his total for the round: a small blind who has
// posted 10 and calls to 60 sends 50. The three limits have different values, so a mix-up between
// minBet, minRaise and maxRaise shows up in the checks.
Core::Proto::PokerBetResponseProto BetReply(std::int32_t player, PKBetType type, std::int64_t added) {
    Core::Proto::PokerBetResponseProto reply;
    auto& info = reply.MutableBetInfo();
    info.SetPlayerId(player);
    info.SetTypeBet(static_cast<std::int32_t>(type));
    info.SetAdditionalMoney(added);
    // Ordinary bets keep this next player out of currentTurnId; the state takes it when the reply
    // also ends the hand.
    reply.SetNextPlayerId(2);
    reply.SetTimeOut(11.0f);
    reply.SetMinBet(30);
    reply.SetMinRaise(60);
    reply.SetMaxRaise(50);
    return reply;
}

Core::Proto::OtherPlayerJoinRoomResponseProto JoinReply(std::int32_t id, std::int32_t slot, std::int64_t money) {
    Core::Proto::OtherPlayerJoinRoomResponseProto reply;
    reply.SetPlayerId(id);
    reply.SetNickName("J" + std::to_string(id));
    reply.SetSlot(slot);
    reply.SetMoney(money);
    return reply;
}

class PKLogicTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        AddServices();
        Core::Proto::LoginResponseBean login;
        login.SetUserId(kUser);
        login.SetNickName("Me");
        // Must come before a state is used: the state finds the user's record by the id of this
        // profile, and without the login kUser would be just another player.
        UserProfile::Instance()->RebuildUser(login);
    }

    // A fresh state built from the reply, as the controller does it.
    PKLogic& Build(const Core::Proto::PoKerJoinRoomResponseProto& reply) {
        // The new state is constructed before the assignment destroys the old one, so the old one
        // goes while it is no longer current and must leave Instance alone. A reference from an
        // earlier Build dangles from here on; tests that build twice stop using the first one.
        table = std::make_unique<PKLogic>();
        EXPECT_TRUE(table->init(reply));
        return *table;
    }

    // Owns the state that Build returns by reference, which keeps it alive until the next Build or
    // the end of the fixture.
    std::unique_ptr<PKLogic> table;
};

// States do not stack. When the newer one is destroyed, Instance becomes nullptr even though the
// first is still alive; the earlier state is not made current again.
TEST_F(PKLogicTest, NewStateIsCurrentUntilItGoes) {
    PKLogic first;
    EXPECT_EQ(PKLogic::Instance(), &first);
    {
        PKLogic second;
        EXPECT_EQ(PKLogic::Instance(), &second);
        EXPECT_EQ(second.tableId, -1);
        EXPECT_EQ(second.dealerPos, -1);
        EXPECT_EQ(second.currentTurnId, -1);
        EXPECT_EQ(second.prevTurnId, 0);
    }
    EXPECT_EQ(PKLogic::Instance(), nullptr);
}

// A fresh state has prevTurnId 0, and init turns it into -1. The reply is no resume, so minBet
// stays 0 although the bet to reach is 20 and it is player 2's turn.
TEST_F(PKLogicTest, InitTakesTablePlayersViewersPotsAndBoard) {
    auto reply = RoomReply();
    reply.SetIsPlaying(true);
    reply.SetTurnPlayerId(2);
    reply.Pots().Add(300);
    reply.Pots().Add(50);
    AddCards(reply.MutableCommunityCards(), {12, 0, 33});
    // A player listed twice keeps his first record.
    AddPlayer(reply, 2, 4, 5);
    const PKLogic& state = Build(reply);

    EXPECT_EQ(state.tableId, 17);
    EXPECT_TRUE(state.isPlaying);
    EXPECT_EQ(state.dealerPos, 1);
    EXPECT_EQ(state.dealerPlayerId, kUser);
    EXPECT_EQ(state.smallBlindId, 2);
    EXPECT_EQ(state.bigBlindId, 3);
    EXPECT_EQ(state.smallBlind, 10);
    EXPECT_EQ(state.bigBlind, 20);
    EXPECT_EQ(state.minBuyIn, 200);
    EXPECT_EQ(state.maxBuyIn, 2000);
    EXPECT_EQ(state.defaultBuyIn, 1000);
    EXPECT_EQ(state.chipBetInReach, 20);
    EXPECT_EQ(state.minRaise, 40);
    EXPECT_EQ(state.maxRaise, 20);
    EXPECT_EQ(state.minBet, 0);
    EXPECT_FLOAT_EQ(state.totalTimeRound, 15.0f);
    EXPECT_EQ(state.prevTurnId, -1);
    EXPECT_EQ(state.currentTurnId, 2);
    EXPECT_EQ(state.pots, (std::vector<std::int64_t>{300, 50}));
    EXPECT_EQ(state.getTotalPots(), 350);
    EXPECT_EQ(IdsOf(state.cardCommunitys), (std::vector<std::int32_t>{12, 0, 33}));

    EXPECT_EQ(state.players.size(), 3u);
    EXPECT_EQ(state.getPlayerById(2)->position, 2);
    EXPECT_TRUE(log.Contains("PK: DA TON TAI PLAYER NAY TRONG BAN: PLAYER ID = 2"));
    EXPECT_EQ(state.viewers, std::vector<std::int32_t>{9});
    EXPECT_EQ(state.getPlayerById(9), nullptr);
    EXPECT_TRUE(state.posViewers.empty());
    ASSERT_NE(state.player(), nullptr);
    EXPECT_EQ(state.getMainPlayer()->userId, kUser);
    EXPECT_EQ(state.getMainViewer(), nullptr);
    EXPECT_FALSE(state.playerIsViewer(kUser));
}

// On a resume the call is the bet to reach less what the turn player has already put into the
// round: 400 - 100 = 300. On a plain join the same numbers leave minBet at 0.
TEST_F(PKLogicTest, ResumeSetsTheCallOfTheTurnPlayer) {
    for (const std::int32_t resume : {1, 0}) {
        auto reply = RoomReply();
        reply.MutableInfo().SetChipBetReach(400);
        reply.SetTurnPlayerId(3);
        reply.SetIsResume(resume);
        // Index 2 is player 3, the same player the reply names as next to act; the bet of any
        // other entry would not enter the sum.
        reply.Player()[2].SetChipBetInRound(100);
        EXPECT_EQ(Build(reply).minBet, resume == 1 ? 300 : 0) << resume;
    }
}

TEST_F(PKLogicTest, RoomReplyWithoutTableInfoFailsAndChangesNothing) {
    auto reply = RoomReply();
    // Takes the whole sub-message out of the reply. Build is not used here because it expects init
    // to succeed. The room id 17 and the players are still in the reply, so the checks below prove
    // that init refuses before it copies anything.
    reply.SetInfo(nullptr);
    PKLogic state;
    EXPECT_FALSE(state.init(reply));
    EXPECT_EQ(state.tableId, -1);
    EXPECT_TRUE(state.players.empty());
}

// The viewer flag of the reply is enough to list the user as a watcher, with no entry of his own
// among the players. The user lookup then gives nullptr and logs, so the log check has to follow
// the call to player().
TEST_F(PKLogicTest, WatchingUserIsAViewerWithoutRecord) {
    Core::Proto::PoKerJoinRoomResponseProto reply = RoomReply();
    reply.Player().Clear();
    AddPlayer(reply, 2, 2, 1000);
    reply.SetIsViwer(true);
    const PKLogic& state = Build(reply);
    EXPECT_EQ(state.viewers, std::vector<std::int32_t>{kUser});
    EXPECT_EQ(state.players.size(), 1u);
    EXPECT_EQ(state.player(), nullptr);
    EXPECT_TRUE(log.Contains("PK: KHONG TIM THAY MAIN PLAYER"));
}

TEST_F(PKLogicTest, HandStartPostsBlindsAndDealsTheUser) {
    PKLogic& state = Build(RoomReply());
    state.pots = {100};
    state.cardCommunitys.emplace_back(5);
    // Credited at once: player 2 has 1500 chips before the hand starts, and 1500 - 10 for the
    // small blind gives the 1490 below. Starting the hand clears putBackMoney but does not take
    // the chips back.
    state.getPlayerById(2)->setPutBack(500);
    // A role left over from an earlier hand, which the start has to replace by the dealer's.
    state.getPlayerById(kUser)->role = PKRoleType::BIGBLIND;
    state.isFinish = true;
    state.startGame(StartReply(kUser, 2, 3));

    EXPECT_TRUE(state.isPlaying);
    EXPECT_FALSE(state.isFinish);
    EXPECT_FALSE(state.onClear);
    EXPECT_TRUE(state.pots.empty());
    EXPECT_TRUE(state.cardCommunitys.empty());
    const PKPlayerModel& user = *state.getPlayerById(kUser);
    const PKPlayerModel& sb = *state.getPlayerById(2);
    const PKPlayerModel& bb = *state.getPlayerById(3);
    EXPECT_EQ(user.role, PKRoleType::DEALER);
    EXPECT_EQ(sb.role, PKRoleType::SMAILBLIND);
    EXPECT_EQ(bb.role, PKRoleType::BIGBLIND);
    // Blinds are bets of type NONE; the put-back of the last hand was credited and its flight is over.
    EXPECT_EQ(sb.betType, PKBetType::NONE);
    EXPECT_EQ(sb.betMoneyInRound, 10);
    EXPECT_EQ(sb.betMoneyInMatch, 10);
    EXPECT_EQ(sb.money, 1490);
    EXPECT_EQ(sb.putBackMoney, 0);
    EXPECT_EQ(bb.betMoneyInRound, 20);
    EXPECT_EQ(bb.money, 980);
    // The chips of the start are noted before the blind is posted: 1000 here, against 980 left
    // after paying 20. Posting first would make the blind vanish from the hand's win or loss.
    EXPECT_EQ(bb.moneyStartGame, 1000);
    EXPECT_EQ(user.betMoneyInRound, 0);
    EXPECT_TRUE(user.inGame);
    EXPECT_EQ(state.smallBlindId, 2);
    EXPECT_EQ(state.bigBlindId, 3);
    // The user has posted nothing, so he must add the full big blind to call.
    EXPECT_EQ(state.minBet, 20);
    EXPECT_EQ(state.minRaise, 20);
    EXPECT_EQ(state.maxRaise, 20);
    EXPECT_EQ(IdsOf(user.cards), (std::vector<std::int32_t>{0, 51}));
    EXPECT_EQ(state.prevTurnId, -1);
    EXPECT_EQ(state.currentTurnId, kUser);
    EXPECT_FLOAT_EQ(state.totalTimeRound, 12.0f);

    // Heads-up the dealer is the big blind: the call and the minimum raise are the small blind.
    state.startGame(StartReply(3, 2, 3));
    EXPECT_EQ(state.minBet, 10);
    EXPECT_EQ(state.minRaise, 10);
    EXPECT_EQ(state.maxRaise, 20);
    EXPECT_EQ(state.getPlayerById(kUser)->role, PKRoleType::PLAYER);
    EXPECT_EQ(state.getPlayerById(3)->role, PKRoleType::BIGBLIND);
    // The big blind is paid a second time out of what the first hand left: 980 - 20 = 960. Player
    // 3 is named dealer and big blind, and the blind's role is the one that stays.
    EXPECT_EQ(state.getPlayerById(3)->money, 960);
}

TEST_F(PKLogicTest, UserShortOfABigBlindOrWatchingGetsNoHoleCards) {
    auto reply = RoomReply();
    // The limit applies after the blind is paid: 35 - 20 = 15, which is below one big blind of 20.
    // The 35 chips alone would have been enough.
    reply.Player()[0].SetChip(35);
    PKLogic& state = Build(reply);
    state.startGame(StartReply(2, 3, kUser));
    EXPECT_EQ(state.getPlayerById(kUser)->money, 15);
    EXPECT_TRUE(state.getPlayerById(kUser)->cards.empty());
    // Not dealt, so not in the hand: the others' fold-or-all-in checks leave him out.
    EXPECT_FALSE(state.getPlayerById(kUser)->inGame);
    EXPECT_TRUE(state.getPlayerById(2)->inGame);
    state.bet(BetReply(2, PKBetType::FOLD, 0));
    // With player 2 folded and the user not dealt in, player 3 is the one left who can act. That
    // is within the two allowed here, but he is an opponent of the user, so the next check is
    // false.
    EXPECT_TRUE(state.allPlayerFoldOrAllIn());
    EXPECT_FALSE(state.allOtherFoldOrAllIn());

    PKLogic& other = Build(RoomReply());
    auto watching = StartReply(2, 3, kUser);
    // The user still has a record with enough chips, 980 after the blind; the viewer flag alone
    // withholds the cards.
    watching.SetIsViewer(true);
    other.startGame(watching);
    EXPECT_TRUE(other.getPlayerById(kUser)->cards.empty());
}

TEST_F(PKLogicTest, BetRepliesMoveChipsTypesAndLimits) {
    PKLogic& state = Build(RoomReply());
    state.startGame(StartReply(kUser, 2, 3));

    state.bet(BetReply(kUser, PKBetType::RAISE, 60));
    const PKPlayerModel& user = *state.getPlayerById(kUser);
    EXPECT_EQ(user.betType, PKBetType::RAISE);
    EXPECT_EQ(user.prevBetType, PKBetType::NONE);
    EXPECT_EQ(user.betMoneyInRound, 60);
    EXPECT_EQ(user.money, 940);
    EXPECT_EQ(state.minBet, 30);
    EXPECT_EQ(state.minRaise, 60);
    EXPECT_EQ(state.maxRaise, 50);
    EXPECT_FLOAT_EQ(state.totalTimeRound, 11.0f);
    EXPECT_EQ(state.prevTurnId, kUser);
    // The reply names player 2 as next, but an ordinary bet leaves currentTurnId where the hand's
    // start put it.
    EXPECT_EQ(state.currentTurnId, kUser);

    state.bet(BetReply(2, PKBetType::CALL, 50));
    const PKPlayerModel& sb = *state.getPlayerById(2);
    // The posted blind counts towards the round: 10 + 50 = 60, and the chips go 1000 - 10 - 50 =
    // 940. Because a blind is a bet of type NONE, the previous type is still NONE after the call.
    EXPECT_EQ(sb.betMoneyInRound, 60);
    EXPECT_EQ(sb.betMoneyInMatch, 60);
    EXPECT_EQ(sb.money, 940);
    EXPECT_EQ(sb.prevBetType, PKBetType::NONE);

    state.bet(BetReply(kUser, PKBetType::CHECK, 0));
    EXPECT_EQ(user.prevBetType, PKBetType::RAISE);
    EXPECT_EQ(user.betType, PKBetType::CHECK);
}

// A bettor without a record costs just his own bet. The limits, the put-back, the pots, the cards
// and the reset of the round are still applied, and the unknown id is kept as prevTurnId.
TEST_F(PKLogicTest, BetOfAnUnknownPlayerIsLoggedAndTheReplyGoesOn) {
    PKLogic& state = Build(RoomReply());
    state.startGame(StartReply(kUser, 2, 3));
    state.bet(BetReply(2, PKBetType::CALL, 10));
    auto reply = BetReply(77, PKBetType::CALL, 20);
    reply.SetNewCircle(true);
    reply.Pots().Add(60);
    AddCards(reply.MutableNewCards(), {1, 2, 3});
    auto& back = reply.PutbackMoney().Add();
    back.SetPlayerId(3);
    back.SetPutBackPlayerChip(15);
    state.bet(reply);

    EXPECT_TRUE(log.Contains("PK BET: KHONG TIM THAY THAWNG VUA BET: PLAYER ID = 77"));
    EXPECT_EQ(state.prevTurnId, 77);
    EXPECT_EQ(state.minBet, 30);
    EXPECT_TRUE(state.isNewCircle);
    EXPECT_EQ(state.getPlayerById(3)->putBackMoney, 15);
    EXPECT_EQ(state.pots, std::vector<std::int64_t>{60});
    EXPECT_EQ(IdsOf(state.cardCommunitys), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(state.getPlayerById(2)->betMoneyInRound, 0);
    EXPECT_EQ(state.getPlayerById(2)->prevBetType, PKBetType::CALL);
}

// Without bet information the reply stops short of opening the round: isNewCircle is raised, yet
// the pots, the cards, the user's CALL and his 20 chips in the round stay as they were. Code that
// reads isNewCircle cannot take it as proof that newCircle ran.
TEST_F(PKLogicTest, BetReplyWithoutBetChangesOnlyLimitsAndPutBacks) {
    PKLogic& state = Build(RoomReply());
    state.startGame(StartReply(kUser, 2, 3));
    state.bet(BetReply(kUser, PKBetType::CALL, 20));
    auto reply = BetReply(kUser, PKBetType::CALL, 0);
    reply.SetBetInfo(nullptr);
    reply.SetNewCircle(true);
    reply.Pots().Add(60);
    AddCards(reply.MutableNewCards(), {1, 2, 3});
    auto& back = reply.PutbackMoney().Add();
    back.SetPlayerId(kUser);
    back.SetPutBackPlayerChip(5);
    state.bet(reply);

    EXPECT_TRUE(state.isNewCircle);
    EXPECT_EQ(state.minRaise, 60);
    EXPECT_EQ(state.prevTurnId, kUser);
    EXPECT_TRUE(state.pots.empty());
    EXPECT_TRUE(state.cardCommunitys.empty());
    const PKPlayerModel& user = *state.getPlayerById(kUser);
    EXPECT_EQ(user.putBackMoney, 5);
    EXPECT_EQ(user.betType, PKBetType::CALL);
    EXPECT_EQ(user.betMoneyInRound, 20);
}

// A reply that ends the hand moves the turn and records the fold, but its pots and new cards are
// ignored even with the new round flag set: the pot stays at 90, not 999.
TEST_F(PKLogicTest, OnlyAHandEndingBetMovesTheTurn) {
    PKLogic& state = Build(RoomReply());
    state.startGame(StartReply(kUser, 2, 3));
    state.pots = {90};
    auto finishing = BetReply(2, PKBetType::FOLD, 0);
    finishing.SetIsFinish(true);
    finishing.SetNewCircle(true);
    finishing.SetNextPlayerId(3);
    finishing.Pots().Add(999);
    AddCards(finishing.MutableNewCards(), {7});
    state.bet(finishing);
    EXPECT_EQ(state.currentTurnId, 3);
    EXPECT_EQ(state.pots, std::vector<std::int64_t>{90});
    EXPECT_TRUE(state.cardCommunitys.empty());
    EXPECT_EQ(state.getPlayerById(2)->betType, PKBetType::FOLD);

    state.bet(BetReply(kUser, PKBetType::CALL, 20));
    // This reply names player 2 as next, so an unchanged 3 shows that the turn was not moved.
    EXPECT_EQ(state.currentTurnId, 3);
}

TEST_F(PKLogicTest, NewBettingRoundResetsAllButAllInAndFolded) {
    PKLogic& state = Build(RoomReply());
    state.startGame(StartReply(kUser, 2, 3));
    // Puts in everything player 2 has left after the small blind: 10 + 990 = 1000, the match total
    // checked at the end. A new round clears the round total but not that one.
    state.bet(BetReply(2, PKBetType::ALLIN, 990));
    state.bet(BetReply(3, PKBetType::FOLD, 0));
    state.bet(BetReply(kUser, PKBetType::CALL, 1000));
    state.newCircle(nullptr);
    EXPECT_TRUE(state.cardCommunitys.empty());
    // The round's types move on the first round; a later round leaves folded and all-in players alone.
    state.getPlayerById(2)->betType = PKBetType::SMALL_BLIND;
    state.newCircle(nullptr);
    for (const std::int32_t id : {kUser, 2, 3})
        EXPECT_EQ(state.getPlayerById(id)->betMoneyInRound, 0) << id;
    // Two rounds have begun since the call. The second finds no bet of the user's, and the empty
    // type NONE does not overwrite the CALL that the first round moved here.
    EXPECT_EQ(state.getPlayerById(kUser)->prevBetType, PKBetType::CALL);
    EXPECT_EQ(state.getPlayerById(kUser)->betType, PKBetType::NONE);
    EXPECT_EQ(state.getPlayerById(2)->prevBetType, PKBetType::ALLIN);
    EXPECT_EQ(state.getPlayerById(2)->betType, PKBetType::SMALL_BLIND);
    EXPECT_EQ(state.getPlayerById(3)->prevBetType, PKBetType::FOLD);
    EXPECT_EQ(state.getPlayerById(2)->betMoneyInMatch, 1000);

    Core::Proto::ListCardResponseProto turn;
    AddCards(turn, {40});
    // A list adds its cards to the board, while the nullptr used above starts a round without
    // dealing any.
    state.newCircle(&turn);
    EXPECT_EQ(IdsOf(state.cardCommunitys), std::vector<std::int32_t>{40});
}

TEST_F(PKLogicTest, BuyInSetsChipsAndLogs) {
    PKLogic& state = Build(RoomReply());
    Core::Proto::PokerBuyInResponseProto reply;
    reply.SetPlayerId(2);
    reply.SetMoneyBuyIn(500);
    reply.SetChip(1500);
    state.buyIn(reply);
    EXPECT_EQ(state.getPlayerById(2)->money, 1500);
    EXPECT_TRUE(log.Contains("Player P2 buy in 500 chip 1500"));

    // A buy-in for an id without a record is dropped: it creates no player and writes no line, so
    // the log count stays at the one from player 2.
    reply.SetPlayerId(55);
    state.buyIn(reply);
    EXPECT_EQ(state.players.size(), 3u);
    EXPECT_EQ(log.Count("buy in"), 1u);
}

// A finish's results wait until the finish display asks for them, but whatever the server sent after the
// finish (a buy-in, the next hand) comes after them and keeps its chips.
TEST_F(PKLogicTest, AFinishsResultsComeBeforeTheMessagesThatFollowIt) {
    Core::Proto::PokerFinishGameResponseProto finish;
    for (const auto& [id, chip] : {std::pair{kUser, 1400}, std::pair{2, 0}, std::pair{3, 1000}}) {
        auto& entry = finish.Players().Add();
        entry.SetPlayerId(id);
        entry.SetChip(chip);
    }
    Core::Proto::PokerBuyInResponseProto rebuy;
    rebuy.SetPlayerId(2);
    rebuy.SetMoneyBuyIn(194000);
    rebuy.SetChip(194000);
    enum class Then { Display, BuyIn, NextHand };
    // Each case builds its own table and sends the same finish, then differs in what follows it.
    for (const Then then : {Then::Display, Then::BuyIn, Then::NextHand}) {
        SCOPED_TRACE(static_cast<int>(then));
        PKLogic& state = Build(RoomReply());
        state.finishGame(finish);
        EXPECT_TRUE(state.isFinish);
        EXPECT_EQ(state.getPlayerById(kUser)->money, 1000) << "the seats show the old money meanwhile";
        switch (then) {
        case Then::Display:
            state.applyFinishResults();
            EXPECT_EQ(state.getPlayerById(2)->money, 0);
            break;
        case Then::BuyIn:
            state.buyIn(rebuy);
            // The buy-in has already applied the waiting finish, taking player 2 to 0 and then to
            // 194000. This call must find nothing left to apply; running the finish again would
            // set him back to 0.
            state.applyFinishResults();
            EXPECT_EQ(state.getPlayerById(2)->money, 194000);
            break;
        case Then::NextHand:
            state.buyIn(rebuy);
            // Player 2 is the big blind, so he starts with 194000 and has 20 less after posting.
            // Had the finish been applied late, he would start with the wrong count and might not
            // be dealt in.
            state.startGame(StartReply(3, kUser, 2));
            state.applyFinishResults();
            EXPECT_EQ(state.getPlayerById(2)->moneyStartGame, 194000);
            EXPECT_EQ(state.getPlayerById(2)->money, 194000 - 20);
            EXPECT_TRUE(state.getPlayerById(2)->inGame);
            break;
        }
        // Applying the finish also makes the new count the next starting count, so this holds
        // before another hand starts. The win is 1400 - 1000 = 400, and the start of the next hand
        // sets it back to 0.
        EXPECT_EQ(state.getPlayerById(kUser)->moneyStartGame, 1400);
        EXPECT_EQ(state.getPlayerById(kUser)->moneyWin, then == Then::NextHand ? 0 : 400);
    }
}

TEST_F(PKLogicTest, StandUpDuringFinishHoldsTheSeatForTheNewcomer) {
    PKLogic& state = Build(RoomReply());
    state.startGame(StartReply(kUser, 2, 3));
    state.isFinish = true;
    // Saving the position during a finish keeps two things: the seat is marked as held, and the
    // old record stays so that the finish can still be shown for him.
    state.playerToViewer(3, true);
    EXPECT_EQ(state.posViewers, std::vector<std::int32_t>{3});
    EXPECT_NE(state.getPlayerById(3), nullptr);

    const auto seated = state.playerJoinTable(JoinReply(8, 3, 700));
    ASSERT_TRUE(seated.has_value());
    EXPECT_FALSE(*seated);
    // The newcomer gets his record among the players while he waits, so for a time two records
    // carry position 3. Lookups by seat are checked after the old one is gone.
    EXPECT_EQ(state.getPlayerById(8)->money, 700);
    ASSERT_EQ(state.joinWaittings.size(), 1u);
    EXPECT_EQ(state.findJoinWaitting(8), state.getPlayerById(8));

    // The same player again while still waiting: refused, nothing changes.
    const PKPlayerModel* waiting = state.getPlayerById(8);
    EXPECT_EQ(state.playerJoinTable(JoinReply(8, 3, 900)), std::nullopt);
    EXPECT_EQ(state.getPlayerById(8), waiting);
    EXPECT_EQ(waiting->money, 700);

    // The end of the finish drops the old player's record; the next hand seats the waiting one.
    state.removeViewersInPlayers();
    state.doneFinishGame();
    EXPECT_FALSE(state.isFinish);
    EXPECT_EQ(state.getPlayerById(3), nullptr);
    EXPECT_EQ(state.viewers, (std::vector<std::int32_t>{9, 3}));
    EXPECT_EQ(state.getPlayerBySlot(3), waiting);
    EXPECT_EQ(state.getUserIDBySlot(3), 8);
    // Empties the held seats together with the waiting list; a seat left marked would make the
    // next newcomer wait for nobody.
    state.clearJoinWaittings();
    EXPECT_TRUE(state.joinWaittings.empty());
    EXPECT_TRUE(state.posViewers.empty());

    // A free seat seats at once.
    EXPECT_EQ(state.playerJoinTable(JoinReply(9, 4, 300)), std::optional<bool>(true));
    EXPECT_EQ(state.viewers, std::vector<std::int32_t>{3});
}

TEST_F(PKLogicTest, UserWatchesThenSitsDownAgain) {
    PKLogic& state = Build(RoomReply());
    state.playerToViewer(kUser, false);
    EXPECT_TRUE(state.posViewers.empty());
    EXPECT_TRUE(state.playerIsViewer(kUser));
    ASSERT_NE(state.getMainViewer(), nullptr);
    // The state shares ownership of the user's record through mainViewer, so erasing it from the
    // players does not destroy it and the 1000 chips can still be read.
    EXPECT_EQ(state.getMainViewer()->userId, kUser);
    // The watcher's record outlives its removal from the players.
    state.removeViewersInPlayers();
    EXPECT_EQ(state.getPlayerById(kUser), nullptr);
    EXPECT_EQ(state.getMainViewer()->money, 1000);
    state.removeViewer(kUser);
    EXPECT_FALSE(state.playerIsViewer(kUser));

    // The user has no record among the players at this point, and sitting down must still work: it
    // builds a new record, drops mainViewer and takes him off the watchers.
    state.playerToViewer(kUser, false);
    EXPECT_EQ(state.playerJoinTable(JoinReply(kUser, 5, 400)), std::optional<bool>(true));
    EXPECT_EQ(state.getMainViewer(), nullptr);
    EXPECT_FALSE(state.playerIsViewer(kUser));
    EXPECT_EQ(state.player()->position, 5);

    // Put in by hand so that one player is both seated and waiting; leaving the table has to clear
    // him from both lists.
    state.joinWaittings.push_back(state.players.at(kUser));
    state.playerLeaveTable(kUser);
    state.playerLeaveTable(9);
    EXPECT_EQ(state.player(), nullptr);
    EXPECT_TRUE(state.viewers.empty());
    EXPECT_TRUE(state.joinWaittings.empty());
    state.removePlayer(2);
    EXPECT_EQ(state.players.size(), 1u);
}

TEST_F(PKLogicTest, TotalPotsAddAs64BitAndStopAtTheBound) {
    PKLogic state;
    // Each pot is already beyond the 32-bit range, so a narrower sum anywhere on the way would
    // give a wrong total.
    state.pots = {3'000'000'000, 3'000'000'000};
    EXPECT_EQ(state.getTotalPots(), 6'000'000'000);
    state.pots = {std::numeric_limits<std::int64_t>::max(), 5};
    EXPECT_EQ(state.getTotalPots(), std::numeric_limits<std::int64_t>::max());
}

TEST_F(PKLogicTest, FoldOrAllInQueries) {
    PKLogic& state = Build(RoomReply());
    state.startGame(StartReply(kUser, 2, 3));
    EXPECT_FALSE(state.allPlayerFoldOrAllIn());
    EXPECT_FALSE(state.allOtherFoldOrAllIn());
    EXPECT_FALSE(state.playerFoldOrAllIn(2));
    // An id without a record counts as neither folded nor all-in.
    EXPECT_FALSE(state.playerFoldOrAllIn(404));
    EXPECT_TRUE(state.playerCanOnRaise());

    state.bet(BetReply(2, PKBetType::FOLD, 0));
    EXPECT_TRUE(state.playerFoldOrAllIn(2));
    // Three players could act before the fold and two can now, which is enough for this query.
    // Player 3 is one of them, so the query about the user's opponents stays false.
    EXPECT_TRUE(state.allPlayerFoldOrAllIn());
    EXPECT_FALSE(state.allOtherFoldOrAllIn());
    EXPECT_TRUE(state.hasBetTypeInGame(PKBetType::FOLD));
    EXPECT_FALSE(state.hasBetTypeInGame(PKBetType::ALLIN));

    state.bet(BetReply(3, PKBetType::ALLIN, 980));
    // The new round moves ALLIN and FOLD to prevBetType. The queries look at both types, so these
    // players remain out of the betting although their current type is NONE.
    state.newCircle(nullptr);
    EXPECT_TRUE(state.playerFoldOrAllIn(3));
    EXPECT_TRUE(state.allOtherFoldOrAllIn());
    // The user still has his 1000 chips; he cannot raise because no opponent is left who could
    // answer.
    EXPECT_FALSE(state.playerCanOnRaise());

    // A player outside the hand does not count.
    state.getPlayerById(2)->betType = state.getPlayerById(2)->prevBetType = PKBetType::NONE;
    // With both bet types cleared, player 2 would count as able to act, so inGame alone is what
    // keeps him out of the check.
    state.getPlayerById(2)->inGame = false;
    EXPECT_TRUE(state.allOtherFoldOrAllIn());

    // With no players the fold-or-all-in queries are true because nobody contradicts them, while
    // the queries that need a player to exist are false.
    PKLogic idle;
    EXPECT_TRUE(idle.allPlayerFoldOrAllIn());
    EXPECT_TRUE(idle.allOtherFoldOrAllIn());
    EXPECT_FALSE(idle.hasBetTypeInGame(PKBetType::NONE));
    EXPECT_FALSE(idle.playerCanOnRaise());
}

TEST_F(PKLogicTest, RoleQueriesAndSetDealer) {
    PKLogic& state = Build(RoomReply());
    // The room information names the user as dealer, but this query goes by the records' roles,
    // and no entry carried one. Setting dealerPlayerId alone would not make it find anybody.
    EXPECT_EQ(state.getDealerPlayer(), nullptr);
    state.setDealer(3, 3);
    EXPECT_EQ(state.dealerPos, 3);
    EXPECT_EQ(state.dealerPlayerId, 3);
    EXPECT_EQ(state.getDealerPlayer(), state.getPlayerById(3));
    // The combined role counts as dealer too, so a search for the plain DEALER role would miss
    // him.
    state.getPlayerById(3)->role = PKRoleType::DEALDER_BIGBLIND;
    EXPECT_EQ(state.getDealerPlayer(), state.getPlayerById(3));
    EXPECT_EQ(state.GetPlayersWithRole(PKRoleType::PLAYER).size(), 2u);
    EXPECT_EQ(state.getUserIDBySlot(5), -1);
    EXPECT_EQ(state.getPlayerBySlot(5), nullptr);
}

} // namespace

TEST_F(PKLogicTest, WaitingJoinersKeepTheOrderTheyJoined) {
    PKLogic& state = Build(RoomReply());
    // Marks two seats as held without playing out a finish, which is enough to make newcomers
    // wait. Two of them ask for seat 5, and both are accepted into the waiting list.
    state.posViewers = {4, 5};
    for (const auto& [id, position] : {std::pair{30, 5}, std::pair{8, 4}, std::pair{19, 5}})
        EXPECT_EQ(state.playerJoinTable(JoinReply(id, position, 500)), std::optional<bool>(false));
    std::vector<std::int32_t> order;
    for (const PKLogic::Record& record : state.joinWaittings)
        order.push_back(record->userId);
    // The ids are neither rising nor falling, so a container sorted by user id would fail here.
    EXPECT_EQ(order, (std::vector<std::int32_t>{30, 8, 19}));
    state.playerLeaveTable(8);
    EXPECT_EQ(state.findJoinWaitting(8), nullptr);
    EXPECT_EQ(state.joinWaittings.size(), 2u);
}

TEST_F(PKLogicTest, ResumedCardsGoToTheUsersRecord) {
    auto reply = RoomReply();
    reply.SetIsResume(1);
    reply.SetIsPlaying(true);
    AddCards(reply.MutableListCardResume(), {12, 25});
    const PKLogic& state = Build(reply);
    EXPECT_EQ(IdsOf(state.getPlayerById(kUser)->cards), (std::vector<std::int32_t>{12, 25}));

    // A plain join never takes the list.
    reply.SetIsResume(0);
    EXPECT_TRUE(Build(reply).getPlayerById(kUser)->cards.empty());
}
