/*
 * Plays WAV clips through SDL2_mixer on a fixed set of channels. Open brings up the SDL audio
 * subsystem, then the mixer, then the channels, and the destructor takes them down in reverse.
 * PlayOneShot fetches the clip through Chunk, which caches each result by name, then searches for
 * an idle channel.
 */
#include "host/audio/MixerAudioPlayer.h"

#include "host/audio/MixerLibrary.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>

namespace Host::Audio {
namespace {

constexpr int kChannels = 32;

// A clip name becomes a file name only when it is a plain name: no folder
// separators or parent references can reach outside the clip folder.
bool IsPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) { return c == '/' || c == '\\' || c == '\0'; });
}

} // namespace

std::unique_ptr<MixerAudioPlayer> MixerAudioPlayer::Open(std::filesystem::path clipFolder) {
    const MixerApi* mixer = Mixer();
    if (mixer == nullptr)
        return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SDL_Log("audio: no audio device (%s); sounds are off", SDL_GetError());
        return nullptr;
    }
    if (mixer->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_Log("audio: cannot open the mixer (%s); sounds are off", SDL_GetError());
        // The subsystem started above is released here, as no player exists whose destructor would
        // do it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    mixer->AllocateChannels(kChannels);
    return std::unique_ptr<MixerAudioPlayer>(new MixerAudioPlayer(*mixer, std::move(clipFolder)));
}

std::unique_ptr<MixerAudioPlayer> MixerAudioPlayer::OpenOnWorkerThread(std::filesystem::path clipFolder) {
    std::unique_ptr<MixerAudioPlayer> player = Open(std::move(clipFolder));
    SDL_TLSCleanup();
    return player;
}

MixerAudioPlayer::MixerAudioPlayer(const MixerApi& mixer, std::filesystem::path clipFolder)
    : mixer_(mixer), folder_(std::move(clipFolder)) {}

MixerAudioPlayer::~MixerAudioPlayer() {
    // -1 halts all channels, so no chunk is still playing when it is freed.
    mixer_.HaltChannel(-1);
    for (auto& [name, chunk] : chunks_)
        if (chunk)
            mixer_.FreeChunk(chunk);
    mixer_.CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudioPlayer::Chunk(std::string_view clip) {
    if (auto it = chunks_.find(clip); it != chunks_.end())
        return it->second;
    Mix_Chunk* chunk = nullptr;
    if (IsPlainName(clip)) {
        std::filesystem::path file = folder_ / (std::string(clip) + ".wav");
        // The 1 makes the mixer close the file stream, so nothing is left to free here; a file
        // that cannot be opened gives a null chunk.
        chunk = mixer_.LoadWAV_RW(SDL_RWFromFile(file.string().c_str(), "rb"), 1);
    }
    if (!chunk)
        SDL_Log("audio: no clip \"%.*s\"", static_cast<int>(clip.size()), clip.data());
    // A null is stored too, so a missing clip is tried and logged just once.
    chunks_.emplace(std::string(clip), chunk);
    return chunk;
}

bool MixerAudioPlayer::HasClip(std::string_view clip) {
    return Chunk(clip) != nullptr;
}

void MixerAudioPlayer::PlayOneShot(std::string_view clip, AudioPoint position, float volume) {
    (void)position;
    Mix_Chunk* chunk = Chunk(clip);
    if (!chunk)
        return;
    int channel = 0;
    while (channel < kChannels && mixer_.Playing(channel))
        ++channel;
    if (channel == kChannels)
        return; // every channel busy: this play is dropped
    // NaN becomes silence, as clamp would let it through; a volume of 0.5 then gives 64 of the
    // mixer's 128 steps.
    float v = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    // The volume is set before the play starts so it never begins too loud.
    mixer_.Volume(channel, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
    // 0 means no repeats and -1 no time limit.
    mixer_.PlayChannelTimed(channel, chunk, 0, -1);
}

} // namespace Host::Audio
