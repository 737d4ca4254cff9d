#pragma once

#include "host/core/Component.h"
#include "host/core/Delegate.h"

#include <string>

namespace Talvor {

// The result of a shown rewarded video: whether the player earned the reward.
using VideoCallback = Host::Delegate<void(bool)>;

// An ad-network provider, a component of a host object. The advertising service talks to its providers only
// through these operations.
class AdProvide : public Host::Component {
public:
    // Starts the provider.
    virtual void InitAds() = 0;
    // A banner is loaded.
    virtual bool IsBanner() = 0;
    virtual void ShowBanner() = 0;
    // Loads a banner.
    virtual void RequestBanner() = 0;
    // Loads an interstitial.
    virtual void RequestInterstitial() = 0;
    // An interstitial is ready.
    virtual bool IsInterstitial() = 0;
    virtual void ShowInterstitial() = 0;
    // Loads a rewarded video.
    virtual void RequestVideoReward() = 0;
    // A rewarded video is ready.
    virtual bool IsVideoReward() = 0;
    // Shows the video; the callable later receives whether the player earned the reward.
    virtual void ShowVideoReward(VideoCallback callback) = 0;
    // Videos shown so far.
    virtual int CountVideo() = 0;
    // Writes a line to the on-screen log.
    virtual void Message(const std::string& text) = 0;
    virtual void Clear() = 0;
};

} // namespace Talvor
