/*
 * Runs one poker room: client frames and timer callbacks become calls on the table engine, and the
 * events that come back become frames, escrow writes and new timers. Requests enter by Handle, the
 * hand, turn and bot timers through Guarded. Both paths lead to Apply, which has to see the
 * successful outcomes of table_, since that is where clients are told, chips are paid out and the
 * next turn or hand is set up. For people, the escrow takes the gold before the engine adds the
 * chips and gives it back if the engine refuses. The room keeps no lock, so its calls must come
 * one at a time.
 */
#include "server/table/PokerRoom.h"

#include "server/account/CredentialRules.h"
#include "server/rooms/RoomManager.h"
#include "server/table/BotDriver.h"
#include "server/table/ChipEscrow.h"
#include "server/log/LogValue.h"

#include <algorithm>
#include <spdlog/spdlog.h>

namespace Zorvex::Server::Table {

using namespace Core::Proto;
using Poker::EngineError;
using Poker::ErrorCodeOf;

namespace {

// CommonErrorCode: not defined (a request the table cannot take, such as a chat line it refuses).
constexpr std::int32_t kCommonNotDefined = 99;

template <typename M> M ParseBody(const std::string& payload) {
    return M::Parser().ParseFrom(payload);
}

float Seconds(Millis ms) {
    return static_cast<float>(ms.count()) / 1000.0f;
}

} // namespace

// How long the finish of a hand stays on screen. Two pots with winners and a board of 5 with 3
// cards already shown give 4500 + 1000 + 2000 = 7500 ms; a hand without a normal finish, or with
// no pot won, gets 3000 ms.
Millis FinishDisplay(const Poker::HandFinished& finish, std::size_t boardShown) {
    const auto pots = static_cast<std::int64_t>(std::count_if(
        finish.pots.begin(), finish.pots.end(), [](const Poker::PotResult& pot) { return !pot.winners.empty(); }));
    if (!finish.normalFinish || pots == 0)
        return Millis{3000};
    // The sizes are unsigned, so the comparison keeps a board shorter than boardShown from
    // wrapping to a huge count. The extra time is capped at three cards: a board of 5 with none
    // shown adds 3000 ms, not 5000.
    const std::size_t toTurn = finish.board.size() > boardShown ? finish.board.size() - boardShown : 0;
    return Millis{4500 + 1000 * (pots - 1) + 1000 * static_cast<std::int64_t>(std::min<std::size_t>(toTurn, 3))};
}

PokerRoom::PokerRoom(RoomId id, Chips stake, TableContext& context) : id_(id), ctx_(context), table_(stake) {}

PokerRoom::~PokerRoom() {
    // The timer callbacks capture `this`, so a timer left running would call into a destroyed
    // room.
    ctx_.timers.Cancel(handTimer_);
    ctx_.timers.Cancel(turnTimer_);
    ctx_.timers.Cancel(botTimer_);
    if (ctx_.bots != nullptr) {
        for (const Poker::SeatView& seat : table_.Snapshot().seats) {
            if (seat.occupied && BotDriver::IsBot(seat.player))
                ctx_.bots->Release(seat.player);
        }
    }
}

PokerRoom::Member* PokerRoom::FindMember(UserId user) {
    auto it = std::find_if(members_.begin(), members_.end(), [&](const Member& m) { return m.user == user; });
    return it == members_.end() ? nullptr : &*it;
}

const PokerRoom::Member* PokerRoom::FindMember(UserId user) const {
    auto it = std::find_if(members_.begin(), members_.end(), [&](const Member& m) { return m.user == user; });
    return it == members_.end() ? nullptr : &*it;
}

bool PokerRoom::IsMember(UserId user) const {
    return FindMember(user) != nullptr;
}

// The new connection has not seen the table yet, so it gets no table events until RoomInfo sets
// ready again.
void PokerRoom::Reconnected(UserId user) {
    if (Member* member = FindMember(user))
        member->ready = false;
}

void PokerRoom::RemoveMember(UserId user) {
    std::erase_if(members_, [&](const Member& m) { return m.user == user; });
}

bool PokerRoom::InRunningHand(UserId user) const {
    if (!table_.HandRunning())
        return false;
    const auto seat = table_.SeatOf(user);
    if (!seat)
        return false;
    const Poker::TableSnapshot snap = table_.Snapshot();
    // Seat numbers start at 1 and the seats array at 0, so seat 3 is seats[2].
    const Poker::SeatView& view = snap.seats[static_cast<std::size_t>(*seat - 1)];
    // A player who stood up during the hand no longer counts, even while his cards are still in
    // it.
    return view.inHand && !view.leaving;
}

// A person who left the room may still hold a seat until the hand ends, so the seats are checked
// as well as the members. Bots alone do not keep a room busy, except while their hand is running.
bool PokerRoom::Idle() const {
    if (!members_.empty())
        return false;
    for (const Poker::SeatView& seat : table_.Snapshot().seats) {
        if (seat.occupied && !BotDriver::IsBot(seat.player))
            return false;
    }
    return !table_.HandRunning();
}

PlayerProfile PokerRoom::Profile(PlayerId player) const {
    if (BotDriver::IsBot(player) && ctx_.bots != nullptr)
        return ctx_.bots->ProfileOf(player);
    return ctx_.profileOf ? ctx_.profileOf(player) : PlayerProfile{};
}

void PokerRoom::Send(UserId user, const ProtoPackage& frame) {
    if (ctx_.sink != nullptr)
        ctx_.sink->SendTo(user, frame);
}

void PokerRoom::Broadcast(const ProtoPackage& frame) {
    for (Member& member : members_) {
        if (ctx_.isOnline && !ctx_.isOnline(member.user))
            member.ready = false; // a new connection asks for the room information first
        if (member.ready)
            Send(member.user, frame);
    }
}

// Wraps the work of the timer callbacks: a std::exception ends here with a log line, so it does
// not reach the timer code that made the call. What fn did before the throw is not undone.
void PokerRoom::Guarded(const char* what, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        spdlog::error("event=table_failed room={} operation={} error={}", id_, what, LogValue(e.what()));
    }
}

