/*
 * Tells the component registry how to bind the table's types and which of their methods can be
 * found by name. Each type is registered with its Bind function, and its button handlers are then
 * added under string names. The names are independent of the C++ identifiers, so renaming a method
 * leaves its registered name as it was.
 */
#include "poker/scene/PokerSceneComponents.h"

#include "host/core/ComponentRegistry.h"
#include "poker/controller/PKGame.h"
#include "poker/local/PKMainPlayer.h"
#include "poker/scene/PokerZorvexScene.h"
#include "poker/scene/ZorvexLeaveTableDialog.h"
#include "poker/views/PKSlot.h"

void RegisterPokerSceneComponents() {
    using Host::ComponentRegistry;
    using Poker::PKGame;
    using Poker::PokerZorvexScene;
    using Poker::ZorvexLeaveTableDialog;

    // PKGame gets a binder and no named methods here.
    ComponentRegistry::Register<PKGame>("PKGame", &PKGame::Bind);

    // The user's own slot is a seat slot too: its join button sits the watcher down like any other.
    ComponentRegistry::RegisterMethod<Poker::PKMainSlot>("OnClickJoin", &Poker::PKSlot::OnClickJoin);

    // The scene's Bind fills its references, and the names that follow are its own button
    // handlers.
    ComponentRegistry::Register<PokerZorvexScene>("PokerZorvexScene", &PokerZorvexScene::Bind);
    ComponentRegistry::RegisterMethod<PokerZorvexScene>("OnClickLeave", &PokerZorvexScene::OnClickLeave);
    ComponentRegistry::RegisterMethod<PokerZorvexScene>("OnClickFreeChip", &PokerZorvexScene::OnClickFreeChip);
    ComponentRegistry::RegisterMethod<PokerZorvexScene>("OnClickAchievement", &PokerZorvexScene::OnClickAchievement);
    ComponentRegistry::RegisterMethod<PokerZorvexScene>("OnClickFriend", &PokerZorvexScene::OnClickFriend);
    ComponentRegistry::RegisterMethod<PokerZorvexScene>("OnClickWatch", &PokerZorvexScene::OnClickWatch);

    // OnClickLeave is registered for this type as well as for the scene. The scene's opens the
    // panel, while the panel's runs the chosen leave action.
    ComponentRegistry::Register<ZorvexLeaveTableDialog>("ZorvexLeaveTableDialog",
                                                        &ZorvexLeaveTableDialog::Bind);
    ComponentRegistry::RegisterMethod<ZorvexLeaveTableDialog>("OnClickLeave", &ZorvexLeaveTableDialog::OnClickLeave);
    ComponentRegistry::RegisterMethod<ZorvexLeaveTableDialog>("OnClickStandUp",
                                                              &ZorvexLeaveTableDialog::OnClickStandUp);
    ComponentRegistry::RegisterMethod<ZorvexLeaveTableDialog>("OnClickNewTable",
                                                              &ZorvexLeaveTableDialog::OnClickNewTable);
    ComponentRegistry::RegisterMethod<ZorvexLeaveTableDialog>("OnClickSelectTable",
                                                              &ZorvexLeaveTableDialog::OnClickSelectTable);
    // The handler is inherited from BaseDialog but registered under the panel's type, next to the
    // panel's own handlers.
    ComponentRegistry::RegisterMethod<ZorvexLeaveTableDialog>("ClickCloseDialog", &BaseDialog::ClickCloseDialog);
}
