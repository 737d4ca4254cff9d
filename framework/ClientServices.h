#pragma once

namespace Host {
class IAudioPlayer;
class ICredentialStore;
class IDeviceServices;
class ILocalisationStore;
class ISettingsStore;
} // namespace Host

// The platform services the framework uses. The application installs its own at start-up; a service left
// unset is replaced on first use by a stand-in (an in-memory settings store, an in-memory credential store,
// fake device services, the text table under the asset root, a silent audio player), so tests only set what
// they look at. Nothing here is owned: an installed service must outlive its installation. Main thread only.
struct ClientServices {
    Host::ISettingsStore* settings = nullptr;
    Host::ICredentialStore* credentials = nullptr;
    Host::IDeviceServices* device = nullptr;
    Host::ILocalisationStore* localisation = nullptr;
    Host::IAudioPlayer* audio = nullptr;

    // Installs `services` (nullptr members take the stand-ins) and drops the stand-ins made so far.
    static void Install(const ClientServices& services);
    // The installed services, stand-ins filled in.
    static Host::ISettingsStore& Settings();
    static Host::ICredentialStore& Credentials();
    static Host::IDeviceServices& Device();
    static Host::ILocalisationStore& Localisation();
    static Host::IAudioPlayer& Audio();
};
