/*
 * Keeps a list of the requested sounds instead of playing them; a clock function, when given,
 * takes precedence over the time from SetTime.
 */
#include "host/services/AudioPlayer.h"

#include <algorithm>

namespace Host {

void RecordingAudioPlayer::PlayOneShot(std::string_view clip, AudioPoint position, float volume) {
    plays_.push_back({std::string(clip), position, volume, clock_ ? clock_() : time_});
}

std::size_t RecordingAudioPlayer::CountOf(std::string_view clip) const {
    return static_cast<std::size_t>(
        std::count_if(plays_.begin(), plays_.end(), [&](const Playback& p) { return p.clip == clip; }));
}

} // namespace Host
