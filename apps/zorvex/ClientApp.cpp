#include "apps/zorvex/ClientApp.h"

#include "apps/zorvex/ClientOverlays.h"
#include "apps/zorvex/GameComponents.h"
#include "framework/BaseScene.h"
#include "framework/ClientServices.h"
#include "framework/FBManager.h"
#include "framework/FrameworkLinkHooks.h"
#include "framework/GameManager.h"
#include "framework/SceneName.h"
#include "host/audio/DeferredAudioPlayer.h"
#include "host/audio/MixerAudioPlayer.h"
#include "host/core/Debug.h"
#include "host/core/GameObject.h"
#include "host/core/LoopWaker.h"
#include "host/core/Runtime.h"
#include "host/core/Scene.h"
#include "host/core/Time.h"
#include "host/driver/Driver.h"
#include "host/render/Renderer.h"
#include "host/services/AudioPlayer.h"
#include "host/services/CredentialStore.h"
#include "host/services/DataDirectory.h"
#include "host/services/DeviceServices.h"
#include "host/services/LocalisationStore.h"
#include "host/services/SettingsStore.h"
#include "host/ui/EventSystem.h"
#include "host/ui/UiComponents.h"
#include "link/GameManagerServer.h"
#include "link/PassportConnector.h"
#include "poker/scene/PokerZorvexScene.h"
#include "services/ads/AdsManager.h"
#include "services/ads/StandInAdNetwork.h"
#include "services/iap/IAPManager.h"
#include "services/iap/StandInStore.h"
#include "services/iap/StorePurchasePrompt.h"
#include "ui/ads/AdsComponents.h"
#include "ui/home/HomeComponents.h"
#include "ui/lobby/LobbyDialog.h"
#include "ui/profile/ProfileComponents.h"

#include <SDL.h>
#include <chrono>
#include <cstdio>
#include <thread>

namespace Zorvex::Client {
namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;

} // namespace

ResourceFolders ResourceFolders::FromBuild() {
    const std::filesystem::path root = ZORVEX_RESOURCE_DIR;
    return {root / "assets", root / "scenes", Host::Ui::GeneratedAssetRoot()};
}

ClientApp::ClientApp(ClientOptions options, ResourceFolders folders)
    : options_(std::move(options)), folders_(std::move(folders)) {}

ClientApp::~ClientApp() {
    Shutdown();
}

void ClientApp::RequestQuit() {
    if (Host::Runtime* runtime = quitTarget_.load())
        runtime->RequestQuit();
}

int ClientApp::Run() {
    if (!WirePlatformServices())
        return 1;
    WireRuntime();
    if (!WireRenderer())
        return 1;
    WireAudio();
    InstallServices();
    WireSocialLogin();
    WireLink();
    WireFeatureHooks();
    WireLogOverlay();
    if (!OpenFirstScene())
        return 1;

    int status = 0;
    if (!options_.script.empty())
        status = RunScript();
    else
        RunLoop();
    if (!options_.screenshot.empty() && !WriteScreenshot())
        status = 1;
    Shutdown();
    return status;
}

// The settings store, the credential store and the device services live in the data folder; without one
// the run keeps them in memory.
bool ClientApp::WirePlatformServices() {
    Host::DataDirectory data = Host::DataDirectory::Open(options_.dataDir);
    if (data.Ok()) {
        dataDir_ = data.path;
        settings_ =
            std::make_unique<Host::SqliteSettingsStore>(dataDir_ / Host::SqliteSettingsStore::kFileName);
        credentials_ = std::make_unique<Host::SealedCredentialStore>(dataDir_);
    } else {
        if (!options_.dataDir.empty()) {
            std::fprintf(stderr, "zorvex: cannot use the data folder %s: %s\n", options_.dataDir.c_str(),
                         data.error.c_str());
            return false;
        }
        Host::Debug::LogError("No data folder (" + data.error + "): this run keeps its data in memory.");
        settings_ = Host::SqliteSettingsStore::InMemory();
        credentials_ = std::make_unique<Host::MemoryCredentialStore>();
    }
    Host::DesktopDeviceOptions device;
    device.dataDir = dataDir_;
    device.headless = options_.headless;
    device_ = std::make_unique<Host::DesktopDeviceServices>(std::move(device));
    localisation_ = std::make_unique<Host::LocalisationStore>();
    localisation_->LoadFile(folders_.assets / Host::LocalisationStore::kTablePath);
    return true;
}

