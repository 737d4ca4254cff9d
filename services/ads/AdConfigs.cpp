/*
 * Keeps one shared advertising configuration and builds such objects from JSON. Instance fetches
 * it through the asset loader and holds it until ResetInstance, while GetAdmodId picks the record
 * that the provider uses.
 */
#include "services/ads/AdConfigs.h"

#include "framework/LoaderUtility.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {

std::shared_ptr<const AdConfigs> _instance;

std::optional<Talvor::AdsId> ReadIds(const nlohmann::json& j, const char* key) {
    const auto it = j.find(key);
    // A missing key and an explicit null both mean an absent record.
    if (it == j.end() || it->is_null()) {
        return std::nullopt;
    }
    if (!it->is_object()) {
        throw std::runtime_error(std::string(key) + " is not a record");
    }
    Talvor::AdsId ids;
    // A missing key keeps the default, but a key holding null or a number makes value() throw.
    ids.appid = it->value("appid", ids.appid);
    ids.banner = it->value("banner", ids.banner);
    ids.instertitial = it->value("instertitial", ids.instertitial);
    ids.rewardVideo = it->value("rewardVideo", ids.rewardVideo);
    return ids;
}

} // namespace

std::shared_ptr<const AdConfigs> AdConfigs::Instance() {
    // A load that gave nothing is not remembered: the next call asks again.
    if (!_instance) {
        LoaderUtility* loader = LoaderUtility::Instance();
        _instance = loader->GetAsset<AdConfigs>(kPath);
    }
    return _instance;
}

void AdConfigs::ResetInstance() {
    _instance.reset();
}

std::shared_ptr<const AdConfigs> AdConfigs::FromJson(const nlohmann::json& j) {
    if (!j.is_object()) {
        throw std::runtime_error("the advertising configuration is not a record");
    }
    auto out = std::make_shared<AdConfigs>();
    out->ANDROID = ReadIds(j, "ANDROID");
    out->IOS = ReadIds(j, "IOS");
    out->TEST = ReadIds(j, "TEST");
    out->ANDROID_APP_ID = j.value("ANDROID_APP_ID", "");
    out->IOS_APP_ID = j.value("IOS_APP_ID", "");
    out->isTest = j.value("isTest", false);
    return out;
}

const Talvor::AdsId* AdConfigs::GetAdmodId() const {
    // There is no fallback: with isTest set and no TEST record the result is nullptr, even when
    // ANDROID is present.
    const std::optional<Talvor::AdsId>& ids = isTest ? TEST : ANDROID;
    return ids ? &*ids : nullptr;
}
