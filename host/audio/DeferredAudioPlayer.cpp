/*
 * Hands a player from the opening thread to the main thread through opening_ and opened_, both
 * guarded by mutex_. PlayOneShot polls first, so a play goes straight to the device once it is
 * there and into pending_ until then; Poll flushes that list before any newer play gets through.
 */
#include "host/audio/DeferredAudioPlayer.h"

#include <utility>

namespace Host::Audio {

DeferredAudioPlayer::DeferredAudioPlayer(Opener open, Opener fallback, std::function<void()> ready)
    : fallback_(std::move(fallback)) {
    // Started in the body, when all the members it uses are already constructed.
    thread_ = std::thread([this, open = std::move(open), ready = std::move(ready)] {
        std::unique_ptr<IAudioPlayer> player = open ? open() : nullptr;
        {
            std::lock_guard lock(mutex_);
            opening_ = std::move(player);
            opened_ = true;
        }
        if (ready)
            ready();
    });
}

DeferredAudioPlayer::~DeferredAudioPlayer() {
    if (thread_.joinable())
        thread_.join();
}

bool DeferredAudioPlayer::Poll() {
    if (player_)
        return true;
    {
        std::lock_guard lock(mutex_);
        if (!opened_)
            return false;
        player_ = std::move(opening_);
    }
    if (thread_.joinable())
        thread_.join();
    if (!player_ && fallback_)
        player_ = fallback_();
    // A last resort that leaves player_ non-null, which PlayOneShot relies on once Poll says true.
    if (!player_)
        player_ = std::make_unique<RecordingAudioPlayer>();
    std::vector<Pending> pending = std::move(pending_);
    pending_.clear();
    for (const Pending& play : pending)
        player_->PlayOneShot(play.clip, play.position, play.volume);
    return true;
}

void DeferredAudioPlayer::WaitUntilOpened() {
    if (thread_.joinable())
        thread_.join();
    Poll();
}

void DeferredAudioPlayer::PlayOneShot(std::string_view clip, AudioPoint position, float volume) {
    if (Poll())
        player_->PlayOneShot(clip, position, volume);
    else
        pending_.push_back({std::string(clip), position, volume});
}

} // namespace Host::Audio
