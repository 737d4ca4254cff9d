#pragma once

#include "host/core/Delegate.h"

#include <memory>
#include <string>

// The mobile advertising SDK as the client sees it: one network, initialised once with the application id,
// that makes banner views and interstitials per ad unit and holds the one rewarded-video object of the
// application. Loads and shows are asynchronous; their outcomes arrive as the objects' events, on the main
// thread. The client installs the network it runs with (SetNetwork); until then there is none.
namespace AdSdk {

// An ad request; the client asks with an empty one.
struct AdRequest {};

struct AdSize {
    int width = 320;
    int height = 50;
    // The standard banner, 320 by 50.
    static constexpr AdSize Banner() { return {320, 50}; }
};

enum class AdPosition { Top, Bottom };

class BannerView {
public:
    virtual ~BannerView() = default;
    Host::Event<> OnAdLoaded;
    Host::Event<const std::string&> OnAdFailedToLoad;

    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Ends the view; it loads and shows nothing afterwards.
    virtual void Destroy() = 0;
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    Host::Event<> OnAdLoaded;
    Host::Event<const std::string&> OnAdFailedToLoad;
    Host::Event<> OnAdClosed;

    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    // Shows the loaded ad (nothing when none is loaded); showing uses it up.
    virtual void Show() = 0;
    virtual void Destroy() = 0;
};

// Rewarded means the player watched the video to its end; a shown video is always closed afterwards.
class RewardBasedVideoAd {
public:
    virtual ~RewardBasedVideoAd() = default;
    Host::Event<> OnAdLoaded;
    Host::Event<const std::string&> OnAdFailedToLoad;
    Host::Event<> OnAdClosed;
    Host::Event<> OnAdRewarded;
    Host::Event<> OnAdLeavingApplication;

    // Loads a video of the ad unit; nothing while one is loading or loaded.
    virtual void LoadAd(const AdRequest& request, const std::string& adUnitId) = 0;
    virtual bool IsLoaded() const = 0;
    // Shows the loaded video (nothing when none is loaded); showing uses it up.
    virtual void Show() = 0;
};

class IAdNetwork {
public:
    virtual ~IAdNetwork() = default;
    virtual void Initialize(const std::string& appId) = 0;
    virtual std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size,
                                                     AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) = 0;
    // The application's one rewarded-video object.
    virtual std::shared_ptr<RewardBasedVideoAd> RewardBasedVideo() = 0;
};

// The network in use (nullptr uninstalls); it must outlive its installation.
void SetNetwork(IAdNetwork* network);
// The installed network, or nullptr.
IAdNetwork* Network();

} // namespace AdSdk
