/*
 * Fills the component registry with the lobby's types and their button handlers. Each type is
 * registered with its Bind function, which connects template values to members, and then its
 * handlers are added under the names that templates use. Those strings are the only link between a
 * template and the code, so renaming one means changing the templates as well.
 */
#include "ui/lobby/LobbyComponents.h"

#include "host/core/ComponentRegistry.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Image.h"
#include "host/ui/Selectable.h"
#include "host/ui/Slider.h"
#include "host/ui/Text.h"
#include "host/ui/UiComponents.h"
#include "ui/lobby/CreateRoomDialog.h"
#include "ui/lobby/LobbyDialog.h"
#include "ui/lobby/LobbyTabbase.h"
#include "ui/lobby/LobbyroomItem.h"

void RegisterLobbyComponents() {
    using Host::ComponentBinding;
    using Host::ComponentRegistry;

    ComponentRegistry::Register<LobbyDialog>("LobbyDialog", &LobbyDialog::Bind);
    ComponentRegistry::RegisterMethod<LobbyDialog>("ClickQuickJoin", &LobbyDialog::ClickQuickJoin);
    ComponentRegistry::RegisterMethod<LobbyDialog>("ClickRefresh", &LobbyDialog::ClickRefresh);
    ComponentRegistry::RegisterMethod<LobbyDialog>("ClickCreateaRoom", &LobbyDialog::ClickCreateaRoom);
    // The handler is inherited from BaseDialog but is registered for the concrete dialog type, as
    // again for CreateRoomDialog below.
    ComponentRegistry::RegisterMethod<LobbyDialog>("ClickCloseDialog", &BaseDialog::ClickCloseDialog);

    // No handlers are named here: LobbyDialog connects to the tab bar in code, through the
    // delegates it sets in PrepareData.
    ComponentRegistry::Register<LobbyTabbase>("LobbyTabbase", &LobbyTabbase::Bind);

    ComponentRegistry::Register<LobbyroomItem>("LobbyroomItem", &LobbyroomItem::Bind);
    ComponentRegistry::RegisterMethod<LobbyroomItem>("OnClick", &LobbyroomItem::OnClick);

    ComponentRegistry::Register<CreateRoomDialog>("CreateRoomDialog", &CreateRoomDialog::Bind);
    ComponentRegistry::RegisterMethod<CreateRoomDialog>("Click_ChangeValue",
                                                        &CreateRoomDialog::Click_ChangeValue);
    ComponentRegistry::RegisterMethod<CreateRoomDialog>("Click_BuyChip", &CreateRoomDialog::Click_BuyChip);
    ComponentRegistry::RegisterMethod<CreateRoomDialog>("Click_CreateaRoom",
                                                        &CreateRoomDialog::Click_CreateaRoom);
    ComponentRegistry::RegisterMethod<CreateRoomDialog>("ClickCloseDialog", &BaseDialog::ClickCloseDialog);
}
