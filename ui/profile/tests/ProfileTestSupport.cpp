/*
 * Builds the scene the profile tests run in and passes link work on to LinkTest with the fixture's
 * own server and runtime. ConnectLink creates the server that SentFrames and Deliver dereference,
 * so it has to be called before them; PumpUntil needs only the runtime.
 */
#include "ui/profile/tests/ProfileTestSupport.h"

#include "framework/GameDataManager.h"
#include "framework/UserProfile.h"
#include "link/GameManagerServer.h"
#include "link/JoinGameHelper.h"
#include "messages/Frame.h"
#include "messages/userMessage.h"
#include "ui/profile/ProfileComponents.h"
#include "ui/widgets/WidgetComponents.h"

#include <chrono>
#include <thread>

void ProfileTest::SetUp() {
    FrameworkTest::SetUp();
    RegisterWidgetComponents();
    RegisterProfileComponents();
    AddServices();
    GameDataManager::Instance()->LoadData();
    AddHomeScene();
    // Through this hook a profile reply arriving over the link ends in OpenProfileDialog.
    hooks.openProfileDialog = &OpenProfileDialog;
    hooks.Install();
}

void ProfileTest::TearDown() {
    // The runtime goes while the server it may be linked to still exists, and both are gone before
    // the base class tears down.
    runtime.reset();
    server.reset();
    FrameworkTest::TearDown();
}

void ProfileTest::Login(const std::string& nickname, const std::string& avatar, std::int64_t gold) {
    Core::Proto::LoginResponseBean reply;
    // Gender, mail and phone are fixed here, and the dialog tests expect the same values back in
    // update requests.
    reply.SetUserId(kUserId);
    reply.SetUserName("player");
    reply.SetNickName(nickname);
    reply.SetAvatarUrl(avatar);
    reply.SetGender(1);
    reply.SetMail("p@example.org");
    reply.SetPhone("555");
    reply.SetGold(gold);
    UserProfile::Instance()->RebuildUser(reply);
}

void ProfileTest::ConnectLink() {
    server = std::make_unique<LinkTest::ScriptedGameServer>();
    LinkTest::ConnectLink(*server, *runtime);
}

std::vector<Core::Proto::ProtoPackage> ProfileTest::SentFrames(int quietMs) {
    return LinkTest::ReadFrames(*server, quietMs);
}

std::vector<Core::Proto::ProtoPackage> ProfileTest::Only(const std::vector<Core::Proto::ProtoPackage>& frames,
                                                         int command, int action) {
    return LinkTest::FramesOf(frames, command, action);
}

void ProfileTest::Deliver(const Core::Proto::ProtoPackage& frame) {
    LinkTest::DeliverFrame(*server, *runtime, frame);
}

bool ProfileTest::PumpUntil(const std::function<bool()>& done) {
    return LinkTest::PumpUntil(*runtime, done);
}
