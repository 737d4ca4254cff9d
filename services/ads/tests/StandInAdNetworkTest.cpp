/*
 * Checks the scripted ad network by itself, without the advertising service. The fixture installs
 * the network, subscribes an event recorder to its video and then steps time or frames to see
 * which events arrive and in what order. Headless, a shown ad ends by itself with the next
 * scripted outcome; in window mode the countdown and Close() decide. Loads and shows draw on the
 * same script, so the tests fill it at the point where the right one will take it.
 */
#include "services/ads/StandInAdNetwork.h"

#include "framework/tests/FrameworkTestSupport.h"
#include "host/core/GameObject.h"

#include <string>
#include <vector>

namespace {

using Outcome = StandInAdNetwork::Outcome;

// Records the events of one ad object.
class AdEvents : public Host::Component {
public:
    std::vector<std::string> events;
    void Loaded() { events.push_back("loaded"); }
    void Failed(const std::string& message) { events.push_back("failed: " + message); }
    void Closed() { events.push_back("closed"); }
    void Rewarded() { events.push_back("rewarded"); }
    // Hands over the events and leaves the list empty, so each check sees only what came after the
    // previous one.
    std::vector<std::string> Take() { return std::exchange(events, {}); }

    void Watch(AdSdk::RewardBasedVideoAd& video) {
        video.OnAdLoaded += Host::Delegate<void()>(*this, &AdEvents::Loaded);
        video.OnAdFailedToLoad += Host::Delegate<void(const std::string&)>(*this, &AdEvents::Failed);
        video.OnAdClosed += Host::Delegate<void()>(*this, &AdEvents::Closed);
        video.OnAdRewarded += Host::Delegate<void()>(*this, &AdEvents::Rewarded);
    }
    // Interstitials have no reward event to subscribe to. Both overloads write to the same list,
    // so events of a video and an interstitial appear in the order in which they fired.
    void Watch(AdSdk::InterstitialAd& ad) {
        ad.OnAdLoaded += Host::Delegate<void()>(*this, &AdEvents::Loaded);
        ad.OnAdFailedToLoad += Host::Delegate<void(const std::string&)>(*this, &AdEvents::Failed);
        ad.OnAdClosed += Host::Delegate<void()>(*this, &AdEvents::Closed);
    }
};

class StandInAdNetworkTest : public FrameworkTest {
protected:
    void Start(bool interactive) {
        network = &StandInAdNetwork::Install(interactive);
        EXPECT_EQ(AdSdk::Network(), network);
        video = network->RewardBasedVideo();
        events = &Host::GameObject::Create("Events").AddComponent<AdEvents>();
        events->Watch(*video);
    }
    void Load() {
        video->LoadAd(AdSdk::AdRequest{}, "unit");
        // Long enough for one load: the first test finds it unfinished after 0.4 s and ended after
        // 0.6 s.
        Seconds(0.6);
    }

