#include "framework/ClientServices.h"

#include "host/core/Assets.h"
#include "host/services/AudioPlayer.h"
#include "host/services/CredentialStore.h"
#include "host/services/DeviceServices.h"
#include "host/services/LocalisationStore.h"
#include "host/services/SettingsStore.h"

#include <memory>

namespace {

// Accepts every sound and plays none, so callers of Audio need no null check.
class SilentAudioPlayer final : public Host::IAudioPlayer {
public:
    void PlayOneShot(std::string_view, Host::AudioPoint, float) override {}
};

struct State {
    ClientServices installed;
    std::unique_ptr<Host::ISettingsStore> settings;
    std::unique_ptr<Host::ICredentialStore> credentials;
    std::unique_ptr<Host::IDeviceServices> device;
    std::unique_ptr<Host::ILocalisationStore> localisation;
    std::unique_ptr<Host::IAudioPlayer> audio;
};

// A function-local static is built on the first call, so the getters also work during the
// initialisation of other statics.
State& S() {
    static State state;
    return state;
}

} // namespace

void ClientServices::Install(const ClientServices& services) {
    State& s = S();
    s.installed = services;
    s.settings.reset();
    s.credentials.reset();
    s.device.reset();
    s.localisation.reset();
    s.audio.reset();
}

Host::ISettingsStore& ClientServices::Settings() {
    State& s = S();
    if (s.installed.settings != nullptr) {
        return *s.installed.settings;
    }
    if (!s.settings) {
        s.settings = Host::SqliteSettingsStore::InMemory();
    }
    return *s.settings;
}

Host::ICredentialStore& ClientServices::Credentials() {
    State& s = S();
    if (s.installed.credentials != nullptr) {
        return *s.installed.credentials;
    }
    if (!s.credentials) {
        s.credentials = std::make_unique<Host::MemoryCredentialStore>();
    }
    return *s.credentials;
}

Host::IDeviceServices& ClientServices::Device() {
    State& s = S();
    if (s.installed.device != nullptr) {
        return *s.installed.device;
    }
    if (!s.device) {
        s.device = std::make_unique<Host::FakeDeviceServices>();
    }
    return *s.device;
}

Host::ILocalisationStore& ClientServices::Localisation() {
    State& s = S();
    if (s.installed.localisation != nullptr) {
        return *s.installed.localisation;
    }
    if (!s.localisation) {
        auto store = std::make_unique<Host::LocalisationStore>();
        // The asset root is read here, so it must be set before the first call. The store is kept
        // only after loading: if LoadFile throws, the next call tries again.
        store->LoadFile(Host::Assets::Root() / Host::LocalisationStore::kTablePath);
        s.localisation = std::move(store);
    }
    return *s.localisation;
}

Host::IAudioPlayer& ClientServices::Audio() {
    State& s = S();
    if (s.installed.audio != nullptr) {
        return *s.installed.audio;
    }
    if (!s.audio) {
        s.audio = std::make_unique<SilentAudioPlayer>();
    }
    return *s.audio;
}
