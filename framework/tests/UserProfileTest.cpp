/*
 * Tests the user record, its currencies and its listeners, with a login reply as the starting
 * point of nearly every case. RebuildUser makes the record from the reply; ChangeBooster and
 * ChangeNickname then alter it and tell the listeners. Money listeners survive a new login and may
 * be added before the first one, while info listeners need a record to exist when they are added.
 * The final test covers the arithmetic of a single currency entry on its own.
 */
#include "framework/UserProfile.h"

#include "framework/GameManager.h"
#include "framework/tests/FrameworkTestSupport.h"
#include "messages/base.h"
#include "messages/userMessage.h"

namespace {

// Builds a reply with a fixed identity, so the tests vary only the two balances.
Core::Proto::LoginResponseBean Login(std::int64_t gold, std::int64_t silver, int gameInProgress = -1) {
    Core::Proto::LoginResponseBean reply;
    reply.SetUserId(42);
    reply.SetUserName("alice");
    reply.SetNickName("Alice");
    reply.SetAvatarUrl("3");
    reply.SetGold(gold);
    reply.SetSilver(silver);
    reply.SetGameIdPlaying(gameInProgress);
    reply.SetMoneyRewardLoginFB(500);
    return reply;
}

class UserProfileTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        // The services are set up before the profile is taken; the same object is passed to the
        // listeners the tests create.
        services = &AddServices();
        profile = UserProfile::Instance();
    }
    Host::GameObject* services = nullptr;
    UserProfile* profile = nullptr;
};

TEST_F(UserProfileTest, LoginBuildsGoldThenSilverAndListenerHearsAtOnce) {
    profile->RebuildUser(Login(0, 0));
    const UserInfo& info = *UserDatas::Instance()->info;
    ASSERT_EQ(info.boosters.size(), 2u);
    EXPECT_EQ(info.boosters[0]->type, BoosterType::GOLD);
    EXPECT_EQ(info.boosters[1]->type, BoosterType::SILVER);
    EXPECT_EQ(info.userid, 42);
    EXPECT_EQ(info.nickname, "Alice");
    EXPECT_EQ(info.moneyRewardLoginFb, 500);
    EXPECT_EQ(UserDatas::Instance()->UserId(), 42);

    std::vector<std::int64_t> heard;
    profile->AddCallbackUpdateMoney(
        BoosterType::GOLD,
        MoneyListener(*services, [&](const BoosterCommodity& b) { heard.push_back(b.value); }));
    // The single 0 comes from the registration itself, as no balance has changed since the login.
    EXPECT_EQ(heard, std::vector<std::int64_t>{0});
}

TEST_F(UserProfileTest, ChangeBoosterUpdatesInPlaceAndTellsOnlyThatCurrency) {
    profile->RebuildUser(Login(100, 5));
    // Taken before the change, so that seeing 77 through it proves the entry was edited and not
    // replaced.
    auto silverEntry = profile->GetBoosterByType(BoosterType::SILVER);
    int goldCalls = 0;
    std::vector<std::int64_t> silverHeard;
    profile->AddCallbackUpdateMoney(BoosterType::GOLD,
                                    MoneyListener(*services, [&](const BoosterCommodity&) { ++goldCalls; }));
    profile->AddCallbackUpdateMoney(
        BoosterType::SILVER,
        MoneyListener(*services, [&](const BoosterCommodity& b) { silverHeard.push_back(b.value); }));
    // Registration already called both listeners; clearing leaves only the calls caused by the
    // change.
    goldCalls = 0;
    silverHeard.clear();
    profile->ChangeBooster(BoosterCommodity(BoosterType::SILVER, 77));
    EXPECT_EQ(silverEntry->value, 77);
    EXPECT_EQ(silverEntry, profile->GetBoosterByType(BoosterType::SILVER));
    EXPECT_EQ(silverHeard, std::vector<std::int64_t>{77});
    EXPECT_EQ(goldCalls, 0);
}

TEST_F(UserProfileTest, SecondLoginReplacesTheRecordButKeepsListeners) {
    profile->RebuildUser(Login(100, 0));
    // Keeps hold of the first record's entry to show that the later change to 999 leaves it at
    // 100.
    auto oldGold = profile->GetBoosterByType(BoosterType::GOLD);
    std::vector<std::int64_t> heard;
    profile->AddCallbackUpdateMoney(
        BoosterType::GOLD,
        MoneyListener(*services, [&](const BoosterCommodity& b) { heard.push_back(b.value); }));
    heard.clear();
    profile->RebuildUser(Login(300, 0));
    // The new login replaces the balance with 300 without telling the listener; it hears only the
    // ChangeBooster that follows.
    EXPECT_TRUE(heard.empty());
    profile->ChangeBooster(BoosterCommodity(BoosterType::GOLD, 999));
    EXPECT_EQ(oldGold->value, 100);
    EXPECT_EQ(profile->GetBoosterByType(BoosterType::GOLD)->value, 999);
    EXPECT_EQ(heard, std::vector<std::int64_t>{999});
}

