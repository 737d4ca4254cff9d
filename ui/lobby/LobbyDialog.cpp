/*
 * Shows the room list of one stake group at a time and keeps the shared lobby cache current. A
 * showing registers the reply handler and calls RequestUpdate, which first adopts the cache of
 * JoinGameHelper and has PrepareData set up the tabs. The tab bar's list callback leads through
 * ShowData back into RequestUpdate, which now sends a request. The reply updates the cache and
 * reaches the tab bar only if its group is still selected. groupIDs maps tab positions to groups,
 * and curLobbyIDIndex is the position in use.
 */
#include "ui/lobby/LobbyDialog.h"

#include "framework/ErrorManager.h"
#include "framework/GameManager.h"
#include "framework/Overlays.h"
#include "host/core/ComponentRegistry.h"
#include "host/core/Debug.h"
#include "host/core/GameObject.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Image.h"
#include "host/ui/Selectable.h"
#include "host/ui/Slider.h"
#include "host/ui/Text.h"
#include "host/ui/UiComponents.h"
#include "link/GameManagerServer.h"
#include "link/JoinGameHelper.h"
#include "link/MessageCommand.h"
#include "link/TypedHandler.h"
#include "messages/CardGame.h"
#include "ui/lobby/CreateRoomDialog.h"
#include "ui/lobby/LobbyTabbase.h"

#include <algorithm>

namespace {

constexpr int kRoomListAction = MessageRequest::CardGameRequest::UPDATE_LIST_ROOM_ACTION;

void ShowLoading(bool show) {
    LoadingManager* loading = LoadingManager::Instance();
    loading->ShowLoading(show);
}

} // namespace

// Null means that no helper has been adopted yet, that it is gone, or that it holds no cache. The
// result points into the helper, so callers fetch it afresh and do not store it.
LobbyDialog::LobbyCache* LobbyDialog::Rooms() const {
    JoinGameHelper* helper = rooms.Get();
    if (helper == nullptr || !helper->cachedLobbyData) {
        return nullptr;
    }
    return &*helper->cachedLobbyData;
}

void LobbyDialog::OnShow(std::any, std::function<void()> callback) {
    // The handler has to be in place before the request goes out, or the reply could find nobody
    // to take it.
    RegisterCallback();
    RequestUpdate(0);
    gameObject().SetActive(true);
    callbackShow = std::move(callback);
    StopAllCoroutines();
    // Drops the hook of an earlier showing, so SetCallbackLeave has to be called after the dialog
    // is shown, not before.
    callbackLeave = nullptr;
    AnimationShow();
}

void LobbyDialog::SetCallbackLeave(LeaveHook hook) {
    callbackLeave = std::move(hook);
}

void LobbyDialog::RegisterCallback() {
    // A showing over a dialog that is still open must not add the handler a second time.
    UnRegisterCallback();
    const int command = JoinGameHelper::Instance()->gameType;
    if (GameManagerServer::Instance()->RegisterCallback(
            command, kRoomListAction,
            Link::Typed(*this, &LobbyDialog::OnGetUpdateLobbyResponse, &LobbyDialog::OnRoomListUnreadable))) {
        // Remembered because the helper's gameType may have changed by the time the handler is
        // removed. It is set only on success, so UnRegisterCallback never removes what was not
        // added.
        registeredCommand_ = command;
    }
}

void LobbyDialog::UnRegisterCallback() {
    if (!registeredCommand_) {
        return;
    }
    // Asks for an existing server only, so that a dialog disabled during shutdown does not create
    // a new one.
    if (GameManagerServer* server = GameManagerServer::ExistingInstance()) {
        // The handler is rebuilt from the same object and methods so that it matches the
        // registered one.
        server->UnregisterCallback(
            *registeredCommand_, kRoomListAction,
            Link::Typed(*this, &LobbyDialog::OnGetUpdateLobbyResponse, &LobbyDialog::OnRoomListUnreadable));
    }
    registeredCommand_.reset();
}

// A hidden dialog takes no replies; the next OnShow registers again.
void LobbyDialog::OnDisable() {
    UnRegisterCallback();
}

