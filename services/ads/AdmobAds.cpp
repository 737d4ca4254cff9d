/*
 * Runs a banner, an interstitial and a rewarded video over the installed SDK network. InitAds
 * initialises the network, schedules an interstitial load and sets up the video, while a banner is
 * made when first asked for. The Is... queries also act as load requests: when there is nothing to
 * show they may start a load and return false, so callers ask again later. A video's result runs
 * from the SDK event through RewardVideo to OnWaitingReward, which calls the stored callable and
 * then requests the next video.
 */
#include "services/ads/AdmobAds.h"

#include "framework/GameManager.h"
#include "host/core/Debug.h"
#include "services/ads/AdConfigs.h"

namespace Talvor {
namespace {

constexpr const char* kNoIds = "Admob id NULL";
constexpr const char* kNoSdk = "no advertising SDK installed";

} // namespace

const AdsId* AdmobAds::GetAdsId() const {
    const std::shared_ptr<const AdConfigs> configs = AdConfigs::Instance();
    // The local reference ends here, but the pointer stays valid because AdConfigs keeps its own;
    // it must not be held across AdConfigs::ResetInstance.
    return configs ? configs->GetAdmodId() : nullptr;
}

void AdmobAds::Message(const std::string& text) {
    const std::string line = kLogPattern + text;
    if (GameManager* manager = GameManager::ExistingInstance()) {
        manager->LogMessage(line);
    } else {
        Host::Debug::Log(line);
    }
}

// Callers must test the returned network, not `ids`, which is set even when the network is
// missing. With both missing, just the identifiers are reported.
AdSdk::IAdNetwork* AdmobAds::ReadyNetwork(const AdsId*& ids) {
    ids = GetAdsId();
    if (ids == nullptr) {
        Message(kNoIds);
        return nullptr;
    }
    AdSdk::IAdNetwork* network = AdSdk::Network();
    if (network == nullptr) {
        Message(kNoSdk);
    }
    return network;
}

void AdmobAds::InitAds() {
    AdSdk::IAdNetwork* network = AdSdk::Network();
    const AdsId* ids = GetAdsId();
    if (network == nullptr) {
        Message(kNoSdk);
    } else if (ids == nullptr) {
        Message(kNoIds);
    } else {
        network->Initialize(ids->appid);
    }
    // Reached after a failure above as well: the steps below make their own checks and report
    // again what is missing.
    StartCoroutine(OnWaitingLoadInterstitail());
    InitVideoReward();
    countVideo = 0;
}

void AdmobAds::OnDestroy() {
    // The video object is the application's shared one and can outlive this component, so its
    // handlers must come off. The interstitial and the banner were created for this component and
    // are ended instead.
    DetachVideoHandlers();
    if (interstitial) {
        interstitial->Destroy();
    }
    if (banner) {
        banner->Destroy();
    }
}

// ---- Rewarded video -------------------------------------------------------------------------------------

void AdmobAds::InitVideoReward() {
    AdSdk::IAdNetwork* network = AdSdk::Network();
    if (network == nullptr) {
        Message(kNoSdk);
        return;
    }
    // The same object again after a reload: its handlers are attached once.
    DetachVideoHandlers();
    rewardVideo = network->RewardBasedVideo();
    if (!rewardVideo) {
        return;
    }
    Message("rewardVideo inited");
    rewardVideo->OnAdLoaded += Host::Delegate<void()>(*this, &AdmobAds::HandleRewardLoaded);
    rewardVideo->OnAdFailedToLoad +=
        Host::Delegate<void(const std::string&)>(*this, &AdmobAds::HandleRewardFailedToLoad);
    rewardVideo->OnAdClosed += Host::Delegate<void()>(*this, &AdmobAds::HandleRewardClosed);
    rewardVideo->OnAdRewarded += Host::Delegate<void()>(*this, &AdmobAds::HandleRewarded);
    rewardVideo->OnAdLeavingApplication +=
        Host::Delegate<void()>(*this, &AdmobAds::HandleRewardLeavingApplication);
    // RequestVideoReward calls back into InitVideoReward when there is no video object; reaching
    // this line with one set is what keeps the two from recursing without end.
    RequestVideoReward();
}

// The delegates must match those added in InitVideoReward. A handler added there but left out here
// would be attached again on each reload and run several times per event.
void AdmobAds::DetachVideoHandlers() {
    if (!rewardVideo) {
        return;
    }
    rewardVideo->OnAdLoaded -= Host::Delegate<void()>(*this, &AdmobAds::HandleRewardLoaded);
    rewardVideo->OnAdFailedToLoad -=
        Host::Delegate<void(const std::string&)>(*this, &AdmobAds::HandleRewardFailedToLoad);
    rewardVideo->OnAdClosed -= Host::Delegate<void()>(*this, &AdmobAds::HandleRewardClosed);
    rewardVideo->OnAdRewarded -= Host::Delegate<void()>(*this, &AdmobAds::HandleRewarded);
    rewardVideo->OnAdLeavingApplication -=
        Host::Delegate<void()>(*this, &AdmobAds::HandleRewardLeavingApplication);
}

void AdmobAds::RequestVideoReward() {
    if (!rewardVideo) {
        InitVideoReward();
        return; // InitVideoReward requests one when it got the video object
    }
    if (rewardVideo->IsLoaded()) {
        return;
    }
    const AdsId* ids = GetAdsId();
    if (ids == nullptr) {
        Message(kNoIds);
        return;
    }
    Message("Request video reward");
    // Repeated requests do no harm, since LoadAd does nothing while a video is loading.
    rewardVideo->LoadAd(AdSdk::AdRequest{}, ids->rewardVideo);
}

bool AdmobAds::IsVideoReward() {
    if (rewardVideo && rewardVideo->IsLoaded()) {
        return true;
    }
    RequestVideoReward();
    return false;
}

void AdmobAds::ShowVideoReward(VideoCallback callback) {
    if (!rewardVideo) {
        InitVideoReward(); // the callable is dropped: there is no video to show yet
        return;
    }
    // The callable is not stored and hears nothing, so callers ask IsVideoReward first, as
    // AdsManager does.
    if (!rewardVideo->IsLoaded()) {
        return;
    }
    // Stored before Show, so that it is in place whenever the events arrive; it replaces a
    // callable still pending.
    videoCallback = std::move(callback);
    Message("Show Video Reward");
    rewardVideo->Show();
    ++countVideo;
}

void AdmobAds::RewardVideo(bool earned) {
    StartCoroutine(OnWaitingReward(earned));
}

// The rewarded and the closed event each start one of these; the first to finish delivers its value and
// clears the callable, so the caller hears once per shown video.
Host::Routine AdmobAds::OnWaitingReward(bool earned) {
    co_await Host::WaitForEndOfFrame();
    co_await Host::WaitForSeconds(kRewardDelay);
    // For a video watched to its end the rewarded event precedes the closed one, so its routine
    // starts first and delivers true; the closed event's routine then finds no callable.
    if (videoCallback) {
        Message(std::string("Reward Video: ") + (earned ? "True" : "False"));
        // Taken out before the call, because the callable may show another video and store a new
        // one, which clearing afterwards would lose.
        VideoCallback callback = std::move(videoCallback);
        videoCallback = VideoCallback();
        callback(earned);
    }
    co_await Host::WaitForEndOfFrame();
    // Both routines of a watched video get here; the second request finds a video loading or
    // loaded and changes nothing.
    RequestVideoReward(); // the next video
}

void AdmobAds::HandleRewardLoaded() {
    Message("Reward video Loaded");
}

void AdmobAds::HandleRewardFailedToLoad(const std::string&) {
    // A failed load is not retried here; the next IsVideoReward or RequestVideoReward call tries
    // again.
    Message("Reward video fail to load");
}

void AdmobAds::HandleRewardClosed() {
    Message("Reward video closed. Shame");
    RewardVideo(false);
}

void AdmobAds::HandleRewarded() {
    Message("Reward video get rewared");
    RewardVideo(true);
}

void AdmobAds::HandleRewardLeavingApplication() {
    Message("Reward video leaving");
}

// ---- Interstitial ---------------------------------------------------------------------------------------

void AdmobAds::InitInterstitial() {
    const AdsId* ids = nullptr;
    AdSdk::IAdNetwork* network = ReadyNetwork(ids);
    if (network == nullptr) {
        return;
    }
    // The old object is ended before its replacement is made, so at most one is held.
    if (interstitial) {
        interstitial->Destroy();
    }
    interstitial = network->CreateInterstitial(ids->instertitial);
    if (!interstitial) {
        return;
    }
    Message("interstitial inited");
    // Attached before LoadAd so that no outcome is missed. The object is new each time, so there
    // are no earlier handlers to remove.
    interstitial->OnAdClosed += Host::Delegate<void()>(*this, &AdmobAds::HandleInterstitialClosed);
    interstitial->OnAdLoaded += Host::Delegate<void()>(*this, &AdmobAds::HandleInterstitialLoaded);
    interstitial->OnAdFailedToLoad +=
        Host::Delegate<void(const std::string&)>(*this, &AdmobAds::HandleInterstitialFailedToLoad);
    interstitial->LoadAd(AdSdk::AdRequest{});
}

void AdmobAds::RequestInterstitial() {
    // Just a loaded ad is kept; in any other state a new object takes the place of the old one.
    if (!interstitial || !interstitial->IsLoaded()) {
        InitInterstitial();
    }
}

bool AdmobAds::IsInterstitial() {
    if (interstitial && interstitial->IsLoaded()) {
        return true;
    }
    RequestInterstitial();
    return false;
}

void AdmobAds::ShowInterstitial() {
    if (!interstitial) {
        InitInterstitial();
        return;
    }
    if (!interstitial->IsLoaded()) {
        // Nothing is shown on this call; the caller has to come back once the ad is loaded.
        RequestInterstitial();
        return;
    }
    Message("Show Interstitial");
    interstitial->Show();
}

void AdmobAds::ReloadInterstitial() {
    StartCoroutine(OnWaitingLoadInterstitail());
}

Host::Routine AdmobAds::OnWaitingLoadInterstitail() {
    // The wait also lets a closed event return before InitInterstitial destroys the object that
    // raised it.
    co_await Host::WaitForEndOfFrame();
    co_await Host::WaitForSeconds(kInterstitialDelay);
    RequestInterstitial();
}

void AdmobAds::HandleInterstitialClosed() {
    Message("interstitial to close");
    // Showing used the ad up, so the next one is prepared now.
    StartCoroutine(OnWaitingLoadInterstitail());
}

void AdmobAds::HandleInterstitialLoaded() {
    Message("interstitial Loaded");
}

void AdmobAds::HandleInterstitialFailedToLoad(const std::string& message) {
    Message("interstitial fail to load: " + message);
}

// ---- Banner ---------------------------------------------------------------------------------------------

void AdmobAds::InitBanner() {
    // The flag describes the banner about to be replaced. Clearing it first means that a failure
    // below leaves it false and the next RequestBanner tries again.
    isBanner = false;
    const AdsId* ids = nullptr;
    AdSdk::IAdNetwork* network = ReadyNetwork(ids);
    if (network == nullptr) {
        return;
    }
    if (banner) {
        banner->Destroy();
    }
    banner = network->CreateBanner(ids->banner, AdSdk::AdSize::Banner(), AdSdk::AdPosition::Top);
    if (!banner) {
        return;
    }
    Message("banner inited");
    banner->OnAdLoaded += Host::Delegate<void()>(*this, &AdmobAds::HandleBannerLoaded);
    banner->LoadAd(AdSdk::AdRequest{});
}

void AdmobAds::HandleBannerLoaded() {
    isBanner = true;
}

bool AdmobAds::IsBanner() {
    // A banner still loading is left alone and just reported as not ready.
    if (!banner) {
        InitBanner();
        return false;
    }
    return isBanner;
}

void AdmobAds::RequestBanner() {
    if (!banner || !isBanner) {
        InitBanner();
    }
}

void AdmobAds::ShowBanner() {
    if (banner && isBanner) {
        banner->Show();
    } else {
        // This starts a load without showing the banner when it arrives; ShowBanner has to be
        // called again.
        InitBanner();
    }
}

void AdmobAds::HideBanner() {
    if (banner) {
        banner->Hide();
        banner->Destroy();
        // Hiding gives the banner up, so showing one later takes a new load.
        banner.reset();
    }
    isBanner = false;
}

} // namespace Talvor
