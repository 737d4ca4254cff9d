#pragma once

#include "framework/FrameworkLinkHooks.h"
#include "framework/tests/FrameworkTestSupport.h"
#include "messages/base.h"
#include "services/iap/IAPManager.h"
#include "services/iap/StandInStore.h"

#include <functional>
#include "link/tests/LinkTestSupport.h"

#include <memory>
#include <optional>
#include <string>

// A game server played by the test (the link's scripted server), with the frames it answers and waits for.
class ScriptedServer : public LinkTest::ScriptedGameServer {
public:
    void Send(const Core::Proto::ProtoPackage& frame) { WriteFrame(frame); }
    // The next frame on (command, action), skipping others; nullopt after `ms` without one.
    std::optional<Core::Proto::ProtoPackage> ReceiveOn(int command, int action, int ms = 5000);
};

inline Core::Proto::ProtoPackage FrameOf(int command, int action) {
    return LinkTest::Frame(command, action);
}
template <class Message> Core::Proto::ProtoPackage FrameOf(int command, int action, const Message& body) {
    return LinkTest::Frame(command, action, body);
}
inline Core::Proto::ProtoPackage ErrorFrameOf(int command, int action, int code) {
    return LinkTest::ErrorFrame(command, action, code);
}

// The framework's world with the stand-in store behind the purchase service, the framework's link hooks
// (with the purchase callbacks composed in as the client does) and the link manager.
class IapTest : public FrameworkTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The start-up's product registration (the loading scene's hook) and the frames it takes.
    void LoadProducts();
    // Opens the link to `server` without letting the session's 1 s pass, and accepts it there.
    void Connect(ScriptedServer& server);
    // What GameManagerClient does on a new link (the purchase handlers), then a successful login reply.
    void LoginOn(ScriptedServer& server);
    // Sends a frame from the server and runs the frame that dispatches it.
    void Deliver(ScriptedServer& server, const Core::Proto::ProtoPackage& frame);
    // Frames of `delta` seconds (zero: the virtual clock stands still) with a short real pause between them
    // until `done` holds (false after 10 s).
    bool PumpUntil(const std::function<bool()>& done, float delta = 0.0f);
    // The next run of the client: a new world and a new store on the same settings (the store's journal).
    void Restart();
    // Buys the product at the store and answers its purchase sheet.
    void Buy(const std::string& productId, bool confirm = true);

    IAPManager& Manager() { return *IAPManager::Instance(); }
    // The application services and the link manager, as the loading scene holds them.
    void AddClientServices();

    FrameworkLinkHooks hooks;
    std::unique_ptr<StandInStoreProvider> store;
};
