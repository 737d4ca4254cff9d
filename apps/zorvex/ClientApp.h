#pragma once

#include "apps/zorvex/ClientOptions.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>

class FrameworkLinkHooks;
class StandInSocialProvider;
class StandInStoreProvider;

namespace Host {
class IAudioPlayer;
class LocalisationStore;
class Runtime;
class SealedCredentialStore;
class SqliteSettingsStore;
class MemoryCredentialStore;
class ICredentialStore;
class DesktopDeviceServices;
namespace Render {
class Renderer;
}
} // namespace Host

namespace Zorvex::Client {

// Where the client finds its assets and scenes, and the build's generated art and sounds.
struct ResourceFolders {
    std::filesystem::path assets;
    std::filesystem::path scenes;
    std::filesystem::path generated;

    // The folders of the source tree this build was made from.
    static ResourceFolders FromBuild();
};

// The client program: the platform services in the data folder, the runtime on the real clock, the window
// (or the offscreen surface when headless), sound, the framework's types and the link's settings. Run opens
// "LoadingScene" and drives the frames (by the script when there is one) until the client ends.
class ClientApp {
public:
    ClientApp(ClientOptions options, ResourceFolders folders);
    ~ClientApp();
    ClientApp(const ClientApp&) = delete;
    ClientApp& operator=(const ClientApp&) = delete;

    // The process exit status: 0, or 1 when start-up, the script or the screenshot failed.
    int Run();

    // Ends the frame loop after the current frame (any thread, also a signal handler).
    void RequestQuit();

private:
    // Each step of the start-up, in order.
    bool WirePlatformServices();
    void WireRuntime();
    bool WireRenderer();
    void WireAudio();
    void InstallServices();
    void WireSocialLogin();
    void WireLink();
    void WireFeatureHooks();
    void WireLogOverlay();
    bool OpenFirstScene();

    int RunScript();
    void RunLoop();
    bool WriteScreenshot();
    void Shutdown();

    ClientOptions options_;
    ResourceFolders folders_;
    std::filesystem::path dataDir_;

    std::unique_ptr<Host::SqliteSettingsStore> settings_;
    std::unique_ptr<Host::ICredentialStore> credentials_;
    std::unique_ptr<Host::DesktopDeviceServices> device_;
    std::unique_ptr<Host::LocalisationStore> localisation_;
    std::unique_ptr<Host::IAudioPlayer> audio_;
    std::uint64_t audioPoll_ = 0; // the pump that hands kept sounds to the mixer once it is open
    std::unique_ptr<StandInSocialProvider> social_;
    std::unique_ptr<StandInStoreProvider> store_;
    std::unique_ptr<FrameworkLinkHooks> linkHooks_;
    std::unique_ptr<Host::Runtime> runtime_;
    std::unique_ptr<Host::Render::Renderer> renderer_;
    // What RequestQuit reaches; cleared before the runtime goes.
    std::atomic<Host::Runtime*> quitTarget_{nullptr};
    bool shutDown_ = false;
};

} // namespace Zorvex::Client
