#pragma once

#include "host/core/MonoSingleton.h"
#include "link/LobbyData.h"
#include "messages/contract/Commands.h"

#include <any>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Core::Proto {
class CardGameInfoResponseProto;
}
namespace Link {
struct HandlerFailure;
}

// The client's game-selection state and the requests that bring a player to a table: the lobby list of
// the current game (kept as a cache by stake group), joining a room, a quick join, creating a room and
// resuming a game in progress.
class JoinGameHelper : public MonoSingleton<JoinGameHelper> {
public:
    // A game is named by its command number.
    enum GameIDEnum { TLMN = Zorvex::Contract::Command::kTlmn, POKER = Zorvex::Contract::Command::kPoker };
    static bool isGameTypeValid(int gameType) { return gameType == TLMN || gameType == POKER; }

    // The current game's command number (60 or 61), 0 before any game is chosen.
    int gameType = 0;
    std::any gameData;
    // The game to resume after login, -1 for none.
    int gameIDResume = -1;
    int CreateRoomLobbyID = 0;
    bool isInGame = false;
    // The lobby cache by group id, groups in ascending order; none before the first lobby list.
    std::optional<std::map<int, std::vector<LobbyData>>> cachedLobbyData;
    std::function<void()> callBackLeaveTable;

    void RegisterCallback();
    void UnRegisterCallback();
    void RequestLobby(int gametype);
    void RequestJoinTable(int RoomID);
    void RequestQuickJoin() { RequestJoinTable(-1); }
    void JoinGame(int RoomID) { RequestJoinTable(RoomID); }
    void RequestCreateRoom(int lobbyID, int roomPlayer);
    void RequestJoinLobby(int id);
    void UpdateGroupData(const Core::Proto::CardGameInfoResponseProto& reply, int groupID);
    void JOinIntoTable();
    void SetCallbackLeaveTable(std::function<void()> callback) { callBackLeaveTable = std::move(callback); }
    void LeaveGame();
    void ShowErrorJoinGame(int errorCode);
    // The resume mark of a login that names a poker game in progress.
    void MarkResume();

    // gameData as T; nullptr when empty; another type throws std::bad_any_cast.
    template <class T> T* GameData() {
        if (!gameData.has_value()) {
            return nullptr;
        }
        return &std::any_cast<T&>(gameData);
    }

    // The lobby list (game, 1); a missing or unreadable list shows the "not defined" message.
    bool OnResponseJoinGame(const Core::Proto::CardGameInfoResponseProto& reply, int errorCode);
    void OnJoinGameFailed(const Link::HandlerFailure& failure);
    // A join, quick join or room creation was answered (game, 12 / 27 / 31).
    bool OnResponse_JoinTable(int errorCode);

    void RewriteLobbyData(const Core::Proto::CardGameInfoResponseProto& reply);

private:
    // The OK action of a join error: back to the home scene when the player was in a game.
    std::function<void()> BackHomeWhenInGame();
    static std::vector<LobbyData> BuildLobbies(const Core::Proto::CardGameInfoResponseProto& reply);
};
