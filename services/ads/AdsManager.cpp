/*
 * Stands between the game and its ad providers, and between a watched video and the server's
 * reward. Init starts a routine that creates the provider a frame later. A video runs from
 * ShowVideoReward through the provider to WatchAdsCallback; if it was earned, the server is asked
 * and OnWatchAdsResponse passes the gold to the caller. One pending callable, watchAdsCallback,
 * serves that whole path, so a newer caller replaces an older one. The reply reaches this class
 * through the handler set by RegisterCallback, which must be registered before it arrives.
 */
#include "services/ads/AdsManager.h"

#include "framework/ErrorManager.h"
#include "framework/GameDataManager.h"
#include "framework/Overlays.h"
#include "host/core/Debug.h"
#include "host/core/GameObject.h"
#include "host/core/Time.h"
#include "link/CallbackRegistry.h"
#include "link/GameManagerServer.h"
#include "link/MessageCommand.h"
#include "link/TypedHandler.h"
#include "messages/shop.h"
#include "services/ads/AdmobAds.h"

#include <exception>

void AdsManager::Init() {
    MonoSingleton<AdsManager>::Init();
    adProvides.clear();
    // Treats the network as available at start, so loading does not wait for a change to be
    // reported.
    OnChangeNetwork(true);
}

void AdsManager::OnChangeNetwork(bool available) {
    if (!isInitAds && available) {
        StartCoroutine(InitAds());
    }
}

Host::Routine AdsManager::InitAds() {
    co_await Host::WaitForEndOfFrame();
    LoadAds();
}

void AdsManager::LoadAds() {
    // Two calls of OnChangeNetwork before the frame ends start two routines; this check keeps the
    // second from adding another provider.
    if (isInitAds) {
        return;
    }
    Host::GameObject& object = Host::GameObject::Create(kProviderName, &transform());
    Talvor::AdmobAds& provider = object.AddComponent<Talvor::AdmobAds>();
    adProvides.emplace_back(provider);
    isInitAds = true;
}

void AdsManager::Update() {
    // The last step may take the value slightly below zero, so readers test for greater than zero,
    // not for equality.
    if (timeInterstitial > 0.0f) {
        timeInterstitial -= Host::Time::deltaTime();
    }
}

void AdsManager::ShowBusy(bool show) {
    LoadingManager* loading = LoadingManager::Instance();
    loading->ShowLoading(show);
}

// ---- Rewarded video -------------------------------------------------------------------------------------

Talvor::AdProvide* AdsManager::IsVideoReward() {
    // List order is priority: the first provider with a ready video wins, and those after it are
    // not asked.
    for (const auto& ref : adProvides) {
        // Asking a provider that has no video makes it start loading one.
        if (Talvor::AdProvide* provider = ref.Get(); provider != nullptr && provider->IsVideoReward()) {
            return provider;
        }
    }
    return nullptr;
}

void AdsManager::ShowVideoReward(RewardCallback callback) {
    watchAdsCallback = std::move(callback);
    // A retry under way shows the reloaded video itself (to the caller set just now); a second retry
    // would find the video gone and put the "no ads" box over it.
    if (IsRequestingVideo()) {
        return;
    }
    Talvor::AdProvide* provider = IsVideoReward();
    if (provider == nullptr) {
        // The callable stays in watchAdsCallback while the retry runs, which is how the reloaded
        // video finds its caller.
        requestingVideo_ = StartCoroutine(RequestVideoAds());
        return;
    }
    provider->ShowVideoReward(Talvor::VideoCallback(*this, &AdsManager::WatchAdsCallback));
    ShowBusy(false);
}

Host::Routine AdsManager::RequestVideoAds() {
    ShowBusy(true);
    co_await Host::WaitForEndOfFrame();
    for (const auto& ref : adProvides) {
        if (Talvor::AdProvide* provider = ref.Get()) {
            provider->RequestVideoReward();
        }
    }
    co_await Host::WaitForSeconds(kReloadWait);
    // Taken down before either outcome, so that the busy display covers neither the video nor the
    // message box.
    ShowBusy(false);
    if (Talvor::AdProvide* provider = IsVideoReward()) {
        provider->ShowVideoReward(Talvor::VideoCallback(*this, &AdsManager::WatchAdsCallback));
        co_return;
    }
    // The pending callable stays set; the caller hears nothing.
    MessageBox* box = MessageBox::Instance();
    box->ShowMessageBox(kNoAdsTitle, kNoAdsText).SetButtonOk("Ok").SetButtonYes("Yes").SetButtonNo("No");
}

