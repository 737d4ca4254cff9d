/*
 * Checks the chip and card bookkeeping of one poker player's record, from the messages that fill
 * it to the end of a hand. Bets move chips out of the player's money into a round total and a
 * match total; a new betting circle clears only the round total and shifts the current bet type
 * into the previous one. The chips held at the start of the hand are kept as a baseline, and the
 * finish measures the win against it. Each test builds its own record, and the last one also needs
 * a table object to supply the big blind.
 */
#include "poker/state/PKPlayerModel.h"

#include "framework/tests/FrameworkTestSupport.h"
#include "messages/CardGame.h"
#include "messages/PokerGame.h"
#include "poker/state/PKLogic.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <vector>

using namespace Poker;

namespace {

// Leaves moneyStartGame unset, so a test that reads a win or a baseline calls startGame() first to
// copy the money there. The id 7 is the one expected in the put-back log line.
PKPlayerModel Seated(std::int64_t money) {
    PKPlayerModel record;
    record.userId = 7;
    record.money = money;
    record.position = 2;
    return record;
}

// Keeps the order of the cards, so the comparisons below also fail on the right ids in the wrong
// order.
std::vector<std::int32_t> IdsOf(const std::vector<PKCardModel>& cards) {
    std::vector<std::int32_t> ids;
    for (const PKCardModel& card : cards)
        ids.push_back(card.getId());
    return ids;
}

} // namespace

TEST(PKPlayerModelTest, ConstructorsTakeWhatTheMessagesSay) {
    Core::Proto::PokerPlayerInfoProto info;
    info.SetPlayerId(5);
    info.SetNickName("Bo");
    info.SetAvatar("3");
    info.SetChip(800);
    info.SetPosition(4);
    // Role and bet type travel as plain integers in the message, hence the casts here; the
    // constructor has to turn them back into enum values.
    info.SetRole(static_cast<std::int32_t>(PKRoleType::DEALDER_BIGBLIND));
    info.SetChipBetInRound(40);
    info.SetChipBetInMatch(120);
    info.SetInGame(true);
    info.SetBetType(static_cast<std::int32_t>(PKBetType::RAISE));
    info.SetChipBeforeMatch(920);
    const PKPlayerModel listed(info);
    EXPECT_EQ(listed.userId, 5);
    EXPECT_EQ(listed.nickName, "Bo");
    EXPECT_EQ(listed.avatar, "3");
    EXPECT_EQ(listed.money, 800);
    EXPECT_EQ(listed.position, 4);
    EXPECT_EQ(listed.role, PKRoleType::DEALDER_BIGBLIND);
    EXPECT_EQ(listed.betMoneyInRound, 40);
    EXPECT_EQ(listed.betMoneyInMatch, 120);
    EXPECT_TRUE(listed.inGame);
    EXPECT_EQ(listed.betType, PKBetType::RAISE);
    // The message is given no previous bet type, so the record starts with NONE even though the
    // current type is RAISE.
    EXPECT_EQ(listed.prevBetType, PKBetType::NONE);
    EXPECT_EQ(listed.moneyStartGame, 920);
    EXPECT_EQ(listed.moneyWin, 0);
    EXPECT_TRUE(listed.cards.empty());

    Core::Proto::OtherPlayerJoinRoomResponseProto join;
    join.SetPlayerId(6);
    join.SetNickName("Cy");
    join.SetAvatar("http://a/b.png");
    join.SetSlot(3);
    join.SetMoney(1500);
    const PKPlayerModel sat(join);
    EXPECT_EQ(sat.userId, 6);
    EXPECT_EQ(sat.position, 3);
    EXPECT_EQ(sat.money, 1500);
    // The join message is given a single amount, which serves both as the present chips and as the
    // baseline for the next win.
    EXPECT_EQ(sat.moneyStartGame, 1500);
    EXPECT_EQ(sat.avatar, "http://a/b.png");
    EXPECT_EQ(sat.role, PKRoleType::PLAYER);
    EXPECT_FALSE(sat.inGame);
    EXPECT_EQ(sat.betType, PKBetType::NONE);

    // Id and position default to -1 rather than 0, so an unfilled record is not mistaken for one
    // with id or position 0.
    const PKPlayerModel empty;
    EXPECT_EQ(empty.userId, -1);
    EXPECT_EQ(empty.position, -1);
    EXPECT_EQ(empty.money, 0);
}

