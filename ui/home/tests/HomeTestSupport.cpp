#include "ui/home/tests/HomeTestSupport.h"

#include "framework/BaseScene.h"
#include "framework/DialogPaths.h"
#include "framework/GameDataManager.h"
#include "framework/LoaderUtility.h"
#include "framework/UserProfile.h"
#include "host/core/ComponentRegistry.h"
#include "host/core/GameObject.h"
#include "host/core/Runtime.h"
#include "host/core/Template.h"
#include "host/net/tests/LoopbackSocket.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"
#include "link/GameManagerServer.h"
#include "messages/Frame.h"
#include "messages/userMessage.h"
#include "ui/home/HomeComponents.h"

#include <chrono>
#include <poll.h>

namespace HomeTest {

void RecordingDialog::OnShow(std::any showData, std::function<void()> callback) {
    shows.push_back({path, showData, countClicks ? countClicks() : 0});
    BaseDialog::OnShow(std::move(showData), std::move(callback));
}

std::vector<std::string> StandInDialogPaths() {
    return {DialogPaths::SettingDialog, DialogPaths::ShopDialog, DialogPaths::SaleDialog,
            DialogPaths::AdsDialog, DialogPaths::LobbyDialog};
}

void HomeFixture::SetUp() {
    FrameworkTest::SetUp();
    RegisterHomeComponents();
    using Host::ComponentBinding;
    using Host::ComponentRegistry;
    ComponentRegistry::Register<RecordingDialog>("RecordingDialog",
                                                 [](RecordingDialog& d, ComponentBinding& b) {
                                                     BaseDialog::BindBase(d, b);
                                                     b.Property("path", d.path);
                                                 });
    ComponentRegistry::Register<StandInAvatar>(
        "UserAvatar", [](StandInAvatar& c, ComponentBinding& b) { b.Reference("imgAvatar", c.imgAvatar); });
    ComponentRegistry::RegisterMethod<StandInAvatar>("ClickAvatar", &StandInAvatar::ClickAvatar);
    ComponentRegistry::Register<StandInNickname>(
        "UserNickname", [](StandInNickname& c, ComponentBinding& b) { b.Reference("nickName", c.nickName); });
    ComponentRegistry::Register<StandInMoney>(
        "UserMoney", [](StandInMoney& c, ComponentBinding& b) { b.Reference("txtCoin", c.txtCoin); });

    AddServices();
    GameDataManager::Instance()->LoadData();
    hooks.Install();
    RecordingDialog::shows.clear();
    RecordingDialog::countClicks = [this] { return Clicks(); };
    // The other features' dialogs: the loader hands out these templates for their paths.
    LoaderUtility* loader = LoaderUtility::Instance();
    for (const std::string& path : StandInDialogPaths()) {
        nlohmann::json root = {
            {"name", "StandIn"},
            {"components", {{{"type", "RecordingDialog"}, {"properties", {{"path", path}}}}}}};
        loader->loadeds.push_back(AssetData{LoaderUtility::kApplicationGroup, path,
                                            std::make_shared<const Host::Template>(path, std::move(root)),
                                            typeid(Host::Template)});
    }
}

void HomeFixture::TearDown() {
    HomeScene::checkShowRewardLogin = nullptr;
    FrameworkTest::TearDown();
    RecordingDialog::shows.clear();
    RecordingDialog::countClicks = nullptr;
}

void HomeFixture::AddDialogLayer() {
    Host::GameObject& scene = Host::GameObject::Create("Scene");
    Host::GameObject& layer = Host::GameObject::Create("DialogLayer", &scene.transform());
    scene.AddComponent<BaseScene>().dialog = layer.transform();
}

void HomeFixture::SignIn(std::int64_t gold, std::int64_t silver, std::int64_t rewardLoginFb) {
    Core::Proto::LoginResponseBean reply;
    reply.SetUserId(7);
    reply.SetNickName("Ann");
    reply.SetAvatarUrl("3");
    reply.SetGold(gold);
    reply.SetSilver(silver);
    reply.SetMoneyRewardLoginFB(rewardLoginFb);
    UserProfile::Instance()->RebuildUser(reply);
}

std::size_t HomeFixture::Clicks() const {
    return audio->CountOf("button_click");
}

// ---- LoopbackGameServer ---------------------------------------------------------------------------------

LoopbackGameServer::LoopbackGameServer() {
    const Host::Testing::LoopbackListener listener = Host::Testing::ListenOnLoopback(4);
    listener_ = listener.fd;
    port_ = listener.port;
}

LoopbackGameServer::~LoopbackGameServer() {
    if (peer_ >= 0) {
        ::close(peer_);
    }
    if (listener_ >= 0) {
        ::close(listener_);
    }
}

bool LoopbackGameServer::ConnectClient(Host::Runtime& runtime) {
    GameManagerServer* server = GameManagerServer::Instance();
    server->DoConnect("127.0.0.1", "127.0.0.1", port_);
    if (!PumpUntil(runtime, [server] { return server->IsConnected(); })) {
        return false;
    }
    pollfd entry{listener_, POLLIN, 0};
    if (::poll(&entry, 1, 5000) != 1) {
        return false;
    }
    peer_ = ::accept(listener_, nullptr, nullptr);
    return peer_ >= 0;
}

std::vector<std::pair<int, int>> LoopbackGameServer::FramesWithin(int milliseconds) {
    std::vector<std::pair<int, int>> out;
    Core::Proto::FrameReader reader;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (peer_ >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        pollfd entry{peer_, POLLIN, 0};
        if (::poll(&entry, 1, static_cast<int>(left.count())) != 1) {
            break;
        }
        char buffer[4096];
        const auto n = ::recv(peer_, buffer, sizeof buffer, 0);
        if (n <= 0) {
            break;
        }
        reader.Append(buffer, static_cast<std::size_t>(n));
        Core::Proto::ProtoPackage frame;
        while (reader.Next(frame) == Core::Proto::FrameReader::Result::Frame) {
            out.emplace_back(frame.Command(), frame.Action());
        }
    }
    return out;
}

bool LoopbackGameServer::NothingWaiting() {
    pollfd entry{peer_, POLLIN, 0};
    return ::poll(&entry, 1, 0) == 0;
}

// ---- ScriptedAccountService -----------------------------------------------------------------------------

ScriptedAccountService::ScriptedAccountService()
    : server_([this](httplib::Server& server) {
          server.Post("/user/link-fb", [this](const httplib::Request& request, httplib::Response& response) {
              std::lock_guard lock(mutex_);
              requests_.emplace_back(request.path, request.body);
              response.status = status_;
              response.set_content(reply_, "application/json");
          });
      }) {}

void ScriptedAccountService::Reply(int status, std::string body) {
    std::lock_guard lock(mutex_);
    status_ = status;
    reply_ = std::move(body);
}

std::vector<std::pair<std::string, std::string>> ScriptedAccountService::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

} // namespace HomeTest
