/*
 * Turns one catalogue record into the texts and images of a shop row, and starts the purchase or
 * the rewarded-ad dialog on a click. ParseData keeps a copy of the record in config, from which
 * ClickBuy later takes the product key, so a row has to be filled before it can sell. SaleItem
 * fills itself differently but shares the formatting helpers and the buying code.
 */
#include "ui/shop/ShopItem.h"

#include "framework/BaseDialog.h"
#include "framework/DialogPaths.h"
#include "framework/GameManager.h"
#include "framework/GameUtils.h"
#include "framework/LanguageManager.h"
#include "framework/TextFormat.h"
#include "framework/UserProfile.h"
#include "host/core/ComponentRegistry.h"
#include "host/core/Debug.h"
#include "host/core/GameObject.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"
#include "services/iap/IAPManager.h"

#include <charconv>

namespace {

void SetShown(Host::GameObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

} // namespace

std::string ShopItem::GeneralNumber(float value) {
    char buffer[32];
    // Seven significant digits hide the float's rounding error: 4.99f prints as 4.99 and 50.0f as
    // 50. Large values switch to an exponent, so 12345678 gives 1.234568e+07.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("0");
}

std::string ShopItem::AmountText(std::int64_t amount) {
    return FormatText("${0}", {GameUtils::FormatMoneyDot(amount, ".")}).value_or("");
}

std::string ShopItem::PriceText(const ShopConfig& c) {
    std::string price;
    IAPManager* manager = IAPManager::Instance();
    // The price from IAPManager comes first; the record's own price is used only when that is
    // empty, 4.99 becoming 4.99$.
    price = manager->GetLocalPrice(c.key_iap);
    if (price.empty()) {
        price = FormatText("{0}$", {GeneralNumber(c.price)}).value_or("");
    }
    return price;
}

void ShopItem::ParseData(const ShopConfig& c) {
    config = c;
    // Captured at the first fill only, before the code below changes the tag; a later capture
    // would take some record's tag for the template's.
    if (!templateTag_) {
        templateTag_ =
            TemplateTag{saleTag && saleTag->activeSelf(), txtSaleTag ? txtSaleTag->text() : std::string()};
    }
    if (c.isPopular || c.isBestSale) {
        SetShown(saleTag.Get(), true);
        Host::Ui::SetTextOf(txtSaleTag,
                            CommonText(c.isPopular ? "SHOP_ITEM_TAG_POPULAR" : "SHOP_ITEM_TAG_BEST"));
    } else if (c.type != ShopConfig::ShopItemType::OFFER) {
        // A pooled row refilled with an untagged record shows the tag as the template has it, not the tag of
        // the record it showed before.
        SetShown(saleTag.Get(), templateTag_->shown);
        Host::Ui::SetTextOf(txtSaleTag, templateTag_->text);
    }
    if (c.img) {
        if (Host::Ui::Image* image = imgProduct.Get()) {
            image->SetSprite(c.img);
        }
    }
    Host::Ui::SetTextOf(txtAmount, AmountText(c.amount));
    Host::Ui::SetTextOf(txtPrice, PriceText(c));
    // Runs after the tag choice above, so an offer that is also popular ends up with its discount,
    // such as -20%.
    if (c.type == ShopConfig::ShopItemType::OFFER) {
        SetShown(saleTag.Get(), true);
        Host::Ui::SetTextOf(txtSaleTag, FormatText("-{0}%", {GeneralNumber(c.discountPercent)}).value_or(""));
    }
}

void ShopItem::ClickBuy() {
    Host::Debug::Log("Buy " + (txtPrice ? txtPrice->text() : std::string()));
    // A record without a key still logs the click but starts no purchase.
    if (config.key_iap.empty()) {
        return;
    }
    IAPManager* manager = IAPManager::Instance();
    manager->BuyProduct(config.key_iap);
}

void ShopItem::Click_Watch() {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) {
        return;
    }
    // The any built from this holds a std::int64_t, so the receiving dialog has to cast to exactly
    // that type; a cast to int would not match.
    const std::int64_t reward = UserProfile::Instance()->GetMoneyRewardAds();
    // The rewarded-ad dialog is found by its base: this library does not depend on it.
    manager->OnShowDialog<BaseDialog>(DialogPaths::AdsDialog, std::any(reward));
}

void ShopItem::BindBase(ShopItem& item, Host::ComponentBinding& b) {
    b.Reference("saleTag", item.saleTag);
    b.Reference("txtSaleTag", item.txtSaleTag);
    b.Reference("imgProduct", item.imgProduct);
    b.Reference("txtAmount", item.txtAmount);
    b.Reference("txtPrice", item.txtPrice);
}

void SaleItem::ParseData(const ShopConfig& c) {
    config = c;
    // At exactly 50 per cent the big coin alone is shown.
    const bool big = c.discountPercent >= 50.0f;
    // One flag drives both images, so they are set to opposite states: 49.9 shows the small coin
    // and 70 the big one.
    if (Host::Ui::Image* image = gImgBigCoin.Get()) {
        image->gameObject().SetActive(big);
    }
    if (Host::Ui::Image* image = gImgSmallCoin.Get()) {
        image->gameObject().SetActive(!big);
    }
    Host::Ui::SetTextOf(txtAmount, AmountText(c.amount));
    Host::Ui::SetTextOf(txtPrice, PriceText(c));
    // Unlike the offer tag of ShopItem, this text has no minus sign: 30 gives 30%.
    Host::Ui::SetTextOf(txtDiscount, FormatText("{0}%", {GeneralNumber(c.discountPercent)}).value_or(""));
}

void SaleItem::Bind(SaleItem& i, Host::ComponentBinding& b) {
    ShopItem::BindBase(i, b);
    b.Reference("gImgSmallCoin", i.gImgSmallCoin);
    b.Reference("gImgBigCoin", i.gImgBigCoin);
    b.Reference("txtDiscount", i.txtDiscount);
}