// Without a mayLog hook everything is logged and `unlogged` stays 0; with one, the hook decides
// and can fill in the count that callers print as unlogged_before.
bool PokerRoom::MayLog(UserId user, std::uint64_t& unlogged) const {
    unlogged = 0;
    return !ctx_.mayLog || ctx_.mayLog(user, unlogged);
}

// ---- People coming and going ----

void PokerRoom::Enter(UserId user) {
    if (FindMember(user) == nullptr)
        members_.push_back(Member{user});
    BalanceBots();
}

void PokerRoom::Exit(UserId user) {
    // Standing up comes first, while the user is still a member and so can still get the frame
    // about his leaving.
    if (table_.SeatOf(user))
        StandUp(user, false);
    RemoveMember(user);
    BalanceBots();
}

void PokerRoom::StandUp(UserId user, bool nowWatching) {
    const auto seat = table_.SeatOf(user);
    if (!seat)
        return;
    // In a running hand the engine may report PlayerLeft much later. The set records that the
    // clients were already told, so Apply does not tell them twice, and a second StandUp sends
    // nothing new.
    if (!announcedLeaving_.contains(user)) {
        announcedLeaving_.insert(user);
        Broadcast(TableFrame(TableAction::kPlayerLeft, LeftMessage(user, nowWatching)));
    }
    Apply(table_.StandUp(*seat));
}

bool PokerRoom::Handle(UserId user, const ProtoPackage& frame) {
    const std::string& payload = frame.Data();
    switch (frame.Action()) {
    case TableAction::kRoomInfo:
        RoomInfo(user, false);
        return true;
    case TableAction::kResume:
        RoomInfo(user, true);
        return true;
    case TableAction::kSitDown:
        SitDown(user, payload);
        return true;
    case TableAction::kBet:
        Bet(user, payload);
        return true;
    case TableAction::kLeaveRoom:
        Leave(user, payload);
        return true;
    case TableAction::kBuyIn:
        BuyIn(user, payload);
        return true;
    case TableAction::kChat:
        Chat(user, payload);
        return true;
    default:
        return false;
    }
}

