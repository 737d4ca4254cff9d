/*
 * Drives the rewarded-video dialog through its real buttons, with a scripted ad network and
 * hand-delivered server replies. Each test opens the dialog through GameManager, moves the clock
 * on with Seconds, then checks the label texts, the sent frames and the busy overlay. Together
 * they cover the choice of the announced amount, a credited video, videos that earn nothing, a
 * network with no video, and closing.
 */
#include "ui/ads/AdsDialog.h"

#include "framework/GameManager.h"
#include "framework/Overlays.h"
#include "framework/UserProfile.h"
#include "host/core/Transform.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"
#include "messages/userMessage.h"
#include "services/ads/tests/AdsTestSupport.h"
#include "ui/ads/AdsComponents.h"

#include <any>

namespace {

using Outcome = StandInAdNetwork::Outcome;

// Compared as a whole to tell that the dialog is still waiting or was never given a reward.
constexpr const char* kLoading = "Loading the video...";

class AdsDialogTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        // Must run before the first Open, since the dialog and its button handlers are found by
        // their registered names.
        RegisterAdsComponents();
    }

    AdsDialog* Open(std::any reward) {
        AdsDialog* shown =
            GameManager::Instance()->OnShowDialog<AdsDialog>(DialogPaths::AdsDialog, std::move(reward));
        EXPECT_NE(shown, nullptr);
        Seconds(0.3); // the opening animation
        return shown;
    }
    // The ASSERT macros leave only this helper, not the calling test, so a missing button is
    // reported and the test then carries on.
    void Press(AdsDialog& d, const char* path) {
        Host::Transform* child = d.transform().Find(path);
        ASSERT_NE(child, nullptr) << path;
        Host::Ui::Button* button = child->gameObject().GetComponent<Host::Ui::Button>();
        ASSERT_NE(button, nullptr) << path;
        EXPECT_TRUE(button->Press());
    }
    static std::string Title(const AdsDialog& d) { return d.txtTitle->text(); }
    static std::string Description(const AdsDialog& d) { return d.txtDescrip->text(); }
    static bool Busy() { return LoadingManager::Instance()->IsLoading(); }
    // Gives the reply straight to the profile, so the configured reward can change without a
    // connected link.
    static void InitReply(std::int64_t moneyRewardAds) {
        Core::Proto::InitClientResponseBean reply;
        reply.SetMoneyRewardAds(moneyRewardAds);
        UserProfile::Instance()->InitClient(reply);
    }
};

TEST_F(AdsDialogTest, StatesTheGivenRewardOrTheConfiguredOne) {
    // The rows depend on their order, because a configured reward stays in the profile for the
    // rows after it. The -1 rows leave the profile untouched and so must come first: there an
    // empty amount shows 0, while after the reply it shows 750. A given 0 still shows 0 with 750
    // configured, which proves that only missing or unreadable data falls back.
    struct Case {
        std::any data;
        std::int64_t configured; // -1: no init reply yet
        const char* description;
    };
    // In order: no init reply yet, then one with a reward of 750.
    const Case cases[] = {
        {std::int64_t{500}, -1, "Watch a short video to get 500 gold."},
        {std::string("2500"), -1, "Watch a short video to get 2.500 gold."},
        {std::any(), -1, "Watch a short video to get 0 gold."},
        {std::int64_t{1234567}, 750, "Watch a short video to get 1.234.567 gold."},
        {std::int64_t{0}, 750, "Watch a short video to get 0 gold."},
        {std::any(), 750, "Watch a short video to get 750 gold."},
        {std::string("a lot"), 750, "Watch a short video to get 750 gold."},
    };
    for (const Case& c : cases) {
        if (c.configured >= 0) {
            InitReply(c.configured);
        }
        AdsDialog* d = Open(c.data);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(Title(*d), "Free gold");
        EXPECT_EQ(Description(*d), c.description);
        // Closes the dialog and lets the closing run out, so the next row opens it afresh.
        d->ClickCloseDialog();
        Seconds(0.3);
    }
}