    StandInAdNetwork* network = nullptr;
    std::shared_ptr<AdSdk::RewardBasedVideoAd> video;
    AdEvents* events = nullptr;
};

TEST_F(StandInAdNetworkTest, LoadingTakesTimeAndAScriptedFailureIsTakenByALoad) {
    Start(false);
    network->scripted = {Outcome::FailedToLoad, Outcome::Watched};
    video->LoadAd(AdSdk::AdRequest{}, "unit");
    Seconds(0.4);
    video->LoadAd(AdSdk::AdRequest{}, "unit"); // under way: not a second load
    EXPECT_FALSE(video->IsLoaded());
    EXPECT_TRUE(events->Take().empty());
    // 0.4 + 0.2 = 0.6 s from the first call. The load ends on time, so the second call neither
    // restarted the wait nor took the Watched entry.
    Seconds(0.2);
    EXPECT_EQ(events->Take(), std::vector<std::string>{"failed: No fill"});
    EXPECT_EQ(network->VideoLoads(), 1);
    EXPECT_EQ(network->scripted.size(), 1u);

    Load();
    EXPECT_TRUE(video->IsLoaded());
    EXPECT_EQ(events->Take(), std::vector<std::string>{"loaded"});
    // The network is the application's one video object.
    EXPECT_EQ(network->RewardBasedVideo(), video);
}

TEST_F(StandInAdNetworkTest, HeadlessVideoEndsTwoFramesLaterWithTheScriptedOutcome) {
    struct Case {
        std::deque<Outcome> script;
        std::vector<std::string> events;
        // Outcomes still in the script after the show. For {FailedToLoad} it is 1, since a show
        // does not take a load failure.
        std::size_t left;
    };
    const Case cases[] = {
        {{Outcome::Watched}, {"rewarded", "closed"}, 0},
        {{Outcome::Skipped}, {"closed"}, 0},
        {{}, {"closed"}, 0},
        // A scripted load failure waits for the next load.
        {{Outcome::FailedToLoad}, {"closed"}, 1},
    };
    Start(false);
    for (const Case& c : cases) {
        // The script is empty at this point, so the load succeeds; the case's script is set only
        // afterwards and is there for the show.
        Load();
        events->Take();
        network->scripted = c.script;
        video->Show();
        EXPECT_FALSE(video->IsLoaded()); // showing uses the video up
        EXPECT_EQ(network->Shown(), StandInAdNetwork::Showing::Video);
        // One frame is too early for the end and the second brings it, so the caller of Show()
        // always gets control back before the events fire.
        Frames(1);
        EXPECT_TRUE(events->events.empty());
        Frames(1);
        EXPECT_EQ(events->Take(), c.events);
        EXPECT_EQ(network->Shown(), StandInAdNetwork::Showing::None);
        EXPECT_EQ(network->scripted.size(), c.left);
        // A leftover FailedToLoad would otherwise be taken by the next load.
        network->scripted.clear();
    }
    // Nothing to show: nothing happens.
    video->Show();
    Frames(3);
    EXPECT_TRUE(events->Take().empty());
}

TEST_F(StandInAdNetworkTest, InWindowThePlayerEarnsTheRewardOnlyAtTheEndOfTheCountdown) {
    Start(true);
    network->scripted = {Outcome::Watched}; // a show's outcome comes from the player, not the script
    Load();
    events->Take();
    video->Show();
    Seconds(2.0);
    // The tolerance of 0.06 s leaves room for the countdown moving in whole frames.
    EXPECT_NEAR(network->SecondsLeft(), StandInAdNetwork::kVideoSeconds - 2.0f, 0.06f);
    // Closed with the countdown still running: no reward event comes, although Watched is waiting
    // in the script.
    network->Close();
    EXPECT_EQ(events->Take(), std::vector<std::string>{"closed"});

    Load();
    events->Take();
    video->Show();
    Seconds(StandInAdNetwork::kVideoSeconds + 0.1);
    EXPECT_EQ(events->Take(), std::vector<std::string>{"rewarded"});
    EXPECT_EQ(network->Shown(), StandInAdNetwork::Showing::Video); // stays until closed
    // The reward was paid when the countdown ended. Neither the extra 3 s nor the close may pay it
    // again, so only "closed" follows.
    Seconds(3.0);
    network->Close();
    EXPECT_EQ(events->Take(), std::vector<std::string>{"closed"});
    // The Watched entry set at the start is still there after two loads and two shows.
    EXPECT_EQ(network->scripted.size(), 1u);
}

TEST_F(StandInAdNetworkTest, InterstitialsAndBadUnitIds) {
    Start(false);
    auto interstitial = network->CreateInterstitial("inter");
    events->Watch(*interstitial);
    interstitial->LoadAd(AdSdk::AdRequest{});
    Seconds(0.6);
    ASSERT_TRUE(interstitial->IsLoaded());
    // A video load meanwhile takes no turn of the interstitial's, and one ad is on screen at a time.
    network->scripted = {Outcome::FailedToLoad};
    Load();
    // "loaded" is the interstitial's event from before, not yet taken; the failure belongs to the
    // video, which took the scripted entry.
    EXPECT_EQ(events->Take(), (std::vector<std::string>{"loaded", "failed: No fill"}));
    Load();
    events->Take();
    interstitial->Show();
    // Ignored, because the interstitial is on screen. The video stays loaded for later, and the
    // single "closed" below is the interstitial's.
    video->Show();
    EXPECT_TRUE(video->IsLoaded());
    Frames(2);
    EXPECT_EQ(events->Take(), std::vector<std::string>{"closed"});

    auto nameless = network->CreateInterstitial("");
    events->Watch(*nameless);
    nameless->LoadAd(AdSdk::AdRequest{});
    Seconds(0.6);
    EXPECT_EQ(events->Take(), std::vector<std::string>{"failed: Invalid ad unit id"});
    // A destroyed ad loads nothing.
    nameless->Destroy();
    nameless->LoadAd(AdSdk::AdRequest{});
    Seconds(0.6);
    EXPECT_TRUE(events->Take().empty());
}

TEST_F(StandInAdNetworkTest, DestroyedNetworkUninstallsItself) {
    Start(false);
    Host::Destroy(network->gameObject());
    // The destruction takes effect with the frame, so the uninstalling can be seen only after it
    // has run.
    Frames(1);
    EXPECT_EQ(AdSdk::Network(), nullptr);
    // The fixture's shared pointer keeps the video object alive after its network. The failure is
    // expected straight from the call, with no time passing, since nothing is left to run the
    // load.
    video->LoadAd(AdSdk::AdRequest{}, "unit");
    EXPECT_EQ(events->Take(), std::vector<std::string>{"failed: the ad network is gone"});
}

} // namespace
