/*
 * Builds and takes down the world that framework tests run in, and records the log for them to
 * search. SetUp creates the runtime, installs in-memory services through ClientServices and
 * registers component types; a test then adds the service object and a home scene as it needs
 * them. State shared by the whole process, such as the configuration singletons, is reset on both
 * sides of a test so that nothing carries over.
 */
#include "framework/tests/FrameworkTestSupport.h"

#include "framework/BaseScene.h"
#include "framework/ClientServices.h"
#include "framework/DontDestroyCommon.h"
#include "framework/ErrorManager.h"
#include "framework/FBManager.h"
#include "framework/FrameworkComponents.h"
#include "framework/GameAssetConfigs.h"
#include "framework/GameDataManager.h"
#include "framework/GameManager.h"
#include "framework/LanguageManager.h"
#include "framework/LoaderUtility.h"
#include "framework/LoginSignupDialog.h"
#include "framework/Overlays.h"
#include "framework/SoundManager.h"
#include "framework/UserProfile.h"
#include "host/core/Time.h"
#include "host/ui/Canvas.h"
#include "host/ui/EventSystem.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiComponents.h"

#include <cstdlib>

// An unset or empty variable falls back to the parent of the working directory: a run from
// "project/framework" gives "project".
std::filesystem::path SourceDir() {
    if (const char* dir = std::getenv("ZORVEX_SOURCE_DIR"); dir != nullptr && *dir != '\0') {
        return dir;
    }
    return std::filesystem::current_path().parent_path();
}

LogCapture::LogCapture() {
    // The sink captures its own copy of the shared pointer rather than this, so a late line still
    // finds a living mutex and list after the capture is destroyed.
    id_ = Host::Debug::AddSink([state = state_](Host::LogLevel, std::string_view line) {
        std::lock_guard lock(state->mutex);
        state->lines.emplace_back(line);
    });
}

LogCapture::~LogCapture() {
    Host::Debug::RemoveSink(id_);
}

std::vector<std::string> LogCapture::Lines() const {
    std::lock_guard lock(state_->mutex);
    return state_->lines;
}

// Takes no lock itself because Count does; std::mutex must not be locked twice by one thread.
bool LogCapture::Contains(const std::string& text) const {
    return Count(text) > 0;
}

std::size_t LogCapture::Count(const std::string& text) const {
    std::lock_guard lock(state_->mutex);
    std::size_t n = 0;
    for (const auto& l : state_->lines) {
        // Counts lines, not occurrences: a line holding the text twice adds 1.
        n += l.find(text) != std::string::npos ? 1 : 0;
    }
    return n;
}

std::string LogCapture::All() const {
    std::lock_guard lock(state_->mutex);
    std::string out;
    for (const auto& l : state_->lines) {
        out += l + "\n";
    }
    return out;
}

void FrameworkTest::SetUp() {
    // Quiets the console only; sinks still receive the lines, so LogCapture works. TearDown turns
    // it back on.
    Host::Debug::SetStderrEnabled(false);
    Host::RuntimeOptions options;
    options.assetRoot = SourceDir() / "assets";
    options.sceneRoot = SourceDir() / "scenes";
    runtime = std::make_unique<Host::Runtime>(options);
    settings = Host::SqliteSettingsStore::InMemory();
    localisation.LoadFile(SourceDir() / "assets" / Host::LocalisationStore::kTablePath);
    audio = std::make_unique<Host::RecordingAudioPlayer>([] { return Host::Time::time(); });
    // Passes plain pointers to the fixture's members, which therefore have to outlive their use;
    // TearDown installs an empty set before the fixture is destroyed.
    ClientServices::Install({settings.get(), &credentials, &device, &localisation, audio.get()});
    Host::Ui::RegisterUiComponents();
    Host::Ui::RegisterSpriteLoaders({Host::Ui::GeneratedAssetRoot()});
    RegisterFrameworkComponents();
    GameAssetConfigs::ResetInstance();
    AvatarsConfigs::ResetInstance();
    SoundConfigs::ResetInstance();
    LoginSignupDialog::LoginMessageDefine::Reset();
    FBManager::SetProvider(nullptr);
}

void FrameworkTest::TearDown() {
    // Goes first so that components destroyed with the runtime can still reach the installed
    // services.
    runtime.reset();
    ClientServices::Install({});
    GameAssetConfigs::ResetInstance();
    AvatarsConfigs::ResetInstance();
    SoundConfigs::ResetInstance();
    LoginSignupDialog::LoginMessageDefine::Reset();
    Host::Debug::SetStderrEnabled(true);
}

// Adds no scene, so a test that opens dialogs also needs AddHomeScene, AddHomeCanvas or a scene of
// its own.
Host::GameObject& FrameworkTest::AddServices() {
    Host::GameObject& object = Host::GameObject::Create("Services");
    object.AddComponent<DontDestroyCommon>();
    object.AddComponent<GameManager>();
    object.AddComponent<LoadingManager>();
    object.AddComponent<MessageBox>();
    object.AddComponent<Notification>();
    object.AddComponent<LoaderUtility>();
    object.AddComponent<LanguageManager>();
    object.AddComponent<ErrorManager>();
    object.AddComponent<SoundManager>();
    object.AddComponent<GameDataManager>();
    object.AddComponent<UserProfile>();
    return object;
}

void FrameworkTest::AddHomeScene() {
    Host::GameObject& sceneObject = Host::GameObject::Create("Scene");
    Host::GameObject& layer = Host::GameObject::Create("DialogLayer", &sceneObject.transform());
    sceneObject.AddComponent<HomeScene>().dialog = layer.transform();
}

void FrameworkTest::AddHomeCanvas() {
    // Clears the event system's state left by an earlier canvas or test.
    Host::Ui::EventSystem::Reset();
    Host::GameObject& canvas = Host::GameObject::Create("HomeCanvas");
    canvas.AddComponent<Host::Ui::RectTransform>();
    canvas.AddComponent<Host::Ui::Canvas>();
    Host::GameObject& layer = Host::GameObject::Create("Dialogs", &canvas.transform());
    // Makes the layer fill the canvas, so dialogs placed in it are laid out against the whole
    // screen area.
    layer.AddComponent<Host::Ui::RectTransform>().StretchToParent();
    canvas.AddComponent<HomeScene>().dialog = layer.transform();
}
