#pragma once

#include "host/core/MonoSingleton.h"
#include "host/core/Delegate.h"
#include "host/core/Routine.h"
#include "services/ads/AdProvide.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Core::Proto {
class WatchAdsResponseBean;
}
namespace Link {
struct HandlerFailure;
}

// The advertising service, one for the run: creates the ad provider one frame after it starts, shows a
// rewarded video on request (with one reload and a second try 2 s later when none is ready), reports a
// completed video to the game server on (6, 3) and hands the gold of the server's answer to the caller.
// Gold is credited by the server alone; the caller hears the amount of its answer, or -1 for a video that
// was not watched to its end.
class AdsManager : public MonoSingleton<AdsManager> {
public:
    // Seconds between two interstitials.
    static constexpr float TIME_INTERSTITIAL = 90.0f;
    // The wait for a reloaded video before the second try.
    static constexpr float kReloadWait = 2.0f;
    static constexpr const char* kProviderName = "Admob Ads";
    static constexpr const char* kNoAdsTitle = "Error!";
    static constexpr const char* kNoAdsText = "No Ads Avalable!";

    // The gold of the server's answer, or -1 for a video not watched to its end.
    using RewardCallback = Host::Delegate<void(std::int64_t)>;

    std::vector<Host::WeakRef<Talvor::AdProvide>> adProvides;
    bool isInitAds = false;
    float timeInterstitial = 0.0f;
    // The pending reward callable (one at a time; the next ShowVideoReward replaces it).
    RewardCallback watchAdsCallback;

    void Init() override;
    // Creates the providers (one frame later) when they are not created yet and the network is available.
    void OnChangeNetwork(bool available);

    void ShowVideoReward(RewardCallback callback);
    // The first provider with a ready video / interstitial, else nullptr.
    Talvor::AdProvide* IsVideoReward();
    Talvor::AdProvide* IsInterstitial();
    bool IsReward() { return IsVideoReward() != nullptr; }

    // Shows an interstitial unless ads are switched off or the cool-down runs; starts the cool-down.
    void ShowInterstitial();
    float GetTimeInterstitialAds() const { return TIME_INTERSTITIAL; }
    // Loads and then shows an interstitial (no setting, no cool-down); run it with StartCoroutine.
    Host::Routine RequestInterstitial();

    // Adds / removes OnWatchAdsResponse for (6, 3) on the current link.
    void RegisterCallback();
    void UnRegisterCallback();
    // Reports a completed video: (6, 3) without a body.
    void RequestWatchAdsToServer();
    // The provider's result of a shown video.
    void WatchAdsCallback(bool success);
    // The server's answer to a reported video; a missing or unreadable body ends the pending reward.
    bool OnWatchAdsResponse(const Core::Proto::WatchAdsResponseBean& reply, int errorCode);
    void OnWatchAdsFailed(const Link::HandlerFailure& failure);

    // The retry of a video request is running (busy panel up, waiting for a reloaded video).
    bool IsRequestingVideo() const { return requestingVideo_.IsRunning(); }

protected:
    void Update() override;

private:
    Host::Routine InitAds();
    void LoadAds();
    Host::Routine RequestVideoAds();
    static void ShowBusy(bool show);

    Host::RoutineHandle requestingVideo_;
};

// The advertising handlers of a link (FrameworkLinkHooks::registerServiceCallbacks / unregister...).
void RegisterAdsCallbacks();
void UnregisterAdsCallbacks();
