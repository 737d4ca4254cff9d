#pragma once

// One room's poker table: the engine's Table with the people in the room
// around it. Answers the table requests of the room's members, turns the
// engine's events into the table messages, runs the turn timer, the bots'
// think times and the pause between hands, and keeps the chips of the
// table in escrow. Lives on the game server's thread.

#include "messages/base.h"
#include "messages/contract/Chat.h"
#include "server/poker/Rng.h"
#include "server/poker/Table.h"
#include "server/rooms/TableService.h"
#include "server/table/TableMessages.h"
#include "server/table/TableTimers.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Zorvex::Server::Table {

class BotDriver;
class ChipEscrow;

struct TableSettings {
    // The turn time sent as totalTimeOut / turnTimeOut / timeOut; the timer checks or folds after it.
    Millis turnTime{15000};
    // From a finish to the next hand: the finish the clients play out (FinishDisplay) and this margin.
    Millis finishMargin{1500};
    // From the moment enough players sit to the first hand.
    Millis firstHandDelay{2000};
    // Chat lines: at most this many bytes, and `chatBurst` lines per `chatWindow` and player (the client
    // stops its input at the same size).
    std::size_t chatMaxBytes = Contract::kChatMaxBytes;
    int chatBurst = Contract::kChatBurst;
    Millis chatWindow{Contract::kChatWindowMs};
    std::uint64_t seed = 0;
    // Bots' think time, and the percent chance that a bot leaves after a hand (another takes the seat).
    Millis botThinkMin{600};
    Millis botThinkMax{2200};
    int botLeavePercent = 0;
};

// How long a client plays out this finish, from the message to its closing step: a showdown takes 4.5 s with
// one pot, 1 s more for each further pot and for each board card still to turn (at most three); a hand that
// everybody else folded takes 3 s. `boardShown` is the number of board cards the bets already dealt.
[[nodiscard]] Millis FinishDisplay(const Poker::HandFinished& finish, std::size_t boardShown);

// What every room shares: time, storage, the connections and the people's profiles.
struct TableContext {
    TableTimers& timers;
    ChipEscrow& escrow;
    const TableSettings& settings;
    Poker::Rng& rng;
    BotDriver* bots = nullptr;
    ClientSink* sink = nullptr;
    ProfileOf profileOf;
    // True while the user has a connection.
    std::function<bool(UserId)> isOnline;
    // Takes the user out of his room's bookkeeping (after he left the table or was removed while offline).
    std::function<void(UserId)> exitRoom;
    std::function<std::int64_t()> unixNow;
    // Whether a line about a request of the user may be written now (his connection's share of the log); the
    // lines left out meanwhile go in `unlogged`. Without it every line is written.
    std::function<bool(UserId, std::uint64_t& unlogged)> mayLog;
};

class PokerRoom {
public:
    PokerRoom(RoomId id, Chips stake, TableContext& context);
    ~PokerRoom();
    PokerRoom(const PokerRoom&) = delete;
    PokerRoom& operator=(const PokerRoom&) = delete;

    [[nodiscard]] RoomId Id() const { return id_; }
    [[nodiscard]] const Poker::Table& Engine() const { return table_; }

    // A person entered the room: he watches until he sits down.
    void Enter(UserId user);
    // A person left the room: his seat goes (at the end of the hand when he plays one), his chips go back.
    void Exit(UserId user);
    // The member signed in on a new connection: no table event reaches him until he asks for the room
    // information again.
    void Reconnected(UserId user);
    // A table request of a member; false when the action is not a table action.
    bool Handle(UserId user, const Core::Proto::ProtoPackage& frame);

    [[nodiscard]] bool IsMember(UserId user) const;
    [[nodiscard]] bool InRunningHand(UserId user) const;
    [[nodiscard]] bool Playing() const { return table_.HandRunning(); }
    // Occupied seats, bots and people who stood up during the hand included.
    [[nodiscard]] int SeatsTaken() const;
    // No person in the room and nobody of them still seated: the room can go.
    [[nodiscard]] bool Idle() const;
    // Puts bots in or takes them out to match the people in the room.
    void BalanceBots();

private:
    struct Member {
        UserId user = 0;
        // The room information was sent: table events may follow.
        bool ready = false;
        std::deque<Millis> chatTimes;
    };

    void RoomInfo(UserId user, bool resume);
    void SitDown(UserId user, const std::string& payload);
    void Bet(UserId user, const std::string& payload);
    void Leave(UserId user, const std::string& payload);
    void BuyIn(UserId user, const std::string& payload);
    void Chat(UserId user, const std::string& payload);

    // Sends every event of `outcome` and carries out what follows from it.
    void Apply(Poker::Outcome outcome);
    void SendStart(const Poker::HandStarted& start);
    void SendFinish(const Poker::HandFinished& finish);
    void Broadcast(const Core::Proto::ProtoPackage& frame);
    void Send(UserId user, const Core::Proto::ProtoPackage& frame);
    [[nodiscard]] PlayerProfile Profile(PlayerId player) const;
    [[nodiscard]] Member* FindMember(UserId user);
    [[nodiscard]] const Member* FindMember(UserId user) const;
    void RemoveMember(UserId user);
    // Takes `user` off his seat; announces it unless he goes unannounced at the end of a hand.
    void StandUp(UserId user, bool nowWatching);

    // The state line of a hand's start: every seat's player, chips and name.
    void LogSeats() const;
    void ScheduleHand(Millis delay);
    void StartHand();
    void AfterHand();
    void StartTurn();
    void TurnExpired(std::int64_t hand, Poker::SeatNo seat);
    void BotActs(std::int64_t hand, Poker::SeatNo seat);
    void Guarded(const char* what, const std::function<void()>& fn);
    [[nodiscard]] bool MayLog(UserId user, std::uint64_t& unlogged) const;

    RoomId id_;
    TableContext& ctx_;
    Poker::Table table_;
    std::vector<Member> members_;
    // Players already announced as gone (61, 21) while their seat stays until the end of the hand.
    std::set<PlayerId> announcedLeaving_;
    TimerId handTimer_ = kNoTimer;
    TimerId turnTimer_ = kNoTimer;
    TimerId botTimer_ = kNoTimer;
    Millis turnStartedAt_{0};
    // Board cards of the running hand already sent with the bets.
    std::size_t boardShown_ = 0;
};

} // namespace Zorvex::Server::Table
