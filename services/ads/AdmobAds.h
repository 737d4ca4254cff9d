#pragma once

#include "host/core/Routine.h"
#include "services/ads/AdProvide.h"
#include "services/ads/AdSdk.h"

#include <memory>
#include <string>

namespace Talvor {

struct AdsId;

// The provider over the mobile advertising SDK (AdSdk::Network): a banner, an interstitial and the rewarded
// video, with their load and show events. The SDK's events only write to the on-screen log and start
// routines; a video's result reaches the caller from such a routine, one frame and 0.2 s after the event, and
// at most once per shown video.
class AdmobAds : public AdProvide {
public:
    static constexpr const char* kLogPattern = "ADMOB ADS: ";
    // The wait between a video's event and its result.
    static constexpr float kRewardDelay = 0.2f;
    // The wait before an interstitial is loaded (at start and after each closed one).
    static constexpr float kInterstitialDelay = 0.1f;

    int countVideo = 0;
    std::shared_ptr<AdSdk::BannerView> banner;
    bool isBanner = false;
    std::shared_ptr<AdSdk::InterstitialAd> interstitial;
    std::shared_ptr<AdSdk::RewardBasedVideoAd> rewardVideo;
    VideoCallback videoCallback;

    // Initialises the SDK with the application id, starts loading an interstitial and a rewarded video.
    void InitAds() override;
    bool IsBanner() override;
    void ShowBanner() override;
    void RequestBanner() override;
    void RequestInterstitial() override;
    bool IsInterstitial() override;
    void ShowInterstitial() override;
    void RequestVideoReward() override;
    bool IsVideoReward() override;
    void ShowVideoReward(VideoCallback callback) override;
    int CountVideo() override { return countVideo; }
    // "ADMOB ADS: <text>" on the on-screen log.
    void Message(const std::string& text) override;
    void Clear() override {}

    // The identifiers in use (AdConfigs.GetAdmodId); nullptr when the configuration has none.
    const AdsId* GetAdsId() const;
    void InitBanner();
    void HideBanner();
    void InitInterstitial();
    void ReloadInterstitial();
    void InitVideoReward();
    void ReloadVideoReward() { InitVideoReward(); }
    void RewardVideo(bool earned);

protected:
    void Start() override { InitAds(); }
    void OnDestroy() override;

private:
    // The SDK with the identifiers set in `ids`, or nullptr after saying which of the two is missing.
    AdSdk::IAdNetwork* ReadyNetwork(const AdsId*& ids);
    Host::Routine OnWaitingLoadInterstitail();
    Host::Routine OnWaitingReward(bool earned);

    // The SDK's events.
    void HandleBannerLoaded();
    void HandleInterstitialClosed();
    void HandleInterstitialLoaded();
    void HandleInterstitialFailedToLoad(const std::string& message);
    void HandleRewardLoaded();
    void HandleRewardFailedToLoad(const std::string& message);
    void HandleRewardClosed();
    void HandleRewarded();
    void HandleRewardLeavingApplication();
    void DetachVideoHandlers();
};

} // namespace Talvor
