#pragma once

#include "host/services/AudioPlayer.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace Host::Audio {

// An audio player whose device opens on a thread of its own, so opening it (probing the sound devices can
// take a tenth of a second) keeps off the way to the first frame. Plays asked for before the device is
// ready are kept, in order, and played once it is; none is lost. Main thread only, except that `open` and
// `ready` run on the opening thread.
class DeferredAudioPlayer final : public IAudioPlayer {
public:
    using Opener = std::function<std::unique_ptr<IAudioPlayer>()>;

    // Starts `open` at once. When it gives no player (no sound device, say), `fallback` gives the one to
    // use instead (on the main thread). `ready`, when given, runs on the opening thread as it ends: a
    // loop that sleeps between frames is woken by it to play what was kept.
    DeferredAudioPlayer(Opener open, Opener fallback, std::function<void()> ready = {});
    // Waits for the opening to end.
    ~DeferredAudioPlayer() override;

    DeferredAudioPlayer(const DeferredAudioPlayer&) = delete;
    DeferredAudioPlayer& operator=(const DeferredAudioPlayer&) = delete;

    void PlayOneShot(std::string_view clip, AudioPoint position, float volume) override;

    // Once the opening has ended: takes its player and plays what was kept. True from then on. Call it
    // each frame until it says true.
    bool Poll();
    // Blocks until the opening has ended, then polls.
    void WaitUntilOpened();
    // Plays kept for the device.
    std::size_t pendingCount() const { return pending_.size(); }
    // The player in use once ready, else nothing.
    IAudioPlayer* player() const { return player_.get(); }

private:
    struct Pending {
        std::string clip;
        AudioPoint position;
        float volume = 1.0f;
    };

    Opener fallback_;
    std::mutex mutex_;
    bool opened_ = false;                   // under mutex_
    std::unique_ptr<IAudioPlayer> opening_; // under mutex_: what the opening gave
    std::unique_ptr<IAudioPlayer> player_;
    std::vector<Pending> pending_;
    std::thread thread_;
};

} // namespace Host::Audio
