#pragma once

#include "services/ads/AdProvide.h"

namespace Talvor {

// A provider that shows nothing: requests and shows do nothing (a video's callable is dropped) and every
// query answers false.
class NullAds : public AdProvide {
public:
    static constexpr const char* kLogPrefix = "NULL ADS: ";

    int countVideo = 0;

    void InitAds() override {}
    bool IsBanner() override { return false; }
    void ShowBanner() override {}
    void RequestBanner() override {}
    void RequestInterstitial() override {}
    bool IsInterstitial() override { return false; }
    void ShowInterstitial() override {}
    void RequestVideoReward() override {}
    bool IsVideoReward() override { return false; }
    void ShowVideoReward(VideoCallback) override {}
    int CountVideo() override { return countVideo; }
    void Message(const std::string& text) override;
    void Clear() override {}
};

} // namespace Talvor
