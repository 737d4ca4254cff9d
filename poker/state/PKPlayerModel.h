#pragma once

#include "poker/PKCardModel.h"
#include "poker/rule/PKRule.h"
#include "poker/state/PKTypes.h"
#include "table/IPlayerModel.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Core::Proto {
class OtherPlayerJoinRoomResponseProto;
class PokerPlayerInfoProto;
} // namespace Core::Proto

namespace Poker {

// A card id list of a message; none when the message left the list out.
using CardIdList = std::optional<std::span<const std::int32_t>>;

// One player's record at the poker table: chips, the bets of the round and the hand, the last two bet types,
// the role, the cards and, after a showdown, the hand. The table state keeps and updates it; the controller,
// the seat views and the bet controls read it.
class PKPlayerModel : public IPlayerModel {
public:
    // An empty record.
    PKPlayerModel() = default;
    // A player listed in the room information, as the server has him (bets and role included).
    explicit PKPlayerModel(const Core::Proto::PokerPlayerInfoProto& info);
    // A player who sits down: his chips, no bets, not in the hand.
    explicit PKPlayerModel(const Core::Proto::OtherPlayerJoinRoomResponseProto& join);

    PKRoleType role = PKRoleType::PLAYER;
    // The user's hole cards from the hand's start; another player's cards as shown at the finish.
    std::vector<PKCardModel> cards;
    // The five cards of the best hand the server names at the finish.
    std::vector<PKCardModel> bestCards;
    PKHandType handType = PKHandType::HIGH_CARD;
    // In the current hand.
    bool inGame = false;
    std::int64_t betMoneyInRound = 0;
    std::int64_t betMoneyInMatch = 0;
    // Chips after the last finished hand minus chips at its start.
    std::int64_t moneyWin = 0;
    // Chips the server put back to the player in the latest bet reply that named him.
    std::int64_t putBackMoney = 0;
    // The bet type before the latest one; a new betting round moves the round's type here.
    PKBetType prevBetType = PKBetType::NONE;
    // The latest bet type in the current round; NONE before the player acts.
    PKBetType betType = PKBetType::NONE;
    std::int64_t moneyStartGame = 0;

    // A hand begins: bets, cards and role are reset and the chips of the start are noted.
    void startGame();
    void setCards(std::span<const std::int32_t> cardIds);
    // A reported bet (or a posted blind, with the type NONE): the type moves on, the amount goes into the
    // round and match totals and comes off the chips.
    void setbet(std::int64_t bet, PKBetType type);
    // Chips the server returns (an uncalled part of a bet): added to the chips at once; putBackMoney keeps
    // the amount only for the seat view's flight back.
    void setPutBack(std::int64_t amount);
    // A new betting round: the round's bet type moves to prevBetType and the round total returns to 0.
    void newCircle();
    // The end of the hand: the new chip count, the shown cards (replacing the hole cards) and hand, and the
    // best five cards. An absent card list keeps the cards and the hand type as they were.
    void finish(std::int64_t newMoney, CardIdList cardIds, std::int32_t type, CardIdList bestCardIds);
    void clear();

    // At least one big blind of the current table state; false while there is no table state.
    bool playerEnoughMoney() const;
    bool playerEnoughMoney(std::int64_t bigBlind) const { return money >= bigBlind; }
    bool allInOrFoldBetType() const;
    bool allInOrFoldPrevBetType() const;
    // Fold-or-all-in: either bet type is ALLIN or FOLD.
    bool allInOrFoldBetTypeOrPrev() const { return allInOrFoldBetType() || allInOrFoldPrevBetType(); }
};

} // namespace Poker
