/*
 * Shows the shop panel and fills its two pages from the catalogue, spreading the creation of rows
 * over frames. OnShow resets what the last showing left, runs the base showing, picks the tab and
 * calls ParseData, which copies the records into coinConfig and offerConfig and starts one routine
 * per page. Both routines go through FillPage, which grows the page's pool and then writes the
 * records into its rows. They hold those vectors by reference while suspended, so Clear has to
 * stop them before ParseData replaces the contents.
 */
#include "ui/shop/ShopDialog.h"

#include "framework/GameUtils.h"
#include "framework/LoaderUtility.h"
#include "framework/SoundManager.h"
#include "framework/TextFormat.h"
#include "framework/UserProfile.h"
#include "host/core/ComponentRegistry.h"
#include "host/core/Debug.h"
#include "host/core/GameObject.h"
#include "host/core/Template.h"
#include "host/core/Transform.h"
#include "host/core/Tween.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"
#include "ui/shop/ShopItem.h"

#include <nlohmann/json.hpp>

namespace {

void PlayPanelSound() {
    SoundManager* sound = SoundManager::Instance();
    sound->Play("snd_PanelIn");
}

std::int64_t MoneyRewardAds() {
    UserProfile* profile = UserProfile::Instance();
    return profile != nullptr ? profile->GetMoneyRewardAds() : 0;
}

} // namespace

// A key absent from the JSON keeps the value already in define: an object with only
// limitItemPerFrame set to 8, read into a fresh ShopDefine, leaves the heights at 0 and -750.
void from_json(const nlohmann::json& j, ShopDialog::ShopDefine& define) {
    define.limitItemPerFrame = j.value("limitItemPerFrame", define.limitItemPerFrame);
    define.posShowDialog = j.value("posShowDialog", define.posShowDialog);
    define.posHideDialog = j.value("posHideDialog", define.posHideDialog);
}

// ---- ShopTabContent -------------------------------------------------------------------------------------

void ShopTabContent::AnimationShow() {
    gameObject().SetActive(true);
}

void ShopTabContent::AnimationHide() {
    gameObject().SetActive(false);
}

// ---- ShopDialog -----------------------------------------------------------------------------------------

void ShopDialog::OnShow(std::any showData, std::function<void()> callback) {
    callbackClose = nullptr;
    Clear();
    int tab = 0;
    if (showData.has_value()) {
        // The pointer form of any_cast gives null for another type instead of throwing. The index
        // has to be read before showData is moved into the base call.
        if (const int* index = std::any_cast<int>(&showData)) {
            tab = *index;
        } else {
            Host::Debug::LogWarning("ShopDialog: the tab index is not an int; the first page is shown");
        }
    }
    BaseDialog::OnShow(std::move(showData), std::move(callback));
    if (TabBase* tabs = tabController.Get()) {
        tabs->ChangeTab(tab);
    }
    ParseData();
}

void ShopDialog::Clear() {
    StopAllCoroutines();
    if (Host::Transform* p = panel.Get()) {
        p->SetLocalPosition(Host::Vec3(0.0f, define.posHideDialog, 0.0f));
    }
}

void ShopDialog::AnimationShow() {
    PlayPanelSound();
    Slide(SlideAxis::Y, define.posShowDialog, &BaseDialog::OnCompleteShow);
}

void ShopDialog::AnimationHide() {
    PlayPanelSound();
    Slide(SlideAxis::Y, define.posHideDialog, &BaseDialog::OnCompleteHide);
}

void ShopDialog::ParseEventClose(std::function<void()> hook) {
    callbackClose = std::move(hook);
}

void ShopDialog::OnCloseDialog() {
    // The hook runs once per showing, however often the dialog is asked to close.
    if (std::function<void()> hook = std::move(callbackClose)) {
        // A moved-from std::function has an unspecified value, so the member is emptied
        // explicitly. Doing it before the call means a hook that closes the dialog again finds
        // nothing to run.
        callbackClose = nullptr;
        hook();
    }
    BaseDialog::OnCloseDialog();
}

