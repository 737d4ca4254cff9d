/*
 * Plain value records for the lobby cache: a lobby owns its rooms by value, so copying it copies
 * them too. JoinGameHelper builds them from a reply.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

// One cached room of a lobby.
struct RoomData {
    int RoomID = 0;
    std::int64_t StakeMoney = 0;
    int curPlayer = 0; // players seated
    int maxPlayer = 0; // seats

    RoomData() = default;
    RoomData(int id, std::int64_t stakeMoney, int curPlayer, int maxPlayer)
        : RoomID(id), StakeMoney(stakeMoney), curPlayer(curPlayer), maxPlayer(maxPlayer) {}

    bool operator==(const RoomData&) const = default;
};

// One cached lobby of a stake group.
struct LobbyData {
    int group = 0;
    int lobbyID = 0;
    std::int64_t stake = 0;
    std::vector<RoomData> rooms;

    LobbyData() = default;
    LobbyData(int group, int lobbyID, std::int64_t stake) : group(group), lobbyID(lobbyID), stake(stake) {}
    LobbyData(int group, int lobbyID, std::int64_t stake, const std::vector<RoomData>& rooms)
        : group(group), lobbyID(lobbyID), stake(stake), rooms(rooms) {}

    // Does not check for duplicates; callers that need unique ids ask HasRoom first, as
    // BuildLobbies does.
    void AddRoom(const RoomData& room) { rooms.push_back(room); }
    // Compares every field, not just the id: a copy with curPlayer 2 does not match the stored
    // room once that holds 3, and nothing is removed.
    void RemoveRoom(const RoomData& room) {
        auto it = std::find(rooms.begin(), rooms.end(), room);
        if (it != rooms.end()) {
            rooms.erase(it);
        }
    }
    bool HasRoom(int roomId) const {
        return std::any_of(rooms.begin(), rooms.end(),
                           [roomId](const RoomData& r) { return r.RoomID == roomId; });
    }
};
