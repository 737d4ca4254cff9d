// Writes the game's short sound effects as 16-bit mono WAV files into the folder
// given on the command line, one file per sound key. Every sound is made here
// from tones, noise and envelopes, so no recorded audio lives in the tree.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kTau = 2 * std::numbers::pi;

using Samples = std::vector<double>;

// Makes the zeroed buffer that the generators add into. Its length fixes the length of the sound,
// because Tone and Hiss stop at its end; 0.75 seconds give 33075 samples.
Samples Silence(double seconds) {
    return Samples(static_cast<size_t>(seconds * kRate), 0.0);
}

// Deterministic white noise so the files are the same on every build.
double Noise(uint32_t& state) {
    // A linear congruential step whose modulus is the wrap-around of uint32_t. The state is
    // changed in place, so the next call goes on from here.
    state = state * 1664525u + 1013904223u;
    // The low bits of such a generator repeat quickly, so only the top 24 are used. Their range 0
    // to 2^24 - 1 maps to -1 up to just under 1; 2^23 gives 0.
    return static_cast<double>(state >> 8) / static_cast<double>(1u << 23) - 1.0;
}

// Adds a tone gliding from f0 to f1 with an attack and an exponential decay.
void Tone(Samples& s, double start, double length, double f0, double f1, double gain, double decay,
          double harmonics = 0.0) {
    size_t first = static_cast<size_t>(start * kRate);
    size_t count = static_cast<size_t>(length * kRate);
    double phase = 0;
    // Samples are added to what is there, so sounds can overlap, and a tone that reaches past the
    // buffer is cut off.
    for (size_t i = 0; i < count && first + i < s.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double f = f0 + (f1 - f0) * (t / length);
        // The phase is summed sample by sample; computing it as f * t would give a wrong pitch
        // while f glides.
        phase += kTau * f / kRate;
        // A linear rise over 4 ms avoids a click at the start. The decay counts from t = 0 as
        // well: a decay of 90 falls to 1/e after about 11 ms.
        double env = std::min(1.0, t / 0.004) * std::exp(-decay * t);
        // The harmonics value is the level of the second harmonic, and the third gets half of it.
        // The sum may pass 1, which WriteWav scales down later.
        double v = std::sin(phase) + harmonics * std::sin(2 * phase) + harmonics * 0.5 * std::sin(3 * phase);
        s[first + i] += gain * env * v;
    }
}

// Adds band-limited noise (a one-pole low-pass of white noise) with a decay.
void Hiss(Samples& s, double start, double length, double gain, double decay, double smoothing,
          uint32_t seed) {
    size_t first = static_cast<size_t>(start * kRate);
    size_t count = static_cast<size_t>(length * kRate);
    double lp = 0;
    for (size_t i = 0; i < count && first + i < s.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        // A smoothing near 1 follows the noise closely and sounds bright; near 0 it lags behind
        // and comes out duller and quieter. The seed is this call's own copy and serves as the
        // generator state, so equal seeds give equal noise.
        lp += (Noise(seed) - lp) * smoothing;
        double env = std::min(1.0, t / 0.002) * std::exp(-decay * t);
        s[first + i] += gain * env * lp;
    }
}

// A clay chip landing on felt: a bright click with two metallic partials.
void Chip(Samples& s, double start, double gain, uint32_t seed) {
    // The noise gives the click and is over after 30 ms, while the two partials ring on. All three
    // levels scale with gain; the seed changes only the noise.
    Hiss(s, start, 0.03, gain * 0.8, 120, 0.9, seed);
    Tone(s, start, 0.09, 3150, 3100, gain * 0.35, 45);
    Tone(s, start, 0.07, 4730, 4700, gain * 0.2, 60);
}

// Takes the samples by value because the fade alters them. The header fields and samples are
// written as they lie in memory, which matches WAV's byte order on a little-endian machine.
bool WriteWav(const std::string& path, Samples s) {
    // Fade the last 5 ms out so no file ends on a click.
    size_t fade = std::min<size_t>(s.size(), kRate / 200);
    // Index 0 is the last sample and becomes exactly 0; the factor grows backwards from there.
    // Over 220 samples, the one 110 places before the last is halved.
    for (size_t i = 0; i < fade; ++i)
        s[s.size() - 1 - i] *= static_cast<double>(i) / fade;
    double peak = 0;
    for (double v : s)
        peak = std::max(peak, std::abs(v));
    // Only loud sounds are turned down: a peak of 1.78 gives 0.5. Quieter ones keep their level,
    // and a silent or empty buffer causes no division by zero.
    double norm = peak > 0.89 ? 0.89 / peak : 1.0;

    std::ofstream out(path, std::ios::binary);
    if (!out)
        return false;
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    uint32_t dataBytes = static_cast<uint32_t>(s.size() * 2);
    out.write("RIFF", 4);
    // This size leaves out the 8 bytes up to and including itself: 36 more header bytes plus the
    // data.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(kRate);
    // Bytes per second, then bytes per sample frame and bits per sample; all three must change
    // together with the sample format.
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    for (double v : s) {
        // The clamp keeps the rounded value inside int16_t.
        auto sample = static_cast<int16_t>(std::lround(std::clamp(v * norm, -1.0, 1.0) * 32767));
        u16(static_cast<uint16_t>(sample));
    }
    return static_cast<bool>(out);
}

