/*
 * Keeps one PokerRoom per room id and a map from each user to the room he is in. The rooms'
 * callbacks create a PokerRoom at the first entry and move people in and out; a request is looked
 * up through the user's room and handed to it. All rooms share one context of timers, escrow,
 * settings, random numbers and bots. An empty room is erased from a zero-delay timer, not during a
 * call, so room code can run to its end.
 */
#include "server/table/PokerTableService.h"

#include "server/account/AccountStore.h"
#include "server/config/ServerConfig.h"
#include "server/game/GameServer.h"
#include "server/rooms/RoomManager.h"
#include "server/table/TableMessages.h"

#include <random>
#include <spdlog/spdlog.h>

namespace Zorvex::Server::Table {

namespace {

// A nonzero seed makes the shuffles repeatable; zero draws two values from the system, the first
// multiplied so that it spreads over all 64 bits.
std::uint64_t SeedOf(const TableSettings& settings) {
    return settings.seed != 0 ? settings.seed
                              : std::random_device{}() * 0x9E3779B97F4A7C15ull ^ std::random_device{}();
}

bool IsTableAction(std::int32_t action) {
    switch (action) {
    case TableAction::kChat:
    case TableAction::kLeaveRoom:
    case TableAction::kResume:
    case TableAction::kSitDown:
    case TableAction::kRoomInfo:
    case TableAction::kBet:
    case TableAction::kBuyIn:
        return true;
    default:
        return false;
    }
}

} // namespace

// The context refers to timers_, escrow_, settings_ and rng_ and keeps the raw pointer of bots_,
// so these members must stay declared before context_. With `bots` at 0 or less there is no driver
// and the context's pointer is null. The sink stays null until Attach.
PokerTableService::PokerTableService(TableTimers& timers, Database& db, ProfileOf profiles,
                                     TableSettings settings, int bots, std::function<std::int64_t()> unixNow)
    : timers_(timers), escrow_(db), settings_(settings), rng_(SeedOf(settings)),
      bots_(bots > 0 ? std::make_unique<BotDriver>(bots, rng_.Next(), settings_.botThinkMin, settings_.botThinkMax)
                     : nullptr),
      context_{timers_, escrow_, settings_,         rng_, bots_.get(), nullptr, std::move(profiles),
               {},      {},      std::move(unixNow)} {
    // No room exists yet, so the refund cannot touch chips that are in play.
    refundedAtStart_ = escrow_.RefundAll(context_.unixNow());
    if (refundedAtStart_ > 0)
        spdlog::info("event=table_chips_refunded rows={}", refundedAtStart_);
}

// The rooms go first: each holds context_ by reference, and through it the timers, the escrow and
// the bots.
PokerTableService::~PokerTableService() {
    rooms_.clear();
}

std::unique_ptr<PokerTableService> PokerTableService::ForServer(asio::io_context& io, Database& db,
                                                                AccountStore& accounts,
                                                                const ServerConfig& config) {
    auto timers = std::make_unique<AsioTimers>(io);
    // Captures the account store by reference, so the store must outlive the service. A player
    // without an account gets a default profile.
    auto profiles = [&accounts](PlayerId player) {
        PlayerProfile profile;
        if (const auto user = accounts.GetUser(player)) {
            profile.nickName = user->nickName;
            profile.avatar = user->avatar;
        }
        return profile;
    };
    auto unixNow = [] {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    TableSettings settings;
    settings.botThinkMin = Millis{config.botThinkMinMs};
    settings.botThinkMax = Millis{config.botThinkMaxMs};
    settings.botLeavePercent = config.botLeavePercent;
    settings.finishMargin = Millis{config.finishMarginMs};
    auto service = std::make_unique<PokerTableService>(*timers, db, profiles, settings, config.bots, unixNow);
    // Moving the pointer leaves the timers at the same address, so the reference taken by the
    // constructor stays valid. ownedTimers_ is the first member and is therefore destroyed last.
    service->ownedTimers_ = std::move(timers);
    return service;
}

void PokerTableService::SetPresence(std::function<bool(UserId)> isOnline) {
    context_.isOnline = std::move(isOnline);
}

void PokerTableService::SetRoomExit(std::function<void(UserId)> exitRoom) {
    context_.exitRoom = std::move(exitRoom);
}

void PokerTableService::Attach(ClientSink& sink) {
    context_.sink = &sink;
    if (auto* server = dynamic_cast<GameServer*>(&sink)) {
        // A presence check given through SetPresence wins, whether it was set before or after this
        // call.
        if (!context_.isOnline)
            context_.isOnline = [server](UserId user) { return server->IsOnline(user); };
        context_.mayLog = [server](UserId user, std::uint64_t& unlogged) { return server->MayLogFor(user, unlogged); };
    }
}

// Null when the user is in no room, and also when his entry names a room that is already erased.
PokerRoom* PokerTableService::RoomOf(UserId user) const {
    auto it = roomOfUser_.find(user);
    if (it == roomOfUser_.end())
        return nullptr;
    auto room = rooms_.find(it->second);
    return room == rooms_.end() ? nullptr : room->second.get();
}

const PokerRoom* PokerTableService::FindRoom(RoomId room) const {
    auto it = rooms_.find(room);
    return it == rooms_.end() ? nullptr : it->second.get();
}

void PokerTableService::OnPlayerEntered(const Room& room, UserId user) {
    auto it = rooms_.find(room.id);
    if (it == rooms_.end()) {
        // The stake is fixed when the PokerRoom is created; a room without a lobby or with a stake
        // of 0 or less plays at 1.
        const Chips stake = room.lobby != nullptr && room.lobby->stakeMoney > 0 ? room.lobby->stakeMoney : 1;
        it = rooms_.emplace(room.id, std::make_unique<PokerRoom>(room.id, stake, context_)).first;
    }
    // A user is in one room at a time. The exit must come before the new entry in roomOfUser_,
    // since RoomOf would otherwise return the new room. Entering the same room again skips the
    // exit.
    if (auto old = roomOfUser_.find(user); old != roomOfUser_.end() && old->second != room.id) {
        if (auto* previous = RoomOf(user))
            previous->Exit(user);
        CollectLater(old->second);
    }
    roomOfUser_[user] = room.id;
    it->second->Enter(user);
}

void PokerTableService::OnPlayerLeft(const Room& room, UserId user) {
    auto it = rooms_.find(room.id);
    if (it != rooms_.end())
        it->second->Exit(user);
    // The entry goes only if it still names this room: when a user has moved from room 5 to room
    // 7, a late leave of 5 must not remove his entry for 7.
    if (auto own = roomOfUser_.find(user); own != roomOfUser_.end() && own->second == room.id)
        roomOfUser_.erase(own);
    CollectLater(room.id);
}

// Goes to every room, not just the one in roomOfUser_, so Reconnected is also called on rooms the
// user is not in.
void PokerTableService::OnPlayerSignedIn(UserId user) {
    for (auto& [id, room] : rooms_)
        room->Reconnected(user);
}

void PokerTableService::CollectLater(RoomId room) {
    // Not now: the call may come from inside the room's own code (a leave that updates the room bookkeeping).
    timers_.After(Millis{0}, [this, room] {
        // Looks the room up again by id and asks Idle only now: it may have been erased by an
        // earlier timer, or somebody may have entered since.
        auto it = rooms_.find(room);
        if (it != rooms_.end() && it->second->Idle())
            rooms_.erase(it);
    });
}

bool PokerTableService::IsInRunningHand(UserId user) const {
    const PokerRoom* room = RoomOf(user);
    return room != nullptr && room->InRunningHand(user);
}

bool PokerTableService::IsRoomPlaying(RoomId room) const {
    const PokerRoom* r = FindRoom(room);
    return r != nullptr && r->Playing();
}

// Empty when no PokerRoom exists for the id, which callers can tell apart from a table with 0
// seats taken.
std::optional<int32_t> PokerTableService::SeatsTaken(RoomId room) const {
    const PokerRoom* r = FindRoom(room);
    if (r == nullptr)
        return std::nullopt;
    return r->SeatsTaken();
}

int32_t PokerTableService::PeopleSeated(RoomId room) const {
    const PokerRoom* r = FindRoom(room);
    if (r == nullptr)
        return 0;
    int32_t seated = 0;
    // Counts from the engine's seats, so a person who left during a hand counts until the engine
    // frees his seat.
    for (const Poker::SeatView& seat : r->Engine().Snapshot().seats)
        seated += seat.occupied && !BotDriver::IsBot(seat.player) ? 1 : 0;
    return seated;
}

// Asks a temporary engine table, so the rule stays in one place; stakes below 1 count as 1, as
// they do when a room is created.
int64_t PokerTableService::MinBuyIn(int64_t stake) const {
    return Poker::Table(stake > 0 ? stake : 1).MinBuyIn();
}

// False means the frame is not a table request and the caller may try elsewhere; a table request
// from a user without a room returns true, because the error frame is its answer.
bool PokerTableService::HandleTableRequest(UserId user, const Core::Proto::ProtoPackage& frame) {
    if (frame.Command() != Zorvex::Contract::Command::kPoker || !IsTableAction(frame.Action()))
        return false;
    PokerRoom* room = RoomOf(user);
    if (room == nullptr) {
        // Room information and resume are both answered on (61, 33).
        const std::int32_t action =
            frame.Action() == TableAction::kResume ? TableAction::kRoomInfo : frame.Action();
        if (context_.sink != nullptr)
            context_.sink->SendTo(user, TableErrorFrame(action, kJoinRoomNotFound));
        return true;
    }
    // The request may be a leave that empties the room, so the check is queued by id after Handle
    // returns.
    const RoomId id = room->Id();
    const bool handled = room->Handle(user, frame);
    CollectLater(id);
    return handled;
}

} // namespace Zorvex::Server::Table