void PokerRoom::RoomInfo(UserId user, bool resume) {
    Member* member = FindMember(user);
    if (member == nullptr) {
        Send(user, TableErrorFrame(TableAction::kRoomInfo, kJoinRoomNotFound));
        return;
    }
    RoomInfoRequest request;
    request.roomId = id_;
    request.viewer = user;
    request.resume = resume;
    request.turnSeconds = Seconds(ctx_.settings.turnTime);
    // The clamp keeps the time between 0 and turnTime, in case the turn timer fires late: with 15
    // s per turn, 17 s gone is sent as 15.
    if (table_.HandRunning())
        request.secondsGone =
            Seconds(std::clamp(ctx_.timers.Now() - turnStartedAt_, Millis{0}, ctx_.settings.turnTime));
    for (const Member& m : members_) {
        const auto seat = table_.SeatOf(m.user);
        // Someone who stood up in the running hand still has a seat in the engine, but the clients
        // know him as gone, so he is listed as a watcher.
        if (!seat || announcedLeaving_.contains(m.user))
            request.watchers.push_back(m.user);
    }
    // Seats of players who have already gone (standing up in a running hand) are not shown.
    request.hiddenSeats.assign(announcedLeaving_.begin(), announcedLeaving_.end());
    const auto message = RoomInfoMessage(table_, request, [this](PlayerId p) { return Profile(p); });
    Send(user, TableFrame(TableAction::kRoomInfo, message));
    // Set after the frame is sent, so that broadcast events reach the client after the state they
    // change.
    member->ready = true;
}

void PokerRoom::SitDown(UserId user, const std::string& payload) {
    const auto request = ParseBody<PokerJoinViewerToPlayerRequestProto>(payload);
    const auto refuse = [&](std::int32_t code) { Send(user, TableErrorFrame(TableAction::kSitDown, code)); };
    if (FindMember(user) == nullptr)
        return refuse(kJoinRoomNotFound);
    const Chips amount = request.MoneyBuyIn();
    {
        // The engine's own checks first, on a copy, so that no gold moves for a sit-down it would refuse.
        Poker::Table probe = table_;
        // The probe's outcome must not reach Apply, or the clients would see a player sit down who
        // has not paid yet.
        const auto outcome = probe.SitDown(request.SlotId(), user, amount);
        if (!outcome.Ok())
            return refuse(ErrorCodeOf(outcome.error));
    }
    // The escrow is charged before the real table changes. A refusal here leaves the table
    // untouched, while the opposite order could seat someone with no gold behind his chips.
    if (!ctx_.escrow.BuyIn(user, id_, amount, ctx_.unixNow()))
        return refuse(kJoinNotEnoughMoney);
    auto outcome = table_.SitDown(request.SlotId(), user, amount);
    if (!outcome.Ok()) {
        ctx_.escrow.UndoBuyIn(user, id_, amount, ctx_.unixNow());
        return refuse(ErrorCodeOf(outcome.error));
    }
    // A player who sits down again must be shown once more; a leftover entry would hide his seat
    // in RoomInfo and swallow his next PlayerLeft.
    announcedLeaving_.erase(user);
    if (std::uint64_t unlogged = 0; MayLog(user, unlogged))
        spdlog::info("event=sit_down room={} user={} seat={} chips={} unlogged_before={}", id_, user,
                     request.SlotId(), amount, unlogged);
    Apply(std::move(outcome));
    BalanceBots();
    ScheduleHand(ctx_.settings.firstHandDelay);
}

void PokerRoom::Bet(UserId user, const std::string& payload) {
    const auto request = ParseBody<PokerRequestBetProto>(payload);
    const auto seat = table_.SeatOf(user);
    auto outcome =
        seat ? table_.Act(*seat, request.NewBetMoney()) : Poker::Outcome{EngineError::SeatEmpty, {}};
    if (!outcome.Ok()) {
        PokerBetResponseProto refusal;
        refusal.SetErrorCode(ErrorCodeOf(outcome.error));
        spdlog::info("event=bet_refused room={} user={} money={} code={}", id_, user, request.NewBetMoney(),
                     refusal.ErrorCode());
        Send(user, TableFrame(TableAction::kBet, refusal));
        return;
    }
    // What the player sent and what the table made of it (1 check, 2 call, 3 raise, 4 all-in, 5 fold).
    for (const Poker::TableEvent& event : outcome.events) {
        if (const auto* bet = std::get_if<Poker::BetApplied>(&event); bet != nullptr && bet->player == user) {
            spdlog::info("event=bet room={} user={} money={} type={}", id_, user, request.NewBetMoney(),
                         static_cast<int>(bet->type));
            break;
        }
    }
    Apply(std::move(outcome));
}