// The key becomes the file name. The samples are rendered only when make is called.
struct Sound {
    const char* key;
    std::function<Samples()> make;
};

const std::vector<Sound>& Sounds() {
    static const std::vector<Sound> sounds{
        {"button_click",
         [] {
             Samples s = Silence(0.06);
             Tone(s, 0, 0.06, 1800, 1200, 0.6, 90);
             Hiss(s, 0, 0.01, 0.3, 400, 0.7, 11);
             return s;
         }},
        {"snd_PanelIn",
         [] {
             Samples s = Silence(0.22);
             Hiss(s, 0, 0.22, 0.7, 10, 0.08, 21);
             Tone(s, 0, 0.22, 300, 620, 0.25, 12);
             return s;
         }},
        {"purchase_success",
         [] {
             Samples s = Silence(0.75);
             const double notes[] = {523.25, 659.25, 783.99, 1046.5};
             // The notes start 90 ms apart and all last until 0.75 s, so they pile up into a
             // chord.
             for (int i = 0; i < 4; ++i)
                 Tone(s, i * 0.09, 0.75 - i * 0.09, notes[i], notes[i], 0.35, 5, 0.3);
             for (int i = 0; i < 3; ++i)
                 Chip(s, 0.3 + i * 0.07, 0.4, 31 + i);
             return s;
         }},
        {"zorvex_dealing_card",
         [] {
             Samples s = Silence(0.1);
             Hiss(s, 0, 0.1, 0.9, 45, 0.35, 41);
             Hiss(s, 0.055, 0.03, 0.5, 150, 0.8, 42);
             return s;
         }},
        {"zorvex_chip",
         [] {
             Samples s = Silence(0.2);
             Chip(s, 0, 0.8, 51);
             Chip(s, 0.06, 0.55, 52);
             return s;
         }},
        {"zorvex_opt",
         [] {
             Samples s = Silence(0.12);
             Tone(s, 0, 0.12, 660, 700, 0.5, 30, 0.2);
             return s;
         }},
        {"zorvex_win",
         [] {
             Samples s = Silence(1.1);
             const double notes[] = {392.0, 523.25, 659.25, 783.99};
             for (int i = 0; i < 4; ++i)
                 Tone(s, i * 0.11, 1.1 - i * 0.11, notes[i], notes[i], 0.3, 3.5, 0.35);
             // Enters at 0.44 s, one more step of 0.11 after the four notes, and ends with them at
             // 1.1 s.
             Tone(s, 0.44, 0.66, 1046.5, 1046.5, 0.25, 3, 0.2);
             for (int i = 0; i < 5; ++i)
                 Chip(s, 0.5 + i * 0.06, 0.35, 61 + i);
             return s;
         }},
        {"zorvex_check",
         [] {
             Samples s = Silence(0.22);
             // Two knocks, each a low falling tone with a short burst of noise on its start.
             for (int i = 0; i < 2; ++i) {
                 Tone(s, i * 0.11, 0.09, 190, 150, 0.8, 40);
                 Hiss(s, i * 0.11, 0.02, 0.4, 200, 0.3, 71 + i);
             }
             return s;
         }},
        {"zorvex_call",
         [] {
             Samples s = Silence(0.3);
             Chip(s, 0, 0.7, 81);
             Chip(s, 0.07, 0.5, 82);
             Tone(s, 0.02, 0.25, 880, 880, 0.2, 14);
             return s;
         }},
        {"zorvex_raise",
         [] {
             Samples s = Silence(0.4);
             Tone(s, 0, 0.3, 420, 840, 0.4, 6, 0.25);
             for (int i = 0; i < 3; ++i)
                 Chip(s, 0.12 + i * 0.07, 0.5, 91 + i);
             return s;
         }},
        {"zorvex_all_in",
         [] {
             Samples s = Silence(0.8);
             // Nine chips 45 ms apart, their gain falling from 0.55 to 0.31.
             for (int i = 0; i < 9; ++i)
                 Chip(s, i * 0.045, 0.55 - i * 0.03, 101 + i);
             Tone(s, 0.05, 0.7, 220, 440, 0.3, 4, 0.4);
             Tone(s, 0.05, 0.7, 330, 660, 0.2, 4, 0.3);
             return s;
         }},
        {"zorvex_fold",
         [] {
             Samples s = Silence(0.3);
             Hiss(s, 0, 0.25, 0.6, 14, 0.15, 111);
             Tone(s, 0, 0.25, 520, 260, 0.3, 10);
             return s;
         }},
    };
    return sounds;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    std::string dir = argv[1];
    // Stops at the first file that fails and leaves the earlier ones in place. The folder must
    // already exist, as WriteWav does not create it.
    for (const Sound& sound : Sounds()) {
        std::string path = dir + "/" + sound.key + ".wav";
        if (!WriteWav(path, sound.make())) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
