#pragma once

#include "host/services/AudioPlayer.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

struct Mix_Chunk;

namespace Host::Audio {

struct MixerApi;

// One-shot sound effects through SDL2_mixer (loaded when the player opens). A clip name is looked up once as
// "<clip folder>/<name>.wav" and kept loaded; an unknown name plays nothing
// (logged once). Every play takes a free mixer channel of its own, so plays
// overlap. The scene position is not used: the table is a flat screen.
class MixerAudioPlayer final : public IAudioPlayer {
public:
    // Nothing when the audio device cannot be opened (no sound card, say); the
    // caller keeps the recording player then.
    static std::unique_ptr<MixerAudioPlayer> Open(std::filesystem::path clipFolder);
    // Open on a thread other than the main one (which then ends): frees what SDL kept for that thread.
    static std::unique_ptr<MixerAudioPlayer> OpenOnWorkerThread(std::filesystem::path clipFolder);
    ~MixerAudioPlayer() override;

    MixerAudioPlayer(const MixerAudioPlayer&) = delete;
    MixerAudioPlayer& operator=(const MixerAudioPlayer&) = delete;

    void PlayOneShot(std::string_view clip, AudioPoint position, float volume) override;

    // Whether `clip` names a loadable file (loads it).
    bool HasClip(std::string_view clip);

private:
    MixerAudioPlayer(const MixerApi& mixer, std::filesystem::path clipFolder);
    Mix_Chunk* Chunk(std::string_view clip);

    const MixerApi& mixer_;
    std::filesystem::path folder_;
    std::map<std::string, Mix_Chunk*, std::less<>> chunks_;
};

} // namespace Host::Audio
