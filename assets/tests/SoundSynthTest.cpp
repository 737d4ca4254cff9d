/*
 * Loads each generated WAV whole and checks its header and samples at fixed byte offsets, which
 * fits only the plain 44-byte header with no extra chunks. A missing or too short file ends the
 * test at once, while the other checks report and let the loop go on to the next key.
 */
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Every sound key the game plays.
const char* const kKeys[] = {"button_click", "snd_PanelIn",  "purchase_success", "zorvex_dealing_card",
                             "zorvex_chip",  "zorvex_opt",   "zorvex_win",       "zorvex_check",
                             "zorvex_call",  "zorvex_raise", "zorvex_all_in",    "zorvex_fold"};

std::filesystem::path SoundDir() {
    return ZORVEX_SOUND_DIR;
}

TEST(SoundSynthTest, EverySoundKeyIsAShortAudibleWav) {
    for (const char* key : kKeys) {
        std::ifstream in(SoundDir() / (std::string(key) + ".wav"), std::ios::binary);
        ASSERT_TRUE(in) << key;
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The offsets used below all lie inside the first 44 bytes, so this has to hold before
        // they are read.
        ASSERT_GT(bytes.size(), 44u) << key;
        EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
        EXPECT_EQ(std::string(bytes.data() + 8, 8), "WAVEfmt ");
        uint32_t rate = 0, dataBytes = 0;
        std::memcpy(&rate, bytes.data() + 24, 4);
        std::memcpy(&dataBytes, bytes.data() + 40, 4);
        EXPECT_EQ(rate, 44100u);
        EXPECT_EQ(dataBytes + 44, bytes.size()) << key;
        // Two bytes per mono sample: 44100 data bytes are half a second.
        double seconds = dataBytes / 2.0 / rate;
        EXPECT_GT(seconds, 0.03) << key;
        EXPECT_LT(seconds, 1.5) << key;
        int peak = 0;
        for (size_t i = 44; i + 1 < bytes.size(); i += 2) {
            int16_t s = 0;
            std::memcpy(&s, bytes.data() + i, 2);
            // Widening to int first gives -32768 a magnitude that fits.
            peak = std::max(peak, std::abs(int(s)));
        }
        EXPECT_GT(peak, 8000) << key << " is nearly silent";
    }
}

} // namespace
