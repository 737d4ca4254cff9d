/*
 * Checks that the recording audio player keeps every play call in order with its clip, position,
 * volume and time. The time comes from a clock callback or, without one, from the last SetTime.
 */
#include "host/services/AudioPlayer.h"

#include <gtest/gtest.h>

namespace Host {
namespace {

TEST(AudioPlayerTest, RecordsEachPlayWithTheTimeOfTheInjectedClock) {
    double now = 0.0;
    // The lambda holds `now` by reference, so setting it to 1.25 moves the clock for later plays,
    // while the first record keeps 0.0.
    RecordingAudioPlayer audio([&] { return now; });
    IAudioPlayer& player = audio;
    player.PlayOneShot("button_click", {}, 1.0f);
    now = 1.25;
    // Two plays of one clip in the same frame are two playbacks.
    player.PlayOneShot("zorvex_dealing_card", {10, 20, 0}, 0.5f);
    player.PlayOneShot("zorvex_dealing_card", {10, 20, 0}, 0.5f);

    using Playback = RecordingAudioPlayer::Playback;
    EXPECT_EQ(audio.Plays(), (std::vector<Playback>{{"button_click", {0, 0, 0}, 1.0f, 0.0},
                                                    {"zorvex_dealing_card", {10, 20, 0}, 0.5f, 1.25},
                                                    {"zorvex_dealing_card", {10, 20, 0}, 0.5f, 1.25}}));
    EXPECT_EQ(audio.CountOf("zorvex_dealing_card"), 2u);
    EXPECT_EQ(audio.CountOf("zorvex_chip"), 0u);
    audio.Clear();
    EXPECT_TRUE(audio.Plays().empty());
}

TEST(AudioPlayerTest, WithoutAClockTheTimeIsTheOneLastSet) {
    RecordingAudioPlayer audio;
    audio.PlayOneShot("snd_PanelIn", {}, 1.0f);
    audio.SetTime(3.5);
    audio.PlayOneShot("snd_PanelIn", {}, 1.0f);
    ASSERT_EQ(audio.Plays().size(), 2u);
    // The time starts at zero, and SetTime does not restamp plays already recorded.
    EXPECT_EQ(audio.Plays()[0].time, 0.0);
    EXPECT_EQ(audio.Plays()[1].time, 3.5);
}

} // namespace
} // namespace Host