void ShopDialog::ParseData() {
    if (std::shared_ptr<const ShopConfigs> catalogue = ShopConfigs::Instance()) {
        coinConfig = catalogue->GetConfigByType(ShopConfig::ShopItemType::COIN);
        offerConfig = catalogue->GetConfigByType(ShopConfig::ShopItemType::OFFER);
    } else {
        coinConfig.clear();
        offerConfig.clear();
    }
    StartCoroutine(ParseShopCoin());
    StartCoroutine(ParseShopOffer());
}

Host::Routine ShopDialog::ParseShopCoin() {
    co_await FillPage(readyCoin, pnCoin, coinConfig);
}

Host::Routine ShopDialog::ParseShopOffer() {
    // The label below waits for this page's rows, so when many are new it changes some frames
    // after the showing.
    co_await FillPage(readyOffer, pnOffer, offerConfig);
    if (Host::Ui::Text* label = txtWatchAdsAmount.Get()) {
        label->SetText(FormatText("${0}", {GameUtils::FormatMoneyDot(MoneyRewardAds(), ".")}).value_or(""));
    }
}

Host::Routine ShopDialog::FillPage(std::optional<std::vector<Host::WeakRef<ShopItem>>>& pool,
                                   Host::WeakRef<Host::Transform> parent,
                                   const std::vector<ShopConfig>& records) {
    if (!pool) {
        pool.emplace();
    }
    // The subtraction is signed because the pool can be larger: 3 records and 5 rows give -2 and
    // no row is made, where unsigned arithmetic would wrap to a huge count.
    const std::ptrdiff_t missing =
        static_cast<std::ptrdiff_t>(records.size()) - static_cast<std::ptrdiff_t>(pool->size());
    int counter = 0;
    for (std::ptrdiff_t i = 0; i < missing; ++i) {
        Host::GameObject* row = pfItem ? Host::Instantiate(*pfItem, parent.Get()) : nullptr;
        ShopItem* item = row != nullptr ? row->GetComponent<ShopItem>() : nullptr;
        if (item == nullptr) {
            Host::Debug::LogError("ShopDialog: the row template gives no ShopItem");
            if (row != nullptr) {
                Host::Destroy(*row);
            }
            co_return;
        }
        // The row enters the pool before any wait, so if Clear stops the routine midway, the next
        // showing still counts and reuses it.
        pool->emplace_back(*item);
        // With a limit of 5 and 12 missing rows, the routine waits after the 5th and the 10th,
        // then makes the last 2 and goes straight on to the filling.
        if (++counter == define.limitItemPerFrame) {
            counter = 0;
            co_await Host::WaitForEndOfFrame();
        }
    }
    for (std::size_t i = 0; i < pool->size() && i < records.size(); ++i) {
        if (ShopItem* item = (*pool)[i].Get()) {
            item->ParseData(records[i]);
        }
    }
}

void ShopDialog::ParseAdsAmount() {
    if (Host::Ui::Text* label = txtAdsAmount.Get()) {
        label->SetText(GameUtils::FormatMoneyDot(MoneyRewardAds(), "."));
    }
}

void ShopDialog::Bind(ShopDialog& d, Host::ComponentBinding& b) {
    BaseDialog::BindBase(d, b);
    b.TemplateAsset("pfItem", d.pfItem);
    b.Property("define", d.define);
    b.Reference("pnCoin", d.pnCoin);
    b.Reference("pnOffer", d.pnOffer);
    b.Reference("txtWatchAdsAmount", d.txtWatchAdsAmount);
    b.Reference("tabController", d.tabController);
    b.Reference("txtAdsAmount", d.txtAdsAmount);
}

void ShopTabContent::Bind(ShopTabContent& c, Host::ComponentBinding& b) {
    TabContent::BindBase(c, b);
}
