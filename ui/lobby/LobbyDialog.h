#pragma once

#include "framework/BaseDialog.h"
#include "framework/DialogPaths.h"
#include "link/LobbyData.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Host {
class ComponentBinding;
}

namespace Core::Proto {
class CardGameInfoResponseProto;
}

namespace Link {
struct HandlerFailure;
}
class JoinGameHelper;
class LobbyTabbase;

// The lobby: the rooms of the current card game by stake group, one tab per group. Selecting a tab asks the
// game server for that group's rooms, stores the answer in the join-game lobby cache and shows one row per
// room. From here the player quick-joins, joins a room, refreshes the list or opens room creation. Opened
// from a table, the opener sets a leave hook after showing it, so that a join first leaves that table.
class LobbyDialog : public BaseDialog {
public:
    // Binds the template data of the component.
    static void Bind(LobbyDialog& c, Host::ComponentBinding& b);
    static constexpr const char* kTemplatePath = DialogPaths::LobbyDialog;
    using LobbyCache = std::map<int, std::vector<LobbyData>>;
    // The leave hook: leaves the current table, then runs the join action it is given.
    using LeaveHook = std::function<void(std::function<void()> join)>;

    // The lobby cache of JoinGameHelper itself, never a copy: set once a showing found a cache, and read
    // through Rooms(), so the dialog sees every update of the cache and never holds a map that went away.
    Host::WeakRef<JoinGameHelper> rooms;
    // The cache's group ids in its key order (ascending); tab i stands for groupIDs[i].
    std::vector<int> groupIDs;
    // The selected group's index in groupIDs.
    int curLobbyIDIndex = 0;
    LeaveHook callbackLeave;
    Host::WeakRef<LobbyTabbase> tabBase;

    // The cache `rooms` stands for; nullptr while it is not set.
    LobbyCache* Rooms() const;

    // Registers the room-list reply, asks for the first group's rooms (or wires the tabs from the cache at
    // the first showing), clears the leave hook and plays the opening animation. The data is not used.
    void OnShow(std::any showData, std::function<void()> callback) override;
    // Set by the table scene right after showing the dialog.
    void SetCallbackLeave(LeaveHook hook);
    // The room-list reply on (JoinGameHelper.gameType, 32), from showing until closing or disabling.
    void RegisterCallback() override;
    void UnRegisterCallback() override;

    // Asks for the rooms of the stake group at `index` (busy panel until the reply); without data yet, wires
    // the tabs from the join-game lobby cache.
    void RequestUpdate(int index);
    // The tab bar's request for a tab's rooms: selects the tab's group and asks for its rooms.
    void ShowData(int index);
    // The first showing with a cache: takes the group ids, wires the tabs and switches the first one on.
    void PrepareData();
    // The room-list reply: refreshes the group's cache entry and shows its rooms. Always false.
    bool OnGetUpdateLobbyResponse(const Core::Proto::CardGameInfoResponseProto& reply, int errorCode);
    // A room list that is missing or unreadable: the busy panel goes and the "not defined" message shows.
    void OnRoomListUnreadable(const Link::HandlerFailure& failure);

    void ClickQuickJoin();
    // A row's join button.
    void ClickJoinRoom(int roomId);
    void ClickRefresh();
    void ClickCreateaRoom();

protected:
    void OnDisable() override;

private:
    // The join request for a room id (-1: quick join), through the leave hook when one is set.
    void Join(int roomId);
    // The group a room-list reply is about: the one its lobbies all name when that group is listed, else the
    // group selected now.
    int GroupOfReply(const Core::Proto::CardGameInfoResponseProto& reply, int selectedGroup) const;

    // The command the reply handler was registered on (the game type at that time).
    std::optional<int> registeredCommand_;
};
