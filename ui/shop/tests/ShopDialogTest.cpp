#include "ui/shop/ShopDialog.h"

#include "framework/BaseScene.h"
#include "framework/DialogPaths.h"
#include "framework/GameManager.h"
#include "framework/LanguageManager.h"
#include "framework/UserProfile.h"
#include "host/core/GameObject.h"
#include "host/core/Template.h"
#include "host/core/Transform.h"
#include "host/driver/Driver.h"
#include "host/ui/Image.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"
#include "messages/base.h"
#include "ui/shop/ShopItem.h"
#include "ui/shop/tests/ShopTestSupport.h"

#include <algorithm>
#include <string>

namespace {

using Type = ShopConfig::ShopItemType;

// Stands in for the rewarded-ad dialog: records the data it is shown with.
class RecordingDialog : public BaseDialog {
public:
    void OnShow(std::any d, std::function<void()> cb) override {
        // The data is copied here before the next line moves it away to the base dialog.
        shown.push_back(d);
        BaseDialog::OnShow(std::move(d), std::move(cb));
    }
    std::vector<std::any> shown;
};

class ShopDialogTest : public ShopTest {
protected:
    // Empty data asks for no particular tab, while a boxed int names the tab to open.
    ShopDialog* Show(std::any data = {}) {
        return GameManager::Instance()->OnShowDialog<ShopDialog>(DialogPaths::ShopDialog, std::move(data));
    }
    // Every record gets its own amount (n = 3 gives 1000, 2000 and 3000), so a row filled from the
    // wrong record does not pass as filled.
    static std::vector<ShopConfig> Coins(int n) {
        std::vector<ShopConfig> out;
        for (int i = 0; i < n; ++i) {
            out.push_back(Record(i + 1, Type::COIN, 1000 * (i + 1)));
        }
        return out;
    }
    // Rows of the pool whose amount label shows their record.
    static std::size_t Filled(const ShopDialog& d, const std::vector<ShopConfig>& records) {
        std::size_t n = 0;
        // Before the pool exists the loop does not run and the count is 0. The caller passes at
        // least as many records as there are rows, because records[i] is not range-checked.
        for (std::size_t i = 0; d.readyCoin && i < d.readyCoin->size(); ++i) {
            const ShopItem* row = (*d.readyCoin)[i].Get();
            // The conditional covers the whole test, so a row adds 1 only when it exists and its
            // label matches.
            n += row != nullptr && row->txtAmount->text() == ShopItem::AmountText(records[i].amount) ? 1 : 0;
        }
        return n;
    }
    static bool PageShown(ShopDialog& d, const char* page) {
        Host::GameObject* object = Host::FindGameObject(page);
        (void)d;
        return object != nullptr && object->activeInHierarchy();
    }
};

TEST_F(ShopDialogTest, ShowsTheTabOfItsDataAndSlidesTheTemplatePanelUp) {
    UseCatalogue(Coins(2));
    ShopDialog* dialog = Show();
    ASSERT_NE(dialog, nullptr);
    Host::Transform& panel = *dialog->panel;
    // Read before any time has passed, so this is the start of the slide; the panel rests at 0.
    EXPECT_FLOAT_EQ(panel.localPosition().y, -750.0f);
    EXPECT_EQ(audio->CountOf("snd_PanelIn"), 1u);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(panel.localPosition().y, 0.0f);
    EXPECT_EQ(dialog->tabController->tabCurrentIndex, 0);
    EXPECT_TRUE(dialog->pnCoin->gameObject().activeInHierarchy());
    EXPECT_FALSE(dialog->pnOffer->gameObject().activeInHierarchy());

    dialog->ClickCloseDialog();
    // The slide down takes time, and the dialog's object is inactive once it has ended.
    Seconds(0.3);
    EXPECT_FLOAT_EQ(panel.localPosition().y, -750.0f);
    EXPECT_FALSE(dialog->gameObject().activeSelf());

    // The tab index comes boxed as an int; the panel starts from below again.
    ASSERT_EQ(Show(std::int32_t{1}), dialog);
    EXPECT_FLOAT_EQ(panel.localPosition().y, -750.0f);
    EXPECT_EQ(dialog->tabController->tabCurrentIndex, 1);
    EXPECT_FALSE(dialog->pnCoin->gameObject().activeInHierarchy());
    EXPECT_TRUE(dialog->pnOffer->gameObject().activeInHierarchy());
    dialog->ClickCloseDialog();
    Seconds(0.3);

    // Data of another kind opens the first page.
    Show(std::string("1"));
    // The showing before left tab 1 open, so index 0 shows that the string was not read as a
    // number and that the old tab was not kept.
    EXPECT_EQ(dialog->tabController->tabCurrentIndex, 0);
    EXPECT_TRUE(log.Contains("the tab index is not an int"));
}

TEST_F(ShopDialogTest, TabButtonsSwitchPages) {
    UseCatalogue(Coins(1));
    ShopDialog* dialog = Show();
    // A TabBase links its tabs to itself in Init, which its Start calls; the frame lets that
    // happen before a tab is switched.
    Frames(1);
    Tab* offers = dialog->tabController->tabs[1].Get();
    ASSERT_NE(offers, nullptr);
    // Turning the toggle on raises its change, and the tab's handler asks the controller for the
    // tab's index, so the page is never requested directly here.
    offers->SetIsOn(true);
    EXPECT_EQ(dialog->tabController->tabCurrentIndex, 1);
    EXPECT_TRUE(dialog->pnOffer->gameObject().activeInHierarchy());
    EXPECT_FALSE(dialog->pnCoin->gameObject().activeInHierarchy());
    // ChangeTab itself only turns tabs on, so this checks that the toggles let go of the old one.
    EXPECT_FALSE(dialog->tabController->tabs[0]->isOn());
}

// 12 records: 5 rows in the showing's frame, 5 after the next end of frame, the last 2 after another, and
// all 12 filled in that step. 10 records: filled one frame after the last row was made. A second showing
// makes no rows and fills them all at once.
TEST_F(ShopDialogTest, RowsAreMadeFivePerFrameThenFilled) {
    // 12 ends on a part batch (5, 10, 12) and 10 on a full one (5, 10), which needs one more step
    // before the rows are filled.
    for (int count : {12, 10}) {
        SCOPED_TRACE(count);
        const std::vector<ShopConfig> records = Coins(count);
        UseCatalogue(records);
        // Forgets the dialogs the manager keeps, so that each count starts with a new dialog and
        // no rows from the last pass.
        GameManager::Instance()->tempDialog.clear();
        ShopDialog* dialog = Show();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->readyCoin.has_value());
        EXPECT_EQ(dialog->readyCoin->size(), 5u);
        // The rows exist already but show no record yet, since making and filling are separate
        // steps.
        EXPECT_EQ(Filled(*dialog, records), 0u);
        Frames(1);
        EXPECT_EQ(dialog->readyCoin->size(), 10u);
        EXPECT_EQ(Filled(*dialog, records), 0u);
        Frames(1);
        EXPECT_EQ(dialog->readyCoin->size(), static_cast<std::size_t>(count));
        EXPECT_EQ(Filled(*dialog, records), static_cast<std::size_t>(count));
        EXPECT_EQ(dialog->pnCoin->childCount(), static_cast<std::size_t>(count));

        dialog->ClickCloseDialog();
        Seconds(0.3);
        (*dialog->readyCoin)[0]->txtAmount->SetText("stale");
        ASSERT_EQ(Show(), dialog);
        // An unchanged child count shows that the second showing reused the pool.
        EXPECT_EQ(dialog->pnCoin->childCount(), static_cast<std::size_t>(count));
        // Row 0 was set to "stale", so a showing that skipped the refill would count one row
        // short. No frame runs in between, which proves the refill is immediate.
        EXPECT_EQ(Filled(*dialog, records), static_cast<std::size_t>(count));
        dialog->ClickCloseDialog();
        Seconds(0.3);
        // Removes this pass's dialog and runs a frame before the next count builds its own.
        Host::Destroy(dialog->gameObject());
        Frames(1);
    }
}

