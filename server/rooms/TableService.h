#pragma once

// The seam between the lobby and room bookkeeping and the poker table: the
// table protocol implements TableService and is told when players enter and
// leave rooms; the game server asks it whether a player holds a seat in a
// running hand and hands it the table requests of the poker command.

#include "messages/base.h"

#include <cstdint>
#include <optional>

namespace Zorvex::Server {

using UserId = int32_t;
using RoomId = int32_t;

struct Room;

// Sends frames to signed-in players; implemented by the game server.
class ClientSink {
public:
    virtual ~ClientSink() = default;
    // Queues `frame` for the connection of `user`; nothing when the user is not connected.
    virtual void SendTo(UserId user, const Core::Proto::ProtoPackage& frame) = 0;
};

class TableService {
public:
    virtual ~TableService() = default;

    // Called once by the game server before any other call.
    virtual void Attach(ClientSink& sink) { (void)sink; }
    // A player entered `room` (join, quick join or room creation).
    virtual void OnPlayerEntered(const Room& room, UserId user) {
        (void)room;
        (void)user;
    }
    // A player left `room` (leave request, move to another room, or disconnection outside a hand).
    virtual void OnPlayerLeft(const Room& room, UserId user) {
        (void)room;
        (void)user;
    }
    // `user` signed in on a new connection: table events wait until that connection has asked for the room
    // information again, so it never sees an event of a table it does not know yet.
    virtual void OnPlayerSignedIn(UserId user) { (void)user; }
    // True while `user` holds a seat in a hand that is being played (the login reply then names the game).
    [[nodiscard]] virtual bool IsInRunningHand(UserId user) const {
        (void)user;
        return false;
    }
    [[nodiscard]] virtual bool IsRoomPlaying(RoomId room) const {
        (void)room;
        return false;
    }
    // The seats taken at the room's table, bots included; nothing when the service keeps no table for the
    // room (the lobby then counts the room's members).
    [[nodiscard]] virtual std::optional<int32_t> SeatsTaken(RoomId room) const {
        (void)room;
        return std::nullopt;
    }
    // Seats of the room's table held by people; -1 when the service keeps no seats (every member then counts
    // as seated). People in the room beyond these watch.
    [[nodiscard]] virtual int32_t PeopleSeated(RoomId room) const {
        (void)room;
        return -1;
    }
    // The least gold that buys into a table of `stake`; 0 when the service sets none.
    [[nodiscard]] virtual int64_t MinBuyIn(int64_t stake) const {
        (void)stake;
        return 0;
    }
    // A request of the poker command that the lobby does not answer, from signed-in `user`; true when
    // handled.
    [[nodiscard]] virtual bool HandleTableRequest(UserId user, const Core::Proto::ProtoPackage& frame) {
        (void)user;
        (void)frame;
        return false;
    }
};

} // namespace Zorvex::Server