void PokerRoom::Leave(UserId user, const std::string& payload) {
    const auto request = ParseBody<LeaveRoomRequestProto>(payload);
    if (FindMember(user) == nullptr) {
        Send(user, TableErrorFrame(TableAction::kLeaveRoom, kJoinRoomNotFound));
        return;
    }
    const bool watch = request.IsToViewer();
    // Comes before the reply: the departure is announced, and the chips are cashed out unless the
    // hand still holds the seat, before the client is told that it left. A watcher has no seat, so
    // for him StandUp returns at once.
    StandUp(user, watch);
    LeaveRoomResponseProto reply;
    reply.SetStatus(watch ? kLeaveStatusWatching : kLeaveStatusLeft);
    Send(user, TableFrame(TableAction::kLeaveRoom, reply));
    if (std::uint64_t unlogged = 0; MayLog(user, unlogged))
        spdlog::info("event=left_table room={} user={} watching={} unlogged_before={}", id_, user, watch, unlogged);
    if (!watch) {
        RemoveMember(user);
        // Leaves the room's bookkeeping too; that comes back to Exit, which finds nothing more to do.
        if (ctx_.exitRoom)
            ctx_.exitRoom(user);
    }
    BalanceBots();
}

void PokerRoom::BuyIn(UserId user, const std::string& payload) {
    const auto request = ParseBody<PokerBuyInRequestProto>(payload);
    const auto refuse = [&](std::int32_t code) {
        PokerBuyInResponseProto refusal;
        refusal.SetPlayerId(user);
        refusal.SetErrorCode(code);
        Send(user, TableFrame(TableAction::kBuyIn, refusal));
    };
    const auto seat = table_.SeatOf(user);
    if (!seat)
        return refuse(ErrorCodeOf(EngineError::SeatEmpty));
    const Chips amount = request.MoneyBuyIn();
    // The gold taken is what the engine adds: a top-up is cut to the room left below the maximum buy-in.
    Chips taken = 0;
    {
        Poker::Table probe = table_;
        const auto outcome = probe.BuyIn(*seat, amount);
        if (!outcome.Ok())
            return refuse(ErrorCodeOf(outcome.error));
        for (const Poker::TableEvent& event : outcome.events) {
            // With a maximum of 1000 and a stack of 800, a request for 500 yields an event of 200,
            // and that is what the escrow takes.
            if (const auto* bought = std::get_if<Poker::PlayerBoughtIn>(&event))
                taken = bought->amount;
        }
    }
    if (!ctx_.escrow.BuyIn(user, id_, taken, ctx_.unixNow()))
        return refuse(kJoinNotEnoughMoney);
    // Passes the requested amount again, not `taken`: table_ has not changed since the probe was
    // copied, so the engine cuts it in the same way.
    auto outcome = table_.BuyIn(*seat, amount);
    if (!outcome.Ok()) {
        ctx_.escrow.UndoBuyIn(user, id_, taken, ctx_.unixNow());
        return refuse(ErrorCodeOf(outcome.error));
    }
    Apply(std::move(outcome));
    ScheduleHand(ctx_.settings.firstHandDelay);
}

void PokerRoom::Chat(UserId user, const std::string& payload) {
    const auto request = ParseBody<ChatRequestBean>(payload);
    Member* member = FindMember(user);
    if (member == nullptr)
        return Send(user, TableErrorFrame(TableAction::kChat, kJoinRoomNotFound));
    const std::string& text = request.Message();
    // Valid UTF-8 that shows as it reads: no control, bidirectional or other invisible character, as in a
    // nickname.
    if (text.empty() || text.size() > ctx_.settings.chatMaxBytes || !IsVisibleText(text))
        return Send(user, TableErrorFrame(TableAction::kChat, kCommonNotDefined));
    const Millis now = ctx_.timers.Now();
    // A sliding window: with a chatBurst of 3 and a window of 10 s, lines at 0, 2 and 4 s block a
    // fourth until second 10, when the first drops out.
    while (!member->chatTimes.empty() && now - member->chatTimes.front() >= ctx_.settings.chatWindow)
        member->chatTimes.pop_front();
    if (static_cast<int>(member->chatTimes.size()) >= ctx_.settings.chatBurst) {
        spdlog::debug("event=chat_rate_limited room={} user={}", id_, user);
        return Send(user, TableErrorFrame(TableAction::kChat, kCommonNotDefined));
    }
    member->chatTimes.push_back(now);
    Broadcast(TableFrame(TableAction::kChat, ChatMessage(user, Profile(user), text, ctx_.unixNow())));
}

