#pragma once

#include "framework/FrameworkLinkHooks.h"
#include "framework/tests/FrameworkTestSupport.h"
#include "link/LobbyData.h"
#include "link/tests/LinkTestSupport.h"
#include "messages/CardGame.h"
#include "messages/base.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

class LobbyDialog;
class LobbyroomItem;

namespace LobbyTesting {

// One lobby of a reply: group id, lobby id, stake and its rooms as (room id, players, seats).
struct LobbyEntry {
    int group;
    int lobby;
    std::int64_t stake;
    std::vector<std::tuple<int, int, int>> rooms;
};
Core::Proto::CardGameInfoResponseProto Reply(const std::vector<LobbyEntry>& lobbies);
// `count` rooms (ids first, first + 1, ...; 2 of 5 seats taken) in one lobby of a group.
Core::Proto::CardGameInfoResponseProto RoomsReply(int group, int lobby, std::int64_t stake, int count,
                                                  int first = 1);

// A request as "command,action" plus, when the frame carries a body, " [hex of the body]".
std::string Describe(const Core::Proto::ProtoPackage& frame);
template <class Message> std::string Request(int command, int action, const Message& body) {
    return std::to_string(command) + "," + std::to_string(action) + " [" +
           LinkTest::Hex(body.ToByteString()) + "]";
}
std::string Request(int command, int action);
std::string RoomListRequest(int group);

// A home scene on a canvas with the lobby's, the widgets' and the profile's components registered, the
// framework's link hooks installed, the poker game chosen and a link to a game server played by the test.
class LobbyTest : public FrameworkTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A home scene as the real one is laid out: a 1280 x 720 canvas with a background and the dialog layer.
    void AddCanvasHomeScene();
    // The join-game lobby cache as a lobby-list reply leaves it.
    void SetCache(const std::vector<LobbyEntry>& lobbies);
    // Rebuilds the user record as a login reply with this gold would.
    void Login(std::int64_t gold);

    // The requests the client wrote since the last call, without the session's own (command 1).
    std::vector<std::string> Sent(int quietMs = 60);
    // Writes the frame as the server and runs the frame that dispatches it.
    void Deliver(const Core::Proto::ProtoPackage& frame);
    void DeliverRooms(const Core::Proto::CardGameInfoResponseProto& reply);

    LobbyDialog* OpenLobby();
    // The lobby's pooled rows in creation order.
    std::vector<LobbyroomItem*> Rows() const;
    // The room ids of the rows shown (faded in), in pool order.
    std::vector<int> ShownRoomIds() const;

    LobbyDialog* lobby = nullptr;
    FrameworkLinkHooks hooks;
    std::unique_ptr<LinkTest::ScriptedGameServer> server;
};

} // namespace LobbyTesting