// Works in two stages. Until a cache is adopted it ignores the index and only prepares the tabs;
// after that it asks the server for the group at that index.
void LobbyDialog::RequestUpdate(int index) {
    Host::Debug::Log("CALL REQ UPDATE");
    // The busy panel goes up first and normally comes down with the reply, so an exit that expects
    // no reply has to hide it itself.
    ShowLoading(true);
    if (Rooms() != nullptr) {
        if (index < 0 || index >= static_cast<int>(groupIDs.size())) {
            // A tab without a stake group: nothing to ask for, and no reply would hide the busy panel.
            Host::Debug::LogError("REQ UPDATE: no stake group at index " + std::to_string(index));
            ShowLoading(false);
            return;
        }
        Core::Proto::UpdateListRoomRequestProto request;
        request.SetLobbyId(groupIDs[static_cast<std::size_t>(index)]);
        Host::Debug::Log("REQ UPDATE");
        // The tab is marked at once, without waiting for the reply.
        if (LobbyTabbase* bar = tabBase.Get()) {
            bar->SwitchOn(index);
        }
        if (!GameManagerServer::Instance()->Send(request, JoinGameHelper::Instance()->gameType,
                                                 kRoomListAction)) {
            // Not connected: no reply will come to hide the busy panel.
            ShowLoading(false);
        }
        return;
    }
    JoinGameHelper* helper = JoinGameHelper::Instance();
    if (helper->cachedLobbyData && !helper->cachedLobbyData->empty()) {
        Host::Debug::Log("GET CACHE LOBBY");
        // Must come before PrepareData, which reads the cache through Rooms(). Without it the
        // group list would be empty, and a list request from the tab bar would end up in this
        // branch again.
        rooms = Host::WeakRef<JoinGameHelper>(*helper);
        PrepareData();
        return;
    }
    Host::Debug::LogError("JOINGAME HELPER CACHE ROOM IS NULL, MAYBE MISSING CALLING IN SOMEWHERE");
    ShowLoading(false);
}

void LobbyDialog::ShowData(int index) {
    // Stored before the request, because the reply handler and ClickRefresh both read it to find
    // the selected group.
    curLobbyIDIndex = index;
    RequestUpdate(index);
}

void LobbyDialog::PrepareData() {
    groupIDs.clear();
    if (const LobbyCache* cache = Rooms()) {
        // The ids are taken in the cache's own order, so tab i belongs to groupIDs[i].
        for (const auto& entry : *cache) {
            groupIDs.push_back(entry.first);
        }
    }
    curLobbyIDIndex = 0;
    LobbyTabbase* bar = tabBase.Get();
    if (bar == nullptr) {
        Host::Debug::LogError("LobbyDialog: no tab bar");
        ShowLoading(false);
        return;
    }
    bar->callbackJoinRoom = Host::Delegate<void(int)>(*this, &LobbyDialog::ClickJoinRoom);
    bar->callbackReqListRoom = Host::Delegate<void(int)>(*this, &LobbyDialog::ShowData);
    // A tab without a stake group has nothing to show.
    for (std::size_t i = 0; i < bar->tabs.size(); ++i) {
        // With three groups and five tabs, tabs 0 to 2 are shown and tabs 3 and 4 are hidden.
        if (Tab* tab = bar->tabs[i].Get()) {
            tab->gameObject().SetActive(i < groupIDs.size());
        }
    }
    // Comes last, so that whatever the bar selects now already finds the callbacks, the group ids
    // and the visible tabs in place.
    bar->NewInit();
}

// Works out which group a reply belongs to. It trusts the lobbies only if they all name one group
// that has a tab; an empty, mixed or unknown reply counts as the selected group's. With groups 1,
// 2 and 3 and group 3 selected, a reply whose lobbies all name 2 gives 2, while one naming 2 and 3
// gives 3.
int LobbyDialog::GroupOfReply(const Core::Proto::CardGameInfoResponseProto& reply, int selectedGroup) const {
    const auto& lobbies = reply.Lobby();
    if (lobbies.size() == 0) {
        return selectedGroup;
    }
    const int named = lobbies[0].GroupId();
    for (int i = 1; i < static_cast<int>(lobbies.size()); ++i) {
        if (lobbies[i].GroupId() != named) {
            return selectedGroup;
        }
    }
    const bool listed = std::find(groupIDs.begin(), groupIDs.end(), named) != groupIDs.end();
    return listed ? named : selectedGroup;
}