TEST_F(UserProfileTest, BeforeAnyLoginChangesAndInfoListenersLogAndDoNothing) {
    int calls = 0;
    profile->ChangeBooster(BoosterCommodity(BoosterType::GOLD, 5));
    profile->AddCallbackInfo(UserProfile::UserTypeInfo::NICKNAME,
                             CallbackObject(*services, [&](const std::any&) { ++calls; }));
    profile->AddCallbackInfo(UserProfile::UserTypeInfo::STAR,
                             CallbackObject(*services, [&](const std::any&) { ++calls; }));
    // Without a record both kinds of call end in a log line, and the listeners are not called even
    // once.
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(log.Contains("ChangeBooster before any login"));
    EXPECT_TRUE(log.Contains("AddCallbackInfo before any login"));
    // Code that may run before a login has to expect null from both of these calls.
    EXPECT_EQ(UserDatas::Instance(), nullptr);
    EXPECT_EQ(profile->GetBoosterByType(BoosterType::GOLD), nullptr);
    // A money listener added before login is kept and hears the first change after it.
    std::vector<std::int64_t> heard;
    profile->AddCallbackUpdateMoney(
        BoosterType::GOLD,
        MoneyListener(*services, [&](const BoosterCommodity& b) { heard.push_back(b.value); }));
    EXPECT_TRUE(heard.empty());
    profile->RebuildUser(Login(10, 0));
    profile->ChangeBooster(BoosterCommodity(BoosterType::GOLD, 11));
    // The login's 10 is not reported, only the change to 11.
    EXPECT_EQ(heard, std::vector<std::int64_t>{11});
}

TEST_F(UserProfileTest, InfoListenersAndProfileChanges) {
    profile->RebuildUser(Login(0, 0));
    std::vector<std::string> first, second, stars;
    profile->AddCallbackInfo(UserProfile::UserTypeInfo::NICKNAME,
                             CallbackObject(*services, [&](const std::any& v) {
                                 first.push_back(std::any_cast<std::string>(v));
                             }));
    profile->AddCallbackInfo(UserProfile::UserTypeInfo::NICKNAME,
                             CallbackObject(*services, [&](const std::any& v) {
                                 second.push_back(std::any_cast<std::string>(v));
                             }));
    // Adding the second listener tells both.
    EXPECT_EQ(first, (std::vector<std::string>{"Alice", "Alice"}));
    EXPECT_EQ(second, (std::vector<std::string>{"Alice"}));
    profile->AddCallbackInfo(UserProfile::UserTypeInfo::STAR,
                             CallbackObject(*services, [&](const std::any& v) {
                                 stars.push_back(std::any_cast<std::string>(v));
                             }));
    // The login reply sets no star value, so the listener gets an empty string at once; the
    // payload is a std::string here too.
    EXPECT_EQ(stars, std::vector<std::string>{""});
    profile->ChangeNickname("Bob");
    EXPECT_EQ(UserDatas::Instance()->info->nickname, "Bob");
    EXPECT_EQ(second.back(), "Bob");
}

TEST_F(UserProfileTest, ConfigurationRewards) {
    // Before InitClient has run the reward reads as 0.
    EXPECT_EQ(profile->GetMoneyRewardAds(), 0);
    Core::Proto::InitClientResponseBean init;
    init.SetMoneyRewardAds(1500);
    init.SetMoneyRewardLoginFB(20000);
    init.SetLinkStore("https://store.example/zorvex");
    profile->InitClient(init);
    EXPECT_EQ(profile->GetMoneyRewardAds(), 1500);
    EXPECT_EQ(profile->GetMoneyRewardLoginFb(), 20000);
    EXPECT_EQ(profile->GetGameConfig()->linkStore, "https://store.example/zorvex");
}

TEST(BoosterCommodityTest, UseTakesOnlyWhatIsThere) {
    BoosterCommodity b(BoosterType::GOLD, 100, 7);
    EXPECT_TRUE(b.Use(60));
    // After taking 60 from 100 only 40 is left, so 41 is refused and the balance stays at 40.
    EXPECT_FALSE(b.Use(41));
    EXPECT_EQ(b.value, 40);
    b.Add(10);
    EXPECT_EQ(b.value, 50);
    // Set replaces the value where Add builds on it: 40 + 10 gives 50, then 1.
    b.Set(1);
    EXPECT_EQ(b.value, 1);
    EXPECT_EQ(BoosterCommodity().type, BoosterType::NONE);
}

} // namespace