TEST_F(AdsDialogTest, CompletedVideoRefreshesTheGoldAndStatesTheServersReward) {
    StartAds();
    ConnectLink();
    // The outcome is scripted before the button is pressed, so the video played by this press ends
    // as watched.
    network->scripted = {Outcome::Watched};
    AdsDialog* d = Open(std::int64_t{500});
    Press(*d, "Panel/Watch");
    EXPECT_EQ(audio->CountOf("button_click"), 1u);
    EXPECT_EQ(Description(*d), kLoading);
    EXPECT_EQ(Title(*d), "Free gold");
    Seconds(1.0);
    // One report of the watched video has gone out, but the reply is held back to show that the
    // dialog waits for it.
    ASSERT_EQ(Only(SentFrames(), 6, 3).size(), 1u);
    EXPECT_EQ(Description(*d), kLoading) << "nothing is stated before the server's answer";

    // The reply differs from the announced 500 on purpose: seeing 1.000 afterwards proves that the
    // server's amount is the one stated.
    Deliver(WatchReply(1000));
    // The gold refresh is sent only now, from OnWatchAdsReward.
    EXPECT_EQ(Only(SentFrames(), 1, 21).size(), 1u);
    EXPECT_EQ(Title(*d), "You got 1.000 gold!");
    EXPECT_EQ(Description(*d), "Thanks for watching! \n Watch a short video to get 1.000 gold.");
    EXPECT_FALSE(Busy());

    // Showing it again starts from the before-watch state.
    d->ClickCloseDialog();
    Seconds(0.5);
    d = Open(std::int64_t{500});
    EXPECT_EQ(Title(*d), "Free gold");
    EXPECT_EQ(Description(*d), "Watch a short video to get 500 gold.");
}

TEST_F(AdsDialogTest, NoGoldNoRefresh) {
    // Two ways to earn nothing: the video is closed early, so no report is sent, or it is watched
    // and the server credits 0. Both must keep the loading text and send no gold refresh.
    struct Case {
        const char* name;
        Outcome outcome;
        std::optional<std::int64_t> reply; // nullopt: no report reaches the server
    };
    const Case cases[] = {
        {"closed early", Outcome::Skipped, std::nullopt},
        {"server credits nothing", Outcome::Watched, 0},
    };
    StartAds();
    ConnectLink();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        network->scripted = {c.outcome};
        AdsDialog* d = Open(std::int64_t{500});
        Press(*d, "Panel/Watch");
        Seconds(1.0);
        auto frames = SentFrames();
        ASSERT_EQ(Only(frames, 6, 3).size(), c.reply ? 1u : 0u);
        if (c.reply) {
            Deliver(WatchReply(*c.reply));
            // Frames are read again after the reply, since a wrongly sent refresh would appear
            // only then.
            frames = SentFrames();
        }
        EXPECT_TRUE(Only(frames, 1, 21).empty());
        EXPECT_EQ(Title(*d), "Free gold");
        EXPECT_EQ(Description(*d), kLoading);
        d->ClickCloseDialog();
        Seconds(3.0); // the next video loads
    }
}

TEST_F(AdsDialogTest, NoVideoLeavesTheLoadingTextUnderTheErrorBox) {
    network = &StandInAdNetwork::Install(false);
    // The network is installed and scripted before the AdsManager component is added, so the
    // manager meets the failures from its first load.
    network->scripted = {Outcome::FailedToLoad, Outcome::FailedToLoad, Outcome::FailedToLoad};
    services->AddComponent<AdsManager>();
    Seconds(1.0);
    AdsDialog* d = Open(std::int64_t{500});
    Press(*d, "Panel/Watch");
    Seconds(2.5);
    EXPECT_EQ(MessageBox::Instance()->content, "No Ads Avalable!");
    // The loading text below shows that the after-watch step never ran, so the overlay raised by
    // the press was lowered by something other than the dialog.
    EXPECT_FALSE(Busy());
    EXPECT_EQ(Description(*d), kLoading);
}

TEST_F(AdsDialogTest, CloseButtonClosesTheDialog) {
    AdsDialog* d = Open(std::int64_t{500});
    EXPECT_TRUE(GameManager::Instance()->IsDialog<AdsDialog>());
    Press(*d, "Panel/Close");
    Seconds(0.5);
    EXPECT_FALSE(GameManager::Instance()->IsDialog<AdsDialog>());
    // The pointer is still read after closing: the dialog's object is switched off, not destroyed.
    EXPECT_FALSE(d->gameObject().activeSelf());
}

} // namespace
