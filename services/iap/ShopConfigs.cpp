/*
 * Turns the catalogue's JSON into ShopConfig records and shares one read-only copy of them. The
 * asset loader supplies that copy on the first Instance call, and later calls return the same
 * pointer until ResetInstance. Fields absent from a record take defaults, so a sparse record still
 * loads.
 */
#include "services/iap/ShopConfigs.h"

#include "framework/LoaderUtility.h"
#include "host/core/Assets.h"
#include "host/core/Debug.h"

#include <nlohmann/json.hpp>

namespace {

std::shared_ptr<const ShopConfigs> _instance;

Host::Ui::SpritePtr LoadPicture(const nlohmann::json& value) {
    if (!value.is_string() || value.get<std::string>().empty()) {
        return nullptr;
    }
    const std::string path = value.get<std::string>();
    Host::Ui::SpritePtr picture = Host::Assets::Load<Host::Ui::Sprite>(path);
    if (!picture) {
        Host::Debug::LogWarning("No picture at " + path);
    }
    return picture;
}

} // namespace

std::shared_ptr<const ShopConfigs> ShopConfigs::Instance() {
    // A failed load leaves the pointer null, so the next call tries the loader again.
    if (!_instance) {
        LoaderUtility* loader = LoaderUtility::Instance();
        _instance = loader->GetAsset<ShopConfigs>(kPath);
    }
    return _instance;
}

void ShopConfigs::ResetInstance() {
    // Drops only this reference; a caller still holding the shared pointer keeps its catalogue.
    _instance.reset();
}

std::shared_ptr<const ShopConfigs> ShopConfigs::FromJson(const nlohmann::json& j) {
    auto out = std::make_shared<ShopConfigs>();
    for (const auto& c : j.value("configs", nlohmann::json::array())) {
        ShopConfig config;
        config.id = c.value("id", 0);
        config.key_iap = c.value("key_iap", "");
        config.amount = c.value("amount", std::int64_t{0});
        config.price = c.value("price", 0.0f);
        config.img = LoadPicture(c.value("img", nlohmann::json()));
        config.isBestSale = c.value("isBestSale", false);
        config.isPopular = c.value("isPopular", false);
        config.discountPercent = c.value("discountPercent", 0.0f);
        // A missing type becomes NONE (-1). The number is not checked against the enumerators, so
        // a 7 stays 7 and matches none of the named types in GetConfigByType.
        config.type = static_cast<ShopConfig::ShopItemType>(c.value("type", -1));
        out->configs.push_back(std::move(config));
    }
    return out;
}

std::vector<ShopConfig> ShopConfigs::GetConfigByType(ShopConfig::ShopItemType type) const {
    std::vector<ShopConfig> out;
    for (const ShopConfig& config : configs) {
        if (config.type == type) {
            out.push_back(config);
        }
    }
    return out;
}
