#include "host/audio/MixerAudioPlayer.h"

#include "host/audio/DeferredAudioPlayer.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace Host::Audio {
namespace {

// A tenth of a second of a 440 Hz tone as 16-bit mono PCM at 44.1 kHz.
void WriteTone(const std::filesystem::path& file) {
    constexpr std::uint32_t kRate = 44100;
    constexpr std::uint32_t kSamples = kRate / 10;
    std::vector<std::int16_t> samples(kSamples);
    for (std::uint32_t i = 0; i < kSamples; ++i) {
        samples[i] = static_cast<std::int16_t>(12000 * std::sin(2 * 3.14159265 * 440 * i / kRate));
    }
    const std::uint32_t dataBytes = kSamples * 2;
    auto u32 = [](std::ofstream& out, std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& out, std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream out(file, std::ios::binary);
    out.write("RIFF", 4);
    u32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(out, 16);
    u16(out, 1);
    u16(out, 1);
    u32(out, kRate);
    u32(out, kRate * 2);
    u16(out, 2);
    u16(out, 16);
    out.write("data", 4);
    u32(out, dataBytes);
    out.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
}

class MixerAudioPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The dummy driver plays into nothing, so the test needs no sound card.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        dir = std::filesystem::temp_directory_path() / ("zorvex-mixer-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        for (const char* key : kKeys) {
            WriteTone(dir / (std::string(key) + ".wav"));
        }
        player = MixerAudioPlayer::Open(dir);
        ASSERT_NE(player, nullptr);
    }
    void TearDown() override {
        player.reset();
        std::filesystem::remove_all(dir);
    }
    static constexpr const char* kKeys[] = {"click", "chip", "win"};
    std::filesystem::path dir;
    std::unique_ptr<MixerAudioPlayer> player;
};

TEST_F(MixerAudioPlayerTest, PlaysKnownClipsAndRefusesOtherNames) {
    for (const char* key : kKeys)
        EXPECT_TRUE(player->HasClip(key)) << key;
    for (const char* bad : {"", "nosuch", "../Sounds/click", "Sounds/click", ".", ".."})
        EXPECT_FALSE(player->HasClip(bad)) << bad;
    // Overlapping plays, more than there are channels, and odd volumes are fine.
    for (int i = 0; i < 40; ++i)
        player->PlayOneShot("chip", {}, i % 2 ? 1.5f : -1.0f);
    player->PlayOneShot("nosuch", {}, 1);
}

// The mixer opened on the opening thread while the first plays are asked for, as the client does it.
TEST_F(MixerAudioPlayerTest, OpensOffTheMainThreadAndPlaysWhatWasAskedForMeanwhile) {
    player.reset();
    DeferredAudioPlayer deferred(
        [this] { return std::unique_ptr<IAudioPlayer>(MixerAudioPlayer::OpenOnWorkerThread(dir)); },
        [] { return std::unique_ptr<IAudioPlayer>(); });
    deferred.PlayOneShot("click", {}, 1);
    deferred.PlayOneShot("nosuch", {}, 1);
    deferred.WaitUntilOpened();
    auto* mixer = dynamic_cast<MixerAudioPlayer*>(deferred.player());
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(deferred.pendingCount(), 0u);
    deferred.PlayOneShot("chip", {}, 0.5f);
    EXPECT_TRUE(mixer->HasClip("click"));
}

} // namespace
} // namespace Host::Audio
