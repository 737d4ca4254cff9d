/*
 * Makes ads, loads them on the frame clock and runs the single screen slot that a video or
 * interstitial occupies while shown. LoadAd only marks an ad as loading with a due time; Update
 * settles it later and sends the loaded or failed event. Show passes a loaded ad to Present, which
 * fills showing_ and shownAd_; FinishShown empties them again and sends the closing events.
 * Banners stay outside that slot. The network holds ads weakly, apart from the video and the ad on
 * screen, so the client's pointer keeps the others alive.
 */
#include "services/ads/StandInAdNetwork.h"

#include "host/core/Debug.h"
#include "host/core/GameObject.h"
#include "host/core/Time.h"

// One ad object of the network; the three kinds below add the SDK's interface of their kind.
struct StandInAdNetwork::Ad {
    enum class Kind { Banner, Interstitial, Video };

    Ad(StandInAdNetwork& owner, Kind k, std::string unit)
        : network(owner), kind(k), unitId(std::move(unit)) {}
    virtual ~Ad() = default;

    virtual void SendLoaded() = 0;
    virtual void SendFailed(const std::string& message) = 0;
    // Empty by default because a banner is not presented through the slot; an interstitial
    // overrides the close event and a video overrides both.
    virtual void SendClosed() {}
    virtual void SendRewarded() {}

    // Starts a load that completes `loadSeconds` later in the network's update; nothing while one is under
    // way or loaded.
    void StartLoad() {
        // A repeated request neither moves the due time of a running load nor raises the network's
        // video count, which therefore counts loads started, not calls.
        if (destroyed || loading || loaded) {
            return;
        }
        // The client may hold an ad longer than the network lives, hence the weak reference. This
        // failure is sent inside the LoadAd call itself, while the other load results come from
        // Update.
        StandInAdNetwork* owner = network.Get();
        if (owner == nullptr) {
            SendFailed("the ad network is gone");
            return;
        }
        loading = true;
        // With loadSeconds at 0.5, a load started at 10.0 completes in the first Update at or
        // after 10.5. Changing loadSeconds later does not affect it.
        readyAt = Host::Time::time() + owner->loadSeconds;
        if (kind == Kind::Video) {
            ++owner->videoLoads_;
        }
    }

    // Shows a loaded ad; showing uses it up.
    void StartShow(const std::shared_ptr<Ad>& self, StandInAdNetwork::Showing what) {
        // The shared pointer goes along so that the network co-owns the ad while it is on screen,
        // even if the client drops its own.
        StandInAdNetwork* owner = network.Get();
        if (destroyed || !loaded || owner == nullptr) {
            return;
        }
        owner->Present(what, self);
    }

    Host::WeakRef<StandInAdNetwork> network;
    Kind kind;
    std::string unitId;
    bool loading = false;
    bool loaded = false;
    bool destroyed = false;
    // Has a meaning only while `loading` is set.
    double readyAt = 0.0;
};

