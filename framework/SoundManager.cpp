/*
 * Plays one-shot effects by key and keeps the sound and music switches with their listeners. A key
 * passes through SoundManager::Play, stops there while the sound switch is off, and otherwise
 * reaches the SoundBase from Effects(), which turns it into a clip name for the audio service.
 * Switch changes take another path: the new value is stored, then sent to the listener list as a
 * bool inside std::any. Init subscribes the bound players and OnDestroy removes the same object
 * and method pairs.
 */
#include "framework/SoundManager.h"

#include "framework/ClientServices.h"
#include "framework/GameAssetConfigs.h"
#include "host/core/ComponentRegistry.h"
#include "host/services/AudioPlayer.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"

// With no configuration loaded or an unknown key this returns silently, so the caller cannot tell
// that nothing was played.
void SoundBase::Play(std::string_view key, Host::Vec3 position, float volume) {
    std::shared_ptr<const SoundConfigs> configs = SoundConfigs::Instance();
    if (!configs) {
        return;
    }
    const AudioClip* clip = configs->GetAudioByName(key);
    if (clip == nullptr) {
        return;
    }
    ClientServices::Audio().PlayOneShot(clip->name, Host::AudioPoint{position.x, position.y, position.z},
                                        volume);
}

void SoundBase::OnChangeMusic(const std::any&) {}

// The value means "switch on", so it is inverted: true gives muted_ = false. A payload that is not
// exactly a bool makes any_cast return null and leaves muted_ as it was.
void SoundBase::OnChangeSound(const std::any& on) {
    if (const bool* value = std::any_cast<bool>(&on)) {
        muted_ = !*value;
    }
}

// The switches are set before the listeners are added, because adding calls the listener at once
// with the current value.
void SoundManager::Init() {
    isMusic = true;
    isSound = true;
    if (SoundBase* bg = soundBg.Get()) {
        AddCallbackMusic(CallbackObject(*bg, &SoundBase::OnChangeMusic));
    }
    if (SoundBase* fx = soundEffect.Get()) {
        AddCallbackSounds(CallbackObject(*fx, &SoundBase::OnChangeSound));
    }
}

void SoundManager::OnDestroy() {
    if (SoundBase* bg = soundBg.Get()) {
        RemoveCallbackMusic(CallbackObject(*bg, &SoundBase::OnChangeMusic));
    }
    if (SoundBase* fx = soundEffect.Get()) {
        RemoveCallbackSounds(CallbackObject(*fx, &SoundBase::OnChangeSound));
    }
}

// The player found or added is kept in soundEffect, so the search runs again only when that weak
// reference is empty.
SoundBase& SoundManager::Effects() {
    if (!soundEffect) {
        // No player in the scene data: one on this object.
        SoundBase* existing = GetComponent<SoundBase>();
        soundEffect = existing != nullptr ? existing : &gameObject().AddComponent<SoundBase>();
    }
    return *soundEffect;
}

void SoundManager::Play(std::string_view key) {
    Play(key, Host::Vec3::Zero(), 1.0f);
}
void SoundManager::Play(std::string_view key, float volume) {
    Play(key, Host::Vec3::Zero(), volume);
}

void SoundManager::Play(std::string_view key, Host::Vec3 position, float volume) {
    if (!isSound) {
        return;
    }
    Effects().Play(key, position, volume);
}

// The list is made on first use, so adding, removing and invoking work in any order.
CallbackEventObject& SoundManager::Sounds() {
    if (!callbackSounds) {
        callbackSounds.emplace();
    }
    return *callbackSounds;
}

CallbackEventObject& SoundManager::Musics() {
    if (!callbackMusics) {
        callbackMusics.emplace();
    }
    return *callbackMusics;
}

void SoundManager::OnChangeSounds(bool on) {
    isSound = on;
    Sounds().Invoke(std::any(on));
}

void SoundManager::OnChangeMusic(bool on) {
    isMusic = on;
    Musics().Invoke(std::any(on));
}

void SoundManager::AddCallbackSounds(const CallbackObject& listener) {
    Sounds().Add(listener);
    listener(std::any(isSound));
}

void SoundManager::AddCallbackMusic(const CallbackObject& listener) {
    Musics().Add(listener);
    listener(std::any(isMusic));
}

void SoundManager::RemoveCallbackSounds(const CallbackObject& listener) {
    Sounds().Remove(listener);
}
void SoundManager::RemoveCallbackMusic(const CallbackObject& listener) {
    Musics().Remove(listener);
}

void SoundManager::Bind(SoundManager& c, Host::ComponentBinding& b) {
    b.Reference("soundEffect", c.soundEffect);
    b.Reference("soundBg", c.soundBg);
}
