/*
 * Builds the surroundings of the advertising tests: services, link hooks, the scripted ad network
 * and a scripted game server. SetUp installs the hooks but starts neither the ads service nor the
 * link, so a test can first place its configuration or script. StartAds then comes before
 * ConnectLink, whose session start registers the ads handler through the hooks. Frames go out
 * through SentFrames and come in through Deliver, both on the one server that ConnectLink creates.
 */
#include "services/ads/tests/AdsTestSupport.h"

#include "framework/GameDataManager.h"
#include "framework/LoaderUtility.h"
#include "host/core/ComponentRegistry.h"
#include "link/GameManagerClient.h"
#include "link/GameManagerServer.h"
#include "messages/Frame.h"
#include "messages/shop.h"
#include "services/ads/AdConfigs.h"

#include <chrono>
#include <thread>

void AdsTest::SetUp() {
    FrameworkTest::SetUp();
    // The configuration is a shared instance; it is reset here and in TearDown so that none
    // carries over between tests.
    AdConfigs::ResetInstance();
    services = &AddServices();
    services->AddComponent<GameManagerClient>();
    GameDataManager::Instance()->LoadData();
    AddHomeScene();
    hooks.registerServiceCallbacks = &RegisterAdsCallbacks;
    hooks.unregisterServiceCallbacks = &UnregisterAdsCallbacks;
    hooks.Install();
}

void AdsTest::TearDown() {
    // The runtime with the client's side of the link goes first, while the server it is connected
    // to still exists.
    runtime.reset();
    server.reset();
    AdConfigs::ResetInstance();
    FrameworkTest::TearDown();
}

void AdsTest::UseAdConfigs(const nlohmann::json& data) {
    // Listed as an already loaded asset under the path and type of the real one, so it has to be
    // added before anything asks for the configuration.
    LoaderUtility::Instance()->loadeds.push_back(AssetData{LoaderUtility::kApplicationGroup, AdConfigs::kPath,
                                                           AdConfigs::FromJson(data), typeid(AdConfigs)});
}

void AdsTest::StartAds(double settle) {
    // Installed before the service is added, so the service finds this network when it makes its
    // provider.
    network = &StandInAdNetwork::Install(false);
    services->AddComponent<AdsManager>();
    Seconds(settle);
}

Talvor::AdmobAds* AdsTest::Provider() {
    AdsManager* ads = AdsManager::ExistingInstance();
    if (ads == nullptr || ads->adProvides.empty()) {
        return nullptr;
    }
    return dynamic_cast<Talvor::AdmobAds*>(ads->adProvides.front().Get());
}

RewardRecorder& AdsTest::NewRecorder() {
    // The recorder belongs to its new game object; the reference is good only as long as that
    // object lives.
    return Host::GameObject::Create("Recorder").AddComponent<RewardRecorder>();
}

void AdsTest::ConnectLink() {
    server = std::make_unique<LinkTest::ScriptedGameServer>();
    LinkTest::ConnectLink(*server, *runtime);
    // A failed ASSERT inside the helper returns from the helper alone, so the failure has to be
    // checked here before going on.
    if (HasFatalFailure()) {
        return;
    }
    // The session's own start, 1 s later, registers the handlers (the advertising one through the link
    // hooks) and sends the init request, which the test's server leaves unanswered.
    Seconds(1.1);
    // Reading the frames also takes the init request off the server, so a later SentFrames starts
    // with what the test itself caused.
    ASSERT_EQ(Only(SentFrames(), 1, 1).size(), 1u);
}

std::vector<Core::Proto::ProtoPackage> AdsTest::SentFrames(int quietMs) {
    return LinkTest::ReadFrames(*server, quietMs);
}

std::vector<Core::Proto::ProtoPackage> AdsTest::Only(const std::vector<Core::Proto::ProtoPackage>& frames,
                                                     int command, int action) {
    return LinkTest::FramesOf(frames, command, action);
}

void AdsTest::Deliver(const Core::Proto::ProtoPackage& frame) {
    LinkTest::DeliverFrame(*server, *runtime, frame);
}

Core::Proto::ProtoPackage AdsTest::WatchReply(std::int64_t moneyReward) {
    Core::Proto::WatchAdsResponseBean reply;
    reply.SetMoneyReward(moneyReward);
    return LinkTest::Frame(6, 3, reply);
}