// What a row shows for its record: amount, price (the store's, else the catalogue's) and tag.
TEST_F(ShopDialogTest, RowTexts) {
    // Without loaded products the "store price" case would have no store price to show in place of
    // its catalogue price of 1.5.
    IAPManager::Instance()->LoadProduct();
    struct Case {
        const char* what;
        ShopConfig record;
        const char* amount;
        std::string price;
        bool tagShown;
        std::string tag;
    };
    // Takes the record by value and returns the changed copy, so each case can be written as one
    // expression in the table.
    auto with = [](ShopConfig c, auto change) {
        change(c);
        return c;
    };
    // The table also fixes which tag wins: popular goes before best sale, and an offer shows its
    // discount even when it is popular (20 gives "-20%"). Fractions are kept, so 12.5 gives
    // "-12.5%". Cases 0 and 4 are used again by index below, so new cases belong at the end.
    const Case cases[] = {
        {"catalogue price", Record(1, Type::COIN, 1500000, 0.99f), "$1.500.000", "0.99$", false, ""},
        {"store price",
         with(Record(2, Type::COIN, 50000, 1.5f), [](ShopConfig& c) { c.key_iap = "zorvex.gold.small"; }),
         "$50.000", "$0.99", false, ""},
        {"product the store lacks",
         with(Record(3, Type::COIN, 10, 20.0f), [](ShopConfig& c) { c.key_iap = "x.y"; }), "$10", "20$",
         false, ""},
        {"popular", with(Record(4, Type::COIN), [](ShopConfig& c) { c.isPopular = true; }), "$1.000", "0.99$",
         true, CommonText("SHOP_ITEM_TAG_POPULAR")},
        {"best sale", with(Record(5, Type::COIN), [](ShopConfig& c) { c.isBestSale = true; }), "$1.000",
         "0.99$", true, CommonText("SHOP_ITEM_TAG_BEST")},
        {"popular and best sale",
         with(Record(6, Type::COIN), [](ShopConfig& c) { c.isBestSale = c.isPopular = true; }), "$1.000",
         "0.99$", true, CommonText("SHOP_ITEM_TAG_POPULAR")},
        {"popular offer",
         with(Record(7, Type::OFFER),
              [](ShopConfig& c) {
                  c.isPopular = true;
                  c.discountPercent = 20;
              }),
         "$1.000", "0.99$", true, "-20%"},
        {"offer", with(Record(8, Type::OFFER), [](ShopConfig& c) { c.discountPercent = 12.5f; }), "$1.000",
         "0.99$", true, "-12.5%"},
    };
    // Rows are made straight from the template, without a dialog, so each case starts with the tag
    // as the template has it.
    const auto tmpl = LoaderUtility::Instance()->GetAsset<Host::Template>("GUI/Dialog/ShopDialog/ShopItem");
    ASSERT_NE(tmpl, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Host::GameObject* object = Host::Instantiate(*tmpl);
        ASSERT_NE(object, nullptr);
        ShopItem* row = object->GetComponent<ShopItem>();
        row->ParseData(c.record);
        EXPECT_EQ(row->txtAmount->text(), c.amount);
        EXPECT_EQ(row->txtPrice->text(), c.price);
        EXPECT_EQ(row->saleTag->activeSelf(), c.tagShown);
        // The text is compared only for a visible tag, as a hidden one may hold anything.
        if (c.tagShown) {
            EXPECT_EQ(row->txtSaleTag->text(), c.tag);
        }
        EXPECT_EQ(row->config.id, c.record.id);
        Host::Destroy(*object);
    }

    // A pooled row refilled with an untagged record goes back to the template's tag.
    Host::GameObject* object = Host::Instantiate(*tmpl);
    ShopItem* row = object->GetComponent<ShopItem>();
    // Case 4 is the best sale, which shows the tag, and case 0 has none. The row must remember the
    // template's hidden tag from before its first record.
    row->ParseData(cases[4].record);
    ASSERT_TRUE(row->saleTag->activeSelf());
    row->ParseData(cases[0].record);
    EXPECT_FALSE(row->saleTag->activeSelf());
}