TEST(PKPlayerModelTest, BlindThenCallMovesChipsIntoRoundAndMatch) {
    PKPlayerModel record = Seated(1000);
    record.startGame();
    // The blind is paid with type NONE, so chips move without counting as an action. Each setbet()
    // adds its amount instead of replacing a total: 20 + 40 gives 60 in both sums and leaves 1000
    // - 60 = 940.
    record.setbet(20, PKBetType::NONE);
    record.setbet(40, PKBetType::CALL);
    EXPECT_EQ(record.betMoneyInRound, 60);
    EXPECT_EQ(record.betMoneyInMatch, 60);
    EXPECT_EQ(record.money, 940);
    EXPECT_EQ(record.betType, PKBetType::CALL);
    // setbet() writes the current type only; the previous type changes when newCircle() shifts it.
    EXPECT_EQ(record.prevBetType, PKBetType::NONE);
    EXPECT_EQ(record.moneyStartGame, 1000);

    record.newCircle();
    EXPECT_EQ(record.betMoneyInRound, 0);
    EXPECT_EQ(record.betMoneyInMatch, 60);
    EXPECT_EQ(record.prevBetType, PKBetType::CALL);
    EXPECT_EQ(record.betType, PKBetType::NONE);
    // A round in which he has not acted keeps the earlier type.
    record.newCircle();
    EXPECT_EQ(record.prevBetType, PKBetType::CALL);
}

TEST(PKPlayerModelTest, AllInCountsAsFoldOrAllInThroughTheHand) {
    PKPlayerModel record = Seated(300);
    record.startGame();
    EXPECT_FALSE(record.allInOrFoldBetTypeOrPrev());
    record.setbet(300, PKBetType::ALLIN);
    EXPECT_EQ(record.money, 0);
    EXPECT_TRUE(record.allInOrFoldBetType());
    EXPECT_FALSE(record.allInOrFoldPrevBetType());
    // After the shift the all-in survives only in prevBetType. Code asking whether the player can
    // still act in a later round must therefore use the OrPrev check, because allInOrFoldBetType()
    // is false again.
    record.newCircle();
    EXPECT_EQ(record.betType, PKBetType::NONE);
    EXPECT_EQ(record.prevBetType, PKBetType::ALLIN);
    EXPECT_FALSE(record.allInOrFoldBetType());
    EXPECT_TRUE(record.allInOrFoldBetTypeOrPrev());
}

TEST(PKPlayerModelTest, PutBackIsCreditedOnceAndAtOnce) {
    // Constructed before the put-back so that the message is written while the capture exists.
    LogCapture log;
    PKPlayerModel record = Seated(1000);
    record.startGame();
    record.setPutBack(400);
    EXPECT_TRUE(log.Contains("player 7 putback 400"));
    // The chips are the player's as soon as the message arrives, so the bet controls never read short.
    EXPECT_EQ(record.money, 1400);
    EXPECT_EQ(record.putBackMoney, 400);
    // Drawn from the credited sum: 1400 - 50 = 1350. If the put-back were added again at the next
    // bet, this would read 1750.
    record.setbet(50, PKBetType::CALL);
    EXPECT_EQ(record.money, 1350);
    // The seat view zeroes the field after the flight; nothing is credited again.
    record.putBackMoney = 0;
    record.setbet(10, PKBetType::CALL);
    EXPECT_EQ(record.money, 1340);
    // A negative amount credits nothing.
    record.setPutBack(-5);
    EXPECT_EQ(record.money, 1340);
    EXPECT_EQ(record.putBackMoney, 0);
    // 1340 + 200 = 1540 at once. The following startGame() clears the field but must leave the
    // money alone, or the amount would be lost or counted twice.
    record.setPutBack(200);
    record.startGame();
    EXPECT_EQ(record.putBackMoney, 0);
    EXPECT_EQ(record.money, 1540);
}

