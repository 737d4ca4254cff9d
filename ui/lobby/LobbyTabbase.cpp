/*
 * Shows one stake group's rooms as pooled rows and turns a tab switch into a request for that
 * tab's rooms. SetCallback has to come before NewInit, because NewInit switches the first tab on
 * and the request goes through the stored callable. ParseData flattens the lobbies into one room
 * list, and PrepareContent spreads the work over frames: OnParseItem refills pooled rows, while
 * OnCreateContent adds missing ones or OnDeleteItem retires surplus ones. The routines share
 * readyItem, so a new list stops the earlier ones first.
 */
#include "ui/lobby/LobbyTabbase.h"

#include "host/core/Assets.h"
#include "host/core/ComponentRegistry.h"
#include "host/core/Debug.h"
#include "host/core/GameObject.h"
#include "host/core/Template.h"
#include "host/core/Transform.h"
#include "host/ui/RectTransform.h"
#include "host/ui/ScrollRect.h"
#include "ui/lobby/LobbyroomItem.h"

#include <algorithm>
#include <exception>
#include <string>

void LobbyTabbase::ChangeTab(int index, std::any) {
    Host::Debug::Log("call change tab");
    if (index == tabCurrentIndex) {
        return;
    }
    // The request runs while tabCurrentIndex still names the previous tab. Without a callable the
    // tab is still recorded as selected, so choosing it again later asks for nothing.
    if (callbackReqListRoom) {
        callbackReqListRoom(index);
    }
    tabCurrentIndex = index;
}

void LobbyTabbase::SetCallback(Host::Delegate<void(int)> joinRoom,
                               Host::Delegate<void(int)> requestListRoom) {
    callbackJoinRoom = std::move(joinRoom);
    callbackReqListRoom = std::move(requestListRoom);
}

void LobbyTabbase::NewInit() {
    for (const Host::WeakRef<Tab>& ref : tabs) {
        if (Tab* tab = ref.Get()) {
            tab->Init(*this);
        }
    }
    // Set before the first tab goes on, so that whatever the switch triggers already finds the tab
    // bar initialised.
    _isInitialized = true;
    SwitchOn(0);
}

void LobbyTabbase::SwitchOn(int index) {
    if (index < 0 || index >= static_cast<int>(tabs.size())) {
        return;
    }
    if (Tab* tab = tabs[static_cast<std::size_t>(index)].Get()) {
        tab->SetIsOn(true);
    }
}

void LobbyTabbase::ParseData(const std::vector<LobbyData>& lobbies) {
    if (Host::Ui::ScrollRect* view = scroll.Get()) {
        view->SetVerticalNormalizedPosition(1.0f);
    }
    std::vector<RoomData> rooms;
    for (const LobbyData& lobby : lobbies) {
        rooms.insert(rooms.end(), lobby.rooms.begin(), lobby.rooms.end());
    }
    PrepareContent(rooms);
}

void LobbyTabbase::PrepareContent(const std::vector<RoomData>& rooms) {
    try {
        // The routines of an earlier list would go on filling rows with rooms that are no longer listed.
        StopAllCoroutines();
        StartCoroutine(OnParseItem(rooms));
        // The pool only grows, so its size decides the second routine: with 3 rows, 5 rooms create
        // 2 more and 2 rooms retire 1.
        const std::size_t pooled = readyItem.size();
        if (pooled < rooms.size()) {
            StartCoroutine(OnCreateContent(static_cast<int>(rooms.size() - pooled), rooms));
        } else if (pooled > rooms.size()) {
            StartCoroutine(OnDeleteItem(rooms));
        }
    } catch (const std::exception& e) {
        Host::Debug::LogException(e, "LobbyTabbase.PrepareContent");
    }
}

// The routines take the list by value: they go on for frames after ParseData has returned, when
// its local vector is gone.
Host::Routine LobbyTabbase::OnParseItem(std::vector<RoomData> rooms) {
    co_await Host::WaitForEndOfFrame();
    const std::size_t n = std::min(rooms.size(), readyItem.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (LobbyroomItem* row = readyItem[i].Get()) {
            row->ParseData(rooms[i], callbackJoinRoom);
        }
        co_await Host::WaitForEndOfFrame();
    }
}

Host::Routine LobbyTabbase::OnCreateContent(int count, std::vector<RoomData> rooms) {
    co_await Host::WaitForEndOfFrame();
    // Zero stands for all the rooms. PrepareContent passes only a positive shortfall, such as 2
    // for 5 rooms and 3 pooled rows, which then fills k = 3 and 4.
    if (count == 0) {
        count = static_cast<int>(rooms.size());
    }
    const std::size_t start = readyItem.size();
    for (int i = 0; i < count; ++i) {
        const std::size_t k = start + static_cast<std::size_t>(i);
        if (k < rooms.size()) {
            if (LobbyroomItem* row = CreateRow()) {
                readyItem.emplace_back(row);
                row->ParseData(rooms[k], callbackJoinRoom);
            }
        }
        co_await Host::WaitForEndOfFrame();
    }
}

Host::Routine LobbyTabbase::OnDeleteItem(std::vector<RoomData> rooms) {
    co_await Host::WaitForEndOfFrame();
    // Rows from the new room count onwards are surplus: with 5 pooled and 3 rooms, rows 3 and 4
    // fade out but stay in the pool for a longer list.
    for (std::size_t i = rooms.size(); i < readyItem.size(); ++i) {
        if (LobbyroomItem* row = readyItem[i].Get()) {
            row->SetActive(false);
        }
        co_await Host::WaitForEndOfFrame();
    }
}

LobbyroomItem* LobbyTabbase::CreateRow() {
    Host::Ui::ScrollRect* view = scroll.Get();
    Host::Ui::RectTransform* content = view != nullptr ? view->content() : nullptr;
    if (!itemTemplate || content == nullptr) {
        Host::Debug::LogError("LobbyTabbase: no row template or no list to put rows in");
        return nullptr;
    }
    Host::GameObject* copy = Host::Instantiate(*itemTemplate, &content->transform());
    if (copy == nullptr) {
        return nullptr;
    }
    LobbyroomItem* row = copy->GetComponent<LobbyroomItem>();
    if (row == nullptr) {
        Host::Debug::LogError("LobbyTabbase: the row template has no LobbyroomItem: " + itemTemplate->path());
        // The copy already hangs in the list, so it is destroyed here; the null row then tells the
        // caller to add nothing to the pool.
        Host::Destroy(*copy);
    }
    return row;
}

void LobbyTabbase::Bind(LobbyTabbase& c, Host::ComponentBinding& b) {
    TabBase::BindBase(c, b);
    b.TemplateAsset("itemTemplate", c.itemTemplate);
    b.Reference("scroll", c.scroll);
}
