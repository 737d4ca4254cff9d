#pragma once

#include "framework/LoaderUtility.h"
#include "framework/tests/FrameworkTestSupport.h"
#include "services/iap/IAPManager.h"
#include "services/iap/ShopConfigs.h"
#include "services/iap/StandInStore.h"
#include "ui/shop/ShopComponents.h"
#include "ui/widgets/WidgetComponents.h"

#include <memory>
#include <vector>

// A home scene with the shop's components registered, the stand-in store behind the purchase service, and
// the shop catalogue of the test in the asset loader's cache in place of the asset.
class ShopTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        RegisterWidgetComponents();
        RegisterShopComponents();
        AddServices();
        AddHomeScene();
        ShopConfigs::ResetInstance();
        store = std::make_unique<StandInStoreProvider>(StandInStoreProvider::ConfiguredKey());
        IAPManager::SetProvider(store.get());
    }
    void TearDown() override {
        FrameworkTest::TearDown();
        IAPManager::SetProvider(nullptr);
        ShopConfigs::ResetInstance();
    }

    // The catalogue the dialogs read from now on.
    void UseCatalogue(std::vector<ShopConfig> records) {
        auto catalogue = std::make_shared<ShopConfigs>();
        catalogue->configs = std::move(records);
        std::vector<AssetData>& loaded = LoaderUtility::Instance()->loadeds;
        std::erase_if(loaded, [](const AssetData& a) { return a.path == ShopConfigs::kPath; });
        loaded.push_back(AssetData{LoaderUtility::kApplicationGroup, ShopConfigs::kPath,
                                   std::shared_ptr<const ShopConfigs>(catalogue), typeid(ShopConfigs)});
        ShopConfigs::ResetInstance();
    }

    static ShopConfig Record(std::int32_t id, ShopConfig::ShopItemType type, std::int64_t amount = 1000,
                             float price = 0.99f) {
        ShopConfig c;
        c.id = id;
        c.type = type;
        c.amount = amount;
        c.price = price;
        return c;
    }

    std::unique_ptr<StandInStoreProvider> store;
};
