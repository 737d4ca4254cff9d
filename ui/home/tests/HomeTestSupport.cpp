/*
 * Builds the world the home menu tests run in and records which dialogs they open. SetUp registers
 * a recording dialog type and seeds the loader with one in-memory template per path, so asking for
 * such a path creates a recorder in place of the real dialog. A show is stored with the number of
 * click sounds heard so far, which lets a test check which of the two came first. The list and the
 * counting hook are static and outlive a test, so SetUp and TearDown both reset them.
 */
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
    // The data is copied into the record first, because the call below moves it away.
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
    // The hook captures this fixture and would dangle after the test, so TearDown drops it.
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
    // A static hook: a function left here by one test would still be called in the next.
    HomeScene::checkShowRewardLogin = nullptr;
    FrameworkTest::TearDown();
    // Cleared after the base tear-down, so a show recorded during it is dropped too.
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
    // Identity values are fixed and only the money varies; the profile is filled directly, with no
    // server involved.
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

} // namespace HomeTest
