/*
 * Turns the engine's events and snapshots into the protocol messages sent to the clients. The
 * functions keep no state and send nothing; they only fill in messages from what they are given.
 * Start, finish and room information are built for one receiver at a time, because hole cards may
 * go only to their owner, or to the others at a showdown. Seat numbers run from 1, and 0 stands
 * for no player.
 */
#include "server/table/TableMessages.h"

#include "messages/userMessage.h"

namespace Zorvex::Server::Table {

using namespace Core::Proto;
using Poker::PKBetType;

// The result is indexed by the seat number itself, so entry 0 stays unused and an empty seat reads
// as 0. The snapshot's own seat list is indexed from 0 instead: seat 3 is out[3] here but
// snap.seats[2].
SeatPlayers SeatPlayersOf(const Poker::TableSnapshot& snapshot) {
    SeatPlayers out{};
    for (const Poker::SeatView& seat : snapshot.seats) {
        if (seat.occupied && seat.seat >= 1 && seat.seat <= Poker::kSeatCount)
            out[static_cast<std::size_t>(seat.seat)] = seat.player;
    }
    return out;
}

namespace {

// Any seat outside 1 to kSeatCount gives 0, so callers can pass a seat that may not be set.
PlayerId PlayerAt(const SeatPlayers& seats, SeatNo seat) {
    return seat >= 1 && seat <= Poker::kSeatCount ? seats[static_cast<std::size_t>(seat)] : 0;
}

// Reads the players from the event itself, so the ids are those dealt into this hand; 0 when
// nobody at that seat was dealt in.
PlayerId DealtPlayerAt(const Poker::HandStarted& start, SeatNo seat) {
    for (const Poker::DealtPlayer& p : start.players) {
        if (p.seat == seat)
            return p.player;
    }
    return 0;
}

} // namespace

// Converts the engine's maximum, counted in chips he adds, into the total bet he can reach in the
// round. With a current bet of 100 and 60 to call he has already bet 40; a maxRaise of 500 gives
// 540. With maxRaise at 0 he cannot raise, and the result is the current bet, 100.
Chips MostReachable(const Poker::DecisionLimits& limits) {
    // His bet in the round is the bet to reach less his call.
    const Chips roundBet = limits.currentBet - limits.minBet;
    return limits.maxRaise > 0 ? roundBet + limits.maxRaise : limits.currentBet;
}

ListCardResponseProto CardList(std::span<const Card> cards) {
    ListCardResponseProto out;
    for (const Card card : cards)
        out.CardId().Add(card.Id());
    return out;
}

// Built once per receiver: a player gets his own two cards, and a receiver without `hole` is
// marked as a viewer and gets none. Passing somebody else's cards here would reveal them.
PokerStartGameResponseProto StartMessage(const Poker::HandStarted& start,
                                         const std::optional<std::array<Card, 2>>& hole, float turnSeconds) {
    PokerStartGameResponseProto out;
    out.SetTurnPlayerId(DealtPlayerAt(start, start.firstToAct));
    if (hole)
        out.SetListCard(CardList(*hole));
    out.SetDealerPosition(start.dealer);
    out.SetDealerPlayerId(DealtPlayerAt(start, start.dealer));
    out.SetSbPlayerId(DealtPlayerAt(start, start.smallBlindSeat));
    out.SetBbPlayerId(DealtPlayerAt(start, start.bigBlindSeat));
    out.SetTurnTimeOut(turnSeconds);
    out.SetIsViewer(!hole.has_value());
    return out;
}

PokerBetResponseProto BetMessage(const Poker::BetApplied& bet, const SeatPlayers& seats, float turnSeconds) {
    PokerBetResponseProto out;
    out.SetTimeOut(turnSeconds);
    // 0 when nobody is to act next.
    out.SetNextPlayerId(PlayerAt(seats, bet.nextSeat));
    auto& info = out.MutableBetInfo();
    info.SetPlayerId(bet.player);
    info.SetTypeBet(static_cast<std::int32_t>(bet.type));
    info.SetAdditionalMoney(bet.added);
    info.SetIsEndGame(bet.handFinished);
    out.SetIsFinish(bet.handFinished);
    out.SetMinBet(bet.limits.minBet);
    out.SetMinRaise(bet.limits.minRaise);
    out.SetMaxRaise(MostReachable(bet.limits));
    // Pots and returned chips are sent only with the bet that closes a round; on other bets both
    // lists stay empty.
    if (bet.roundClosed) {
        for (const Poker::Pot& pot : bet.pots)
            out.Pots().Add(pot.amount);
        for (const Poker::Putback& back : bet.putbacks) {
            auto& entry = out.PutbackMoney().Add();
            entry.SetPlayerId(back.player);
            entry.SetPutBackPlayerChip(back.amount);
        }
        // A closed round deals new cards only if the hand goes on. When this bet ends the hand,
        // the whole board follows in FinishMessage.
        if (!bet.handFinished) {
            out.SetNewCircle(true);
            out.SetNewCards(CardList(bet.newCards));
        }
    }
    return out;
}

// Built per receiver, since `viewer` decides whose cards are filled in; 0 means a message with no
// own cards in it.
PokerFinishGameResponseProto FinishMessage(const Poker::HandFinished& finish, PlayerId viewer) {
    PokerFinishGameResponseProto out;
    out.SetCommunityCards(CardList(finish.board));
    for (const Poker::PotResult& pot : finish.pots) {
        // A pot nobody won is left out, so the pots in the message can be fewer than in the event.
        if (pot.winners.empty())
            continue;
        auto& entry = out.Pots().Add();
        // The full pot, not a share: a pot of 300 with two winners is sent as 300 and two ids.
        // What each player holds afterwards comes in his own chip count below.
        entry.SetChip(pot.amount);
        for (const Poker::PotWinner& winner : pot.winners)
            entry.WinPlayers().Add(winner.player);
    }
    for (const Poker::PlayerResult& player : finish.players) {
        auto& entry = out.Players().Add();
        entry.SetPlayerId(player.player);
        entry.SetChip(player.chipsAfter);
        // Cards are open to everybody only at a showdown; otherwise a player sees just his own.
        // The test for 0 keeps a message without a viewer from matching an entry whose player is
        // 0.
        if (player.showdown || (viewer != 0 && player.player == viewer)) {
            entry.SetCards(CardList(player.hole));
            entry.SetCardType(static_cast<std::int32_t>(player.category));
            entry.SetBestCards(CardList(player.best));
        } else {
            // Hidden cards are sent as empty lists with the ERROR type, so the entry and its chips
            // still reach the client.
            entry.SetCards(ListCardResponseProto{});
            entry.SetCardType(static_cast<std::int32_t>(Poker::PKHandType::ERROR));
            entry.SetBestCards(ListCardResponseProto{});
        }
    }
    out.SetNormalFinish(finish.normalFinish);
    return out;
}

// Describes the whole table to one viewer from a single snapshot, so that seats, pots and limits
// belong to the same moment. Hidden seats are people who have stood up while the engine still
// holds their seat.
PoKerJoinRoomResponseProto RoomInfoMessage(const Poker::Table& table, const RoomInfoRequest& request,
                                           const ProfileOf& profileOf) {
    const Poker::TableSnapshot snap = table.Snapshot();
    const SeatPlayers seats = SeatPlayersOf(snap);
    PoKerJoinRoomResponseProto out;
    out.SetRoomId(request.roomId);

    auto& info = out.MutableInfo();
    // The dealer's position is -1 before there is one, as for anybody without a seat.
    info.SetDealerPosition(snap.dealer == Poker::kNoSeat ? -1 : snap.dealer);
    info.SetDealerPlayerId(PlayerAt(seats, snap.dealer));
    info.SetSbPlayerId(PlayerAt(seats, snap.smallBlindSeat));
    info.SetBbPlayerId(PlayerAt(seats, snap.bigBlindSeat));
    info.SetSmallBlind(table.SmallBlind());
    info.SetBigBlind(table.BigBlind());
    info.SetMinBuyIn(table.MinBuyIn());
    info.SetMaxBuyIn(table.MaxBuyIn());
    info.SetDefaultBuyIn(table.MaxBuyIn());
    info.SetTotalTimeOut(request.turnSeconds);
    // Limits and bet to reach mean something only during a hand; between hands these fields are
    // left unset.
    if (snap.handRunning) {
        info.SetChipBetReach(snap.limits.currentBet);
        info.SetMinRaise(snap.limits.minRaise);
        info.SetMaxRaise(MostReachable(snap.limits));
    }

    const auto hidden = [&](PlayerId p) {
        return std::find(request.hiddenSeats.begin(), request.hiddenSeats.end(), p) !=
               request.hiddenSeats.end();
    };
    // A viewer whose seat is hidden has stood up: he watches.
    const SeatNo viewerSeat =
        hidden(request.viewer) ? Poker::kNoSeat : table.SeatOf(request.viewer).value_or(Poker::kNoSeat);
    const bool seated = viewerSeat != Poker::kNoSeat;
    out.SetIsViwer(!seated);
    out.SetPosition(seated ? viewerSeat : -1);
    if (seated)
        out.SetChip(snap.seats[static_cast<std::size_t>(viewerSeat - 1)].chips);
    out.SetIsPlaying(snap.handRunning);
    out.SetCommunityCards(CardList(snap.board));
    if (snap.handRunning) {
        // The part of the turn already used, not what is left: the client gets the full turn time
        // in TotalTimeOut.
        out.SetTimeout(request.secondsGone);
        out.SetTurnPlayerId(PlayerAt(seats, snap.toAct));
        for (const Poker::Pot& pot : snap.pots)
            out.Pots().Add(pot.amount);
    }

    // A hidden player gets no seat entry; he appears only if the caller also names him in
    // `watchers`.
    for (const Poker::SeatView& seat : snap.seats) {
        if (!seat.occupied || hidden(seat.player))
            continue;
        const PlayerProfile profile = profileOf(seat.player);
        auto& entry = out.Player().Add();
        entry.SetPlayerId(seat.player);
        entry.SetNickName(profile.nickName);
        entry.SetAvatar(profile.avatar);
        entry.SetChip(seat.chips);
        entry.SetPosition(seat.seat);
        // Somebody who sat down during the hand is seated but not in it, so he gets no role or
        // bets.
        const bool inHand = snap.handRunning && seat.inHand;
        entry.SetInGame(inHand);
        if (inHand) {
            entry.SetRole(static_cast<std::int32_t>(seat.role));
            entry.SetChipBetInRound(seat.roundBet);
            // A fold outranks the last bet type, so a player who called and later folded is shown
            // as folded.
            entry.SetBetType(static_cast<std::int32_t>(seat.folded ? PKBetType::FOLD : seat.betType));
            entry.SetChipBeforeMatch(seat.chipsAtHandStart);
            entry.SetChipBetInMatch(seat.handBet);
        } else {
            // Not in the hand, so his present chips stand as the count before it.
            entry.SetChipBeforeMatch(seat.chips);
        }
    }
    // Watchers follow the seated players with position -1. They must not include anyone whose seat
    // is listed above, or he would appear twice.
    for (const PlayerId watcher : request.watchers) {
        const PlayerProfile profile = profileOf(watcher);
        auto& entry = out.Player().Add();
        entry.SetPlayerId(watcher);
        entry.SetNickName(profile.nickName);
        entry.SetAvatar(profile.avatar);
        entry.SetPosition(-1);
        entry.SetIsViewer(true);
    }

    if (request.resume && seated && snap.handRunning) {
        const Poker::SeatView& own = snap.seats[static_cast<std::size_t>(viewerSeat - 1)];
        // Resume data goes only to a seated viewer who was dealt in. One who has folded still gets
        // the resume mark, but not his cards.
        if (own.inHand) {
            out.SetIsResume(1);
            if (const auto hole = table.HoleCards(viewerSeat); hole && !own.folded)
                out.SetListCardResume(CardList(*hole));
        }
    }
    return out;
}

OtherPlayerJoinRoomResponseProto SeatedMessage(PlayerId player, SeatNo seat, Chips chips,
                                               const PlayerProfile& profile) {
    OtherPlayerJoinRoomResponseProto out;
    out.SetPlayerId(player);
    out.SetNickName(profile.nickName);
    out.SetAvatar(profile.avatar);
    out.SetSlot(seat);
    out.SetMoney(chips);
    return out;
}

// `nowWatching` tells apart a player who gave up his seat and stays in the room from one who is
// gone.
OtherPlayerLeaveRoomResponseProto LeftMessage(PlayerId player, bool nowWatching) {
    OtherPlayerLeaveRoomResponseProto out;
    out.SetPlayerId(player);
    out.SetIsViewer(nowWatching);
    return out;
}

PokerBuyInResponseProto BoughtInMessage(const Poker::PlayerBoughtIn& buyIn) {
    PokerBuyInResponseProto out;
    out.SetPlayerId(buyIn.player);
    out.SetMoneyBuyIn(buyIn.amount);
    out.SetChip(buyIn.chips);
    return out;
}

// The text goes in as given; any limit on length or rate has to be applied before this call.
ChatResponseBean ChatMessage(PlayerId player, const PlayerProfile& profile, std::string text,
                             std::int64_t unixSeconds) {
    ChatResponseBean out;
    out.SetUserId(player);
    out.SetMessage(std::move(text));
    out.SetNickname(profile.nickName);
    out.SetTime(unixSeconds);
    return out;
}

// Carries only the code and no body. `action` must be the one the client expects its answer on,
// which can differ from the request's.
ProtoPackage TableErrorFrame(std::int32_t action, std::int32_t code) {
    ProtoPackage frame;
    frame.SetCommand(Zorvex::Contract::Command::kPoker);
    frame.SetAction(action);
    frame.SetErrorCode(code);
    return frame;
}

// Goes out under the user command, not the poker one, since it reports the account's money and not
// chips at the table.
ProtoPackage GoldFrame(std::int64_t gold, std::int64_t silver) {
    Core::Proto::UpdateGoldAndSilverResponseBean body;
    body.SetGold(gold);
    body.SetSilver(silver);
    ProtoPackage frame;
    frame.SetCommand(Zorvex::Contract::Command::kUser);
    frame.SetAction(Zorvex::Contract::UserAction::kMoney);
    frame.SetData(body.ToByteString());
    return frame;
}

} // namespace Zorvex::Server::Table
