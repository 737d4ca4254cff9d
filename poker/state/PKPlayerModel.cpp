/*
 * Moves one player's chips, bets and cards from state to state as the table messages come in. A
 * record is built from a room listing or a join; startGame zeroes the hand's totals, setbet and
 * setPutBack move chips while the hand runs, newCircle closes a betting round, and finish
 * overwrites the chips with the server's count. moneyStartGame links both ends of a hand:
 * startGame notes it and finish subtracts it to get the win.
 */
#include "poker/state/PKPlayerModel.h"

#include "framework/TextFormat.h"
#include "host/core/Debug.h"
#include "messages/CardGame.h"
#include "messages/PokerGame.h"
#include "poker/state/PKLogic.h"

#include <algorithm>
#include <string>

namespace Poker {

namespace {

bool IsAllInOrFold(PKBetType type) { return type == PKBetType::ALLIN || type == PKBetType::FOLD; }

void AppendCards(std::vector<PKCardModel>& out, std::span<const std::int32_t> ids) {
    for (const std::int32_t id : ids)
        out.emplace_back(id);
}

} // namespace

PKPlayerModel::PKPlayerModel(const Core::Proto::PokerPlayerInfoProto& info) {
    userId = info.PlayerId();
    nickName = info.NickName();
    avatar = info.Avatar();
    money = info.Chip();
    position = info.Position();
    role = static_cast<PKRoleType>(info.Role());
    betMoneyInRound = info.ChipBetInRound();
    betMoneyInMatch = info.ChipBetInMatch();
    inGame = info.InGame();
    betType = static_cast<PKBetType>(info.BetType());
    moneyStartGame = info.ChipBeforeMatch();
}

PKPlayerModel::PKPlayerModel(const Core::Proto::OtherPlayerJoinRoomResponseProto& join) {
    userId = join.PlayerId();
    nickName = join.NickName();
    avatar = join.Avatar();
    position = join.Slot();
    money = moneyStartGame = join.Money();
}

void PKPlayerModel::startGame() {
    moneyWin = 0;
    inGame = true;
    cards.clear();
    putBackMoney = 0;
    betMoneyInRound = 0;
    betMoneyInMatch = 0;
    // Has to be noted before the blinds come off, so that the win counts them: 1000 chips here, a
    // blind of 20 and a finish at 980 give a moneyWin of -20.
    moneyStartGame = money;
    prevBetType = betType = PKBetType::NONE;
    role = PKRoleType::PLAYER;
}

void PKPlayerModel::setCards(std::span<const std::int32_t> cardIds) {
    cards.clear();
    AppendCards(cards, cardIds);
}

void PKPlayerModel::setbet(std::int64_t bet, PKBetType type) {
    // A bet never adds negative chips (a fold adds none), and a record never holds fewer than no chips.
    bet = std::max<std::int64_t>(bet, 0);
    prevBetType = betType;
    betType = type;
    betMoneyInRound = AddChips(betMoneyInRound, bet);
    betMoneyInMatch = AddChips(betMoneyInMatch, bet);
    // A bet above the stack leaves 0 chips, while both totals take the full amount: 1000 chips and
    // a bet of 1200 give money 0 and 1200 more in the totals.
    money = std::max<std::int64_t>(SubChips(money, bet), 0);
}

void PKPlayerModel::setPutBack(std::int64_t amount) {
    // The chips are the player's as soon as the server says so; the field only tells the seat view what
    // to fly back to the stack.
    amount = std::max<std::int64_t>(amount, 0);
    money = AddChips(money, amount);
    putBackMoney = amount;
    Host::Debug::Log(FormatText("player {0} putback {1}", {std::to_string(userId), std::to_string(amount)})
                         .value_or(std::string{}));
}

void PKPlayerModel::newCircle() {
    // Without this test a second new round would copy NONE over ALLIN or FOLD, and
    // allInOrFoldBetTypeOrPrev would count the player as able to act again.
    if (betType != PKBetType::NONE)
        prevBetType = betType;
    betType = PKBetType::NONE;
    betMoneyInRound = 0;
}

void PKPlayerModel::finish(std::int64_t newMoney, CardIdList cardIds, std::int32_t type, CardIdList bestCardIds) {
    // Comes before the next line, which overwrites moneyStartGame; in the other order the win
    // would be 0.
    moneyWin = SubChips(newMoney, moneyStartGame);
    money = moneyStartGame = newMoney;
    if (betType != PKBetType::NONE) {
        prevBetType = betType;
        betType = PKBetType::NONE;
    }
    if (cardIds) {
        handType = static_cast<PKHandType>(type);
        setCards(*cardIds);
    } else {
        Host::Debug::LogError("Card Player Finish k co tra ve");
    }
    // Emptied even when the list is absent, so the best five of an earlier hand do not stay beside
    // the new result.
    bestCards.clear();
    if (!bestCardIds) {
        Host::Debug::LogError("Best Cards Player k co tra ve");
        return;
    }
    AppendCards(bestCards, *bestCardIds);
}

void PKPlayerModel::clear() {
    moneyWin = 0;
    inGame = false;
    betType = PKBetType::NONE;
    cards.clear();
    betMoneyInRound = betMoneyInMatch = putBackMoney = 0;
    moneyStartGame = money;
}

bool PKPlayerModel::playerEnoughMoney() const {
    const PKLogic* table = PKLogic::Instance();
    return table != nullptr && playerEnoughMoney(table->bigBlind);
}

bool PKPlayerModel::allInOrFoldBetType() const { return IsAllInOrFold(betType); }

bool PKPlayerModel::allInOrFoldPrevBetType() const { return IsAllInOrFold(prevBetType); }

} // namespace Poker
