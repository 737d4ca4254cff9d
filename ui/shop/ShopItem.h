#pragma once

#include "host/core/Component.h"
#include "host/core/Object.h"
#include "services/iap/ShopConfigs.h"

#include <optional>
#include <string>

namespace Host {
class ComponentBinding;
namespace Ui {
class Image;
class Text;
} // namespace Ui
} // namespace Host

// One product row of the shop: its tag, picture, amount and price, and the buy button. The shop's
// watch-an-ad item is a row too (Click_Watch).
class ShopItem : public Host::Component {
public:
    Host::WeakRef<Host::GameObject> saleTag;
    Host::WeakRef<Host::Ui::Text> txtSaleTag;
    Host::WeakRef<Host::Ui::Image> imgProduct;
    Host::WeakRef<Host::Ui::Text> txtAmount;
    Host::WeakRef<Host::Ui::Text> txtPrice;
    ShopConfig config;

    virtual void ParseData(const ShopConfig& c);
    // Starts the purchase of the record's product; a record without a product only logs.
    void ClickBuy();
    // Opens the rewarded-ad dialog with the gold one video gives.
    void Click_Watch();

    // "${0}" with the amount grouped by "." (1500000 gives "$1.500.000").
    static std::string AmountText(std::int64_t amount);
    // The store's price of the record's product, else the catalogue price as "{0}$" (0.99 gives "0.99$").
    static std::string PriceText(const ShopConfig& c);
    // A float in the general format of up to seven significant digits ("0.99", "20").
    static std::string GeneralNumber(float value);

    static void BindBase(ShopItem& item, Host::ComponentBinding& b);

private:
    // The tag as the template has it, taken before the first record changes it.
    struct TemplateTag {
        bool shown = false;
        std::string text;
    };
    std::optional<TemplateTag> templateTag_;
};

// One row of the sale dialog: the amount, the price, the discount and a small or big coin picture by the
// discount.
class SaleItem : public ShopItem {
public:
    Host::WeakRef<Host::Ui::Image> gImgSmallCoin;
    Host::WeakRef<Host::Ui::Image> gImgBigCoin;
    Host::WeakRef<Host::Ui::Text> txtDiscount;

    void ParseData(const ShopConfig& c) override;

    // The row's template data: the shop row's and the three sale parts above.
    static void Bind(SaleItem& i, Host::ComponentBinding& b);
};
