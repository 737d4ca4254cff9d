/*
 * Checks how LoaderUtility finds and records assets, and how the sound, game asset and avatar
 * configurations answer lookups, odd input included. The fixture registers a sprite loader that
 * accepts any path, empties the asset cache and then adds the services. Record counts are compared
 * as absolute numbers, so they rely on loadeds being empty when a test begins. The last test
 * replaces the runtime with one on an empty asset root to watch a failed load recover.
 */
#include "framework/LoaderUtility.h"

#include "framework/GameAssetConfigs.h"
#include "framework/tests/FrameworkTestSupport.h"
#include "host/core/Assets.h"

#include <fstream>

namespace {

// Pictures named after the last part of their path, for any path.
void RegisterNamedSprites() {
    // Reads no file and gives a sprite for any path, so a null sprite in these tests comes from
    // the lookup's own rule and not from an absent picture.
    Host::Assets::RegisterLoader<Host::Ui::Sprite>([](std::string_view path) {
        const std::string p(path);
        // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path becomes the
        // name. "a/b/7" gives "7".
        const std::string name = p.substr(p.rfind('/') + 1);
        return std::make_shared<Host::Ui::Sprite>(name, p, "", Host::Vec2(10, 10));
    });
}

class LoaderUtilityTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        RegisterNamedSprites();
        Host::Assets::ClearCache();
        AddServices();
    }
    void TearDown() override {
        Host::Assets::ClearCache();
        FrameworkTest::TearDown();
    }
};

TEST_F(LoaderUtilityTest, LookupPathDropsOnlyTheFileExtension) {
    EXPECT_EQ(LoaderUtility::LookupPath("Games/Configs/SoundConfig"), "Games/Configs/SoundConfig");
    EXPECT_EQ(LoaderUtility::LookupPath("Games/Configs/SoundConfig.asset"), "Games/Configs/SoundConfig");
    // The dot in "v1.2" stands before the last slash, so it belongs to a folder. Cutting at the
    // last dot of the whole string would leave "Games/v1".
    EXPECT_EQ(LoaderUtility::LookupPath("Games/v1.2/Sound"), "Games/v1.2/Sound");
    EXPECT_EQ(LoaderUtility::LookupPath("Games/card bg"), "Games/card bg");
}

TEST_F(LoaderUtilityTest, SecondRequestReusesTheRecord) {
    LoaderUtility* loader = LoaderUtility::Instance();
    auto first = loader->GetAsset<SoundConfigs>(SoundConfigs::kPath);
    auto second = loader->GetAsset<SoundConfigs>(SoundConfigs::kPath);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(loader->loadeds.size(), 1u);
    // A call with a path alone files its record under "Application".
    EXPECT_EQ(loader->loadeds[0].scene, "Application");
    // Another group is another record.
    loader->GetAsset<SoundConfigs>("Other", SoundConfigs::kPath);
    EXPECT_EQ(loader->loadeds.size(), 2u);
}

// A miss is recorded but not reused: two misses on one path leave two records, where two hits
// leave one.
TEST_F(LoaderUtilityTest, MissingPathAddsARecordEachTime) {
    LoaderUtility* loader = LoaderUtility::Instance();
    EXPECT_EQ(loader->GetAsset<SoundConfigs>("Games/Configs/Nothing"), nullptr);
    EXPECT_EQ(loader->GetAsset<SoundConfigs>("Games/Configs/Nothing"), nullptr);
    EXPECT_EQ(loader->loadeds.size(), 2u);
}

TEST_F(LoaderUtilityTest, CachedAssetOfAnotherTypeIsALoggedErrorNotACast) {
    LoaderUtility* loader = LoaderUtility::Instance();
    ASSERT_NE(loader->GetAsset<SoundConfigs>(SoundConfigs::kPath), nullptr);
    EXPECT_EQ(loader->GetAsset<AvatarsConfigs>(SoundConfigs::kPath), nullptr);
    EXPECT_TRUE(log.Contains("is not of the requested type"));
}

