/*
 * Adds kLogPrefix to a message and logs it through the game manager if one exists, else through
 * the host's debug log.
 */
#include "services/ads/NullAds.h"

#include "framework/GameManager.h"
#include "host/core/Debug.h"

namespace Talvor {

void NullAds::Message(const std::string& text) {
    const std::string line = kLogPrefix + text;
    if (GameManager* manager = GameManager::ExistingInstance()) {
        manager->LogMessage(line);
    } else {
        Host::Debug::Log(line);
    }
}

} // namespace Talvor