bool LobbyDialog::OnGetUpdateLobbyResponse(const Core::Proto::CardGameInfoResponseProto& reply,
                                           int errorCode) {
    // Done before any check, so that an error reply does not leave the busy panel up.
    ShowLoading(false);
    if (errorCode != 0) {
        ErrorManager::Instance()->ShowErrorMessage(errorCode);
        return false;
    }
    Host::Debug::Log("<color=blue>get response</color>");
    int index = curLobbyIDIndex;
    if (index < 0 || index >= static_cast<int>(groupIDs.size())) {
        Host::Debug::LogError("invalid lobby index");
        curLobbyIDIndex = 0;
        index = 0;
    }
    // Needed even after the index was reset: with no groups, index 0 is out of range as well.
    if (groupIDs.empty()) {
        Host::Debug::LogError("LobbyDialog.OnGetUpdateLobbyResponse: no lobby group");
        ErrorManager::Instance()->ShowCommonErrorMessage("");
        return false;
    }
    const int selectedGroup = groupIDs[static_cast<std::size_t>(index)];
    // The reply of an earlier tab that arrives after another tab was selected belongs to its own group.
    const int group = GroupOfReply(reply, selectedGroup);
    JoinGameHelper& helper = *JoinGameHelper::Instance();
    // The cache takes the list even if another tab is shown by now, so a late reply is stored
    // under its own group.
    helper.UpdateGroupData(reply, group);
    rooms = Host::WeakRef<JoinGameHelper>(helper);
    if (group != selectedGroup) {
        Host::Debug::Log("room list of group " + std::to_string(group) + " kept; another group is shown");
        return false;
    }
    LobbyCache* cache = Rooms();
    LobbyTabbase* bar = tabBase.Get();
    if (cache == nullptr || bar == nullptr) {
        Host::Debug::LogError("LobbyDialog.OnGetUpdateLobbyResponse: no lobby cache or no tab bar");
        ErrorManager::Instance()->ShowCommonErrorMessage("");
        return false;
    }
    // at() expects the key to exist; the group comes from groupIDs, which PrepareData filled from
    // the cache's keys.
    bar->ParseData(cache->at(group));
    return false;
}

// A reply that cannot be read never reaches the normal handler, so the busy panel has to be hidden
// here too.
void LobbyDialog::OnRoomListUnreadable(const Link::HandlerFailure&) {
    ShowLoading(false);
    ErrorManager::Instance()->ShowCommonErrorMessage("");
}

void LobbyDialog::Join(int roomId) {
    // Captures the room id by value and not the dialog, so the request still works if it is run
    // after the dialog has closed.
    std::function<void()> request = [roomId] {
        JoinGameHelper* helper = JoinGameHelper::Instance();
        helper->RequestJoinTable(roomId);
    };
    // With a leave hook set, the hook receives the request and decides when to run it; without one
    // the join is sent at once.
    if (callbackLeave) {
        callbackLeave(std::move(request));
        return;
    }
    request();
}

void LobbyDialog::ClickQuickJoin() {
    // Passes -1 where a room id would go, so quick join takes the same path as a chosen room,
    // leave hook included.
    Join(-1);
}

void LobbyDialog::ClickJoinRoom(int roomId) {
    Join(roomId);
}

void LobbyDialog::ClickRefresh() {
    // If no cache was adopted when the dialog opened, this tries the adoption again instead of
    // sending.
    RequestUpdate(curLobbyIDIndex);
}

void LobbyDialog::ClickCreateaRoom() {
    GameManager::Instance()->OnShowDialog<CreateRoomDialog>(CreateRoomDialog::kTemplatePath);
}

void LobbyDialog::Bind(LobbyDialog& c, Host::ComponentBinding& b) {
    BaseDialog::BindBase(c, b);
    // Only the tab bar comes from the template; the cache reference and the group ids are filled
    // while the dialog runs.
    b.Reference("tabBase", c.tabBase);
}
