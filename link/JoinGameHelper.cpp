/*
 * Sends the requests that lead from a lobby list to a table and handles their replies.
 * RequestLobby picks the game, moves the reply handlers to its command number and asks for the
 * list, whose reply refills the lobby cache. Join, quick join and room creation share one reply
 * handler, which on success ends in JOinIntoTable. The isInGame flag ties these together: it makes
 * a lobby reply go on into the table and decides whether dismissing an error leads home.
 */
#include "link/JoinGameHelper.h"

#include "link/GameManagerServer.h"
#include "link/LinkHooks.h"
#include "link/LinkLog.h"
#include "link/MessageCommand.h"
#include "link/TypedHandler.h"
#include "messages/CardGame.h"

#include <exception>

using namespace Core::Proto;

// Registers under the current gameType, so that has to be set first; with 0 or another unknown
// number nothing happens. Handlers are kept with the connector, so one must exist by now.
void JoinGameHelper::RegisterCallback() {
    if (!isGameTypeValid(gameType)) {
        return;
    }
    GameManagerServer* server = GameManagerServer::Instance();
    server->RegisterCallback(gameType, MessageRespond::CardGameResponse::JOIN_GAME,
                             Link::Typed(*this, &JoinGameHelper::OnResponseJoinGame, &JoinGameHelper::OnJoinGameFailed));
    for (int action : {MessageRespond::CardGameResponse::JOIN_ROOM_ID_ACTION,
                       MessageRespond::CardGameResponse::QUICK_JOIN_ACTION,
                       MessageRespond::CardGameResponse::CREATE_ROOM_ACTION}) {
        server->RegisterCallback(gameType, action,
                                 Link::Typed(*this, &JoinGameHelper::OnResponse_JoinTable));
    }
}

// Must run while gameType still holds the number used at registration. The Typed arguments repeat
// those of RegisterCallback, and the two lists have to change together.
void JoinGameHelper::UnRegisterCallback() {
    if (!isGameTypeValid(gameType)) {
        return;
    }
    GameManagerServer* server = GameManagerServer::Instance();
    server->UnregisterCallback(gameType, MessageRespond::CardGameResponse::JOIN_GAME,
                               Link::Typed(*this, &JoinGameHelper::OnResponseJoinGame, &JoinGameHelper::OnJoinGameFailed));
    for (int action : {MessageRespond::CardGameResponse::JOIN_ROOM_ID_ACTION,
                       MessageRespond::CardGameResponse::QUICK_JOIN_ACTION,
                       MessageRespond::CardGameResponse::CREATE_ROOM_ACTION}) {
        server->UnregisterCallback(gameType, action,
                                   Link::Typed(*this, &JoinGameHelper::OnResponse_JoinTable));
    }
}

void JoinGameHelper::RequestLobby(int gametype) {
    // The old handlers go before gameType changes; afterwards the removal would look under the new
    // game's number and leave them registered.
    UnRegisterCallback();
    gameType = gametype;
    RegisterCallback();
    GameManagerServer::Instance()->Send(gameType, MessageRequest::CardGameRequest::JOIN_GAME);
}

void JoinGameHelper::MarkResume() {
    gameIDResume = POKER;
    // If poker is already current its handlers stay as they are, since registering again would
    // append second copies.
    if (gameType != POKER) {
        UnRegisterCallback();
        gameType = POKER;
        RegisterCallback();
    }
    // Makes the next successful lobby reply continue into the table through JOinIntoTable.
    isInGame = true;
}

void JoinGameHelper::RequestJoinTable(int RoomID) {
    GetLinkHooks().ShowLoading(true);
    GameManagerServer* server = GameManagerServer::Instance();
    // A pending resume wins over the RoomID passed in and is used up here. After MarkResume,
    // RequestJoinTable(5) sends RESUME_ACTION; a second RequestJoinTable(5) sends the join for
    // room 5.
    if (gameIDResume != -1) {
        server->Send(MessageCommand::POKER_COMMAND, MessageRequest::CardGameRequest::RESUME_ACTION);
        gameIDResume = -1;
        return;
    }
    // RequestQuickJoin passes -1 for no particular room, and the message then goes out without a
    // body.
    if (RoomID == -1) {
        server->Send(MessageCommand::POKER_COMMAND, MessageRequest::CardGameRequest::QUICK_JOIN_ACTION);
        return;
    }
    JoinRoomRequestProto request;
    request.SetRoomId(RoomID);
    server->Send(request, MessageCommand::POKER_COMMAND,
                 MessageRequest::CardGameRequest::JOIN_ROOM_ID_ACTION);
    LinkLog::Log("Send reqest join table");
}

void JoinGameHelper::RequestCreateRoom(int lobbyID, int roomPlayer) {
    CreateRoomRequestProto request;
    request.SetLobbyId(lobbyID);
    request.SetCountPlayer(roomPlayer);
    GameManagerServer::Instance()->Send(request, gameType,
                                        MessageRequest::CardGameRequest::CREATE_ROOM_ACTION);
    LinkLog::Log("CHECK COUNT PLAYER NHẬP VÀO");
    CreateRoomLobbyID = lobbyID;
}

