/*
 * Runs the sale dialog on a catalogue given by the test, or on the shipped one, and checks which
 * rows it keeps, what they show and that buying reaches the store. The dialog is shown through the
 * game manager, which returns the same object on a later showing, so its row pool carries over
 * within a test. The catalogue is set before each Show because the rows take their records while
 * the dialog opens.
 */
#include "ui/shop/SaleDialog.h"

#include "framework/DialogPaths.h"
#include "framework/GameManager.h"
#include "host/core/GameObject.h"
#include "host/ui/Image.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"
#include "ui/shop/ShopItem.h"
#include "ui/shop/tests/ShopTestSupport.h"

namespace {

using Type = ShopConfig::ShopItemType;

class SaleDialogTest : public ShopTest {
protected:
    SaleDialog* Show() { return GameManager::Instance()->OnShowDialog<SaleDialog>(DialogPaths::SaleDialog); }
    void Close(SaleDialog& d) {
        d.ClickCloseDialog();
        Seconds(0.3);
    }
    // The record has no store product, so its price label falls back to the catalogue form,
    // "4.99$".
    static ShopConfig Sale(std::int32_t id, float discount, std::int64_t amount = 300000) {
        ShopConfig c = Record(id, Type::SALE, amount, 4.99f);
        c.discountPercent = discount;
        return c;
    }
    static bool Shown(const Host::WeakRef<Host::Ui::Image>& image) {
        return image->gameObject().activeSelf();
    }
};

// Rows are made at once, one per SALE record, with the coin picture chosen by the discount (the big one from
// 50 up, the small one below).
TEST_F(SaleDialogTest, RowsShowTheDiscountWithACoinByIt) {
    // The COIN record must be skipped, so the three rows stand for records 1, 3 and 4. The
    // discount of 50 sits on the boundary and must give the big coin.
    UseCatalogue({Sale(1, 70, 1500000), Record(2, Type::COIN), Sale(3, 30), Sale(4, 50)});
    SaleDialog* dialog = Show();
    ASSERT_NE(dialog, nullptr);
    // Stops the test on a wrong size, since the loop below indexes three rows.
    ASSERT_EQ(dialog->readyItem.size(), 3u);
    EXPECT_EQ(dialog->pnShow->childCount(), 3u);
    struct Expected {
        bool big;
        const char* discount;
        const char* amount;
    };
    const Expected expected[] = {
        {true, "70%", "$1.500.000"}, {false, "30%", "$300.000"}, {true, "50%", "$300.000"}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const SaleItem& row = *dialog->readyItem[i];
        EXPECT_EQ(Shown(row.gImgBigCoin), expected[i].big);
        EXPECT_EQ(Shown(row.gImgSmallCoin), !expected[i].big);
        EXPECT_EQ(row.txtDiscount->text(), expected[i].discount);
        EXPECT_EQ(row.txtAmount->text(), expected[i].amount);
        EXPECT_EQ(row.txtPrice->text(), "4.99$");
    }
}

// A pool larger than the catalogue: the surplus rows are hidden and the others refilled; a larger catalogue
// later grows the pool and shows them again.
TEST_F(SaleDialogTest, SurplusRowsAreHidden) {
    UseCatalogue({Sale(1, 10), Sale(2, 20), Sale(3, 60)});
    SaleDialog* dialog = Show();
    ASSERT_EQ(dialog->readyItem.size(), 3u);
    Close(*dialog);

    // Two records meet three pooled rows: rows 0 and 1 take records 4 and 5, and row 2 stays in
    // the pool, inactive.
    UseCatalogue({Sale(4, 80), Sale(5, 5)});
    ASSERT_EQ(Show(), dialog);
    ASSERT_EQ(dialog->readyItem.size(), 3u);
    EXPECT_TRUE(dialog->readyItem[0]->gameObject().activeSelf());
    EXPECT_TRUE(dialog->readyItem[1]->gameObject().activeSelf());
    EXPECT_FALSE(dialog->readyItem[2]->gameObject().activeSelf());
    EXPECT_EQ(dialog->readyItem[0]->config.id, 4);
    EXPECT_EQ(dialog->readyItem[0]->txtDiscount->text(), "80%");
    EXPECT_EQ(dialog->readyItem[1]->txtDiscount->text(), "5%");
    Close(*dialog);

    // Four records need one more row than the pool has. Row 2, hidden by the showing before, must
    // come back with record 8.
    UseCatalogue({Sale(6, 1), Sale(7, 2), Sale(8, 3), Sale(9, 4)});
    Show();
    ASSERT_EQ(dialog->readyItem.size(), 4u);
    for (const auto& row : dialog->readyItem) {
        EXPECT_TRUE(row->gameObject().activeSelf());
    }
    EXPECT_EQ(dialog->readyItem[2]->config.id, 8);
}

// The shipped sale records, priced by the store; the buy button starts the purchase.
TEST_F(SaleDialogTest, ShippedSaleBuysThroughTheStore) {
    // Products are loaded before the showing so that the rows find the store's prices when they
    // are filled.
    IAPManager::Instance()->LoadProduct();
    SaleDialog* dialog = Show();
    ASSERT_NE(dialog, nullptr);
    const auto sales = ShopConfigs::Instance()->GetConfigByType(Type::SALE);
    ASSERT_FALSE(sales.empty());
    ASSERT_EQ(dialog->readyItem.size(), sales.size());
    SaleItem& first = *dialog->readyItem[0];
    EXPECT_EQ(first.txtPrice->text(), IAPManager::Instance()->GetLocalPrice(sales[0].key_iap));
    Host::GameObject* buy = nullptr;
    // The row has no field for its buy button, so it is found by its object's name among the
    // children.
    for (Host::Ui::Button* b : first.gameObject().GetComponentsInChildren<Host::Ui::Button>()) {
        if (b->gameObject().name() == "Buy") {
            buy = &b->gameObject();
        }
    }
    ASSERT_NE(buy, nullptr);
    buy->GetComponent<Host::Ui::Button>()->Press();
    EXPECT_EQ(store->Pending(), 1u);
}

} // namespace
