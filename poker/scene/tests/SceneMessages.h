#pragma once

// The table messages the scene tests deliver, as our server builds them: a 10/20 table's room information,
// a hand's start, a bet and a finish.
#include "messages/CardGame.h"
#include "messages/PokerGame.h"
#include "poker/state/PKTypes.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace SceneMessages {

inline void AddCards(Core::Proto::ListCardResponseProto& list, std::initializer_list<std::int32_t> ids) {
    for (const std::int32_t id : ids)
        list.CardId().Add(id);
}

struct Seat {
    std::int32_t id;
    std::int32_t position;
    std::int64_t chip;
};

// A 10/20 table with 15 s turns, a buy-in from 200 to `maxBuyIn`, and these players (named "P<id>", with
// `avatar`); the user watches unless he is among them.
inline Core::Proto::PoKerJoinRoomResponseProto Room(const std::vector<Seat>& seats, bool userWatches,
                                                    std::int64_t maxBuyIn = 2000, const std::string& avatar = "") {
    Core::Proto::PoKerJoinRoomResponseProto reply;
    reply.SetRoomId(12);
    auto& info = reply.MutableInfo();
    info.SetSmallBlind(10);
    info.SetBigBlind(20);
    info.SetMinBuyIn(200);
    info.SetMaxBuyIn(maxBuyIn);
    info.SetTotalTimeOut(15.0f);
    for (const Seat& s : seats) {
        auto& p = reply.Player().Add();
        p.SetPlayerId(s.id);
        p.SetNickName("P" + std::to_string(s.id));
        if (!avatar.empty())
            p.SetAvatar(avatar);
        p.SetPosition(s.position);
        p.SetChip(s.chip);
        p.SetChipBeforeMatch(s.chip);
    }
    reply.SetIsViwer(userWatches);
    return reply;
}

// A hand's start; `ownCards` are the user's when he is dealt in.
inline Core::Proto::PokerStartGameResponseProto Start(std::int32_t dealer, std::int32_t sb, std::int32_t bb,
                                                      std::int32_t turn,
                                                      std::initializer_list<std::int32_t> ownCards = {}) {
    Core::Proto::PokerStartGameResponseProto start;
    start.SetDealerPlayerId(dealer);
    start.SetSbPlayerId(sb);
    start.SetBbPlayerId(bb);
    start.SetTurnPlayerId(turn);
    start.SetTurnTimeOut(15.0f);
    if (ownCards.size() > 0)
        AddCards(start.MutableListCard(), ownCards);
    return start;
}

inline Core::Proto::PokerBetResponseProto Bet(std::int32_t player, Poker::PKBetType type, std::int64_t amount,
                                              std::int32_t next) {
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
inline Core::Proto::PokerFinishGameResponseProto
Finish(bool showdown, const std::vector<std::pair<std::int32_t, std::int64_t>>& chips,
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

} // namespace SceneMessages
