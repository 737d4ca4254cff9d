/*
 * Opens the SDL2_mixer shared library and fills one static table of function pointers from it.
 * Mixer runs Load a single time and keeps the answer, so a failed load is not tried again and
 * later calls get nullptr too. The table is handed out complete or not at all.
 */
#include "host/audio/MixerLibrary.h"

#include <SDL.h>
#include <dlfcn.h>
#include <mutex>

namespace Host::Audio {
namespace {

constexpr const char* kSoname = "libSDL2_mixer-2.0.so.0";

template <typename F>
bool Find(void* library, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(library, name));
    if (out == nullptr)
        SDL_Log("audio: %s has no %s; sounds are off", kSoname, name);
    return out != nullptr;
}

const MixerApi* Load() {
    // RTLD_NOW makes unresolved symbols fail here, where the reason is logged, rather than at a
    // later call. The handle stays open because the table points into the library.
    void* library = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        SDL_Log("audio: cannot load %s (%s); sounds are off", kSoname, dlerror());
        return nullptr;
    }
    static MixerApi api;
    // The chain stops at the first missing function, so one name is logged.
    const bool found = Find(library, "Mix_OpenAudio", api.OpenAudio) &&
                       Find(library, "Mix_CloseAudio", api.CloseAudio) &&
                       Find(library, "Mix_AllocateChannels", api.AllocateChannels) &&
                       Find(library, "Mix_LoadWAV_RW", api.LoadWAV_RW) &&
                       Find(library, "Mix_FreeChunk", api.FreeChunk) &&
                       Find(library, "Mix_PlayChannelTimed", api.PlayChannelTimed) &&
                       Find(library, "Mix_Playing", api.Playing) && Find(library, "Mix_Volume", api.Volume) &&
                       Find(library, "Mix_HaltChannel", api.HaltChannel);
    return found ? &api : nullptr;
}

} // namespace

const MixerApi* Mixer() {
    static std::once_flag once;
    static const MixerApi* api = nullptr;
    std::call_once(once, [] { api = Load(); });
    return api;
}

} // namespace Host::Audio