TEST(PKPlayerModelTest, BetAmountsNeverDriveChipsBelowZeroOrOverflow) {
    PKPlayerModel record = Seated(100);
    // A negative amount moves no chips, yet the action itself is still recorded, which is how a
    // fold without a bet amount gets its type.
    record.setbet(-1, PKBetType::FOLD);
    EXPECT_EQ(record.money, 100);
    EXPECT_EQ(record.betMoneyInRound, 0);
    EXPECT_EQ(record.betType, PKBetType::FOLD);
    // The two sides are treated differently: money stops at 0 because only 100 is there, while the
    // round total records the full 250 that was announced.
    record.setbet(250, PKBetType::ALLIN);
    EXPECT_EQ(record.money, 0);
    EXPECT_EQ(record.betMoneyInRound, 250);

    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    PKPlayerModel rich = Seated(kMax);
    // Adding the largest value to itself would overflow a signed 64-bit integer, which is
    // undefined behaviour in C++. The same holds for the second raise below, where the bet totals
    // already stand at the maximum.
    rich.setPutBack(kMax);
    rich.setbet(kMax, PKBetType::RAISE);
    rich.setbet(kMax, PKBetType::RAISE);
    // The put-back saturates the chips at the top; the first bet takes them all, the second finds none.
    EXPECT_EQ(rich.betMoneyInMatch, kMax);
    EXPECT_EQ(rich.betMoneyInRound, kMax);
    EXPECT_EQ(rich.money, 0);
}

TEST(PKPlayerModelTest, FinishSetsMoneyWinAndReplacesTheCards) {
    struct Case {
        std::int64_t newMoney;
        std::int64_t win;
    };
    // The win is the new money minus the baseline of 1000, not minus the 900 left after the bet:
    // 1500 gives 500, not 600. It has to be computed before moneyStartGame is overwritten with the
    // new money for the next hand.
    for (const Case c : {Case{1500, 500}, Case{0, -1000}, Case{1000, 0}}) {
        PKPlayerModel record = Seated(1000);
        record.startGame();
        record.setCards(std::vector<std::int32_t>{0, 51});
        record.setbet(100, PKBetType::RAISE);
        // By the id scheme these are ace to five of one suit, yet the type stays FLUSH as passed:
        // finish() takes the hand type from its argument and does not work it out from the cards.
        const std::array<std::int32_t, 5> best{0, 4, 8, 12, 16};
        record.finish(c.newMoney, std::vector<std::int32_t>{0, 51}, static_cast<std::int32_t>(PKHandType::FLUSH), best);
        EXPECT_EQ(record.moneyWin, c.win);
        EXPECT_EQ(record.money, c.newMoney);
        EXPECT_EQ(record.moneyStartGame, c.newMoney);
        // finish() shifts the bet type just as newCircle() does, so the last action remains
        // readable after the hand.
        EXPECT_EQ(record.prevBetType, PKBetType::RAISE);
        EXPECT_EQ(record.betType, PKBetType::NONE);
        EXPECT_EQ(record.handType, PKHandType::FLUSH);
        EXPECT_EQ(IdsOf(record.cards), (std::vector<std::int32_t>{0, 51}));
        EXPECT_EQ(IdsOf(record.bestCards), (std::vector<std::int32_t>{0, 4, 8, 12, 16}));
        EXPECT_EQ(record.bestCards.front().getOrderLevel(), 14);
    }

    // Another player's shown cards come from the finish message.
    Core::Proto::PokerLitePlayerInfoProto lite;
    lite.SetChip(700);
    lite.MutableCards().CardId().Add(9);
    lite.MutableCards().CardId().Add(10);
    lite.SetCardType(static_cast<std::int32_t>(PKHandType::ONE_PAIR));
    PKPlayerModel other = Seated(1000);
    other.startGame();
    // The same two cards are set beforehand, so a finish that appended instead of replacing would
    // leave four ids. The win is 700 - 1000 = -300.
    other.setCards(std::vector<std::int32_t>{9, 10});
    other.finish(lite.Chip(), CardIdsOf(lite.Cards()), lite.CardType(), CardIdsOf(lite.BestCards()));
    EXPECT_EQ(IdsOf(other.cards), (std::vector<std::int32_t>{9, 10}));
    EXPECT_EQ(other.handType, PKHandType::ONE_PAIR);
    EXPECT_EQ(other.moneyWin, -300);
}