namespace {

class StandInBanner final : public AdSdk::BannerView,
                            public StandInAdNetwork::Ad,
                            public std::enable_shared_from_this<StandInBanner> {
public:
    StandInBanner(StandInAdNetwork& owner, std::string unit) : Ad(owner, Kind::Banner, std::move(unit)) {}
    void LoadAd(const AdSdk::AdRequest&) override { StartLoad(); }
    // A banner is only a state here: no screen of the client shows one.
    void Show() override { visible = loaded && !destroyed; }
    void Hide() override { visible = false; }
    void Destroy() override {
        // Final: StartLoad refuses a destroyed ad, and clearing `loading` makes Update pass over a
        // load still under way.
        destroyed = true;
        loading = loaded = visible = false;
    }
    void SendLoaded() override { OnAdLoaded.Invoke(); }
    void SendFailed(const std::string& message) override { OnAdFailedToLoad.Invoke(message); }

    // Calling Show before the load completes leaves this false, and the completed load does not
    // turn it on.
    bool visible = false;
};

class StandInInterstitial final : public AdSdk::InterstitialAd,
                                  public StandInAdNetwork::Ad,
                                  public std::enable_shared_from_this<StandInInterstitial> {
public:
    StandInInterstitial(StandInAdNetwork& owner, std::string unit)
        : Ad(owner, Kind::Interstitial, std::move(unit)) {}
    void LoadAd(const AdSdk::AdRequest&) override { StartLoad(); }
    bool IsLoaded() const override { return loaded && !destroyed; }
    // shared_from_this needs an object already owned by a shared_ptr, which CreateInterstitial
    // provides through make_shared.
    void Show() override { StartShow(shared_from_this(), StandInAdNetwork::Showing::Interstitial); }
    void Destroy() override {
        destroyed = true;
        loading = loaded = false;
    }
    void SendLoaded() override { OnAdLoaded.Invoke(); }
    void SendFailed(const std::string& message) override { OnAdFailedToLoad.Invoke(message); }
    void SendClosed() override { OnAdClosed.Invoke(); }
};

class StandInVideo final : public AdSdk::RewardBasedVideoAd,
                           public StandInAdNetwork::Ad,
                           public std::enable_shared_from_this<StandInVideo> {
public:
    explicit StandInVideo(StandInAdNetwork& owner) : Ad(owner, Kind::Video, "") {}
    void LoadAd(const AdSdk::AdRequest&, const std::string& adUnitId) override {
        // The one video object is reused for load after load. The id changes only when a new load
        // can start, so a request for "b" while "a" is loading leaves "a" in place.
        if (!loading && !loaded) {
            unitId = adUnitId;
        }
        StartLoad();
    }
    bool IsLoaded() const override { return loaded; }
    void Show() override { StartShow(shared_from_this(), StandInAdNetwork::Showing::Video); }
    void SendLoaded() override { OnAdLoaded.Invoke(); }
    void SendFailed(const std::string& message) override { OnAdFailedToLoad.Invoke(message); }
    void SendClosed() override { OnAdClosed.Invoke(); }
    void SendRewarded() override { OnAdRewarded.Invoke(); }
};

// The network installed last; it tells OnDestroy whether the SDK still points at the object being
// destroyed.
StandInAdNetwork* installedNetwork = nullptr;

} // namespace

StandInAdNetwork& StandInAdNetwork::Install(bool interactive) {
    Host::GameObject& object = Host::GameObject::Create("StandInAdNetwork");
    Host::DontDestroyOnLoad(object);
    StandInAdNetwork& network = object.AddComponent<StandInAdNetwork>();
    network.interactive_ = interactive;
    installedNetwork = &network;
    AdSdk::SetNetwork(&network);
    return network;
}

void StandInAdNetwork::OnDestroy() {
    // If A was installed and then B, destroying A must leave B in place.
    if (installedNetwork == this) {
        installedNetwork = nullptr;
        AdSdk::SetNetwork(nullptr);
    }
}

void StandInAdNetwork::Initialize(const std::string& appId) {
    // An empty id keeps the earlier appId_. Loads do not depend on it.
    if (appId.empty()) {
        Host::Debug::LogWarning("Stand-in ad network: no application id");
        return;
    }
    appId_ = appId;
}

std::shared_ptr<AdSdk::BannerView> StandInAdNetwork::CreateBanner(const std::string& adUnitId, AdSdk::AdSize,
                                                                  AdSdk::AdPosition) {
    auto banner = std::make_shared<StandInBanner>(*this, adUnitId);
    Track(banner);
    return banner;
}

std::shared_ptr<AdSdk::InterstitialAd> StandInAdNetwork::CreateInterstitial(const std::string& adUnitId) {
    auto interstitial = std::make_shared<StandInInterstitial>(*this, adUnitId);
    Track(interstitial);
    return interstitial;
}

std::shared_ptr<AdSdk::RewardBasedVideoAd> StandInAdNetwork::RewardBasedVideo() {
    // Created on first use and then kept for the network's life, so callers share one object and
    // its event handlers.
    if (!video_) {
        auto video = std::make_shared<StandInVideo>(*this);
        Track(video);
        video_ = video;
    }
    // video_ is stored as the plain Ad base, so a cast is needed to reach the SDK interface on the
    // other side of StandInVideo.
    return std::dynamic_pointer_cast<StandInVideo>(video_);
}

void StandInAdNetwork::Track(const std::shared_ptr<Ad>& ad) {
    // Drops entries of ads the client has released, so the list does not grow with every ad made.
    std::erase_if(ads_, [](const std::weak_ptr<Ad>& w) { return w.expired(); });
    ads_.push_back(ad);
}

