/*
 * Refills the sale list from the catalogue at each showing. OnShow runs the base showing first and
 * then ParseData, which brings the pool readyItem in line with the record count by adding or
 * hiding rows and writes record i into row i. Bind supplies the template and the parent for new
 * rows, so it has to run before the first showing.
 */
#include "ui/shop/SaleDialog.h"

#include "framework/LoaderUtility.h"
#include "host/core/ComponentRegistry.h"
#include "host/core/Debug.h"
#include "host/core/GameObject.h"
#include "host/core/Template.h"
#include "host/core/Transform.h"
#include "host/ui/CanvasGroup.h"
#include "services/iap/ShopConfigs.h"
#include "ui/shop/ShopItem.h"

void SaleDialog::OnShow(std::any showData, std::function<void()> callback) {
    BaseDialog::OnShow(std::move(showData), std::move(callback));
    ParseData();
}

void SaleDialog::ParseData() {
    std::vector<ShopConfig> records;
    // Without a catalogue the record list stays empty, and the else branch below then hides the
    // pooled rows.
    if (std::shared_ptr<const ShopConfigs> catalogue = ShopConfigs::Instance()) {
        records = catalogue->GetConfigByType(ShopConfig::ShopItemType::SALE);
    }
    if (records.size() > readyItem.size()) {
        while (readyItem.size() < records.size()) {
            Host::GameObject* row = pfItem ? Host::Instantiate(*pfItem, pnShow.Get()) : nullptr;
            SaleItem* item = row != nullptr ? row->GetComponent<SaleItem>() : nullptr;
            if (item == nullptr) {
                Host::Debug::LogError("SaleDialog: the row template gives no SaleItem");
                if (row != nullptr) {
                    Host::Destroy(*row);
                }
                // Leaving the loop is needed because the pool did not grow; the rows made so far
                // are still filled below.
                break;
            }
            readyItem.emplace_back(*item);
        }
    } else {
        // With 3 records and 5 pooled rows, rows 3 and 4 are hidden.
        for (std::size_t i = records.size(); i < readyItem.size(); ++i) {
            if (SaleItem* item = readyItem[i].Get()) {
                item->gameObject().SetActive(false);
            }
        }
    }
    for (std::size_t i = 0; i < records.size() && i < readyItem.size(); ++i) {
        if (SaleItem* item = readyItem[i].Get()) {
            item->gameObject().SetActive(true);
            item->ParseData(records[i]);
        }
    }
}

void SaleDialog::Bind(SaleDialog& d, Host::ComponentBinding& b) {
    BaseDialog::BindBase(d, b);
    b.TemplateAsset("pfItem", d.pfItem);
    b.Reference("pnShow", d.pnShow);
}
