/*
 * Connects the table scene's buttons to the table controller, the dialogs and the game server.
 * Awake installs a join handler on PKSlot, and OnParseData gives the table a callback that closes
 * the leave panel at a hand finish. Leaving, changing table and joining from the lobby all go
 * through PKGame::RequestLeaveTable, which takes the next step as a callback. Sitting down takes
 * another path: a tap on a free seat either sends the request at once or goes through the buy-in
 * dialog first.
 */
#include "poker/scene/PokerZorvexScene.h"

#include "framework/DialogPaths.h"
#include "framework/GameManager.h"
#include "framework/Overlays.h"
#include "framework/SceneName.h"
#include "framework/SoundManager.h"
#include "framework/UserProfile.h"
#include "host/core/ComponentRegistry.h"
#include "host/core/Debug.h"
#include "host/core/Delegate.h"
#include "host/core/GameObject.h"
#include "link/GameManagerServer.h"
#include "link/JoinGameHelper.h"
#include "link/MessageCommand.h"
#include "messages/PokerGame.h"
#include "poker/controller/PKGame.h"
#include "poker/dialogs/ZorvexBuyInDialog.h"
#include "poker/local/PKMainPlayer.h"
#include "poker/scene/ZorvexLeaveTableDialog.h"
#include "poker/state/PKLogic.h"
#include "poker/views/PKSlot.h"

#include <any>
#include <cstdint>

