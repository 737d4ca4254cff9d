#include "host/audio/DeferredAudioPlayer.h"

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <memory>

namespace Host::Audio {
namespace {

using Playback = RecordingAudioPlayer::Playback;

// An opening that ends only when the test lets it, so "not yet open" is a state the test holds.
struct Gate {
    std::promise<void> open;
    std::shared_future<void> opened = open.get_future().share();
};

TEST(DeferredAudioPlayerTest, KeepsPlaysUntilTheDeviceIsOpenThenPlaysThemInOrder) {
    Gate gate;
    RecordingAudioPlayer* device = nullptr;
    std::atomic<bool> woken = false;
    DeferredAudioPlayer player(
        [&gate, &device] {
            gate.opened.wait();
            auto recording = std::make_unique<RecordingAudioPlayer>();
            device = recording.get();
            return std::unique_ptr<IAudioPlayer>(std::move(recording));
        },
        [] { return std::unique_ptr<IAudioPlayer>(); }, [&woken] { woken = true; });

    player.PlayOneShot("click", {1, 2, 3}, 0.5f);
    player.PlayOneShot("chip", {}, 1.0f);
    player.PlayOneShot("click", {}, 0.25f);
    EXPECT_FALSE(player.Poll());
    EXPECT_EQ(player.pendingCount(), 3u);
    EXPECT_EQ(player.player(), nullptr);

    gate.open.set_value();
    player.WaitUntilOpened();
    EXPECT_TRUE(woken);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(player.player(), device);
    EXPECT_EQ(player.pendingCount(), 0u);
    const std::vector<Playback> kept = {
        {"click", {1, 2, 3}, 0.5f, 0.0}, {"chip", {}, 1.0f, 0.0}, {"click", {}, 0.25f, 0.0}};
    EXPECT_EQ(device->Plays(), kept);

    // From now on a play goes straight to the device.
    player.PlayOneShot("win", {}, 1.0f);
    ASSERT_EQ(device->Plays().size(), 4u);
    EXPECT_EQ(device->Plays().back().clip, "win");
    EXPECT_TRUE(player.Poll());
}

TEST(DeferredAudioPlayerTest, WithoutADeviceTheFallbackGetsEveryPlay) {
    RecordingAudioPlayer* fallback = nullptr;
    std::atomic<bool> woken = false;
    DeferredAudioPlayer player([] { return std::unique_ptr<IAudioPlayer>(); },
                               [&fallback] {
                                   auto recording = std::make_unique<RecordingAudioPlayer>();
                                   fallback = recording.get();
                                   return std::unique_ptr<IAudioPlayer>(std::move(recording));
                               },
                               [&woken] { woken = true; });
    player.PlayOneShot("chip", {}, 1.0f);
    player.WaitUntilOpened();
    EXPECT_TRUE(woken);
    ASSERT_NE(fallback, nullptr);
    player.PlayOneShot("win", {}, 1.0f);
    ASSERT_EQ(fallback->Plays().size(), 2u);
    EXPECT_EQ(fallback->Plays()[0].clip, "chip");
    EXPECT_EQ(fallback->Plays()[1].clip, "win");

    // Neither opener gives a player: plays are taken (by a recording player) and nothing breaks.
    DeferredAudioPlayer none({}, {});
    none.PlayOneShot("chip", {}, 1.0f);
    none.WaitUntilOpened();
    EXPECT_NE(none.player(), nullptr);
    none.PlayOneShot("chip", {}, 1.0f);
}

TEST(DeferredAudioPlayerTest, GoesAwayCleanlyWhileOpeningOrBeforeItsPlaysWerePlayed) {
    // Destroyed with the opening still running: the destructor waits for it, the device it gives is freed.
    Gate gate;
    auto player = std::make_unique<DeferredAudioPlayer>(
        [&gate] {
            gate.opened.wait();
            return std::unique_ptr<IAudioPlayer>(std::make_unique<RecordingAudioPlayer>());
        },
        [] { return std::unique_ptr<IAudioPlayer>(); });
    player->PlayOneShot("chip", {}, 1.0f);
    std::thread release([&gate] { gate.open.set_value(); });
    player.reset();
    release.join();

    // Opened but never polled.
    DeferredAudioPlayer opened(
        [] { return std::unique_ptr<IAudioPlayer>(std::make_unique<RecordingAudioPlayer>()); }, {});
    opened.PlayOneShot("chip", {}, 1.0f);
}

} // namespace
} // namespace Host::Audio
