#include "poker/scene/PokerZorvexScene.h"

#include "framework/DialogPaths.h"
#include "framework/GameManager.h"
#include "framework/Overlays.h"
#include "framework/SceneName.h"
#include "framework/SoundManager.h"
#include "framework/UserProfile.h"
#include "host/core/ComponentRegistry.h"
#include "host/core/Debug.h"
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
    if (GameManager* manager = GameManager::Instance())
        manager->LogMessage(line);
}

void ClickSound() {
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayButtonClick();
}

std::int32_t UserId() {
    const UserDatas* user = UserDatas::Instance();
    return user != nullptr ? user->UserId() : -1;
}

} // namespace

void PokerZorvexScene::Awake() {
    GameScene::Awake();
    // The base leave question's Yes leaves through this table.
    Host::WeakRef<PokerZorvexScene> self(*this);
    leaveTableAction = [self] {
        if (self && self->pKGame)
            self->pKGame->OnLeaveTable();
    };
    PKSlot::SetJoinHandler(&PokerZorvexScene::OnClickJoin);
}

void PokerZorvexScene::OnDestroy() {
    leaveTableAction = nullptr;
    PKSlot::SetJoinHandler({});
    GameScene::OnDestroy();
}

void PokerZorvexScene::OnClickJoin(PKSlot& slot) {
    ClickSound();
    const PKLogic* table = PKLogic::Instance();
    const PKPlayerModel* viewer = table != nullptr ? table->getMainViewer() : nullptr;
    if (viewer != nullptr && table->maxBuyIn > 0 && viewer->money > table->maxBuyIn) {
        // Never more than the table takes: the rest stays the player's gold.
        RequestViewerToPlayer(table->maxBuyIn, slot.position);
        return;
    }
    ShowBuyInDialog(slot);
}

void PokerZorvexScene::ShowBuyInDialog(PKSlot& slot) {
    GameManager* manager = GameManager::Instance();
    const PKLogic* table = PKLogic::Instance();
    if (manager == nullptr || table == nullptr)
        return;
    auto* dialog = manager->OnShowDialog<ZorvexBuyInDialog>(ZorvexBuyInDialog::kTemplatePath);
    if (dialog == nullptr)
        return;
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
    if (GameManagerServer* server = GameManagerServer::Instance())
        server->Send(request, MessageCommand::POKER_COMMAND, MessageRequest::CardGameRequest::JOIN_VIEWER_TO_PLAYER_ACTION);
}

void PokerZorvexScene::NotEnoughtMoney() {
    if (GameManager* manager = GameManager::Instance())
        manager->OnShowDialog<BaseDialog>(DialogPaths::ShopDialog, std::any(0));
}

void PokerZorvexScene::OnParseData() {
    GameScene::OnParseData();
    if (!pKGame)
        return;
    Host::WeakRef<PokerZorvexScene> self(*this);
    pKGame->SetCallbackFinish([self] {
        if (self)
            self->PkGameOnFinishGame();
    });
}

void PokerZorvexScene::PkGameOnFinishGame() {
    // Only a panel that is showing closes; a hidden one is left as it is.
    if (leaveTableDialog && leaveTableDialog->gameObject().activeInHierarchy())
        leaveTableDialog->OnCloseDialog();
}

bool PokerZorvexScene::CanStandUp() const {
    return pKGame && pKGame->dicSlots.has_value() && pKGame->MainCanStandUp() &&
           pKGame->GetPKSlotWithId(UserId()) != nullptr;
}

void PokerZorvexScene::OnClickLeave() {
    const bool standUp = CanStandUp();
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr)
        return;
    auto* panel = manager->OnShowDialog<ZorvexLeaveTableDialog>(ZorvexLeaveTableDialog::kTemplatePath);
    if (panel != nullptr) {
        leaveTableDialog = Host::WeakRef<ZorvexLeaveTableDialog>(*panel);
        Host::WeakRef<PokerZorvexScene> self(*this);
        auto bind = [self](void (PokerZorvexScene::*method)()) {
            return [self, method] {
                if (self)
                    (self.Get()->*method)();
            };
        };
        panel->ParseEvents(bind(&PokerZorvexScene::OnLeaveTable), bind(&PokerZorvexScene::OnStandUp),
                           bind(&PokerZorvexScene::OnNewTable), bind(&PokerZorvexScene::OnSelectTable));
        panel->ShowStandUp(standUp);
    }
    ClickSound();
}

void PokerZorvexScene::OnLeaveTable() {
    Log("On leave table");
    if (pKGame) {
        Host::WeakRef<PokerZorvexScene> self(*this);
        pKGame->RequestLeaveTable(false, [self] {
            if (self)
                self->BackToHome();
        });
    }
    ClickSound();
}

void PokerZorvexScene::BackToHome() {
    if (GameManager* manager = GameManager::Instance())
        manager->OnLoadScene(SceneName::SCENE_HOME);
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
        pKGame->RequestLeaveTable(false, [] {
            if (JoinGameHelper* join = JoinGameHelper::Instance())
                join->RequestQuickJoin();
        });
    }
    ClickSound();
}

void PokerZorvexScene::OnSelectTable() {
    Log("On select table");
    if (LoadingManager* loading = LoadingManager::Instance())
        loading->ShowLoading(true);
    if (GameManager* manager = GameManager::Instance()) {
        if (BaseDialog* lobby = manager->OnShowDialog<BaseDialog>(DialogPaths::LobbyDialog)) {
            Host::WeakRef<PokerZorvexScene> self(*this);
            if (setLobbyLeave) {
                setLobbyLeave(*lobby, [self](JoinAction join) {
                    if (self)
                        self->SelectTable(std::move(join));
                });
            }
        }
    }
    ClickSound();
}

void PokerZorvexScene::SelectTable(JoinAction join) {
    if (pKGame)
        pKGame->RequestLeaveTable(false, std::move(join));
}

void PokerZorvexScene::OnClickFreeChip() {
    Log("On Free Chip");
    if (GameManager* manager = GameManager::Instance()) {
        const UserProfile* profile = UserProfile::Instance();
        const std::int64_t reward = profile != nullptr ? profile->GetMoneyRewardAds() : 0;
        manager->OnShowDialog<BaseDialog>(DialogPaths::AdsDialog, std::any(reward));
    }
    ClickSound();
}

void PokerZorvexScene::OnClickAchievement() {
    Log("On Achievement");
    if (Notification* toast = Notification::Instance())
        toast->ShowComingSoon();
    ClickSound();
}

void PokerZorvexScene::OnClickFriend() {
    Log("On Friend");
    if (Notification* toast = Notification::Instance())
        toast->ShowComingSoon();
    ClickSound();
}

void PokerZorvexScene::OnClickWatch() {
    Log("On click watch");
    if (Notification* toast = Notification::Instance())
        toast->ShowComingSoon();
    ClickSound();
}

void PokerZorvexScene::Bind(PokerZorvexScene& c, Host::ComponentBinding& b) {
    b.Reference("dialog", c.dialog);
    b.Reference("pKGame", c.pKGame);
}

} // namespace Poker
