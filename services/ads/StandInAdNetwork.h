#pragma once

#include "host/core/Component.h"
#include "services/ads/AdSdk.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

// Our stand-in for the advertising SDK. Loading an ad takes a short time on the frame clock. A shown
// rewarded video or interstitial is drawn, in the window, as a full-screen panel of the immediate-mode pass:
// the video counts down and the player may close it at any time, earning the reward only once the countdown
// has run out. Headless there is nobody to watch: each shown video ends two frames later with the next
// scripted outcome. Main thread only; every event is sent from the frame's update step or from a call the
// client makes.
class StandInAdNetwork final : public Host::Component, public AdSdk::IAdNetwork {
public:
    // The next rewarded videos' outcomes, in order. A load that completes while FailedToLoad is first takes
    // it and fails; a shown video takes Watched (rewarded, then closed) or Skipped (closed). With nothing
    // scripted, loads succeed and a headless video is skipped.
    enum class Outcome { Watched, Skipped, FailedToLoad };

    static constexpr float kLoadSeconds = 0.5f;
    static constexpr float kVideoSeconds = 5.0f;
    static constexpr int kHeadlessFrames = 2;
    static constexpr const char* kVideoTitle = "Advertisement";
    static constexpr const char* kVideoCaption = "Your reward is on its way: watch to the end.";
    static constexpr const char* kRewardEarned = "Reward earned!";
    static constexpr const char* kInterstitialCaption = "Zorvex Poker: play with friends tonight!";
    static constexpr const char* kCloseCaption = "Close";

    // Makes the persistent object carrying the network and installs it as the SDK (AdSdk::SetNetwork);
    // `interactive`: a window where the player watches, else scripted outcomes.
    static StandInAdNetwork& Install(bool interactive);

    std::deque<Outcome> scripted;
    float loadSeconds = kLoadSeconds;
    float videoSeconds = kVideoSeconds;

    // AdSdk::IAdNetwork.
    void Initialize(const std::string& appId) override;
    std::shared_ptr<AdSdk::BannerView> CreateBanner(const std::string& adUnitId, AdSdk::AdSize size,
                                                    AdSdk::AdPosition position) override;
    std::shared_ptr<AdSdk::InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;
    std::shared_ptr<AdSdk::RewardBasedVideoAd> RewardBasedVideo() override;

    // The application id the SDK was initialised with (empty before).
    const std::string& AppId() const { return appId_; }
    // What is on screen now.
    enum class Showing { None, Video, Interstitial };
    Showing Shown() const { return showing_; }
    // Seconds of the shown video still to watch (0 once the reward is earned).
    float SecondsLeft() const { return secondsLeft_; }
    // The player's close button: ends the shown ad (a video whose countdown ran out was rewarded already).
    void Close();
    // Rewarded-video loads asked for so far.
    int VideoLoads() const { return videoLoads_; }

    struct Ad;

protected:
    void Update() override;
    void OnGUI() override;
    bool WantsGUI() const override { return interactive_ && showing_ != Showing::None; }
    void OnDestroy() override;

private:
    friend struct Ad;
    void Track(const std::shared_ptr<Ad>& ad);
    void Present(Showing what, std::shared_ptr<Ad> ad);
    void FinishShown(bool earned);
    void DrawShown();

    bool interactive_ = false;
    std::string appId_;
    std::shared_ptr<Ad> video_;
    std::vector<std::weak_ptr<Ad>> ads_;
    Showing showing_ = Showing::None;
    std::shared_ptr<Ad> shownAd_;
    float secondsLeft_ = 0.0f;
    bool rewardSent_ = false;
    int framesShown_ = 0;
    int videoLoads_ = 0;
};
