#include "poker/scene/PokerSceneComponents.h"

#include "host/core/ComponentRegistry.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"
#include "poker/controller/PKGame.h"
#include "poker/local/PKMainPlayer.h"
#include "poker/scene/PokerZorvexScene.h"
#include "poker/scene/ZorvexLeaveTableDialog.h"
#include "poker/views/PKCommunityCards.h"
#include "poker/views/PKHandWin.h"
#include "poker/views/PKPot.h"
#include "poker/views/PKSlot.h"

void RegisterPokerSceneComponents() {
    using Host::ComponentBinding;
    using Host::ComponentRegistry;
    using Poker::PKGame;
    using Poker::PokerZorvexScene;
    using Poker::ZorvexLeaveTableDialog;

    ComponentRegistry::Register<PKGame>("PKGame", [](PKGame& c, ComponentBinding& b) {
        b.Reference("tranDealer", c.tranDealer);
        b.Reference("tranD", c.tranD);
        b.References("slots", c.slots);
        b.Reference("pot", c.pot);
        b.Reference("communityCards", c.communityCards);
        b.Reference("handWin", c.handWin);
        b.Reference("imgBlack", c.imgBlack);
        b.Reference("txtRoomInfo", c.txtRoomInfo);
        b.Reference("txtStakeInfo", c.txtStakeInfo);
    });

    // The user's own slot is a seat slot too: its join button sits the watcher down like any other.
    ComponentRegistry::RegisterMethod<Poker::PKMainSlot>("OnClickJoin", &Poker::PKSlot::OnClickJoin);

    ComponentRegistry::Register<PokerZorvexScene>("PokerZorvexScene", [](PokerZorvexScene& c, ComponentBinding& b) {
        b.Reference("dialog", c.dialog);
        b.Reference("pKGame", c.pKGame);
    });
    ComponentRegistry::RegisterMethod<PokerZorvexScene>("OnClickLeave", &PokerZorvexScene::OnClickLeave);
    ComponentRegistry::RegisterMethod<PokerZorvexScene>("OnClickFreeChip", &PokerZorvexScene::OnClickFreeChip);
    ComponentRegistry::RegisterMethod<PokerZorvexScene>("OnClickAchievement", &PokerZorvexScene::OnClickAchievement);
    ComponentRegistry::RegisterMethod<PokerZorvexScene>("OnClickFriend", &PokerZorvexScene::OnClickFriend);
    ComponentRegistry::RegisterMethod<PokerZorvexScene>("OnClickWatch", &PokerZorvexScene::OnClickWatch);

    ComponentRegistry::Register<ZorvexLeaveTableDialog>(
        "ZorvexLeaveTableDialog", [](ZorvexLeaveTableDialog& c, ComponentBinding& b) {
            BaseDialog::BindBase(c, b);
            b.Reference("tranStandUp", c.tranStandUp);
            b.Reference("tranLockStandUp", c.tranLockStandUp);
        });
    ComponentRegistry::RegisterMethod<ZorvexLeaveTableDialog>("OnClickLeave", &ZorvexLeaveTableDialog::OnClickLeave);
    ComponentRegistry::RegisterMethod<ZorvexLeaveTableDialog>("OnClickStandUp",
                                                              &ZorvexLeaveTableDialog::OnClickStandUp);
    ComponentRegistry::RegisterMethod<ZorvexLeaveTableDialog>("OnClickNewTable",
                                                              &ZorvexLeaveTableDialog::OnClickNewTable);
    ComponentRegistry::RegisterMethod<ZorvexLeaveTableDialog>("OnClickSelectTable",
                                                              &ZorvexLeaveTableDialog::OnClickSelectTable);
    ComponentRegistry::RegisterMethod<ZorvexLeaveTableDialog>("ClickCloseDialog", &BaseDialog::ClickCloseDialog);
}
