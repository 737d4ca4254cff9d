#pragma once

#include <SDL_mixer.h>

namespace Host::Audio {

// SDL2_mixer, loaded at run time rather than linked: it and its codec libraries are a good part of what
// the dynamic loader maps before main, and the mixer opens on a thread of its own after the first
// screen is up. The functions the player calls, as pointers into the loaded library.
struct MixerApi {
    decltype(&Mix_OpenAudio) OpenAudio;
    decltype(&Mix_CloseAudio) CloseAudio;
    decltype(&Mix_AllocateChannels) AllocateChannels;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW;
    decltype(&Mix_FreeChunk) FreeChunk;
    decltype(&Mix_PlayChannelTimed) PlayChannelTimed;
    decltype(&Mix_Playing) Playing;
    decltype(&Mix_Volume) Volume;
    decltype(&Mix_HaltChannel) HaltChannel;
};

// The library, loaded on the first call (any thread; a call made meanwhile waits for it); nullptr when
// it cannot be loaded, the reason in the log once.
const MixerApi* Mixer();

} // namespace Host::Audio