// ---- Engine events ----

void PokerRoom::SendStart(const Poker::HandStarted& start) {
    const float turn = Seconds(ctx_.settings.turnTime);
    for (Member& member : members_) {
        if (ctx_.isOnline && !ctx_.isOnline(member.user))
            member.ready = false;
        if (!member.ready)
            continue;
        // Stays empty for a member who was not dealt in. A player's hole cards go to him alone,
        // which is why this frame is built per member and not broadcast.
        std::optional<std::array<Card, 2>> hole;
        for (const Poker::DealtPlayer& p : start.players) {
            if (p.player == member.user)
                hole = p.hole;
        }
        Send(member.user, TableFrame(TableAction::kStartGame, StartMessage(start, hole, turn)));
    }
}

void PokerRoom::SendFinish(const Poker::HandFinished& finish) {
    // Those who were not dealt in get the copy everybody else sees; each player dealt in gets his own cards too.
    const ProtoPackage common = TableFrame(TableAction::kFinish, FinishMessage(finish, 0));
    for (Member& member : members_) {
        if (ctx_.isOnline && !ctx_.isOnline(member.user))
            member.ready = false;
        if (!member.ready)
            continue;
        const bool dealt = std::any_of(finish.players.begin(), finish.players.end(),
                                       [&](const Poker::PlayerResult& p) { return p.player == member.user; });
        // Passing the member's id to FinishMessage is what adds his own cards; a watcher gets the
        // copy built for 0.
        if (dealt)
            Send(member.user, TableFrame(TableAction::kFinish, FinishMessage(finish, member.user)));
        else
            Send(member.user, common);
    }
}

