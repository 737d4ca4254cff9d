/*
 * Drives the advertising service end to end against a scripted ad network and, where a test
 * connects one, a scripted game server. A rewarded video runs from ShowVideoReward through the
 * network's outcome to a report frame (6, 3); the caller hears an amount when a reply on that pair
 * is delivered, or -1 when the video is closed early. One caller at a time waits in
 * watchAdsCallback, so several tests check who holds that slot and when it empties. The tests move
 * the clock themselves with Seconds(), and an outcome has to be scripted before the load or show
 * that takes it.
 */
#include "services/ads/AdsManager.h"

#include "framework/GameDataManager.h"
#include "framework/LanguageManager.h"
#include "framework/Overlays.h"
#include "link/CallbackRegistry.h"
#include "link/GameManagerClient.h"
#include "link/GameManagerServer.h"
#include "services/ads/tests/AdsTestSupport.h"

namespace {

using Outcome = StandInAdNetwork::Outcome;

bool Busy() {
    return LoadingManager::Instance()->IsLoading();
}

TEST_F(AdsTest, WatchedVideoIsReportedOnceAndTheServersRewardReachesTheCallerOnce) {
    StartAds();
    ConnectLink();
    RewardRecorder& recorder = NewRecorder();
    network->scripted = {Outcome::Watched};
    LoadingManager::Instance()->ShowLoading(true); // as the dialog does before asking
    Ads().ShowVideoReward(recorder.Reward());
    // Checked before any time passes, so ShowVideoReward itself has to take down the overlay the
    // dialog raised when a video is ready.
    EXPECT_FALSE(Busy());
    Seconds(1.0);
    const auto frames = SentFrames();
    // ASSERT, because element 0 is read below. ConnectLink has already read the (1, 1) init
    // request, so a total of 1 means that nothing but the watch report was written since.
    ASSERT_EQ(Only(frames, 6, 3).size(), 1u);
    EXPECT_EQ(frames.size(), 1u);
    EXPECT_NE(Only(frames, 6, 3)[0].ResCase(), Core::Proto::ProtoPackage::ResOneofCase::Data) << "no body";
    EXPECT_TRUE(recorder.rewards.empty()) << "gold comes from the server's answer only";

    Deliver(WatchReply(500));
    EXPECT_EQ(recorder.rewards, std::vector<std::int64_t>{500});
    // A second answer finds no caller.
    Deliver(WatchReply(500));
    EXPECT_EQ(recorder.rewards, std::vector<std::int64_t>{500});
}

TEST_F(AdsTest, VideoClosedEarlyGivesMinusOneOnceAndNoReport) {
    StartAds();
    ConnectLink();
    RewardRecorder& recorder = NewRecorder();
    network->scripted = {Outcome::Skipped};
    LoadingManager::Instance()->ShowLoading(true);
    Ads().ShowVideoReward(recorder.Reward());
    Seconds(2.0);
    // -1 is handed over without any server reply, and the slot is emptied with it, so a late
    // answer could not reach this caller.
    EXPECT_EQ(recorder.rewards, std::vector<std::int64_t>{-1});
    EXPECT_FALSE(Ads().watchAdsCallback);
    EXPECT_FALSE(Busy());
    EXPECT_TRUE(Only(SentFrames(), 6, 3).empty());
}

TEST_F(AdsTest, NoVideoBeforeOrAfterTheReloadShowsTheErrorBox) {
    // StartAds is not used here: it would finish the first load before the script is set, and that
    // load has to fail.
    network = &StandInAdNetwork::Install(false);
    // The first failure is for the load at start and the second for the reload that
    // ShowVideoReward asks for; the third keeps any further load from succeeding.
    network->scripted = {Outcome::FailedToLoad, Outcome::FailedToLoad, Outcome::FailedToLoad};
    services->AddComponent<AdsManager>();
    Seconds(1.0); // the first load fails
    RewardRecorder& recorder = NewRecorder();
    Ads().ShowVideoReward(recorder.Reward());
    EXPECT_TRUE(Ads().IsRequestingVideo());
    Seconds(1.0);
    EXPECT_TRUE(Busy());
    EXPECT_FALSE(MessageBox::Instance()->isShowing);
    // 1.0 + 1.1 = 2.1 s since the request, just past the 2 s wait for the second try. At 1.0 s the
    // overlay was still up and no box was shown.
    Seconds(1.1);
    EXPECT_FALSE(Busy());
    MessageBox& box = *MessageBox::Instance();
    EXPECT_TRUE(box.isShowing);
    EXPECT_EQ(box.title, "Error!");
    EXPECT_EQ(box.content, "No Ads Avalable!");
    EXPECT_FALSE(box.IsPairShown());
    EXPECT_TRUE(recorder.rewards.empty());
    EXPECT_TRUE(Ads().watchAdsCallback) << "the caller stays pending";
    EXPECT_EQ(network->Shown(), StandInAdNetwork::Showing::None);
}

TEST_F(AdsTest, NoVideoAtFirstTryShowsTheReloadedOne) {
    network = &StandInAdNetwork::Install(false);
    // The first entry is taken by the load that runs during ConnectLink's 1.1 s. The second stays
    // in the script until the reloaded video is shown.
    network->scripted = {Outcome::FailedToLoad, Outcome::Watched};
    services->AddComponent<AdsManager>();
    ConnectLink(); // the first load fails meanwhile
    RewardRecorder& recorder = NewRecorder();
    Ads().ShowVideoReward(recorder.Reward());
    // A second press while the retry runs only replaces the caller.
    RewardRecorder& second = NewRecorder();
    Ads().ShowVideoReward(second.Reward());
    Seconds(1.0);
    EXPECT_EQ(network->Shown(), StandInAdNetwork::Showing::None) << "the second try waits the full 2 s";
    Seconds(1.1);
    EXPECT_FALSE(Busy());
    Seconds(1.0);
    EXPECT_FALSE(MessageBox::Instance()->isShowing);
    // Two presses lead to one video and one report, so the single reply of 700 goes to the second
    // caller alone.
    EXPECT_EQ(Provider()->CountVideo(), 1);
    EXPECT_EQ(Only(SentFrames(), 6, 3).size(), 1u);
    Deliver(WatchReply(700));
    EXPECT_TRUE(recorder.rewards.empty());
    EXPECT_EQ(second.rewards, std::vector<std::int64_t>{700});
}

TEST_F(AdsTest, OnlyTheLastCallerBeforeTheReplyIsPending) {
    StartAds();
    ConnectLink();
    RewardRecorder& first = NewRecorder();
    RewardRecorder& second = NewRecorder();
    // Only the first video has a scripted outcome; the second one finds the script empty and so
    // ends as closed early.
    network->scripted = {Outcome::Watched};
    Ads().ShowVideoReward(first.Reward());
    Seconds(1.0);
    ASSERT_EQ(Only(SentFrames(), 6, 3).size(), 1u);
    // The next video must have loaded by now. Otherwise the second request would go into the 2 s
    // retry instead of showing a video at once.
    ASSERT_TRUE(Provider()->IsVideoReward());
    // Takes the slot while the first report is still unanswered. The reply of 500 therefore
    // reaches the second caller, and the close of its own video finds the slot empty and adds no
    // -1.
    Ads().ShowVideoReward(second.Reward());
    Deliver(WatchReply(500));
    Seconds(1.0); // the second video ends unwatched: its caller has had its answer already
    EXPECT_TRUE(first.rewards.empty());
    EXPECT_EQ(second.rewards, std::vector<std::int64_t>{500});
}

TEST_F(AdsTest, RefusedOrUnreadableReplyEndsThePendingCallerUnheard) {
    StartAds();
    ConnectLink();
    RewardRecorder& recorder = NewRecorder();

    // The daily cap: the localised message of the code.
    Ads().ShowVideoReward(recorder.Reward());
    // With an empty script the video would close after two frames and hand over -1. The refusal is
    // dispatched before that and empties the slot, which is why the recorder hears nothing up to
    // the end of the test.
    Deliver(LinkTest::ErrorFrame(6, 3, 410));
    EXPECT_TRUE(log.Contains("ERROR WATCH ADS: 410"));
    EXPECT_TRUE(MessageBox::Instance()->isShowing);
    EXPECT_EQ(MessageBox::Instance()->content, CommonText("PAYMENT_MAX_VIDEO_ONCEDAY"));
    EXPECT_FALSE(Ads().watchAdsCallback);

    // Bytes that are no answer, and an answer without a body.
    Ads().ShowVideoReward(recorder.Reward());
    auto broken = LinkTest::Frame(6, 3);
    // Each 0xff byte carries protobuf's continuation bit, so the first tag never ends and the body
    // cannot be parsed.
    broken.SetData(std::string("\xff\xff\xff", 3));
    Deliver(broken);
    EXPECT_TRUE(log.Contains("(6, 3) core.proto.WatchAdsResponseBean: the payload does not parse"));
    EXPECT_FALSE(Ads().watchAdsCallback);
    Ads().ShowVideoReward(recorder.Reward());
    Deliver(LinkTest::Frame(6, 3));
    EXPECT_TRUE(log.Contains("(6, 3) core.proto.WatchAdsResponseBean: the packet carries no payload"));
    EXPECT_FALSE(Ads().watchAdsCallback);

    // A good reply after the three failed ones: had any of them left the caller in the slot, 500
    // would be recorded here.
    Deliver(WatchReply(500));
    EXPECT_TRUE(recorder.rewards.empty());
}

TEST_F(AdsTest, HandlerFollowsTheLinksRegistrations) {
    StartAds();
    ConnectLink();
    GameConnector* connector = GameManagerServer::Instance()->Connector();
    ASSERT_NE(connector, nullptr);
    EXPECT_EQ(connector->HandlerCount(6, 3), 1u);
    // The client's own unregistering reaches the advertising handler through the link hooks
    // installed in SetUp, so the count drops to 0 without a direct call to UnregisterAdsCallbacks.
    GameManagerClient::Instance()->UnRegisterCallback();
    EXPECT_EQ(connector->HandlerCount(6, 3), 0u);
    RegisterAdsCallbacks();
    EXPECT_EQ(connector->HandlerCount(6, 3), 1u);
}

TEST_F(AdsTest, InterstitialAtMostOnceIn90SecondsAndNeverWithAdsSwitchedOff) {
    StartAds();
    const auto shows = [this] { return log.Count("ADMOB ADS: Show Interstitial"); };
    Ads().ShowInterstitial();
    EXPECT_EQ(shows(), 1u);
    EXPECT_FLOAT_EQ(Ads().timeInterstitial, AdsManager::TIME_INTERSTITIAL);
    Seconds(5.0); // closed and reloaded
    // Makes sure an ad is ready, so that the refusal below can come only from the cool-down and
    // not from a missing ad.
    ASSERT_TRUE(Provider()->IsInterstitial());
    Ads().ShowInterstitial();
    EXPECT_EQ(shows(), 1u);
    // 5 + 86 = 91 s since the first show, one second past the cool-down.
    Seconds(86.0);
    EXPECT_LE(Ads().timeInterstitial, 0.0f);
    // The timer has run out by now, so the flag alone holds the ad back. The refused call must not
    // restart the timer either: the next one shows at once after the flag is cleared.
    UserSetting::Instance()->isNoAds = true;
    Ads().ShowInterstitial();
    EXPECT_EQ(shows(), 1u);
    UserSetting::Instance()->isNoAds = false;
    Ads().ShowInterstitial();
    EXPECT_EQ(shows(), 2u);
}

TEST_F(AdsTest, RequestedInterstitialIgnoresTheCoolDown) {
    StartAds();
    Ads().ShowInterstitial();
    Seconds(5.0);
    // Only 5 s after the first show, when ShowInterstitial would still refuse. The overlay stays
    // up while the coroutine waits, and within 2.2 s it is down and the second ad has been shown.
    Ads().StartCoroutine(Ads().RequestInterstitial());
    EXPECT_TRUE(Busy());
    Seconds(2.2);
    EXPECT_FALSE(Busy());
    EXPECT_EQ(log.Count("ADMOB ADS: Show Interstitial"), 2u);
}

} // namespace