// The runtime on the real clock, with the widget and framework types known to scenes and templates.
void ClientApp::WireRuntime() {
    Host::RuntimeOptions options;
    options.assetRoot = folders_.assets;
    options.sceneRoot = folders_.scenes;
    options.realClock = true;
    runtime_ = std::make_unique<Host::Runtime>(options);
    quitTarget_.store(runtime_.get());
    Host::Ui::EventSystem::Reset();
    Host::Ui::RegisterUiComponents();
    Host::Ui::RegisterSpriteLoaders({folders_.generated});
    RegisterGameComponents();
}

// The window, or the offscreen surface when headless (screenshots and scripts work the same in both).
bool ClientApp::WireRenderer() {
    Host::Render::RendererOptions options;
    options.offscreen = options_.headless;
    // In a window a large sprite rasterised for the first time does not hold up the frame that shows it.
    options.rasterLargeSpritesAside = !options_.headless;
    if (!dataDir_.empty())
        options.spriteCache = dataDir_ / "sprites";
    renderer_ = Host::Render::Renderer::Create(options);
    if (!renderer_) {
        std::fprintf(stderr, "zorvex: cannot open the %s (%s)%s\n",
                     options_.headless ? "offscreen surface" : "window", SDL_GetError(),
                     options_.headless ? "" : "; --headless runs without one");
        return false;
    }
    renderer_->Attach(*runtime_);
    return true;
}

// SDL_mixer with a window; the recording player when headless or when there is no sound device. The mixer
// opens on a thread of its own while the first screen is built (probing the devices is slow); sounds asked
// for meanwhile play once it is open, which wakes the loop.
void ClientApp::WireAudio() {
    auto recording = [] {
        return std::unique_ptr<Host::IAudioPlayer>(
            std::make_unique<Host::RecordingAudioPlayer>([] { return Host::Time::time(); }));
    };
    if (options_.headless) {
        audio_ = recording();
        return;
    }
    auto deferred = std::make_unique<Host::Audio::DeferredAudioPlayer>(
        [sounds = folders_.generated / "Sounds"] {
            return std::unique_ptr<Host::IAudioPlayer>(
                Host::Audio::MixerAudioPlayer::OpenOnWorkerThread(sounds));
        },
        recording, [waker = runtime_->waker()] { waker->Wake(); });
    Host::Audio::DeferredAudioPlayer* player = deferred.get();
    audioPoll_ = runtime_->AddPump([this, player] {
        if (player->Poll())
            runtime_->RemoveHook(audioPoll_);
    });
    audio_ = std::move(deferred);
}

// The framework reaches the platform through these from here on.
void ClientApp::InstallServices() {
    ClientServices::Install(
        {settings_.get(), credentials_.get(), device_.get(), localisation_.get(), audio_.get()});
}

void ClientApp::WireSocialLogin() {
    social_ = std::make_unique<StandInSocialProvider>(StandInSocialProvider::ConfiguredSecret());
    for (const std::string& name : options_.testPlayers)
        social_->scripted.push_back(name.empty() ? std::nullopt : std::optional<std::string>(name));
    FBManager::SetProvider(social_.get());
    TestPlayerPrompt::Install(*social_, !options_.headless);
}

// The one server address goes to the link's hooks, the account service's port to the account client. The
// account client and the link manager live for the run from here (a copy in a scene removes itself when it
// wakes).
void ClientApp::WireLink() {
    linkHooks_ = std::make_unique<FrameworkLinkHooks>();
    linkHooks_->serverAddress = options_.server;
    linkHooks_->Install();
    Host::GameObject& link = Host::GameObject::Create("Link");
    link.AddComponent<GameManagerServer>();
    PassportConnector& connector = link.AddComponent<PassportConnector>();
    connector.SetServicePort(options_.accountPort);
}