// The buy button: a record without a product only logs; one with a product opens the store's sheet.
TEST_F(ShopDialogTest, BuyButtons) {
    IAPManager::Instance()->LoadProduct();
    ShopConfig withProduct = Record(2, Type::COIN, 50000, 0.99f);
    withProduct.key_iap = "zorvex.gold.small";
    UseCatalogue({Record(1, Type::COIN, 1000, 0.49f), withProduct});
    ShopDialog* dialog = Show();
    // Both rows are made in the showing's own frame but are filled one frame later, and a press
    // needs the row's record.
    Frames(1);
    ASSERT_EQ(dialog->readyCoin->size(), 2u);
    // A failed assertion inside leaves only this lambda, not the test that calls it.
    auto press = [](ShopItem& row) {
        Host::Ui::Button* buy = nullptr;
        for (Host::Ui::Button* b : row.gameObject().GetComponentsInChildren<Host::Ui::Button>()) {
            if (b->gameObject().name() == "Buy") {
                buy = b;
            }
        }
        ASSERT_NE(buy, nullptr);
        buy->Press();
    };
    press(*(*dialog->readyCoin)[0]);
    EXPECT_TRUE(log.Contains("Buy 0.49$"));
    // Checked before the second press, because that press logs this very text.
    EXPECT_FALSE(log.Contains("Purchasing product"));
    EXPECT_EQ(store->Pending(), 0u);
    press(*(*dialog->readyCoin)[1]);
    // The log carries the price as the row shows it: "$0.99" from the store here, "0.49$" from the
    // catalogue for the first row.
    EXPECT_TRUE(log.Contains("Buy $0.99"));
    EXPECT_TRUE(log.Contains("Purchasing product asychronously: 'zorvex.gold.small'"));
    EXPECT_EQ(store->Pending(), 1u);
}

