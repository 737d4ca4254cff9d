/*
 * Checks the sound switch, the clip lookup and its cache by playing keys through the SoundManager
 * singleton and reading what reached the test's audio player, the log and the search counter of
 * SoundConfigs. Each test calls AddServices before it takes the singletons, and starts with sound
 * on.
 */
#include "framework/SoundManager.h"

#include "framework/GameAssetConfigs.h"
#include "framework/tests/FrameworkTestSupport.h"

namespace {

class SoundManagerTest : public FrameworkTest {};

TEST_F(SoundManagerTest, PlaysKnownKeysOnceEachAndBothOfTheSameFrame) {
    AddServices();
    SoundManager* sound = SoundManager::Instance();
    EXPECT_TRUE(sound->isSound);
    EXPECT_TRUE(sound->isMusic);
    sound->Play("zorvex_dealing_card");
    sound->Play("zorvex_dealing_card");
    sound->PlayButtonClick();
    EXPECT_EQ(audio->CountOf("zorvex_dealing_card"), 2u);
    EXPECT_EQ(audio->CountOf("button_click"), 1u);
    EXPECT_EQ(audio->Plays().back().volume, 1.0f);
}

TEST_F(SoundManagerTest, SoundOffPlaysAndLooksUpNothing) {
    AddServices();
    SoundManager* sound = SoundManager::Instance();
    sound->OnChangeSounds(false);
    sound->PlayButtonClick();
    sound->Play("snd_PanelIn");
    EXPECT_TRUE(audio->Plays().empty());
    auto configs = SoundConfigs::Instance();
    ASSERT_NE(configs, nullptr);
    // A count of zero shows that the switch is tested before the clip lookup, not just before the
    // play.
    EXPECT_EQ(configs->SearchCount(), 0);
}

TEST_F(SoundManagerTest, FirstPlaySearchesLaterPlaysUseTheCache) {
    AddServices();
    SoundManager* sound = SoundManager::Instance();
    sound->Play("zorvex_win");
    sound->Play("zorvex_win");
    sound->Play("zorvex_win");
    EXPECT_EQ(SoundConfigs::Instance()->SearchCount(), 1);
    EXPECT_EQ(audio->CountOf("zorvex_win"), 3u);
}

TEST_F(SoundManagerTest, UnknownKeyLogsEveryTime) {
    AddServices();
    SoundManager* sound = SoundManager::Instance();
    sound->Play("no_such_sound");
    sound->Play("no_such_sound");
    // Two failed plays give two log lines: a missing key is reported again on each call.
    EXPECT_EQ(log.Count("CLIP NULL: no_such_sound"), 2u);
    EXPECT_TRUE(audio->Plays().empty());
}

TEST_F(SoundManagerTest, SwitchListenersHearTheCurrentValueAtOnceAndEveryChange) {
    Host::GameObject& services = AddServices();
    SoundManager* sound = SoundManager::Instance();
    std::vector<bool> heard;
    CallbackObject listener(services,
                            [&heard](const std::any& v) { heard.push_back(std::any_cast<bool>(v)); });
    sound->AddCallbackSounds(listener);
    sound->OnChangeSounds(false);
    sound->RemoveCallbackSounds(listener);
    sound->OnChangeSounds(true);
    // Adding the listener gives true, the first change gives false, and the last change comes
    // after the removal, so it is not heard.
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

} // namespace
