/*
 * Ties the shop's component types to the names, bind functions and click handlers that templates
 * use. Each type is registered before its methods, and a handler inherited from a base is
 * registered under the derived type's own name.
 */
#include "ui/shop/ShopComponents.h"

#include "host/core/ComponentRegistry.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"
#include "services/iap/IAPManager.h"
#include "ui/shop/SaleDialog.h"
#include "ui/shop/ShopDialog.h"
#include "ui/shop/ShopItem.h"

void RegisterShopComponents() {
    using Host::ComponentBinding;
    using Host::ComponentRegistry;

    ComponentRegistry::Register<IAPManager>("IAPManager");

    ComponentRegistry::Register<ShopDialog>("ShopDialog", &ShopDialog::Bind);
    ComponentRegistry::RegisterMethod<ShopDialog>("ClickCloseDialog", &BaseDialog::ClickCloseDialog);
    ComponentRegistry::Register<ShopTabContent>("ShopTabContent", &ShopTabContent::Bind);

    // SaleItem::Bind calls BindBase too, so a field bound there reaches both row types.
    ComponentRegistry::Register<ShopItem>("ShopItem",
                                          [](ShopItem& i, ComponentBinding& b) { ShopItem::BindBase(i, b); });
    ComponentRegistry::RegisterMethod<ShopItem>("ClickBuy", &ShopItem::ClickBuy);
    ComponentRegistry::RegisterMethod<ShopItem>("Click_Watch", &ShopItem::Click_Watch);

    ComponentRegistry::Register<SaleDialog>("SaleDialog", &SaleDialog::Bind);
    ComponentRegistry::RegisterMethod<SaleDialog>("ClickCloseDialog", &BaseDialog::ClickCloseDialog);
    ComponentRegistry::Register<SaleItem>("SaleItem", &SaleItem::Bind);
    // Works on a sale row because SaleItem::ParseData stores the record in config, which ClickBuy
    // reads.
    ComponentRegistry::RegisterMethod<SaleItem>("ClickBuy", &ShopItem::ClickBuy);
}