TEST(PKPlayerModelTest, FinishWithoutCardListsLogsAndKeepsTheHand) {
    LogCapture log;
    PKPlayerModel record = Seated(1000);
    record.setCards(std::vector<std::int32_t>{3, 7});
    record.handType = PKHandType::TWO_PAIR;
    record.bestCards.emplace_back(5);
    // With both lists absent the record keeps its cards and its old hand type, ignoring the FLUSH
    // passed in, but empties the best cards. The money is still taken over, so the chips stay
    // right even when card data is missing.
    record.finish(900, std::nullopt, static_cast<std::int32_t>(PKHandType::FLUSH), std::nullopt);
    EXPECT_TRUE(log.Contains("Card Player Finish k co tra ve"));
    EXPECT_TRUE(log.Contains("Best Cards Player k co tra ve"));
    EXPECT_EQ(record.handType, PKHandType::TWO_PAIR);
    EXPECT_EQ(IdsOf(record.cards), (std::vector<std::int32_t>{3, 7}));
    EXPECT_TRUE(record.bestCards.empty());
    EXPECT_EQ(record.money, 900);
}

// Dirties the fields first, so that a reset which skips one of them shows up. The chips are 1000 -
// 30 + 10 = 980, and startGame() makes that the new baseline.
TEST(PKPlayerModelTest, HandStartAndClearResetTheHand) {
    PKPlayerModel record = Seated(1000);
    record.role = PKRoleType::DEALER;
    record.setCards(std::vector<std::int32_t>{1, 2});
    record.bestCards.emplace_back(5);
    record.handType = PKHandType::STRAIGHT;
    record.moneyWin = 40;
    record.setbet(30, PKBetType::RAISE);
    record.setPutBack(10);
    record.startGame();
    EXPECT_EQ(record.role, PKRoleType::PLAYER);
    EXPECT_TRUE(record.inGame);
    EXPECT_TRUE(record.cards.empty());
    EXPECT_EQ(record.betMoneyInRound, 0);
    EXPECT_EQ(record.betMoneyInMatch, 0);
    EXPECT_EQ(record.putBackMoney, 0);
    EXPECT_EQ(record.moneyWin, 0);
    EXPECT_EQ(record.moneyStartGame, 980);
    EXPECT_EQ(record.betType, PKBetType::NONE);
    EXPECT_EQ(record.prevBetType, PKBetType::NONE);
    // The last showdown's hand stays until the next finish.
    EXPECT_EQ(record.handType, PKHandType::STRAIGHT);
    EXPECT_EQ(record.bestCards.size(), 1u);
    // The put-back was credited when it came; the hand's start does not add it again.
    record.setbet(0, PKBetType::CHECK);
    EXPECT_EQ(record.money, 980);

    // Gives clear() something to reset: 980 - 70 = 910 becomes the baseline, the round total drops
    // to 0 and the player leaves the hand.
    record.setbet(70, PKBetType::CALL);
    record.clear();
    EXPECT_FALSE(record.inGame);
    EXPECT_EQ(record.betMoneyInRound, 0);
    EXPECT_EQ(record.moneyStartGame, 910);
    EXPECT_TRUE(record.cards.empty());
}

TEST(PKPlayerModelTest, EnoughMoneyIsOneBigBlindOfTheCurrentTable) {
    const PKPlayerModel record = Seated(100);
    // Needs a process state in which no PKLogic is alive, so a table left over from another test
    // would break it. Without a table there is no blind to compare with, and the answer is false.
    EXPECT_EQ(PKLogic::Instance(), nullptr);
    EXPECT_FALSE(record.playerEnoughMoney());
    // Constructing the table is enough for playerEnoughMoney() to find it; the record holds no
    // reference to it. The bound is inclusive: 100 chips suffice for a blind of 100 but not for
    // 101.
    PKLogic table;
    for (const auto& [bigBlind, enough] : {std::pair{99, true}, std::pair{100, true}, std::pair{101, false}}) {
        table.bigBlind = bigBlind;
        EXPECT_EQ(record.playerEnoughMoney(), enough) << bigBlind;
    }
}
