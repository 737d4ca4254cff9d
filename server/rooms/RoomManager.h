#pragma once

// Lobbies (from the configuration) and their rooms, and which room each
// player is in. Used on the game server's thread only.

#include "server/config/ServerConfig.h"
#include "server/rooms/TableService.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace Zorvex::Server {

// Join-game error codes (the client's JoingameErrorCode).
enum JoinCode : int32_t {
    kJoinOk = 0,
    kJoinNotEnoughMoney = 2003,
    kJoinLobbyNotExist = 2005,
    kJoinRoomNotFound = 2018,
    kJoinPlayerInOtherRoom = 2019,
    kJoinRoomFull = 2021,
};

struct Room {
    RoomId id = 0;
    const LobbyConfig* lobby = nullptr;
    int32_t maxPlayers = 0;
    bool permanent = false; // rooms of the configuration stay when empty
    std::vector<UserId> players;
};

struct JoinOutcome {
    int32_t code = kJoinOk;
    const Room* room = nullptr;
};

class RoomManager {
public:
    RoomManager(const ServerConfig& config, TableService& tables);

    [[nodiscard]] JoinOutcome Join(UserId user, int64_t gold, RoomId room);
    // The fullest room with a free seat whose buy-in the player can afford; else a new room in the dearest
    // lobby he can afford.
    [[nodiscard]] JoinOutcome QuickJoin(UserId user, int64_t gold);
    [[nodiscard]] JoinOutcome Create(UserId user, int64_t gold, int32_t lobbyId);
    // Leaves the current room; false when the player is in a running hand (he stays).
    bool Leave(UserId user);
    // The player's connection ended: he leaves his room unless he is in a running hand.
    void OnDisconnected(UserId user);

    [[nodiscard]] std::optional<RoomId> RoomOf(UserId user) const;
    [[nodiscard]] const Room* FindRoom(RoomId room) const;
    [[nodiscard]] const LobbyConfig* FindLobby(int32_t lobbyId) const;
    [[nodiscard]] bool HasGroup(int32_t groupId) const;
    [[nodiscard]] const std::vector<LobbyConfig>& Lobbies() const { return config_.lobbies; }
    // The rooms of one lobby, by ascending id.
    [[nodiscard]] std::vector<const Room*> RoomsOf(int32_t lobbyId) const;
    [[nodiscard]] TableService& Tables() { return tables_; }

    // Gold needed to join a room of `lobby`: its own minimum or its table's minimum buy-in, whichever is more.
    [[nodiscard]] int64_t GoldToJoin(const LobbyConfig& lobby) const;
    // The room takes no one more: its seats are all held by people, or as many watch as may.
    [[nodiscard]] bool IsFull(const Room& room) const;
    // People holding a seat in the room.
    [[nodiscard]] int32_t Seated(const Room& room) const;

private:
    Room& NewRoom(const LobbyConfig& lobby, bool permanent);
    JoinOutcome Enter(UserId user, Room& room);
    void RemoveFromRoom(UserId user, RoomId room);

    const ServerConfig& config_;
    TableService& tables_;
    RoomId nextRoomId_ = 1;
    std::map<RoomId, std::unique_ptr<Room>> rooms_;
    std::unordered_map<UserId, RoomId> roomOfUser_;
};

} // namespace Zorvex::Server