// Handles the events in the engine's order, then does once what depends on the whole list: commit
// a finished hand or start the next turn. It can come back to itself through AfterHand and
// BalanceBots, so the findings of one call are kept in locals. The snapshots taken here show the
// table after all the events, not at the moment of the one being handled.
void PokerRoom::Apply(Poker::Outcome outcome) {
    const float turn = Seconds(ctx_.settings.turnTime);
    bool turnMoved = false;
    bool finished = false;
    std::int64_t handNumber = 0;
    Millis nextHandIn{0};
    std::vector<StackRow> leavingAtEnd;
    std::vector<PlayerId> goneAtEnd;
    for (const Poker::TableEvent& event : outcome.events) {
        if (const auto* seated = std::get_if<Poker::PlayerSeated>(&event)) {
            Broadcast(TableFrame(
                TableAction::kPlayerJoined,
                SeatedMessage(seated->player, seated->seat, seated->chips, Profile(seated->player))));
        } else if (const auto* bought = std::get_if<Poker::PlayerBoughtIn>(&event)) {
            Broadcast(TableFrame(TableAction::kBuyIn, BoughtInMessage(*bought)));
        } else if (const auto* left = std::get_if<Poker::PlayerLeft>(&event)) {
            if (!announcedLeaving_.contains(left->player))
                Broadcast(TableFrame(TableAction::kPlayerLeft, LeftMessage(left->player, false)));
            announcedLeaving_.erase(left->player);
            if (BotDriver::IsBot(left->player)) {
                if (ctx_.bots != nullptr)
                    ctx_.bots->Release(left->player);
            } else if (finished) {
                // A departure after HandFinished belongs to the hand's own transaction, so his
                // final stack and those of the others are committed together. One that comes
                // earlier in the list, or outside a hand, is paid by CashOut on the spot.
                leavingAtEnd.push_back(StackRow{left->player, left->chips});
                goneAtEnd.push_back(left->player);
            } else {
                (void)ctx_.escrow.CashOut(left->player, id_, left->chips, ctx_.unixNow());
            }
        } else if (const auto* start = std::get_if<Poker::HandStarted>(&event)) {
            // StartHand calls BalanceBots, which may have scheduled another hand; that timer has
            // to go now that this one has begun.
            ctx_.timers.Cancel(handTimer_);
            handTimer_ = kNoTimer;
            boardShown_ = 0;
            SendStart(*start);
            LogSeats();
            turnMoved = true;
        } else if (const auto* bet = std::get_if<Poker::BetApplied>(&event)) {
            Broadcast(
                TableFrame(TableAction::kBet, BetMessage(*bet, SeatPlayersOf(table_.Snapshot()), turn)));
            // Counts the board cards the clients have seen so far. When the hand ends in this same
            // step the count stays as it is, so that FinishDisplay adds time for the rest: an
            // all-in after a flop of 3 leaves 2 cards, or 2000 ms.
            if (bet->roundClosed && !bet->handFinished)
                boardShown_ += bet->newCards.size();
            turnMoved = true;
        } else if (const auto* finish = std::get_if<Poker::HandFinished>(&event)) {
            SendFinish(*finish);
            finished = true;
            handNumber = finish->handNumber;
            nextHandIn = FinishDisplay(*finish, boardShown_) + ctx_.settings.finishMargin;
        }
    }
    if (finished) {
        // The hand's result in one transaction: the stacks of the people still seated, and the chips of those
        // who leave with the end of the hand.
        std::vector<StackRow> stacks;
        for (const Poker::SeatView& seat : table_.Snapshot().seats) {
            if (seat.occupied && !BotDriver::IsBot(seat.player))
                stacks.push_back(StackRow{seat.player, seat.chips});
        }
        if (!stacks.empty() || !leavingAtEnd.empty()) {
            const std::vector<Balance> back = ctx_.escrow.CommitHand(
                id_, stacks, leavingAtEnd,
                "room:" + std::to_string(id_) + ":hand:" + std::to_string(handNumber), ctx_.unixNow());
            // Those who left during the hand see their gold grow by the chips that came back now, not at
            // their next request.
            for (const Balance& balance : back) {
                if (!ctx_.isOnline || ctx_.isOnline(balance.account))
                    Send(balance.account, GoldFrame(balance.gold, balance.silver));
            }
        }
        ctx_.timers.Cancel(turnTimer_);
        ctx_.timers.Cancel(botTimer_);
        turnTimer_ = botTimer_ = kNoTimer;
        // The next hand waits for the finish to be played out; what AfterHand does (bots buying in again,
        // seats changing) must not bring it forward to the first-hand delay.
        ScheduleHand(nextHandIn);
        // Apply runs again inside AfterHand, but no hand is running then, so those calls pay
        // leavers at once and start no turn.
        AfterHand();
    } else if (turnMoved && table_.HandRunning()) {
        // Skipped when the events were just sit-downs or buy-ins, which would otherwise restart
        // the clock of the player to act.
        StartTurn();
    }
    (void)goneAtEnd;
}

// ---- Hands, turns and bots ----

void PokerRoom::LogSeats() const {
    // Who sits where with what as the hand starts (after the blinds), names last: what every client shows. A
    // line per hand of every table is a debug line, built only when it is written.
    if (!spdlog::should_log(spdlog::level::debug))
        return;
    const Poker::TableSnapshot snap = table_.Snapshot();
    std::string seats;
    std::string names;
    for (const Poker::SeatView& seat : snap.seats) {
        if (!seats.empty()) {
            seats += ',';
            names += '|';
        }
        // A taken seat becomes 3:57:2000 (seat, player, chips), an empty one 3:-. The names get an
        // entry per seat too, so the two lists line up.
        seats += std::to_string(seat.seat) + ':';
        if (seat.occupied && !announcedLeaving_.contains(seat.player)) {
            seats += std::to_string(seat.player) + ':' + std::to_string(seat.chips);
            names += Profile(seat.player).nickName;
        } else {
            seats += '-';
            names += '-';
        }
    }
    spdlog::debug("event=hand_started room={} hand={} seats={} names={}", id_, snap.handNumber, seats,
                 LogValue(names));
}

void PokerRoom::ScheduleHand(Millis delay) {
    // One pending timer at a time: the first request sets the start, and later ones are dropped
    // whatever their delay.
    if (table_.HandRunning() || handTimer_ != kNoTimer)
        return;
    handTimer_ = ctx_.timers.After(delay, [this] {
        // Cleared before StartHand: if that finds too few players, ScheduleHand would otherwise
        // take the fired timer for a pending one and drop all later requests.
        handTimer_ = kNoTimer;
        Guarded("start_hand", [this] { StartHand(); });
    });
}

