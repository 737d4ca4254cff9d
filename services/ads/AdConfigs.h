#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace Talvor {

// The ad identifiers of one platform: the application id and the ad unit ids.
struct AdsId {
    std::string appid = "YOUR_APP_ID";
    std::string banner = "YOUR_PLACEMENT_ID";
    std::string instertitial = "YOUR_PLACEMENT_ID";
    std::string rewardVideo = "YOUR_PLACEMENT_ID";

    AdsId() = default;
    AdsId(std::string appid, std::string banner, std::string instertitial, std::string rewardVideo)
        : appid(std::move(appid)), banner(std::move(banner)), instertitial(std::move(instertitial)),
          rewardVideo(std::move(rewardVideo)) {}
};

} // namespace Talvor

// "Games/Configs/AdConfigs": the advertising identifiers. Data:
// {"ANDROID": {"appid": "", "banner": "", "instertitial": "", "rewardVideo": ""}, "IOS": {...}, "TEST":
// {...},
//  "ANDROID_APP_ID": "", "IOS_APP_ID": "", "isTest": false}. A record left out of the data is absent; a key
// left out of a record keeps the record's default.
class AdConfigs {
public:
    static constexpr const char* kPath = "Games/Configs/AdConfigs";

    std::optional<Talvor::AdsId> ANDROID;
    std::optional<Talvor::AdsId> IOS;
    std::optional<Talvor::AdsId> TEST;
    std::string ANDROID_APP_ID;
    std::string IOS_APP_ID;
    bool isTest = false;

    // Loaded through the asset loader on first use and kept; none while it cannot be loaded.
    static std::shared_ptr<const AdConfigs> Instance();
    static void ResetInstance();
    static std::shared_ptr<const AdConfigs> FromJson(const nlohmann::json& j);

    // TEST when isTest is set, else ANDROID; nullptr when that record is absent.
    const Talvor::AdsId* GetAdmodId() const;
    const std::string& GetNullAdsID() const { return ANDROID_APP_ID; }
};
