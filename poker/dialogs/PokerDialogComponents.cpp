/*
 * Registers the buy-in dialog's type with its Bind function and the click handlers that templates
 * call by name; it has to run before a template using them is instantiated.
 */
#include "poker/dialogs/PokerDialogComponents.h"

#include "host/core/ComponentRegistry.h"
#include "poker/dialogs/ZorvexBuyInDialog.h"

void RegisterPokerDialogComponents() {
    using Host::ComponentRegistry;
    using Poker::ZorvexBuyInDialog;
    ComponentRegistry::Register<ZorvexBuyInDialog>("ZorvexBuyInDialog", &ZorvexBuyInDialog::Bind);
    // The quoted name is the lookup key; renaming it disconnects templates that refer to it.
    ComponentRegistry::RegisterMethod<ZorvexBuyInDialog>("OnClickSubMoney",
                                                         &ZorvexBuyInDialog::OnClickSubMoney);
    ComponentRegistry::RegisterMethod<ZorvexBuyInDialog>("OnClickAddMoney",
                                                         &ZorvexBuyInDialog::OnClickAddMoney);
    ComponentRegistry::RegisterMethod<ZorvexBuyInDialog>("OnClickBuyIn", &ZorvexBuyInDialog::OnClickBuyIn);
    ComponentRegistry::RegisterMethod<ZorvexBuyInDialog>("ClickCloseDialog", &BaseDialog::ClickCloseDialog);
}
