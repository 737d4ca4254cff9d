/*
 * Gives the lobby tests a running client with a home scene and a game server that the test plays
 * itself. SetUp registers the components, builds the scene and connects the link; a test then
 * fills the cache, opens the lobby and delivers server frames. What the client writes is read back
 * as short text, which Describe and the Request functions build in the same form so that the two
 * can be compared. Rows and ShownRoomIds read the row pool of the lobby that OpenLobby stored, so
 * the lobby has to be open before they are called.
 */
#include "ui/lobby/tests/LobbyTestSupport.h"

#include "framework/BaseScene.h"
#include "framework/GameDataManager.h"
#include "framework/GameManager.h"
#include "framework/UserProfile.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "link/GameManagerServer.h"
#include "link/JoinGameHelper.h"
#include "link/MessageCommand.h"
#include "messages/Frame.h"
#include "messages/userMessage.h"
#include "ui/lobby/LobbyComponents.h"
#include "ui/lobby/LobbyDialog.h"
#include "ui/lobby/LobbyTabbase.h"
#include "ui/lobby/LobbyroomItem.h"
#include "ui/profile/ProfileComponents.h"
#include "ui/widgets/WidgetComponents.h"

#include <chrono>
#include <thread>

namespace LobbyTesting {

Core::Proto::CardGameInfoResponseProto Reply(const std::vector<LobbyEntry>& lobbies) {
    Core::Proto::CardGameInfoResponseProto reply;
    for (const LobbyEntry& entry : lobbies) {
        // Add() returns the new entry inside the reply, so it has to be held by reference: a copy
        // would be filled and then lost.
        auto& lobby = reply.Lobby().Add();
        lobby.SetGroupId(entry.group);
        lobby.SetLobbyId(entry.lobby);
        lobby.SetStakeMoney(entry.stake);
        for (const auto& [id, players, seats] : entry.rooms) {
            auto& room = lobby.Rooms().Add();
            room.SetRoomId(id);
            room.SetCountPlayer(players);
            room.SetMaxPlayer(seats);
        }
    }
    return reply;
}

Core::Proto::CardGameInfoResponseProto RoomsReply(int group, int lobby, std::int64_t stake, int count,
                                                  int first) {
    LobbyEntry entry{group, lobby, stake, {}};
    // A count of 0 still sends the lobby, only with no rooms in it, which is how a test empties
    // the list.
    for (int i = 0; i < count; ++i) {
        entry.rooms.emplace_back(first + i, 2, 5);
    }
    return Reply({entry});
}

std::string Describe(const Core::Proto::ProtoPackage& frame) {
    std::string out = std::to_string(frame.Command()) + "," + std::to_string(frame.Action());
    // The body is added only when the frame's result is the data case, so a frame without one
    // reads like Request(command, action).
    if (frame.ResCase() == Core::Proto::ProtoPackage::ResOneofCase::Data) {
        out += " [" + LinkTest::Hex(frame.Data()) + "]";
    }
    return out;
}

std::string Request(int command, int action) {
    return std::to_string(command) + "," + std::to_string(action);
}

std::string RoomListRequest(int group) {
    Core::Proto::UpdateListRoomRequestProto body;
    // The message field is called lobby id, but the value put in it is the group number.
    body.SetLobbyId(group);
    return Request(61, 32, body);
}

// The order matters: components are registered before any template that uses them is loaded, and
// the scene stands before a dialog needs its layer.
void LobbyTest::SetUp() {
    FrameworkTest::SetUp();
    RegisterWidgetComponents();
    RegisterProfileComponents();
    RegisterLobbyComponents();
    AddServices();
    GameDataManager::Instance()->LoadData();
    AddCanvasHomeScene();
    hooks.Install();
    // The poker game is the current one, as the home scene's lobby request leaves it.
    JoinGameHelper::Instance()->gameType = JoinGameHelper::POKER;

    server = std::make_unique<LinkTest::ScriptedGameServer>();
    LinkTest::ConnectLink(*server, *runtime);
    // A fatal failure inside ConnectLink ends only that function, so it is checked here before
    // going on without a link.
    if (HasFatalFailure()) {
        return;
    }
    // The session starts 1 s after the connect: the standing handlers, with the join-game ones, and the init.
    Seconds(1.1);
    // Throws away what the session wrote at its start, so the first Sent() of a test begins empty.
    Sent();
}

void LobbyTest::AddCanvasHomeScene() {
    // Anchors at the parent's two corners with no size of its own make the object fill its parent,
    // here the whole 1280 x 720 canvas.
    auto stretch = [](Host::GameObject& object) {
        auto& rect = object.AddComponent<Host::Ui::RectTransform>();
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({1, 1});
        rect.SetSizeDelta({0, 0});
    };
    Host::GameObject& canvas = Host::GameObject::Create("HomeCanvas");
    canvas.AddComponent<Host::Ui::RectTransform>().SetSizeDelta({1280, 720});
    canvas.AddComponent<Host::Ui::Canvas>();
    Host::GameObject& background = Host::GameObject::Create("Background", &canvas.transform());
    stretch(background);
    background.AddComponent<Host::Ui::Image>().SetColor(Host::Ui::Color::FromRgba32(0x1B4D33FFu));
    // Created after the background under the same parent, so dialogs placed in this layer are
    // drawn over it.
    Host::GameObject& layer = Host::GameObject::Create("Dialogs", &canvas.transform());
    stretch(layer);
    canvas.AddComponent<HomeScene>().dialog = layer.transform();
}

// The client runtime goes first, while the server at the other end of its link still exists; the
// base fixture is taken down last.
void LobbyTest::TearDown() {
    runtime.reset();
    server.reset();
    FrameworkTest::TearDown();
}

void LobbyTest::SetCache(const std::vector<LobbyEntry>& lobbies) {
    // Writes the cache directly, so no frame passes over the link and Sent() is not affected.
    JoinGameHelper::Instance()->RewriteLobbyData(Reply(lobbies));
}

void LobbyTest::Login(std::int64_t gold) {
    Core::Proto::LoginResponseBean reply;
    // The user id and nickname are fixed; only the gold varies between tests.
    reply.SetUserId(7);
    reply.SetNickName("player");
    reply.SetGold(gold);
    UserProfile::Instance()->RebuildUser(reply);
}

std::vector<std::string> LobbyTest::Sent(int quietMs) {
    std::vector<std::string> out;
    for (const Core::Proto::ProtoPackage& frame : LinkTest::ReadFrames(*server, quietMs)) {
        if (frame.Command() != MessageCommand::USER_COMMAND) {
            out.push_back(Describe(frame));
        }
    }
    return out;
}

void LobbyTest::Deliver(const Core::Proto::ProtoPackage& frame) {
    LinkTest::DeliverFrame(*server, *runtime, frame);
}

void LobbyTest::DeliverRooms(const Core::Proto::CardGameInfoResponseProto& reply) {
    // The same command and action as in RoomListRequest: the reply to a room list carries the
    // numbers of its request.
    Deliver(LinkTest::Frame(61, 32, reply));
}

LobbyDialog* LobbyTest::OpenLobby() {
    lobby = GameManager::Instance()->OnShowDialog<LobbyDialog>(LobbyDialog::kTemplatePath);
    return lobby;
}

std::vector<LobbyroomItem*> LobbyTest::Rows() const {
    std::vector<LobbyroomItem*> out;
    for (const auto& ref : lobby->tabBase->readyItem) {
        // A row destroyed in the meantime gives a null entry, which keeps the positions of the
        // others; ShownRoomIds skips it.
        out.push_back(ref.Get());
    }
    return out;
}

std::vector<int> LobbyTest::ShownRoomIds() const {
    std::vector<int> out;
    for (LobbyroomItem* row : Rows()) {
        if (row != nullptr && row->IsShown()) {
            out.push_back(row->roomID);
        }
    }
    return out;
}

} // namespace LobbyTesting