namespace Poker {

namespace {

void Log(std::string_view line) {
    GameManager::Instance()->LogMessage(line);
}

void ClickSound() {
    SoundManager::Instance()->PlayButtonClick();
}

// Gives -1 when there is no user record, so callers can look up a seat without a null check of
// their own.
std::int32_t UserId() {
    const UserDatas* user = UserDatas::Instance();
    return user != nullptr ? user->UserId() : -1;
}

} // namespace

void PokerZorvexScene::Awake() {
    GameScene::Awake();
    // The base leave question's Yes leaves through this table.
    leaveTableAction = Host::Delegate<void()>(*this, [this] {
        if (pKGame)
            pKGame->OnLeaveTable();
    });
    // The handler is set on the PKSlot class, not on one slot, so it serves all seats and has to
    // be cleared in OnDestroy.
    PKSlot::SetJoinHandler(&PokerZorvexScene::OnClickJoin);
}

// Undoes Awake before the base is torn down, so neither the leave action nor the seats' join
// handler outlasts the scene.
void PokerZorvexScene::OnDestroy() {
    leaveTableAction = nullptr;
    PKSlot::SetJoinHandler({});
    GameScene::OnDestroy();
}

void PokerZorvexScene::OnClickJoin(PKSlot& slot) {
    ClickSound();
    const PKLogic* table = PKLogic::Instance();
    const PKPlayerModel* viewer = table != nullptr ? table->getMainViewer() : nullptr;
    // With a maximum of 2000, a viewer holding 5000 sits down with 2000, while one holding exactly
    // 2000 gets the dialog. So does a missing viewer or a maximum of zero.
    if (viewer != nullptr && table->maxBuyIn > 0 && viewer->money > table->maxBuyIn) {
        // Never more than the table takes: the rest stays the player's gold.
        RequestViewerToPlayer(table->maxBuyIn, slot.position);
        return;
    }
    ShowBuyInDialog(slot);
}

void PokerZorvexScene::ShowBuyInDialog(PKSlot& slot) {
    const PKLogic* table = PKLogic::Instance();
    if (table == nullptr)
        return;
    auto* dialog = GameManager::Instance()->OnShowDialog<ZorvexBuyInDialog>(ZorvexBuyInDialog::kTemplatePath);
    if (dialog == nullptr)
        return;
    // The dialog answers later, when the seat may be gone. The weak reference then tests false and
    // no request is sent.
    Host::WeakRef<PKSlot> seat(slot);
    dialog->ParseData(
        table->minBuyIn, table->maxBuyIn, table->smallBlind,
        [seat](std::int64_t money) {
            if (seat)
                RequestViewerToPlayer(money, seat->position);
        },
        &PokerZorvexScene::NotEnoughtMoney, {});
}

void PokerZorvexScene::RequestViewerToPlayer(std::int64_t money, std::int32_t pos) {
    Core::Proto::PokerJoinViewerToPlayerRequestProto request;
    request.SetSlotId(pos);
    request.SetMoneyBuyIn(money);
    GameManagerServer::Instance()->Send(request, MessageCommand::POKER_COMMAND,
                                        MessageRequest::CardGameRequest::JOIN_VIEWER_TO_PLAYER_ACTION);
}

void PokerZorvexScene::NotEnoughtMoney() {
    GameManager::Instance()->OnShowDialog<BaseDialog>(DialogPaths::ShopDialog, std::any(0));
}

void PokerZorvexScene::OnParseData() {
    GameScene::OnParseData();
    if (!pKGame)
        return;
    // Set here, after the base has parsed its data, and skipped when the scene has no table
    // controller.
    pKGame->SetCallbackFinish(Host::Delegate<void()>(*this, &PokerZorvexScene::PkGameOnFinishGame));
}

void PokerZorvexScene::PkGameOnFinishGame() {
    // Only a panel that is showing closes; a hidden one is left as it is.
    if (leaveTableDialog && leaveTableDialog->gameObject().activeInHierarchy())
        leaveTableDialog->OnCloseDialog();
}

// Needs a table whose slots are set up, its consent through MainCanStandUp, and a seat found for
// this user. A watcher has no seat and so gets false.
bool PokerZorvexScene::CanStandUp() const {
    return pKGame && pKGame->dicSlots.has_value() && pKGame->MainCanStandUp() &&
           pKGame->GetPKSlotWithId(UserId()) != nullptr;
}

void PokerZorvexScene::OnClickLeave() {
    const bool standUp = CanStandUp();
    auto* panel =
        GameManager::Instance()->OnShowDialog<ZorvexLeaveTableDialog>(ZorvexLeaveTableDialog::kTemplatePath);
    if (panel != nullptr) {
        // Kept so that PkGameOnFinishGame can close the panel later. Being weak, it does not keep
        // the panel alive.
        leaveTableDialog = Host::WeakRef<ZorvexLeaveTableDialog>(*panel);
        auto bind = [this](void (PokerZorvexScene::*method)()) {
            return Host::Delegate<void()>(*this, method);
        };
        // The order must match ParseEvents. All four parameters have the same type, so a swap
        // would compile and run the wrong action.
        panel->ParseEvents(bind(&PokerZorvexScene::OnLeaveTable), bind(&PokerZorvexScene::OnStandUp),
                           bind(&PokerZorvexScene::OnNewTable), bind(&PokerZorvexScene::OnSelectTable));
        // Set at each opening, because a reopened panel can be the same instance and would still
        // show the state of its last use.
        panel->ShowStandUp(standUp);
    }
    ClickSound();
}

void PokerZorvexScene::OnLeaveTable() {
    Log("On leave table");
    if (pKGame) {
        // Going home is passed as the callback instead of being called here, so a refused leave
        // keeps the user at the table.
        pKGame->RequestLeaveTable(false, Host::Delegate<void()>(*this, &PokerZorvexScene::BackToHome));
    }
    ClickSound();
}

void PokerZorvexScene::BackToHome() {
    GameManager::Instance()->OnLoadScene(SceneName::SCENE_HOME);
}

void PokerZorvexScene::OnStandUp() {
    Log("On stand up");
    if (pKGame) {
        if (PKMainPlayer* main = pKGame->getMainPlayer())
            main->RequestStandUp();
    }
    ClickSound();
}

void PokerZorvexScene::OnNewTable() {
    Log("On new table");
    if (pKGame) {
        // The quick join is the callback of the leave request, so it does not run alongside a
        // leave that is still open.
        pKGame->RequestLeaveTable(false, [] { JoinGameHelper::Instance()->RequestQuickJoin(); });
    }
    ClickSound();
}

void PokerZorvexScene::OnSelectTable() {
    Log("On select table");
    LoadingManager::Instance()->ShowLoading(true);
    if (BaseDialog* lobby = GameManager::Instance()->OnShowDialog<BaseDialog>(DialogPaths::LobbyDialog)) {
        // The lobby gets SelectTable as its hook. A join chosen there comes back as a callable and
        // is handed to the leave request.
        if (setLobbyLeave)
            setLobbyLeave(*lobby, Host::Delegate<void(JoinAction)>(*this, &PokerZorvexScene::SelectTable));
    }
    ClickSound();
}

void PokerZorvexScene::SelectTable(JoinAction join) {
    if (pKGame)
        pKGame->RequestLeaveTable(false, std::move(join));
}

void PokerZorvexScene::OnClickFreeChip() {
    Log("On Free Chip");
    const std::int64_t reward = UserProfile::Instance()->GetMoneyRewardAds();
    // The any holds a std::int64_t, so the reader must cast to exactly that type; any_cast does no
    // numeric conversion.
    GameManager::Instance()->OnShowDialog<BaseDialog>(DialogPaths::AdsDialog, std::any(reward));
    ClickSound();
}

void PokerZorvexScene::OnClickAchievement() {
    Log("On Achievement");
    Notification::Instance()->ShowComingSoon();
    ClickSound();
}

void PokerZorvexScene::OnClickFriend() {
    Log("On Friend");
    Notification::Instance()->ShowComingSoon();
    ClickSound();
}

void PokerZorvexScene::OnClickWatch() {
    Log("On click watch");
    Notification::Instance()->ShowComingSoon();
    ClickSound();
}

// Binds the references that come from template data. leaveTableDialog is not among them, as
// OnClickLeave fills it in.
void PokerZorvexScene::Bind(PokerZorvexScene& c, Host::ComponentBinding& b) {
    b.Reference("dialog", c.dialog);
    b.Reference("pKGame", c.pKGame);
}

} // namespace Poker