void AdsManager::WatchAdsCallback(bool success) {
    // An earned video leaves the callable pending until the server replies with the amount. One
    // not earned ends it at once with -1, which a caller can tell from a reward of 0.
    if (success) {
        RequestWatchAdsToServer();
    } else if (watchAdsCallback) {
        // Emptied before the call, so that a callable asking for another video does not have its
        // new one cleared.
        RewardCallback callback = std::move(watchAdsCallback);
        watchAdsCallback = RewardCallback();
        callback(-1);
    }
    ShowBusy(false);
}

void AdsManager::RequestWatchAdsToServer() {
    GameManagerServer::Instance()->Send(MessageCommand::PAYMENT_COMMAND,
                                        MessageRequest::PaymentRequest::WATCH_ADS_REQUEST);
}

bool AdsManager::OnWatchAdsResponse(const Core::Proto::WatchAdsResponseBean& reply, int errorCode) {
    // The pending callable ends with this reply whatever it says; it is taken out first so that a callable
    // that asks for the next video keeps its own.
    RewardCallback callback = std::move(watchAdsCallback);
    watchAdsCallback = RewardCallback();
    // On an error the callable is dropped without being called; the player sees the error message
    // instead.
    if (errorCode != 0) {
        Host::Debug::LogError("ERROR WATCH ADS: " + std::to_string(errorCode));
        ErrorManager* errors = ErrorManager::Instance();
        errors->ShowErrorMessage(errorCode);
        return false;
    }
    if (callback) {
        callback(reply.MoneyReward());
    }
    return false;
}

void AdsManager::OnWatchAdsFailed(const Link::HandlerFailure&) {
    // An unreadable reply still ends the pending reward: no gold is given for it.
    watchAdsCallback = RewardCallback();
}

void AdsManager::RegisterCallback() {
    GameManagerServer::Instance()->RegisterCallback(
        MessageCommand::PAYMENT_COMMAND, MessageRespond::PaymentResponse::WATCH_ADS_RESPONSE,
        Link::Typed(*this, &AdsManager::OnWatchAdsResponse, &AdsManager::OnWatchAdsFailed));
}

void AdsManager::UnRegisterCallback() {
    // Names the same command, response and methods as RegisterCallback; the two must be changed
    // together.
    GameManagerServer::Instance()->UnregisterCallback(
        MessageCommand::PAYMENT_COMMAND, MessageRespond::PaymentResponse::WATCH_ADS_RESPONSE,
        Link::Typed(*this, &AdsManager::OnWatchAdsResponse, &AdsManager::OnWatchAdsFailed));
}

// ---- Interstitial ---------------------------------------------------------------------------------------

Talvor::AdProvide* AdsManager::IsInterstitial() {
    // As with videos, asking a provider that has no interstitial makes it request one.
    for (const auto& ref : adProvides) {
        if (Talvor::AdProvide* provider = ref.Get(); provider != nullptr && provider->IsInterstitial()) {
            return provider;
        }
    }
    return nullptr;
}

void AdsManager::ShowInterstitial() {
    // With no settings object, ads count as allowed.
    if (const UserSetting* setting = UserSetting::Instance(); setting != nullptr && setting->isNoAds) {
        return;
    }
    if (timeInterstitial > 0.0f) {
        return;
    }
    if (Talvor::AdProvide* provider = IsInterstitial()) {
        provider->ShowInterstitial();
        // The cooldown starts after a show was asked for, not after a miss, so a call that found
        // nothing ready leaves the next one free to try.
        timeInterstitial = TIME_INTERSTITIAL;
    }
}

Host::Routine AdsManager::RequestInterstitial() {
    ShowBusy(true);
    co_await Host::WaitForEndOfFrame();
    for (const auto& ref : adProvides) {
        if (Talvor::AdProvide* provider = ref.Get()) {
            provider->RequestInterstitial();
        }
    }
    // Gives the providers a fixed time to load; what is not ready by then is not shown by this
    // routine.
    co_await Host::WaitForSeconds(kReloadWait);
    ShowBusy(false);
    co_await Host::WaitForEndOfFrame();
    // A miss ends quietly here, without the message box that the video retry shows.
    if (Talvor::AdProvide* provider = IsInterstitial()) {
        provider->ShowInterstitial();
    }
}

// ---- Link hooks -----------------------------------------------------------------------------------------

void RegisterAdsCallbacks() {
    AdsManager* manager = AdsManager::Instance();
    manager->RegisterCallback();
}

void UnregisterAdsCallbacks() {
    // Does nothing when there is no manager, since there is then no handler of its to remove.
    if (AdsManager* manager = AdsManager::ExistingInstance()) {
        manager->UnRegisterCallback();
    }
}
