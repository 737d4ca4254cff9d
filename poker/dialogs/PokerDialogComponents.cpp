#include "poker/dialogs/PokerDialogComponents.h"

#include "host/core/ComponentRegistry.h"
#include "host/core/GameObject.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Slider.h"
#include "host/ui/Text.h"
#include "poker/dialogs/ZorvexBuyInDialog.h"

void RegisterPokerDialogComponents() {
    using Host::ComponentBinding;
    using Host::ComponentRegistry;
    using Poker::ZorvexBuyInDialog;
    ComponentRegistry::Register<ZorvexBuyInDialog>("ZorvexBuyInDialog",
                                                   [](ZorvexBuyInDialog& c, ComponentBinding& b) {
                                                       BaseDialog::BindBase(c, b);
                                                       b.Reference("slider", c.slider);
                                                       b.Reference("txtMin", c.txtMin);
                                                       b.Reference("txtMax", c.txtMax);
                                                       b.Reference("txtMoney", c.txtMoney);
                                                       b.Reference("txtBalance", c.txtBalance);
                                                       b.Reference("tranCanBuyIn", c.tranCanBuyIn);
                                                   });
    ComponentRegistry::RegisterMethod<ZorvexBuyInDialog>("OnClickSubMoney",
                                                         &ZorvexBuyInDialog::OnClickSubMoney);
    ComponentRegistry::RegisterMethod<ZorvexBuyInDialog>("OnClickAddMoney",
                                                         &ZorvexBuyInDialog::OnClickAddMoney);
    ComponentRegistry::RegisterMethod<ZorvexBuyInDialog>("OnClickBuyIn", &ZorvexBuyInDialog::OnClickBuyIn);
    ComponentRegistry::RegisterMethod<ZorvexBuyInDialog>("ClickCloseDialog", &BaseDialog::ClickCloseDialog);
}
