#include "services/iap/tests/IapTestSupport.h"

#include "framework/GameAssetConfigs.h"
#include "framework/GameDataManager.h"
#include "host/core/GameObject.h"
#include "host/net/tests/LoopbackSocket.h"
#include "link/GameManagerClient.h"
#include "link/GameManagerServer.h"
#include "link/JoinGameHelper.h"
#include "link/MessageCommand.h"
#include "link/PassportConnector.h"
#include "messages/Frame.h"
#include "messages/userMessage.h"
#include "services/iap/ShopConfigs.h"

#include <chrono>
#include <poll.h>
#include <thread>

// ---- ScriptedServer -------------------------------------------------------------------------------------

ScriptedServer::ScriptedServer() {
    const Host::Testing::LoopbackListener listener = Host::Testing::ListenOnLoopback(4);
    listener_ = listener.fd;
    port_ = listener.port;
}

ScriptedServer::~ScriptedServer() {
    ClosePeer();
    if (listener_ >= 0) {
        ::close(listener_);
    }
}

bool ScriptedServer::Accept() {
    pollfd entry{listener_, POLLIN, 0};
    if (::poll(&entry, 1, 5000) != 1) {
        return false;
    }
    peer_ = ::accept(listener_, nullptr, nullptr);
    buffer_.clear();
    return peer_ >= 0;
}

void ScriptedServer::ClosePeer() {
    if (peer_ >= 0) {
        ::close(peer_);
        peer_ = -1;
    }
}

void ScriptedServer::Send(const Core::Proto::ProtoPackage& frame) {
    const std::string bytes = Core::Proto::WriteDelimited(frame);
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const auto n = ::send(peer_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(n);
    }
}

std::optional<Core::Proto::ProtoPackage> ScriptedServer::Receive(int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        Core::Proto::FrameReader reader;
        reader.Append(buffer_.data(), buffer_.size());
        Core::Proto::ProtoPackage frame;
        if (reader.Next(frame) == Core::Proto::FrameReader::Result::Frame) {
            buffer_.erase(0, buffer_.size() - reader.Buffered());
            return frame;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return std::nullopt;
        }
        pollfd entry{peer_, POLLIN, 0};
        if (::poll(&entry, 1, static_cast<int>(left.count())) != 1) {
            return std::nullopt;
        }
        char chunk[4096];
        const auto n = ::recv(peer_, chunk, sizeof chunk, 0);
        if (n <= 0) {
            return std::nullopt;
        }
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

std::optional<Core::Proto::ProtoPackage> ScriptedServer::ReceiveOn(int command, int action, int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        std::optional<Core::Proto::ProtoPackage> frame =
            Receive(static_cast<int>(std::max<long>(left.count(), 0)));
        if (!frame) {
            return std::nullopt;
        }
        if (frame->Command() == command && frame->Action() == action) {
            return frame;
        }
    }
}

Core::Proto::ProtoPackage FrameOf(int command, int action) {
    Core::Proto::ProtoPackage frame;
    frame.SetCommand(command);
    frame.SetAction(action);
    return frame;
}

Core::Proto::ProtoPackage ErrorFrameOf(int command, int action, int code) {
    Core::Proto::ProtoPackage frame = FrameOf(command, action);
    frame.SetErrorCode(code);
    return frame;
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
    ASSERT_TRUE(link.IsConnected());
    runtime->Step(0.0f);
    ASSERT_TRUE(server.Accept());
}

void IapTest::LoginOn(ScriptedServer& server) {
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
    while (link.PendingHandOffs() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    runtime->Step(0.0f);
}

bool IapTest::PumpUntil(const std::function<bool()>& done, float delta) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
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
    Manager().BuyProduct(productId);
    store->Answer(confirm);
}
