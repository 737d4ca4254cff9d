/*
 * Keeps two tables in step: the rooms by id, which own their Room objects, and the room each
 * player is in. Join, QuickJoin and Create check gold, space and running hands, then pass through
 * Enter, which takes the player out of the old room before adding him to the new one. Leaving goes
 * through RemoveFromRoom, which also drops emptied rooms that are not permanent. The table service
 * is told of each move and supplies seat counts and minimum buy-ins.
 */
#include "server/rooms/RoomManager.h"

#include <algorithm>

namespace Zorvex::Server {

RoomManager::RoomManager(const ServerConfig& config, TableService& tables)
    : config_(config), tables_(tables) {
    for (const LobbyConfig& lobby : config_.lobbies) {
        for (int32_t i = 0; i < lobby.rooms; ++i)
            NewRoom(lobby, true);
    }
}

Room& RoomManager::NewRoom(const LobbyConfig& lobby, bool permanent) {
    // Rooms point into the configuration's lobby list, so that list must outlive them and must not
    // be reallocated. Ids count up and are not reused: lobbies of 2 and 3 rooms get ids 1-2 and
    // 3-5 at startup.
    auto room = std::make_unique<Room>();
    room->id = nextRoomId_++;
    room->lobby = &lobby;
    room->maxPlayers = config_.roomSeats;
    room->permanent = permanent;
    Room& ref = *room;
    rooms_.emplace(ref.id, std::move(room));
    return ref;
}

const LobbyConfig* RoomManager::FindLobby(int32_t lobbyId) const {
    for (const LobbyConfig& lobby : config_.lobbies) {
        if (lobby.lobbyId == lobbyId)
            return &lobby;
    }
    return nullptr;
}

bool RoomManager::HasGroup(int32_t groupId) const {
    return std::any_of(config_.lobbies.begin(), config_.lobbies.end(),
                       [groupId](const LobbyConfig& l) { return l.groupId == groupId; });
}

const Room* RoomManager::FindRoom(RoomId room) const {
    auto it = rooms_.find(room);
    return it == rooms_.end() ? nullptr : it->second.get();
}

std::optional<RoomId> RoomManager::RoomOf(UserId user) const {
    auto it = roomOfUser_.find(user);
    if (it == roomOfUser_.end())
        return std::nullopt;
    return it->second;
}

std::vector<const Room*> RoomManager::RoomsOf(int32_t lobbyId) const {
    std::vector<const Room*> out;
    for (const auto& [id, room] : rooms_) {
        if (room->lobby->lobbyId == lobbyId)
            out.push_back(room.get());
    }
    return out;
}

int64_t RoomManager::GoldToJoin(const LobbyConfig& lobby) const {
    return std::max(lobby.minBuyIn, tables_.MinBuyIn(lobby.stakeMoney));
}

int32_t RoomManager::Seated(const Room& room) const {
    const auto members = static_cast<int32_t>(room.players.size());
    const int32_t seated = tables_.PeopleSeated(room.id);
    // A negative count means the service keeps no seats, so all members count as seated. Otherwise
    // the count is capped at the members, which keeps the watcher count in IsFull from going below
    // zero.
    return seated < 0 ? members : std::min(seated, members);
}

bool RoomManager::IsFull(const Room& room) const {
    const int32_t seated = Seated(room);
    // With 6 members and 4 seated, 2 are watching; a watcher limit of 2 then closes the room even
    // though seats are free.
    const auto watching = static_cast<int32_t>(room.players.size()) - seated;
    // One who joins watches first.
    return seated >= room.maxPlayers || watching >= config_.maxWatchersPerRoom;
}

JoinOutcome RoomManager::Enter(UserId user, Room& room) {
    if (auto current = RoomOf(user)) {
        if (*current == room.id)
            return {kJoinOk, &room};
        if (tables_.IsInRunningHand(user))
            return {kJoinPlayerInOtherRoom, nullptr};
        // This may destroy the old room, but `room` stays valid: it is a different entry, and
        // erasing from a map leaves the others in place.
        RemoveFromRoom(user, *current);
    }
    room.players.push_back(user);
    roomOfUser_[user] = room.id;
    tables_.OnPlayerEntered(room, user);
    return {kJoinOk, &room};
}

void RoomManager::RemoveFromRoom(UserId user, RoomId roomId) {
    roomOfUser_.erase(user);
    auto it = rooms_.find(roomId);
    if (it == rooms_.end())
        return;
    Room& room = *it->second;
    room.players.erase(std::remove(room.players.begin(), room.players.end(), user), room.players.end());
    // The service is told after the player is off the list but before the room can be erased, so
    // the reference it receives is still alive.
    tables_.OnPlayerLeft(room, user);
    if (room.players.empty() && !room.permanent)
        rooms_.erase(it);
}

JoinOutcome RoomManager::Join(UserId user, int64_t gold, RoomId roomId) {
    auto it = rooms_.find(roomId);
    if (it == rooms_.end())
        return {kJoinRoomNotFound, nullptr};
    Room& room = *it->second;
    // Tested before space and gold, so a member asking again succeeds even if the room is full or
    // his gold has dropped.
    if (RoomOf(user) == room.id)
        return {kJoinOk, &room};
    if (IsFull(room))
        return {kJoinRoomFull, nullptr};
    if (gold < GoldToJoin(*room.lobby))
        return {kJoinNotEnoughMoney, nullptr};
    return Enter(user, room);
}

JoinOutcome RoomManager::QuickJoin(UserId user, int64_t gold) {
    const auto current = RoomOf(user);
    if (current && tables_.IsInRunningHand(user))
        return {kJoinPlayerInOtherRoom, nullptr};
    Room* best = nullptr;
    int32_t bestSeated = 0;
    for (auto& [id, room] : rooms_) {
        // An empty `current` equals no id; otherwise the player's own room is skipped, so a quick
        // join moves him elsewhere.
        if (id == current || IsFull(*room) || gold < GoldToJoin(*room->lobby))
            continue;
        const int32_t seated = Seated(*room);
        // Rooms come in ascending id, so on equal seats and equal stake the lowest id wins.
        if (best == nullptr || seated > bestSeated ||
            (seated == bestSeated && room->lobby->stakeMoney > best->lobby->stakeMoney)) {
            best = room.get();
            bestSeated = seated;
        }
    }
    if (best != nullptr)
        return Enter(user, *best);

    const LobbyConfig* dearest = nullptr;
    for (const LobbyConfig& lobby : config_.lobbies) {
        if (gold >= GoldToJoin(lobby) && (dearest == nullptr || lobby.stakeMoney > dearest->stakeMoney))
            dearest = &lobby;
    }
    if (dearest == nullptr)
        return {kJoinNotEnoughMoney, nullptr};
    Room& room = NewRoom(*dearest, false);
    JoinOutcome out = Enter(user, room);
    if (out.code != kJoinOk)
        rooms_.erase(room.id);
    return out;
}

JoinOutcome RoomManager::Create(UserId user, int64_t gold, int32_t lobbyId) {
    const LobbyConfig* lobby = FindLobby(lobbyId);
    if (lobby == nullptr)
        return {kJoinLobbyNotExist, nullptr};
    if (gold < GoldToJoin(*lobby))
        return {kJoinNotEnoughMoney, nullptr};
    // Checked before NewRoom, because a refusal in Enter would leave behind an empty room that
    // nobody's departure would remove.
    if (RoomOf(user) && tables_.IsInRunningHand(user))
        return {kJoinPlayerInOtherRoom, nullptr};
    Room& room = NewRoom(*lobby, false);
    return Enter(user, room);
}

bool RoomManager::Leave(UserId user) {
    const auto current = RoomOf(user);
    if (!current)
        return true;
    if (tables_.IsInRunningHand(user))
        return false;
    RemoveFromRoom(user, *current);
    return true;
}

// After a refused leave the player stays mapped to his room, so RoomOf still finds it when he
// returns.
void RoomManager::OnDisconnected(UserId user) {
    (void)Leave(user);
}

} // namespace Zorvex::Server