// The features that build on the framework plug in here: the purchase catalogue, the home menus' reward
// check, the profile dialogs and the purchase and advertising handlers of each new link. The store and the
// ad network are our stand-ins (they ask in the window and are scripted headless); their managers live for
// the run on a persistent object of their own.
void ClientApp::WireFeatureHooks() {
    store_ = std::make_unique<StandInStoreProvider>(StandInStoreProvider::ConfiguredKey());
    IAPManager::SetProvider(store_.get());
    for (const std::string& answer : options_.testPurchases)
        store_->scripted.push_back(answer == "buy");
    StorePurchasePrompt::Install(*store_, !options_.headless);
    StandInAdNetwork& ads = StandInAdNetwork::Install(!options_.headless);
    for (const std::string& outcome : options_.testAds)
        ads.scripted.push_back(outcome == "watched"   ? StandInAdNetwork::Outcome::Watched
                               : outcome == "skipped" ? StandInAdNetwork::Outcome::Skipped
                                                      : StandInAdNetwork::Outcome::FailedToLoad);
    Host::GameObject& services = Host::GameObject::Create("AppServices");
    Host::DontDestroyOnLoad(services);
    services.AddComponent<IAPManager>();
    services.AddComponent<AdsManager>();

    LoadingScene::loadProducts = LoadIapProducts;
    HomeScene::checkShowRewardLogin = CheckShowRewardLoginAtHome;
    // The lobby opened from the table first leaves the table, then joins.
    Poker::PokerZorvexScene::setLobbyLeave = [](BaseDialog& dialog, Poker::PokerZorvexScene::LeaveHook hook) {
        if (auto* lobby = dynamic_cast<LobbyDialog*>(&dialog))
            lobby->SetCallbackLeave(std::move(hook));
    };
    linkHooks_->openProfileDialog = OpenProfileDialog;
    linkHooks_->registerServiceCallbacks = [] {
        RegisterAdsCallbacks();
        RegisterIapCallbacks();
    };
    linkHooks_->unregisterServiceCallbacks = [] {
        UnregisterAdsCallbacks();
        UnregisterIapCallbacks();
    };
}

void ClientApp::WireLogOverlay() {
    InstallLogOverlay();
}

bool ClientApp::OpenFirstScene() {
    std::shared_ptr<Host::AsyncOperation> load = Host::SceneManager::LoadSceneAsync(SceneName::SCENE_LOADING);
    if (!load) {
        std::fprintf(stderr, "zorvex: there is no scene \"%s\" under %s\n", SceneName::SCENE_LOADING,
                     folders_.scenes.c_str());
        return false;
    }
    // The log switch is the application manager's, which the first scene brings.
    const bool log = options_.log;
    load->AddCompletedListener([log](Host::AsyncOperation&) {
        if (!log)
            return;
        if (GameManager* manager = GameManager::ExistingInstance())
            manager->isLog = true;
        else
            Host::Debug::LogWarning("--log: the first scene has no GameManager");
    });
    return true;
}

// The script steps the frames itself; each frame is held to the frame rate, as in the real loop, so that
// time in the script is the time the network and the routines see (and a frame of frame work alone
// follows at once there too).
int ClientApp::RunScript() {
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now();
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrameSeconds));
    Host::HookId pacing = runtime_->AddHook(Host::FramePhase::Render, [this, &next, period] {
        const auto now = Clock::now();
        if (runtime_->TakeQuickFrame()) {
            next = now;
            return;
        }
        next += period;
        if (next > now)
            std::this_thread::sleep_until(next);
        else
            next = now;
    });
    Host::Driver::Driver driver(*runtime_, renderer_.get(), kFrameSeconds);
    Host::Driver::ScriptRunner runner(driver);
    const Host::Driver::ScriptRunner::Result result = runner.RunFile(options_.script);
    runtime_->RemoveHook(pacing);
    if (!result.ok) {
        std::fprintf(stderr, "zorvex: %s line %d: %s\n", options_.script.c_str(), result.line,
                     result.message.c_str());
        return 1;
    }
    return 0;
}

void ClientApp::RunLoop() {
    runtime_->Run();
}

bool ClientApp::WriteScreenshot() {
    if (!renderer_->SavePng(options_.screenshot)) {
        std::fprintf(stderr, "zorvex: cannot write the screenshot %s\n", options_.screenshot.c_str());
        return false;
    }
    return true;
}

// Quit hooks first (the saved record is flushed there), then the world, then the services it used.
void ClientApp::Shutdown() {
    if (shutDown_)
        return;
    shutDown_ = true;
    quitTarget_.store(nullptr);
    if (runtime_)
        runtime_->Quit();
    renderer_.reset();
    runtime_.reset();
    GameManager::drawLogOverlay = nullptr;
    FBManager::SetProvider(nullptr);
    IAPManager::SetProvider(nullptr);
    store_.reset();
    linkHooks_.reset();
    ClientServices::Install({});
    audio_.reset();
    SDL_Quit();
}

} // namespace Zorvex::Client
