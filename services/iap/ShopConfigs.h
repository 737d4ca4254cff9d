#pragma once

#include "host/ui/Sprite.h"

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

// One record of the shop catalogue.
struct ShopConfig {
    enum class ShopItemType : std::int32_t { NONE = -1, COIN = 0, OFFER = 1, SALE = 2 };

    std::int32_t id = 0;
    // The store's product id; a record with an empty key is shown but cannot be bought.
    std::string key_iap;
    // The gold the product gives.
    std::int64_t amount = 0;
    // The catalogue price, shown with a dollar sign when the store gives no price.
    float price = 0.0f;
    Host::Ui::SpritePtr img;
    bool isBestSale = false;
    bool isPopular = false;
    float discountPercent = 0.0f;
    ShopItemType type = ShopItemType::NONE;
};

// "Games/Configs/ShopConfigs": the shop catalogue, read by the purchase service and the shop dialogs.
// Data: {"configs": [{"id": 1, "key_iap": "zorvex.gold.small", "amount": 50000, "price": 0.99,
//        "img": "<sprite path>", "isBestSale": false, "isPopular": false, "discountPercent": 0, "type": 0}]}
class ShopConfigs {
public:
    static constexpr const char* kPath = "Games/Configs/ShopConfigs";

    std::vector<ShopConfig> configs;

    // Loaded through the asset loader on first use and held; loaded again only when the held one is gone.
    // None while it cannot be loaded.
    static std::shared_ptr<const ShopConfigs> Instance();
    static void ResetInstance();
    static std::shared_ptr<const ShopConfigs> FromJson(const nlohmann::json& j);

    // A new list of the records of that type, in catalogue order.
    std::vector<ShopConfig> GetConfigByType(ShopConfig::ShopItemType type) const;
    const std::vector<ShopConfig>& GetAllConfig() const { return configs; }
};
