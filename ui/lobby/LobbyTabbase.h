#pragma once

#include "host/core/Delegate.h"
#include "host/core/Object.h"
#include "host/core/Routine.h"
#include "link/LobbyData.h"
#include "ui/widgets/TabBase.h"

#include <memory>
#include <vector>

namespace Host {
class ComponentBinding;
class Template;
namespace Ui {
class ScrollRect;
}
} // namespace Host

class LobbyroomItem;

// The lobby's tab bar: one tab per stake group, and the room rows of the group shown. Tab i stands for the
// i-th stake group. The tabs are wired only once there is data (NewInit); a tab switched on asks the dialog
// for its group's rooms. Rows are created and filled one per frame and pooled: a row is never destroyed
// while the tab bar lives, a surplus row is only faded out.
class LobbyTabbase : public TabBase {
public:
    // The row pool, in creation order.
    std::vector<Host::WeakRef<LobbyroomItem>> readyItem;
    // Set by the dialog: its join of a room id, and its request for a tab's room list.
    Host::Delegate<void(int roomId)> callbackJoinRoom;
    Host::Delegate<void(int tabIndex)> callbackReqListRoom;
    // The row template (an object template with a LobbyroomItem at its root) and the scroll view whose
    // content holds the rows.
    std::shared_ptr<const Host::Template> itemTemplate;
    Host::WeakRef<Host::Ui::ScrollRect> scroll;

    // Nothing: the tabs are wired by NewInit once there is data.
    void Init() override {}
    // A tab switched on: asks for that tab's room list unless it is the tab already selected. No page is
    // switched.
    void ChangeTab(int index, std::any data = {}) override;

    void SetCallback(Host::Delegate<void(int)> joinRoom, Host::Delegate<void(int)> requestListRoom);
    // Wires every tab to this tab bar, marks it initialised and switches the first tab on (which the tab
    // reports as a change).
    void NewInit();
    // Switches the tab at position `index` of the tab list on (nothing when there is none).
    void SwitchOn(int index);
    // Shows the rooms of a stake group's lobbies, lobby after lobby, from the top of the list.
    void ParseData(const std::vector<LobbyData>& lobbies);
    // Refills the pooled rows with the rooms, creates the rows missing or fades out the surplus ones, one
    // row per frame. The rows of an earlier list that are still being built are left to the new list.
    void PrepareContent(const std::vector<RoomData>& rooms);

    // Binds the tab bar's data ("tabs", "contents", "itemTemplate" — a template path — and "scroll").
    static void Bind(LobbyTabbase& c, Host::ComponentBinding& b);

private:
    Host::Routine OnParseItem(std::vector<RoomData> rooms);
    Host::Routine OnCreateContent(int count, std::vector<RoomData> rooms);
    Host::Routine OnDeleteItem(std::vector<RoomData> rooms);
    LobbyroomItem* CreateRow();
};
