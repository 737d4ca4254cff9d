/*
 * Lets purchase tests play both ends of the link: a scripted server reads and sends frames while
 * the fixture runs the client's world one frame at a time. Link results are queued for the main
 * thread, so the helpers wait in real time for a hand-off and then step the runtime to dispatch
 * it. A test usually goes through LoadProducts, Connect and LoginOn before it buys and delivers
 * answers.
 */
#include "services/iap/tests/IapTestSupport.h"

#include "framework/GameAssetConfigs.h"
#include "framework/GameDataManager.h"
#include "host/core/GameObject.h"
#include "link/GameManagerClient.h"
#include "link/GameManagerServer.h"
#include "link/JoinGameHelper.h"
#include "link/MessageCommand.h"
#include "link/PassportConnector.h"
#include "messages/Frame.h"
#include "messages/userMessage.h"
#include "services/iap/ShopConfigs.h"

#include <chrono>
#include <thread>

// ---- ScriptedServer -------------------------------------------------------------------------------------

std::optional<Core::Proto::ProtoPackage> ScriptedServer::ReceiveOn(int command, int action, int ms) {
    // One deadline covers the whole call, so skipped frames use up the same time: after 300 ms of
    // unrelated traffic, a 1000 ms wait has about 700 ms left.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || NothingWithin(static_cast<int>(left.count()))) {
            return std::nullopt;
        }
        const std::string bytes = ReadFrameBytes();
        if (bytes.empty()) {
            return std::nullopt;
        }
        Core::Proto::FrameReader reader;
        reader.Append(bytes.data(), bytes.size());
        Core::Proto::ProtoPackage frame;
        // A frame that doesn't match is consumed and lost, so a test must wait for frames in the
        // order they arrive.
        if (reader.Next(frame) == Core::Proto::FrameReader::Result::Frame && frame.Command() == command &&
            frame.Action() == action) {
            return frame;
        }
    }
}

// ---- IapTest --------------------------------------------------------------------------------------------

void IapTest::SetUp() {
    FrameworkTest::SetUp();
    hooks.registerServiceCallbacks = [] { RegisterIapCallbacks(); };
    hooks.unregisterServiceCallbacks = [] { UnregisterIapCallbacks(); };
    hooks.Install();
    ShopConfigs::ResetInstance();
    store = std::make_unique<StandInStoreProvider>(StandInStoreProvider::ConfiguredKey());
    IAPManager::SetProvider(store.get());
    AddClientServices();
}

void IapTest::AddClientServices() {
    Host::GameObject& services = AddServices();
    services.AddComponent<GameManagerClient>();
    services.AddComponent<JoinGameHelper>();
    GameDataManager::Instance()->LoadData();
    Host::GameObject& link = Host::GameObject::Create("Link");
    link.AddComponent<GameManagerServer>();
    link.AddComponent<PassportConnector>();
}

void IapTest::Restart() {
    // The old world goes while its store still exists, because the provider is held as a plain
    // pointer and the manager releases its store on the way out.
    runtime.reset();
    store.reset();
    ShopConfigs::ResetInstance();
    GameAssetConfigs::ResetInstance();
    AvatarsConfigs::ResetInstance();
    SoundConfigs::ResetInstance();
    Host::RuntimeOptions options;
    options.assetRoot = SourceDir() / "assets";
    options.sceneRoot = SourceDir() / "scenes";
    runtime = std::make_unique<Host::Runtime>(options);
    store = std::make_unique<StandInStoreProvider>(StandInStoreProvider::ConfiguredKey());
    IAPManager::SetProvider(store.get());
    AddClientServices();
}

void IapTest::TearDown() {
    // The world is torn down before the provider is cleared; the store itself lives until the
    // fixture is destroyed.
    FrameworkTest::TearDown();
    IAPManager::SetProvider(nullptr);
    ShopConfigs::ResetInstance();
}

void IapTest::LoadProducts() {
    LoadIapProducts();
    Frames(2);
}

void IapTest::Connect(ScriptedServer& server) {
    GameManagerServer& link = *GameManagerServer::Instance();
    link.DoConnect("127.0.0.1", "127.0.0.1", server.Port());
    // Connected, with the outcome queued for the main thread; then the frame that hands it over.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!(link.IsConnected() && link.PendingHandOffs() >= 1) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A fatal assertion returns from this helper only, so the calling test carries on after a
    // failed connection.
    ASSERT_TRUE(link.IsConnected());
    // A zero step dispatches the queued outcome without advancing the virtual clock.
    runtime->Step(0.0f);
    ASSERT_TRUE(server.Accept());
}

void IapTest::LoginOn(ScriptedServer& server) {
    // The handlers must be in place before the login reply is dispatched, since purchases still
    // open are reported after it.
    RegisterIapCallbacks();
    Core::Proto::LoginResponseBean login;
    login.SetUserId(7);
    login.SetGold(1000);
    login.SetGameIdPlaying(-1);
    Deliver(server,
            FrameOf(MessageCommand::USER_COMMAND, MessageRespond::UserRespone::LOGIN_RESPONSE_BEAN, login));
}

void IapTest::Deliver(ScriptedServer& server, const Core::Proto::ProtoPackage& frame) {
    GameManagerServer& link = *GameManagerServer::Instance();
    server.Send(frame);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Any queued hand-off ends the wait, not just the one for this frame. After 5 s without one
    // the step still runs, and the test's own expectations have to catch it.
    while (link.PendingHandOffs() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    runtime->Step(0.0f);
}

bool IapTest::PumpUntil(const std::function<bool()>& done, float delta) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is tested before the first step, so no frame runs if it already holds.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        runtime->Step(delta);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void IapTest::Buy(const std::string& productId, bool confirm) {
    // The purchase has to be started first, as that is what raises the question Answer settles.
    Manager().BuyProduct(productId);
    store->Answer(confirm);
}