TEST_F(ShopDialogTest, CloseHookRunsOncePerShowing) {
    UseCatalogue(Coins(1));
    int runs = 0;
    ShopDialog* dialog = Show();
    dialog->ParseEventClose([&] { ++runs; });
    Seconds(0.3);
    dialog->ClickCloseDialog();
    // This second request comes while the first close is still sliding out and must not run the
    // hook again.
    dialog->ClickCloseDialog();
    EXPECT_EQ(runs, 1);
    Seconds(0.3);
    Show();
    Seconds(0.3);
    dialog->ClickCloseDialog();
    // The second showing registered no hook, so a count still at 1 shows that the first one was
    // dropped after its run.
    EXPECT_EQ(runs, 1);
}

// A player who keeps pressing Close while the shop slides away does not hold it on screen: the slide is not
// started over by each press, and the shop is gone once it has run (0.2 s).
TEST_F(ShopDialogTest, PressingCloseAgainWhileItSlidesAwayDoesNotHoldItOpen) {
    AddHomeCanvas();
    Frames(1);
    UseCatalogue(Coins(1));
    ShopDialog* dialog = Show();
    ASSERT_NE(dialog, nullptr);
    Seconds(0.3);
    Host::Driver::Driver driver(*runtime, nullptr, 1.0f / 60);
    const std::string close = "HomeCanvas/Dialogs/ShopDialog/Panel/Close";
    ASSERT_TRUE(driver.Click(close)) << driver.lastError();
    // Pressed again every frame it is still there (a press that misses the moving button waits a frame).
    int frames = 1;
    for (; frames < 60 && dialog->gameObject().activeSelf(); ++frames) {
        if (!driver.Click(close))
            driver.StepFrames(1);
    }
    EXPECT_FALSE(dialog->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(dialog->panel->localPosition().y, -750.0f);
    EXPECT_LE(frames, 16); // 12 frames of slide, and one or two of rounding
}

// The offer page's watch-an-ad item shows the gold of one video and opens the rewarded-ad dialog with it.
TEST_F(ShopDialogTest, WatchItem) {
    // The gold for one video comes from the server's init data, so the profile is set before the
    // dialog opens and fills its label.
    Core::Proto::InitClientResponseBean init;
    init.SetMoneyRewardAds(2500);
    UserProfile::Instance()->InitClient(init);
    UseCatalogue({Record(1, Type::OFFER)});
    ShopDialog* dialog = Show(1);
    Frames(1);
    EXPECT_EQ(dialog->txtWatchAdsAmount->text(), "$2.500");
    ASSERT_EQ(dialog->readyOffer->size(), 1u);

    Host::GameObject& adsObject = Host::GameObject::Create("Ads");
    RecordingDialog& ads = adsObject.AddComponent<RecordingDialog>();
    // Entering the recorder under the ad dialog's path makes the manager show it when the watch
    // button asks for that dialog.
    GameManager::Instance()->tempDialog[DialogPaths::AdsDialog] = Host::WeakRef<BaseDialog>(ads);
    Host::GameObject* watch = Host::FindGameObject(
        "Scene/DialogLayer/ShopDialog/Panel/Pages/OfferPage/Scroll/Viewport/Content/WatchAds/Watch");
    ASSERT_NE(watch, nullptr);
    watch->GetComponent<Host::Ui::Button>()->Press();
    ASSERT_EQ(ads.shown.size(), 1u);
    // The pointer form of any_cast gives null for another type, so a wrongly boxed amount fails
    // the test instead of throwing. The amount must be boxed as a 64-bit integer.
    ASSERT_NE(std::any_cast<std::int64_t>(&ads.shown[0]), nullptr);
    EXPECT_EQ(std::any_cast<std::int64_t>(ads.shown[0]), 2500);

    // Points the second amount field at the label already at hand, so that the output of
    // ParseAdsAmount can be read there; it has the grouping but no "$".
    dialog->txtAdsAmount = dialog->txtWatchAdsAmount;
    dialog->ParseAdsAmount();
    EXPECT_EQ(dialog->txtWatchAdsAmount->text(), "2.500");
}

// The shipped catalogue and templates: the coin page lists the gold packs with the store's prices and
// tags, the offer page the offers after the watch-an-ad item.
TEST_F(ShopDialogTest, ShippedCatalogue) {
    IAPManager::Instance()->LoadProduct();
    ShopDialog* dialog = Show();
    ASSERT_NE(dialog, nullptr);
    Frames(1);
    const auto catalogue = ShopConfigs::Instance();
    ASSERT_NE(catalogue, nullptr);
    const auto coins = catalogue->GetConfigByType(Type::COIN);
    ASSERT_EQ(dialog->readyCoin->size(), coins.size());
    for (std::size_t i = 0; i < coins.size(); ++i) {
        const ShopItem& row = *(*dialog->readyCoin)[i];
        EXPECT_FALSE(coins[i].key_iap.empty());
        EXPECT_EQ(row.txtPrice->text(), IAPManager::Instance()->GetLocalPrice(coins[i].key_iap));
        EXPECT_NE(row.imgProduct->sprite(), nullptr);
    }
    EXPECT_EQ(dialog->readyOffer->size(), catalogue->GetConfigByType(Type::OFFER).size());
    // The watch-an-ad item has to stay the first child, with the offer rows added after it.
    EXPECT_EQ(dialog->pnOffer->GetChild(0)->gameObject().name(), "WatchAds");

    // Every offer and sale pack is a product of its own, sold by the store for the discount it names off
    // the coin pack of the same amount.
    const auto storePrice = [](const std::string& key) {
        const std::string text = IAPManager::Instance()->GetLocalPrice(key);
        // Drops one leading currency character, so "$0.99" gives 0.99. A missing price gives -1.0
        // rather than an exception from stod.
        return text.size() > 1 ? std::stod(text.substr(1)) : -1.0;
    };
    for (Type type : {Type::OFFER, Type::SALE}) {
        const auto packs = catalogue->GetConfigByType(type);
        // An empty list would let the loop below pass without checking anything.
        ASSERT_FALSE(packs.empty());
        for (const ShopConfig& pack : packs) {
            SCOPED_TRACE(pack.id);
            // The amount is the only link between a pack and its full-price counterpart, so every
            // discounted amount must also exist as a coin pack.
            const auto coin = std::find_if(coins.begin(), coins.end(),
                                           [&](const ShopConfig& c) { return c.amount == pack.amount; });
            ASSERT_NE(coin, coins.end());
            EXPECT_NE(pack.key_iap, coin->key_iap);
            ASSERT_GT(pack.discountPercent, 0.0f);
            const double full = storePrice(coin->key_iap);
            const double sold = storePrice(pack.key_iap);
            // The tolerance leaves room for rounding to cents: 20% off 4.99 is 3.992, and a store
            // price of 3.99 passes.
            EXPECT_NEAR(sold, full * (1.0 - pack.discountPercent / 100.0), 0.01);
            // The catalogue's own price must agree as well, since rows fall back to it when the
            // store has none. It is a float compared with a double, hence the small tolerance.
            EXPECT_NEAR(pack.price, sold, 0.001);
        }
    }
}

} // namespace
