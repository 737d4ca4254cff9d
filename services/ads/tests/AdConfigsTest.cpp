/*
 * Checks which identifier record AdConfigs selects and what it does with missing or malformed
 * ones. One test goes through the class-wide Instance and the shipped asset, the other through
 * FromJson with small literals. Because Instance keeps its object, the fixture resets it around
 * each test.
 */
#include "services/ads/AdConfigs.h"

#include "framework/LoaderUtility.h"
#include "framework/tests/FrameworkTestSupport.h"

#include <nlohmann/json.hpp>

namespace {

class AdConfigsTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        AdConfigs::ResetInstance();
        Host::GameObject::Create("Loader").AddComponent<LoaderUtility>();
    }
    void TearDown() override {
        AdConfigs::ResetInstance();
        FrameworkTest::TearDown();
    }
};

TEST_F(AdConfigsTest, ShippedAssetGivesTheLiveIdentifiers) {
    const auto configs = AdConfigs::Instance();
    ASSERT_NE(configs, nullptr);
    EXPECT_FALSE(configs->isTest);
    ASSERT_NE(configs->GetAdmodId(), nullptr);
    EXPECT_EQ(configs->GetAdmodId()->appid, configs->ANDROID->appid);
    EXPECT_EQ(configs->GetNullAdsID(), configs->ANDROID_APP_ID);
    // Reads all three records, since the selection above touches only one of them and an empty id
    // in the others would go unnoticed.
    for (const auto* ids : {&*configs->ANDROID, &*configs->IOS, &*configs->TEST}) {
        EXPECT_FALSE(ids->appid.empty());
        EXPECT_FALSE(ids->rewardVideo.empty());
        EXPECT_FALSE(ids->instertitial.empty());
        EXPECT_FALSE(ids->banner.empty());
    }
    // Kept class-wide: the second lookup is the same object.
    EXPECT_EQ(AdConfigs::Instance(), configs);
}

TEST_F(AdConfigsTest, SelectionAndMissingRecords) {
    struct Case {
        const char* data;
        const char* appid; // nullptr: no record
    };
    // isTest selects TEST with no fallback: the third row has only ANDROID and gives no record. A
    // null record counts as missing, while an empty object is a record with placeholder values.
    const Case cases[] = {
        {R"({"ANDROID": {"appid": "live"}, "TEST": {"appid": "test"}})", "live"},
        {R"({"ANDROID": {"appid": "live"}, "TEST": {"appid": "test"}, "isTest": true})", "test"},
        {R"({"ANDROID": {"appid": "live"}, "isTest": true})", nullptr},
        {R"({"TEST": {"appid": "test"}})", nullptr},
        {R"({"ANDROID": null})", nullptr},
        {R"({"ANDROID": {}})", "YOUR_APP_ID"},
    };
    for (const Case& c : cases) {
        const auto configs = AdConfigs::FromJson(nlohmann::json::parse(c.data));
        const Talvor::AdsId* ids = configs->GetAdmodId();
        if (c.appid == nullptr) {
            EXPECT_EQ(ids, nullptr) << c.data;
        } else {
            // Stops the test before the null pointer is read on the next line.
            ASSERT_NE(ids, nullptr) << c.data;
            EXPECT_EQ(ids->appid, c.appid) << c.data;
        }
    }
    // A record without ad unit ids keeps the placeholders; the four-value form keeps its order.
    const Talvor::AdsId blank;
    EXPECT_EQ(blank.banner, "YOUR_PLACEMENT_ID");
    EXPECT_EQ(blank.instertitial, "YOUR_PLACEMENT_ID");
    EXPECT_EQ(blank.rewardVideo, "YOUR_PLACEMENT_ID");
    const Talvor::AdsId given("a", "b", "i", "r");
    // Joining the fields shows their order in one comparison; swapping banner and interstitial
    // would give "aibr".
    EXPECT_EQ(given.appid + given.banner + given.instertitial + given.rewardVideo, "abir");
    // A record of the wrong type is an error, unlike a null or absent one.
    EXPECT_THROW(AdConfigs::FromJson(nlohmann::json::parse(R"({"ANDROID": "x"})")), std::exception);
}

} // namespace