TEST_F(LoaderUtilityTest, GameAssetLookups) {
    auto configs = GameAssetConfigs::Instance();
    ASSERT_NE(configs, nullptr);
    EXPECT_EQ(configs, GameAssetConfigs::Instance());
    ASSERT_NE(configs->GetBooster(BoosterType::GOLD), nullptr);
    EXPECT_EQ(configs->GetBooster(BoosterType::GOLD)->name, "Gold");
    EXPECT_EQ(configs->GetBooster(BoosterType::NONE), nullptr);
    EXPECT_EQ(configs->GetPKBetTypeSprite(5)->Name(), "Fold");
    EXPECT_EQ(configs->GetPKBetTypeSprite(0), nullptr);

    GameAssetConfigs coins;
    for (int threshold : {0, 1000, 10000}) {
        coins.coinSprites.push_back(
            {threshold, std::make_shared<Host::Ui::Sprite>(std::to_string(threshold), "", "", Host::Vec2())});
    }
    // A threshold must be exceeded, not just met: 1000 still gets the picture of 0, and 1001 gets
    // that of 1000. Amounts with no threshold below them, such as 0 and -5, fall back to the first
    // picture.
    EXPECT_EQ(coins.GetCoinSprite(1000)->Name(), "0");
    EXPECT_EQ(coins.GetCoinSprite(1001)->Name(), "1000");
    EXPECT_EQ(coins.GetCoinSprite(0)->Name(), "0");
    EXPECT_EQ(coins.GetCoinSprite(-5)->Name(), "0");
    EXPECT_EQ(coins.GetCoinSprite(50000)->Name(), "10000");
    EXPECT_EQ(coins.GetCoinSpriteWithIndex(1)->Name(), "1000");
    // An index past the end is held to the last picture, but a negative one gives null.
    EXPECT_EQ(coins.GetCoinSpriteWithIndex(3)->Name(), "10000");
    EXPECT_EQ(coins.GetCoinSpriteWithIndex(-1), nullptr);

    const GameAssetConfigs empty;
    EXPECT_EQ(empty.GetCoinSprite(100), nullptr);
    EXPECT_EQ(empty.GetCoinSpriteWithIndex(0), nullptr);
}

TEST_F(LoaderUtilityTest, AvatarLookups) {
    auto avatars = AvatarsConfigs::Instance();
    ASSERT_NE(avatars, nullptr);
    ASSERT_EQ(avatars->avatars.size(), 12u);
    EXPECT_EQ(avatars->GetAvatarByID("7")->Name(), "7");
    // An id that matches no avatar falls back to avatar "1". isAvatarValid is what tells such a
    // fallback from a real match.
    EXPECT_EQ(avatars->GetAvatarByID("http://example.com/a.png")->Name(), "1");
    EXPECT_EQ(avatars->GetAvatarByID("")->Name(), "1");
    EXPECT_TRUE(avatars->isAvatarValid("12"));
    EXPECT_FALSE(avatars->isAvatarValid("http://example.com/a.png"));
    EXPECT_FALSE(avatars->isAvatarValid(""));

    const AvatarsConfigs empty;
    EXPECT_EQ(empty.GetAvatarByID("1"), nullptr);
    EXPECT_EQ(empty.GetAvatarByID(""), nullptr);
}

TEST_F(LoaderUtilityTest, FailedConfigurationLoadIsRetriedOnNextAccess) {
    // A fresh world whose asset root has no configuration yet.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / "zorvex-framework-loader-test";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "Games/Configs");
    // Destroyed first, because assigning alone would build the new runtime while the old one still
    // lived.
    runtime.reset();
    Host::RuntimeOptions options;
    options.assetRoot = root;
    runtime = std::make_unique<Host::Runtime>(options);
    Host::Assets::ClearCache();
    AddServices();
    EXPECT_EQ(SoundConfigs::Instance(), nullptr);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // next Instance call. That call must try the load again instead of keeping the earlier null.
    std::ofstream(root / "Games/Configs/SoundConfig.json") << R"({"sounds": ["button_click"]})";
    ASSERT_NE(SoundConfigs::Instance(), nullptr);
    EXPECT_EQ(SoundConfigs::Instance()->sounds.size(), 1u);
    std::filesystem::remove_all(root);
}

} // namespace
