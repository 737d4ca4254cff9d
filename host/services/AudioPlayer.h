#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Host {

// A point in the scene's space, where a sound plays.
struct AudioPoint {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    bool operator==(const AudioPoint&) const = default;
};

// Sound effects by clip name. Main thread only.
class IAudioPlayer {
public:
    virtual ~IAudioPlayer() = default;

    // Plays the named clip once at `position` with `volume` (0 silent, 1 full) on a source of its own that
    // goes away when the clip ends; overlapping plays, of the same clip too, sound together.
    virtual void PlayOneShot(std::string_view clip, AudioPoint position, float volume) = 0;
};

// Records what was played and when, for tests.
class RecordingAudioPlayer final : public IAudioPlayer {
public:
    struct Playback {
        std::string clip;
        AudioPoint position;
        float volume = 1.0f;
        double time = 0.0; // seconds, from the clock

        bool operator==(const Playback&) const = default;
    };

    // `clock` gives the time of each play in seconds (the virtual clock of a test, say); without one the
    // time is the last value given to SetTime.
    explicit RecordingAudioPlayer(std::function<double()> clock = {}) : clock_(std::move(clock)) {}

    void SetTime(double seconds) { time_ = seconds; }
    void PlayOneShot(std::string_view clip, AudioPoint position, float volume) override;

    const std::vector<Playback>& Plays() const { return plays_; }
    // How many times `clip` was played.
    std::size_t CountOf(std::string_view clip) const;
    void Clear() { plays_.clear(); }

private:
    std::function<double()> clock_;
    double time_ = 0.0;
    std::vector<Playback> plays_;
};

} // namespace Host
