#include "link/GameManagerClient.h"
#include "link/JoinGameHelper.h"
#include "link/PassportConnector.h"
#include "link/tests/LinkFixture.h"

#include <string>
#include <vector>

using namespace LinkTest;
using namespace Core::Proto;

namespace {

// Every reply the link handles with a body, sent once without one and once with bytes that are no
// message: the failure is logged naming the pair, the message and the reason, and the only calls that
// follow are the sound outcome of that reply (for most, none: nothing changes).
class UnreadableReplyTest : public LinkFixture {
protected:
    void SetUp() override {
        PassportConnector::Instance()->SetToken("tok");
        Connect();
        runtime.Step(1.0f);
        ASSERT_TRUE(PumpUntil(runtime, [this] { return hooks.Has("RegisterServiceCallbacks"); }));
        server.ReadFrameBytes();
        JoinGameHelper::Instance()->RequestLobby(61);
        server.ReadFrameBytes();
        hooks.Take();
    }
};

TEST_F(UnreadableReplyTest, MissingOrMalformedBodyIsLoggedAndChangesNothing) {
    struct Case {
        int command;
        int action;
        const char* message;
        std::vector<std::string> outcome;
    };
    const Case cases[] = {
        // A sign-in or profile reply that cannot be read is a failed reply: the wait ends with the common
        // error (for the sign-in its OK leads back to the login dialog).
        {1, 1, "core.proto.InitClientResponseBean", {"ShowLoading(false)", "ShowCommonErrorMessage()"}},
        {1, 8, "core.proto.DisconectBean", {}},
        {1, 20, "core.proto.LoginResponseBean", {"ShowLoading(false)", "ShowCommonErrorMessage()"}},
        {1, 21, "core.proto.UpdateGoldAndSilverResponseBean", {}},
        {1, 25, "core.proto.GetInfoOtherUserResponseBean", {"ShowLoading(false)", "ShowCommonErrorMessage()"}},
        {6, 4, "core.proto.ClaimLoginFBResponseBean", {}},
        // The lobby list ends the wait and shows the "not defined" message.
        {61, 1, "core.proto.CardGameInfoResponseProto", {"ShowLoading(false)", "ShowErrorMessage(0)"}},
    };
    for (const Case& c : cases) {
        const std::string pair = "(" + std::to_string(c.command) + ", " + std::to_string(c.action) + ") ";
        const std::string what = pair + c.message;

        Deliver(Frame(c.command, c.action));
        EXPECT_TRUE(log.Contains(Host::LogLevel::Error, what + ": the packet carries no payload")) << what;
        EXPECT_EQ(hooks.Take(), c.outcome) << what << " without a body";

        auto broken = Frame(c.command, c.action);
        broken.SetData(std::string("\x0A\xFF", 2));
        Deliver(broken);
        EXPECT_TRUE(log.Contains(Host::LogLevel::Error, what + ": the payload does not parse")) << what;
        EXPECT_EQ(hooks.Take(), c.outcome) << what << " with a broken body";
    }
    // Nothing was sent in answer (no login after a broken init, no money request after a broken reward).
    EXPECT_TRUE(ReadFrames(server, 50).empty());
    EXPECT_TRUE(Server().IsConnected());
}

} // namespace
