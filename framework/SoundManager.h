#pragma once

#include "framework/CallbackEventObject.h"
#include "host/core/Math.h"
#include "host/core/MonoSingleton.h"

#include <optional>
#include <string>
#include <string_view>

namespace Host {
class ComponentBinding;
}

// The player component of sound effects: one-shot playback of the sound configuration's clips through the
// platform's audio player.
class SoundBase : public Host::Component {
public:
    void Play(std::string_view key, Host::Vec3 position, float volume);
    // The mute listeners of the switch events (the client plays no pooled or looping sounds).
    void OnChangeMusic(const std::any& on);
    void OnChangeSound(const std::any& on);
    bool IsMuted() const { return muted_; }

private:
    bool muted_ = false;
};

// The sound and music switches, and sound effects by key while the sound switch is on.
class SoundManager : public MonoSingleton<SoundManager> {
public:
    // Binds the template data of the component.
    static void Bind(SoundManager& c, Host::ComponentBinding& b);
    bool isMusic = true;
    bool isSound = true;
    Host::WeakRef<SoundBase> soundEffect;
    Host::WeakRef<SoundBase> soundBg;

    void Init() override;

    void Play(std::string_view key);
    void Play(std::string_view key, float volume);
    void Play(std::string_view key, Host::Vec3 position, float volume);
    void PlayButtonClick() { Play("button_click"); }

    void OnChangeSounds(bool on);
    void OnChangeMusic(bool on);
    // Adds the listener and calls it at once with the current switch.
    void AddCallbackSounds(const CallbackObject& listener);
    void AddCallbackMusic(const CallbackObject& listener);
    void RemoveCallbackSounds(const CallbackObject& listener);
    void RemoveCallbackMusic(const CallbackObject& listener);

protected:
    void OnDestroy() override;

private:
    SoundBase& Effects();
    CallbackEventObject& Sounds();
    CallbackEventObject& Musics();
    std::optional<CallbackEventObject> callbackMusics;
    std::optional<CallbackEventObject> callbackSounds;
};
