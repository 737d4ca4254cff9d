#pragma once

// The table's messages built from the engine's state and events: pure
// functions, so every field can be checked without a connection.

#include "messages/CardGame.h"
#include "messages/PokerGame.h"
#include "messages/base.h"
#include "messages/common.h"
#include "messages/contract/Commands.h"
#include "server/poker/Table.h"
#include "server/poker/TableEvents.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Zorvex::Server::Table {

using Poker::Card;
using Poker::Chips;
using Poker::PlayerId;
using Poker::SeatNo;

// The table's actions, of the poker command.
namespace TableAction = Contract::GameAction;
using Contract::kLeaveStatusLeft;
using Contract::kLeaveStatusWatching;

struct PlayerProfile {
    std::string nickName;
    std::string avatar;
};

using ProfileOf = std::function<PlayerProfile(PlayerId)>;

// The player id in each seat (index 0 unused; 0 for an empty seat).
using SeatPlayers = std::array<PlayerId, Poker::kSeatCount + 1>;
SeatPlayers SeatPlayersOf(const Poker::TableSnapshot& snapshot);

Core::Proto::ListCardResponseProto CardList(std::span<const Card> cards);

// The maxRaise the table sends for a decision: the largest round total the player to act can bring his bet
// to (his round bet plus his stack while he may raise, else the bet to reach); 0 when nobody is to act. The
// client hides a user's automatic bets once his bet is at least this and he has nothing left to answer.
Chips MostReachable(const Poker::DecisionLimits& limits);

// One receiver's copy of a hand start: `hole` for a player dealt in, nothing for anybody who only watches it.
Core::Proto::PokerStartGameResponseProto StartMessage(const Poker::HandStarted& start,
                                                      const std::optional<std::array<Card, 2>>& hole,
                                                      float turnSeconds);

Core::Proto::PokerBetResponseProto BetMessage(const Poker::BetApplied& bet, const SeatPlayers& seats,
                                              float turnSeconds);

// One receiver's copy of a finish. The cards, hand type and best five of a player go to the others only when he
// was compared at a showdown; `viewer` (0 for one who was not dealt in) also gets his own. A hidden entry
// carries empty card lists, so the client keeps what it shows and logs nothing.
Core::Proto::PokerFinishGameResponseProto FinishMessage(const Poker::HandFinished& finish, PlayerId viewer);

struct RoomInfoRequest {
    std::int32_t roomId = 0;
    // The user who asks; seated or watching.
    PlayerId viewer = 0;
    // Everybody in the room who holds no seat, in the order they came (the viewer among them when he
    // watches).
    std::vector<PlayerId> watchers;
    // Seated players not to list (they stood up during the running hand and were announced as gone).
    std::vector<PlayerId> hiddenSeats;
    // A resume of the viewer's own running hand.
    bool resume = false;
    // Seconds of the current turn already gone.
    float secondsGone = 0;
    float turnSeconds = 0;
};

Core::Proto::PoKerJoinRoomResponseProto
RoomInfoMessage(const Poker::Table& table, const RoomInfoRequest& request, const ProfileOf& profileOf);

Core::Proto::OtherPlayerJoinRoomResponseProto SeatedMessage(PlayerId player, SeatNo seat, Chips chips,
                                                            const PlayerProfile& profile);
Core::Proto::OtherPlayerLeaveRoomResponseProto LeftMessage(PlayerId player, bool nowWatching);
Core::Proto::PokerBuyInResponseProto BoughtInMessage(const Poker::PlayerBoughtIn& buyIn);
Core::Proto::ChatResponseBean ChatMessage(PlayerId player, const PlayerProfile& profile, std::string text,
                                          std::int64_t unixSeconds);

// A frame of the table's command with `message` as its body.
template <typename M> Core::Proto::ProtoPackage TableFrame(std::int32_t action, const M& message) {
    Core::Proto::ProtoPackage frame;
    frame.SetCommand(Contract::Command::kPoker);
    frame.SetAction(action);
    frame.SetData(message.ToByteString());
    return frame;
}
Core::Proto::ProtoPackage TableErrorFrame(std::int32_t action, std::int32_t code);
// The user's gold and silver, as the answer to his money request (user command, money action): sent unasked
// when the chips he left a table with come back into his gold at the end of the hand.
Core::Proto::ProtoPackage GoldFrame(std::int64_t gold, std::int64_t silver);

} // namespace Zorvex::Server::Table