void PokerRoom::StartHand() {
    if (table_.HandRunning())
        return;
    BalanceBots();
    auto outcome = table_.StartHand(ctx_.rng);
    if (!outcome.Ok())
        return; // not enough players: the next sit-down or buy-in schedules a hand
    Apply(std::move(outcome));
}

void PokerRoom::AfterHand() {
    // People whose connection is gone leave with the end of the hand; their chips go back to their gold.
    std::vector<UserId> offline;
    for (const Poker::SeatView& seat : table_.Snapshot().seats) {
        if (seat.occupied && !BotDriver::IsBot(seat.player) && ctx_.isOnline && !ctx_.isOnline(seat.player))
            offline.push_back(seat.player);
    }
    for (const UserId user : offline) {
        spdlog::info("event=offline_player_removed room={} user={}", id_, user);
        // CommitHand has just written his final stack, and with the hand over his PlayerLeft leads
        // to a CashOut of that row.
        StandUp(user, false);
        RemoveMember(user);
        if (ctx_.exitRoom)
            ctx_.exitRoom(user);
    }
    // Bots leave now and then (a test setting), and another bot takes the seat at once.
    if (ctx_.bots != nullptr && ctx_.settings.botLeavePercent > 0) {
        for (const Poker::SeatView& seat : table_.Snapshot().seats) {
            // The draw is compared with the percentage: at a botLeavePercent of 5, a bot that
            // draws 4 leaves and one that draws 5 stays.
            if (!seat.occupied || !BotDriver::IsBot(seat.player) ||
                static_cast<int>(ctx_.rng.Below(100)) >= ctx_.settings.botLeavePercent)
                continue;
            // Taken before the leaver goes back to the pool, so that another bot comes when there is one.
            const PlayerId replacement = ctx_.bots->Acquire();
            Apply(table_.StandUp(seat.seat));
            if (replacement == 0)
                continue;
            auto outcome = table_.SitDown(
                seat.seat, replacement, ctx_.bots->BuyIn(table_.MinBuyIn(), table_.MaxBuyIn(), table_.SmallBlind()));
            // A bot that is refused the seat goes back, or the pool would count it as busy from
            // then on.
            if (outcome.Ok())
                Apply(std::move(outcome));
            else
                ctx_.bots->Release(replacement);
        }
    }
    // Bots short of a big blind buy in again.
    if (ctx_.bots != nullptr) {
        for (const Poker::SeatView& seat : table_.Snapshot().seats) {
            if (seat.occupied && BotDriver::IsBot(seat.player) && seat.chips < table_.BigBlind()) {
                // The top-up must fit under the maximum and still reach the minimum: a stack of 10
                // under a maximum of 1000 leaves 990, so a drawn 995 becomes 990.
                const Chips room = table_.MaxBuyIn() - seat.chips;
                Chips amount = ctx_.bots->BuyIn(table_.MinBuyIn(), table_.MaxBuyIn(), table_.SmallBlind());
                amount = std::min(amount, room);
                if (amount >= table_.MinBuyIn())
                    Apply(table_.BuyIn(seat.seat, amount));
            }
        }
    }
    BalanceBots();
}

void PokerRoom::StartTurn() {
    ctx_.timers.Cancel(turnTimer_);
    ctx_.timers.Cancel(botTimer_);
    turnTimer_ = botTimer_ = kNoTimer;
    const Poker::SeatNo seat = table_.ToAct();
    if (seat == Poker::kNoSeat)
        return;
    const Poker::TableSnapshot snap = table_.Snapshot();
    // Captured by the timers together with the seat, so a late callback can tell that the game has
    // moved on.
    const std::int64_t hand = snap.handNumber;
    turnStartedAt_ = ctx_.timers.Now();
    turnTimer_ = ctx_.timers.After(ctx_.settings.turnTime, [this, hand, seat] {
        turnTimer_ = kNoTimer;
        Guarded("turn_timer", [&] { TurnExpired(hand, seat); });
    });
    const PlayerId player = snap.seats[static_cast<std::size_t>(seat - 1)].player;
    // The turn timer runs for bots as well, so a bot whose move does not come off is timed out
    // like a person.
    if (ctx_.bots != nullptr && BotDriver::IsBot(player)) {
        botTimer_ = ctx_.timers.After(ctx_.bots->ThinkTime(), [this, hand, seat] {
            botTimer_ = kNoTimer;
            Guarded("bot_turn", [&] { BotActs(hand, seat); });
        });
    }
}

