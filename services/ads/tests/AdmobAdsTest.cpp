#include "services/ads/AdmobAds.h"

#include "services/ads/tests/AdsTestSupport.h"

namespace {

using Outcome = StandInAdNetwork::Outcome;

TEST_F(AdsTest, ProviderIsMadeOneFrameAfterStartAndLoadsWithTheConfiguredIds) {
    // With no time run after the start, the provider does not exist yet; the single frame below
    // creates it.
    StartAds(0.0);
    EXPECT_EQ(Provider(), nullptr);
    Frames(1);
    ASSERT_NE(Provider(), nullptr);
    EXPECT_TRUE(Ads().isInitAds);
    EXPECT_EQ(Provider()->gameObject().name(), "Admob Ads");
    EXPECT_EQ(Provider()->transform().parent(), &Ads().transform());
    // Only once, however often the network is said to be there.
    Ads().OnChangeNetwork(true);
    // Longer than the default load time of 0.5 s, so both ads are ready, and long enough for a
    // wrongly started second provider to appear.
    Seconds(1.0);
    EXPECT_EQ(Ads().adProvides.size(), 1u);

    EXPECT_EQ(network->AppId(), "zorvex-poker~standin-app");
    EXPECT_TRUE(Provider()->IsVideoReward());
    EXPECT_TRUE(Provider()->IsInterstitial());
    EXPECT_EQ(Provider()->CountVideo(), 0);
    EXPECT_TRUE(log.Contains("ADMOB ADS: rewardVideo inited"));
    EXPECT_TRUE(log.Contains("ADMOB ADS: Reward video Loaded"));
    EXPECT_TRUE(log.Contains("ADMOB ADS: interstitial Loaded"));
}

TEST_F(AdsTest, VideoResultReachesTheCallerOnceAfterTheEventsAndTheNextVideoLoads) {
    struct Case {
        Outcome outcome;
        bool earned;
    };
    StartAds();
    RewardRecorder& recorder = NewRecorder();
    for (const Case c : {Case{Outcome::Watched, true}, Case{Outcome::Skipped, false}}) {
        recorder.videos.clear();
        network->scripted = {c.outcome};
        // Read before the show, because the provider asks for the next video once this one has
        // ended.
        const int loads = network->VideoLoads();
        Provider()->ShowVideoReward(recorder.Video());
        // Matches kHeadlessFrames: the second frame takes the scripted outcome and sends the
        // events.
        Frames(2); // the video's events
        EXPECT_TRUE(recorder.videos.empty());
        Seconds(0.1);
        EXPECT_TRUE(recorder.videos.empty()) << "a frame and 0.2 s after the events, not sooner";
        Seconds(0.2);
        EXPECT_EQ(recorder.videos, std::vector<bool>{c.earned});
        // Leaves time for the next video to load and for a second, unwanted result to arrive.
        Seconds(1.0);
        EXPECT_EQ(recorder.videos, std::vector<bool>{c.earned}) << "a watched video also closes: still once";
        EXPECT_EQ(network->VideoLoads(), loads + 1);
        EXPECT_TRUE(Provider()->IsVideoReward());
    }
    // The counts run over both passes: two videos shown, one log line for each result.
    EXPECT_EQ(Provider()->CountVideo(), 2);
    EXPECT_EQ(log.Count("ADMOB ADS: Reward Video: True"), 1u);
    EXPECT_EQ(log.Count("ADMOB ADS: Reward Video: False"), 1u);
}

TEST_F(AdsTest, NoVideoLoadedShowsNothingAndDropsTheCallable) {
    // Set up by hand rather than with StartAds, so that loadSeconds is raised before the service
    // makes its first request. After 0.5 s the video is still loading.
    network = &StandInAdNetwork::Install(false);
    network->loadSeconds = 10.0f;
    services->AddComponent<AdsManager>();
    Seconds(0.5);
    RewardRecorder& recorder = NewRecorder();
    Provider()->ShowVideoReward(recorder.Video());
    EXPECT_EQ(network->Shown(), StandInAdNetwork::Showing::None);
    // Passes the end of the 10 s load: the video that becomes ready then must not revive the
    // dropped callable.
    Seconds(11.0);
    EXPECT_TRUE(recorder.videos.empty());
    EXPECT_EQ(Provider()->CountVideo(), 0);
}

TEST_F(AdsTest, TestSetIsUsedWhenSwitchedOn) {
    // The configuration has to be in place before the service starts, since the provider takes its
    // ids when it is set up.
    UseAdConfigs(
        nlohmann::json::parse(R"({"isTest": true, "TEST": {"appid": "test-app", "rewardVideo": "v"}})"));
    StartAds();
    EXPECT_EQ(network->AppId(), "test-app");
    EXPECT_TRUE(Provider()->IsVideoReward());
    // The record names no interstitial id, so the placeholder stands in and an interstitial is
    // still created.
    EXPECT_NE(Provider()->interstitial, nullptr);
    EXPECT_FALSE(log.Contains("Admob id NULL"));
}

TEST_F(AdsTest, MissingIdentifierRecordLoadsNoAdAtAll) {
    // Test mode with only a live record: the live id must not be used instead, so the network's
    // application id stays empty.
    UseAdConfigs(nlohmann::json::parse(R"({"isTest": true, "ANDROID": {"appid": "live-app"}})"));
    StartAds();
    EXPECT_TRUE(log.Contains("ADMOB ADS: Admob id NULL"));
    EXPECT_EQ(network->AppId(), "");
    EXPECT_FALSE(Provider()->IsVideoReward());
    // Zero shows that no load was even started, not just that none succeeded.
    EXPECT_EQ(network->VideoLoads(), 0);
    EXPECT_FALSE(Provider()->IsInterstitial());
    EXPECT_EQ(Provider()->interstitial, nullptr);
    // Asking for a banner normally starts one, so the null check below must come after this call.
    EXPECT_FALSE(Provider()->IsBanner());
    EXPECT_EQ(Provider()->banner, nullptr);
}

TEST_F(AdsTest, BannerLoadsShowsAndHides) {
    StartAds();
    EXPECT_FALSE(Provider()->IsBanner()); // the first ask starts a banner
    ASSERT_NE(Provider()->banner, nullptr);
    // Just over the default load time of 0.5 s.
    Seconds(0.6);
    EXPECT_TRUE(Provider()->IsBanner());
    Provider()->ShowBanner();
    Provider()->HideBanner();
    // Hiding gives up the banner object itself, not only its visibility.
    EXPECT_EQ(Provider()->banner, nullptr);
    EXPECT_FALSE(Provider()->isBanner);
}

} // namespace
