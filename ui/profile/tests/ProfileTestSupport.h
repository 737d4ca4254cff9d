#pragma once

#include "framework/FrameworkLinkHooks.h"
#include "framework/tests/FrameworkTestSupport.h"
#include "link/tests/LinkTestSupport.h"
#include "messages/base.h"

#include <memory>
#include <string>
#include <vector>

// A signed-in player in a home scene with the profile's components registered; on demand a link to a game
// server played by the test.
class ProfileTest : public FrameworkTest {
protected:
    static constexpr int kUserId = 7;

    void SetUp() override;
    void TearDown() override;

    // Rebuilds the user record as a login reply would.
    void Login(const std::string& nickname, const std::string& avatar, std::int64_t gold = 1000);

    // Connects the link to the scripted server (the session's own start, 1 s later, does not come unless the
    // test lets the time pass).
    void ConnectLink();
    // The frames the client wrote until nothing more arrives within `quietMs`.
    std::vector<Core::Proto::ProtoPackage> SentFrames(int quietMs = 150);
    // Only those of one (command, action).
    static std::vector<Core::Proto::ProtoPackage> Only(const std::vector<Core::Proto::ProtoPackage>& frames,
                                                       int command, int action);
    // Writes the frame as the server and runs the frame that dispatches it.
    void Deliver(const Core::Proto::ProtoPackage& frame);
    // Zero-length frames (with short real pauses) until `done` holds; false after 5 s.
    bool PumpUntil(const std::function<bool()>& done);

    FrameworkLinkHooks hooks;
    std::unique_ptr<LinkTest::ScriptedGameServer> server;
};