void StandInAdNetwork::Present(Showing what, std::shared_ptr<Ad> ad) {
    // A refused ad keeps its `loaded` flag and can be shown once the slot is free.
    if (showing_ != Showing::None) {
        Host::Debug::LogWarning("Stand-in ad network: an ad is already on screen");
        return;
    }
    ad->loaded = false;
    showing_ = what;
    shownAd_ = std::move(ad);
    secondsLeft_ = what == Showing::Video ? videoSeconds : 0.0f;
    rewardSent_ = false;
    framesShown_ = 0;
}

void StandInAdNetwork::FinishShown(bool earned) {
    // The slot is emptied before any event goes out, so a handler can show the next ad at once;
    // the local pointer keeps this ad alive until its last event.
    std::shared_ptr<Ad> ad = std::move(shownAd_);
    shownAd_.reset();
    showing_ = Showing::None;
    secondsLeft_ = 0.0f;
    if (!ad) {
        return;
    }
    // The reward goes out before the close, and at most once per showing: rewardSent_ is already
    // set if the countdown paid it.
    if (earned && !rewardSent_) {
        rewardSent_ = true;
        ad->SendRewarded();
    }
    ad->SendClosed();
}

void StandInAdNetwork::Close() {
    if (showing_ != Showing::None) {
        // False because a finished countdown has sent its reward from Update; closing with 2 s
        // left therefore sends the close event alone.
        FinishShown(false);
    }
}

void StandInAdNetwork::Update() {
    // Loads that are due. The events go out after the walk: a handler may make or destroy ads.
    std::vector<std::pair<std::shared_ptr<Ad>, std::string>> done;
    for (const std::weak_ptr<Ad>& weak : ads_) {
        std::shared_ptr<Ad> ad = weak.lock();
        if (!ad || !ad->loading || Host::Time::time() < ad->readyAt) {
            continue;
        }
        ad->loading = false;
        std::string failure;
        // Checked before the script, so a load without a unit id fails and leaves the scripted
        // outcomes untouched. With {FailedToLoad, Watched}, the first valid video load fails and
        // removes its entry; the next sees Watched in front, succeeds, and leaves it for the
        // showing.
        if (ad->unitId.empty()) {
            failure = "Invalid ad unit id";
        } else if (ad->kind == Ad::Kind::Video && !scripted.empty() &&
                   scripted.front() == Outcome::FailedToLoad) {
            scripted.pop_front();
            failure = "No fill";
        }
        ad->loaded = failure.empty();
        done.emplace_back(std::move(ad), std::move(failure));
    }
    for (const auto& [ad, failure] : done) {
        if (failure.empty()) {
            ad->SendLoaded();
        } else {
            ad->SendFailed(failure);
        }
    }

    // Read after the load events, so an ad shown by one of their handlers already counts this
    // frame.
    if (showing_ == Showing::None) {
        return;
    }
    if (interactive_) {
        // The player watches; the reward is earned when the countdown runs out, the close button ends it.
        if (showing_ == Showing::Video && !rewardSent_) {
            // Unscaled time keeps the countdown running at real speed when the game's time scale
            // changes. At zero the reward is sent but the ad stays up until Close.
            secondsLeft_ -= Host::Time::unscaledDeltaTime();
            if (secondsLeft_ <= 0.0f) {
                secondsLeft_ = 0.0f;
                rewardSent_ = true;
                shownAd_->SendRewarded();
            }
        }
        return;
    }
    // Headless: the outcome comes a little later, never inside the call that showed the ad.
    if (++framesShown_ < kHeadlessFrames) {
        // With kHeadlessFrames at 2, the first Update after the show counts 1 and returns; the
        // second counts 2 and ends the ad.
        return;
    }
    bool earned = false;
    // An interstitial takes no scripted outcome. A FailedToLoad in front is left for the next
    // load, and the video then ends without a reward.
    if (showing_ == Showing::Video && !scripted.empty() && scripted.front() != Outcome::FailedToLoad) {
        earned = scripted.front() == Outcome::Watched;
        scripted.pop_front();
    }
    FinishShown(earned);
}

void StandInAdNetwork::OnGUI() {
    if (interactive_ && showing_ != Showing::None) {
        DrawShown();
    }
}