void JoinGameHelper::RequestJoinLobby(int id) {
    JoinLobbyRequestProto request;
    request.SetLobbyId(id);
    GameManagerServer::Instance()->Send(request, gameType,
                                        MessageRequest::CardGameRequest::JOIN_LOBBY_ACTION);
    LinkLog::Log("REQUEST JOIN LOBBY: " + std::to_string(id));
}

// Within one lobby a repeated room id keeps its first entry, while the same id in two lobbies is
// kept in both. Rooms take their stake from the lobby around them.
std::vector<LobbyData> JoinGameHelper::BuildLobbies(const CardGameInfoResponseProto& reply) {
    std::vector<LobbyData> lobbies;
    for (const auto& lobby : reply.Lobby()) {
        LobbyData data(lobby.GroupId(), lobby.LobbyId(), lobby.StakeMoney());
        for (const auto& room : lobby.Rooms()) {
            if (!data.HasRoom(room.RoomId())) {
                data.AddRoom(
                    RoomData(room.RoomId(), lobby.StakeMoney(), room.CountPlayer(), room.MaxPlayer()));
            }
        }
        lobbies.push_back(std::move(data));
    }
    return lobbies;
}

void JoinGameHelper::RewriteLobbyData(const CardGameInfoResponseProto& reply) {
    // Filled apart and moved in at the end, so an exception while reading the reply leaves the
    // previous cache whole.
    std::map<int, std::vector<LobbyData>> cache;
    for (LobbyData& lobby : BuildLobbies(reply)) {
        cache[lobby.group].push_back(std::move(lobby));
    }
    cachedLobbyData = std::move(cache);
}

// Replaces a group that is already cached and never adds one. Before the first list it returns
// quietly; after LeaveGame the cache exists but is empty, so any id logs the error.
void JoinGameHelper::UpdateGroupData(const CardGameInfoResponseProto& reply, int groupID) {
    if (!cachedLobbyData) {
        return;
    }
    auto entry = cachedLobbyData->find(groupID);
    if (entry == cachedLobbyData->end()) {
        LinkLog::Error("KHONG TON TAI ID NAY");
        return;
    }
    entry->second = BuildLobbies(reply);
}

void JoinGameHelper::JOinIntoTable() {
    // Set before the scene load, so code run by the load already sees the player in a game; the
    // path for other games takes it back.
    isInGame = true;
    if (gameType == POKER) {
        GetLinkHooks().LoadScene("PokerZorvexScene");
        return;
    }
    GetLinkHooks().ShowCommonErrorMessage("", {});
    isInGame = false;
}

void JoinGameHelper::LeaveGame() {
    LinkLog::Log("call leave game??");
    gameData.reset();
    isInGame = false;
    if (cachedLobbyData) {
        cachedLobbyData->clear();
    }
}

void JoinGameHelper::ShowErrorJoinGame(int errorCode) {
    GetLinkHooks().ShowErrorMessage(errorCode, {});
}

// The flag is tested when the action runs, not when the message is shown, and through a weak
// reference because the helper may be gone by then.
std::function<void()> JoinGameHelper::BackHomeWhenInGame() {
    Host::WeakRef<JoinGameHelper> self(*this);
    return [self] {
        if (self && self->isInGame) {
            GetLinkHooks().LoadScene("HomeScene");
        }
    };
}

bool JoinGameHelper::OnResponseJoinGame(const CardGameInfoResponseProto& reply, int errorCode) {
    GetLinkHooks().ShowLoading(false);
    if (errorCode != 0) {
        GetLinkHooks().ShowErrorMessage(errorCode, BackHomeWhenInGame());
        return false;
    }
    RewriteLobbyData(reply);
    if (isInGame) {
        JOinIntoTable();
    }
    return false;
}

void JoinGameHelper::OnJoinGameFailed(const Link::HandlerFailure&) {
    GetLinkHooks().ShowLoading(false);
    GetLinkHooks().ShowErrorMessage(0, BackHomeWhenInGame());
}

bool JoinGameHelper::OnResponse_JoinTable(int errorCode) {
    Host::WeakRef<JoinGameHelper> self(*this);
    // Unlike BackHomeWhenInGame, this also sends LEAVE_GAME before changing the scene.
    auto leaveAndGoHome = [self] {
        if (self && self->isInGame) {
            GameManagerServer::Instance()->Send(MessageCommand::POKER_COMMAND,
                                                MessageRequest::CardGameRequest::LEAVE_GAME);
            GetLinkHooks().LoadScene("HomeScene");
        }
    };
    LinkLog::Log("Join room response");
    GetLinkHooks().ShowLoading(false);
    if (errorCode != 0) {
        GetLinkHooks().ShowErrorMessage(errorCode, leaveAndGoHome);
        return false;
    }
    try {
        // Runs before the new table is entered and stays set, so it is called again on each later
        // successful reply.
        if (callBackLeaveTable) {
            callBackLeaveTable();
        }
        JOinIntoTable();
    } catch (const std::exception& error) {
        LinkLog::Error(std::string("OnResponse_JoinTable: ") + error.what());
        // If JOinIntoTable threw after setting isInGame, the OK action finds the flag true and
        // takes the player out.
        GetLinkHooks().ShowErrorMessage(0, leaveAndGoHome);
    }
    return false;
}
