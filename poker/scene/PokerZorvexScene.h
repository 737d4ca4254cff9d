#pragma once

#include "framework/BaseScene.h"
#include "host/core/Object.h"

#include <functional>

namespace Host {
class ComponentBinding;
}

class BaseDialog;

namespace Poker {

class PKGame;
class PKSlot;
class ZorvexLeaveTableDialog;

// The poker table scene's controller: holds the table controller and answers the scene's buttons: the
// leave button opens the leave-table panel (leave, stand up, new table, select table), the free-chips
// button opens the rewarded-video dialog, and three features not offered yet show the coming-soon toast.
class PokerZorvexScene : public GameScene {
public:
    // Binds the template data of the component.
    static void Bind(PokerZorvexScene& c, Host::ComponentBinding& b);

    using JoinAction = std::function<void()>;
    using LeaveHook = std::function<void(JoinAction join)>;

    // Gives the lobby dialog opened from the table its leave hook (filled in by the client, which knows the
    // lobby; without it a join chosen there does not leave this table first).
    static inline std::function<void(BaseDialog& lobby, LeaveHook hook)> setLobbyLeave;

    Host::WeakRef<PKGame> pKGame;
    Host::WeakRef<ZorvexLeaveTableDialog> leaveTableDialog;

    void OnParseData() override;
    void OnClickLeave() override;

    // Run by the table at the start of every hand finish: closes the leave panel when it is open.
    void PkGameOnFinishGame();
    void OnLeaveTable();
    void BackToHome();
    void OnStandUp();
    void OnNewTable();
    void OnSelectTable();
    void SelectTable(JoinAction join);
    void OnClickFreeChip();
    void OnClickAchievement();
    void OnClickFriend();
    void OnClickWatch();

    // Whether the leave panel may offer standing up now.
    bool CanStandUp() const;

    // The watcher's sit-down: a tap on a free seat's join button. A watcher with more money than the
    // table's maximum buy-in sits down at once with the maximum; any other chooses in the buy-in dialog.
    static void OnClickJoin(PKSlot& slot);
    static void ShowBuyInDialog(PKSlot& slot);
    // The sit-down request (61, 26) for the seat at that server position with that buy-in.
    static void RequestViewerToPlayer(std::int64_t money, std::int32_t pos);
    // The shop on its first tab, for a watcher short of gold.
    static void NotEnoughtMoney();

protected:
    void Awake() override;
    void OnDestroy() override;
};

} // namespace Poker
