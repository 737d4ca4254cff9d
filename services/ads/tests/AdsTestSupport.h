#pragma once

#include "framework/FrameworkLinkHooks.h"
#include "framework/tests/FrameworkTestSupport.h"
#include "host/core/Component.h"
#include "link/tests/LinkTestSupport.h"
#include "messages/base.h"
#include "services/ads/AdmobAds.h"
#include "services/ads/AdsManager.h"
#include "services/ads/StandInAdNetwork.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

// Hears what the advertising service hands its callers.
class RewardRecorder : public Host::Component {
public:
    std::vector<std::int64_t> rewards;
    std::vector<bool> videos;
    void OnReward(std::int64_t amount) { rewards.push_back(amount); }
    void OnVideo(bool earned) { videos.push_back(earned); }
    AdsManager::RewardCallback Reward() {
        return AdsManager::RewardCallback(*this, &RewardRecorder::OnReward);
    }
    Talvor::VideoCallback Video() { return Talvor::VideoCallback(*this, &RewardRecorder::OnVideo); }
};

// The framework's services with the advertising service on the stand-in ad network (headless, scripted),
// and on demand a link to a game server played by the test.
class AdsTest : public FrameworkTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Puts the configuration in place of the shipped asset (before the service starts).
    void UseAdConfigs(const nlohmann::json& data);
    // The ad network, then the service on the services object; the provider is made one frame later and
    // its first video has loaded once `settle` seconds have passed.
    void StartAds(double settle = 1.0);
    AdsManager& Ads() { return *AdsManager::ExistingInstance(); }
    Talvor::AdmobAds* Provider();
    RewardRecorder& NewRecorder();

    // Connects the link to the scripted server (after StartAds: the service must be there when the handlers
    // are registered) and lets the session start (the advertising handler is then
    // registered through the link hooks). 1.1 s pass.
    void ConnectLink();
    // The frames the client wrote until nothing more arrives within `quietMs`.
    std::vector<Core::Proto::ProtoPackage> SentFrames(int quietMs = 150);
    static std::vector<Core::Proto::ProtoPackage> Only(const std::vector<Core::Proto::ProtoPackage>& frames,
                                                       int command, int action);
    // Writes the frame as the server and runs the frame that dispatches it.
    void Deliver(const Core::Proto::ProtoPackage& frame);
    // The server's answer to a watch report.
    static Core::Proto::ProtoPackage WatchReply(std::int64_t moneyReward);

    Host::GameObject* services = nullptr;
    StandInAdNetwork* network = nullptr;
    FrameworkLinkHooks hooks;
    std::unique_ptr<LinkTest::ScriptedGameServer> server;
};