void PokerRoom::TurnExpired(std::int64_t hand, Poker::SeatNo seat) {
    // BotActs makes the same check. It cannot tell two turns of one seat in the same hand apart,
    // so it relies on StartTurn having cancelled the older timer.
    if (!table_.HandRunning() || table_.Snapshot().handNumber != hand || table_.ToAct() != seat)
        return;
    // Read before TimeOut, whose outcome may already have emptied the seat.
    const PlayerId player = table_.Snapshot().seats[static_cast<std::size_t>(seat - 1)].player;
    auto outcome = table_.TimeOut(seat);
    if (!outcome.Ok())
        return;
    if (!BotDriver::IsBot(player))
        spdlog::info("event=turn_timed_out room={} user={}", id_, player);
    Apply(std::move(outcome));
}

void PokerRoom::BotActs(std::int64_t hand, Poker::SeatNo seat) {
    if (!table_.HandRunning() || table_.Snapshot().handNumber != hand || table_.ToAct() != seat)
        return;
    const auto decision = table_.PendingDecision();
    if (!decision)
        return;
    auto outcome = table_.Act(seat, ctx_.bots->Decide(*decision));
    // A move the engine refuses is replaced by the timeout's, so the hand does not wait for the
    // turn timer.
    if (!outcome.Ok())
        outcome = table_.TimeOut(seat);
    if (outcome.Ok())
        Apply(std::move(outcome));
}

int PokerRoom::SeatsTaken() const {
    int taken = 0;
    for (const Poker::SeatView& seat : table_.Snapshot().seats)
        taken += seat.occupied ? 1 : 0;
    return taken;
}

void PokerRoom::BalanceBots() {
    if (ctx_.bots == nullptr || ctx_.bots->MaxBots() == 0)
        return;
    const Poker::TableSnapshot snap = table_.Snapshot();
    int seatedPeople = 0;
    int seatedBots = 0;
    for (const Poker::SeatView& seat : snap.seats) {
        if (!seat.occupied)
            continue;
        (BotDriver::IsBot(seat.player) ? seatedBots : seatedPeople) += 1;
    }
    int watching = 0;
    for (const Member& m : members_) {
        if (!table_.SeatOf(m.user))
            ++watching;
    }
    // Bots fill the table for the people in the room, leaving a seat free for one who watches.
    int wanted = 0;
    // On a table of 5 seats, three seated people and one watcher would give min(4, 5 - 3 - 1) = 1
    // bot. A room without members wants none, so its bots leave once no hand is running.
    if (!members_.empty())
        wanted = std::min(BotDriver::kMaxPerTable, Poker::kSeatCount - seatedPeople - (watching > 0 ? 1 : 0));
    wanted = std::max(wanted, 0);

    for (int n = seatedBots; n < wanted; ++n) {
        Poker::SeatNo free = Poker::kNoSeat;
        // Looked up afresh for each bot, since the one before has taken a seat.
        for (const Poker::SeatView& seat : table_.Snapshot().seats) {
            if (!seat.occupied) {
                free = seat.seat;
                break;
            }
        }
        if (free == Poker::kNoSeat)
            break;
        const PlayerId bot = ctx_.bots->Acquire();
        if (bot == 0)
            break;
        auto outcome = table_.SitDown(
            free, bot, ctx_.bots->BuyIn(table_.MinBuyIn(), table_.MaxBuyIn(), table_.SmallBlind()));
        if (!outcome.Ok()) {
            ctx_.bots->Release(bot);
            break;
        }
        Apply(std::move(outcome));
    }
    if (table_.HandRunning())
        return; // bots go between hands only
    for (int n = seatedBots; n > wanted; --n) {
        for (const Poker::SeatView& seat : table_.Snapshot().seats) {
            if (seat.occupied && BotDriver::IsBot(seat.player)) {
                Apply(table_.StandUp(seat.seat));
                break;
            }
        }
    }
    if (wanted > 0)
        ScheduleHand(ctx_.settings.firstHandDelay);
}

} // namespace Zorvex::Server::Table
