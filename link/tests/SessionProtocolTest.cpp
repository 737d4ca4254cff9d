/*
 * Plays the server's side of a session and checks how the client answers: the init request, the
 * login, pings, notices and account replies. StartSession brings a link to the point where its
 * handlers are registered and the init request has been read, so a test begins with no recorded
 * hook calls and no unread frame. Each test then delivers a frame and compares the hook calls in
 * order, often pressing the message box's OK to follow the way back to the login or loading scene.
 * The last tests use the bare fixture to cover connecting, losing and replacing the link.
 */
#include "link/GameManagerClient.h"
#include "link/JoinGameHelper.h"
#include "link/PassportConnector.h"
#include "link/tests/LinkFixture.h"
#include "messages/Frame.h"
#include "messages/shop.h"

#include <limits>

using namespace LinkTest;
using namespace Core::Proto;

namespace {

ProtoPackage ParseFrame(const std::string& bytes) {
    // Skip the length prefix.
    std::size_t i = 0;
    // Bytes with the high bit set continue the length, so i stops on its last byte and the message
    // starts at i + 1. For 04 08 01 10 03 that drops the 04 and leaves command 1, action 3. Empty
    // input makes substr throw, because position 1 is past its end.
    while (i < bytes.size() && (static_cast<unsigned char>(bytes[i]) & 0x80) != 0) {
        ++i;
    }
    return ProtoPackage::Parser().ParseFrom(std::string_view(bytes).substr(i + 1));
}

// A link that has passed the connect and the 1 s wait: the standing handlers are in place and the init
// request has been sent (and read by the server).
class SessionProtocolTest : public LinkFixture {
protected:
    void StartSession(const std::string& token = "tok-secret") {
        PassportConnector::Instance()->SetToken(token);
        Connect();
        // Moves the virtual clock through the wait after the connect; the zero-length frames used
        // elsewhere never would.
        runtime.Step(1.0f);
        // This hook call marks the end of the session start, so the handlers are in place once it
        // has been recorded.
        ASSERT_TRUE(PumpUntil(runtime, [this] { return hooks.Has("RegisterServiceCallbacks"); }));
        // Reading the init request here lets a later ReadFrameBytes or NothingWithin see only what
        // the client sends afterwards.
        initFrame = server.ReadFrameBytes();
        hooks.Take();
    }
    // Registers a handler of the disconnect notice (1/8) behind the standing one; it counts the calls that
    // reach it.
    void CountLaterHandlerCalls(int& calls) {
        Connector().RegisterCallback(
            1, 8, OnMessageResponse([&calls](int, int, int, const std::optional<std::string>&) {
                ++calls;
                return false;
            }));
    }
    std::string initFrame;
};

// The expected bytes are protobuf wire format: a tag, then a length or a varint. For example 38 80
// 0A is field 7 with 0 + 10 * 128 = 1280, and 40 D0 05 is field 8 with 80 + 5 * 128 = 720.
TEST_F(SessionProtocolTest, InitRequestCarriesExactlyTheFixedFields) {
    StartSession();
    const ProtoPackage frame = ParseFrame(initFrame);
    EXPECT_EQ(frame.Command(), 1);
    EXPECT_EQ(frame.Action(), 1);
    // product "product", os "version", version 1, mac "NETWORK", "VN", "VN", 1280, 720, platform 2,
    // the device id; no imie (field 11).
    EXPECT_EQ(Hex(frame.Data()),
              "0A 07 70 72 6F 64 75 63 74 12 07 76 65 72 73 69 6F 6E 18 01 22 07 4E 45 54 57 4F 52 4B "
              "2A 02 56 4E 32 02 56 4E 38 80 0A 40 D0 05 48 02 52 09 64 65 76 69 63 65 2D 34 32");
    EXPECT_TRUE(log.Contains("clientVersion: 1\nplatform: 2"));
}

TEST_F(SessionProtocolTest, StandingHandlersAreRegisteredOnceInOrder) {
    StartSession();
    // Each pair must have exactly one handler; a count of 2 would mean the session start had
    // registered twice.
    for (auto [command, action] : std::vector<std::pair<int, int>>{
             {1, 8}, {1, 25}, {1, 21}, {1, 1}, {1, 20}, {6, 4}, {1, 3}, {1, 2}}) {
        EXPECT_EQ(Connector().HandlerCount(command, action), 1u) << command << "/" << action;
    }
}

TEST_F(SessionProtocolTest, InitReplyIsFollowedByTheLoginWithTheToken) {
    StartSession();
    // Passing a bean sets the data field of the frame, whereas Frame(1, 1) leaves it unset and
    // counts as a failed reply.
    Deliver(Frame(1, 1, InitClientResponseBean()));
    EXPECT_TRUE(hooks.Has("InitClient"));
    const ProtoPackage login = ParseFrame(server.ReadFrameBytes());
    EXPECT_EQ(login.Action(), 20);
    EXPECT_EQ(LoginRequestBean::Parser().ParseFrom(login.Data()).Token(), "tok-secret");
    EXPECT_EQ(GameManagerClient::Instance()->token, "tok-secret");
}

TEST_F(SessionProtocolTest, RefusedInitLeadsBackToTheLoginDialog) {
    InitClientResponseBean refused;
    refused.SetErrorCode(111);
    // The refusal can sit in the frame's own error code (110) or in the body's (111); both must
    // end the same way.
    for (const ProtoPackage& reply : {ErrorFrame(1, 1, 110), Frame(1, 1, refused)}) {
        StartSession();
        Deliver(reply);
        const auto calls = hooks.Take();
        ASSERT_FALSE(calls.empty());
        EXPECT_TRUE(calls[0] == "ShowErrorMessage(110)" || calls[0] == "ShowErrorMessage(111)") << calls[0];
        // The refused reply must not reach InitClient, even when its body parses.
        EXPECT_FALSE(std::count(calls.begin(), calls.end(), "InitClient"));
        EXPECT_TRUE(server.NothingWithin(50)); // no login request
        hooks.PressOk();
        EXPECT_EQ(hooks.Take(),
                  (std::vector<std::string>{"ShowLoading(false)", "SignOut", "OpenLoginDialog"}));
        // StartSession accepts a new connection in each round, so the old peer is closed first.
        server.ClosePeer();
    }
}

// An init or login reply without a payload, or with one that does not parse, is the failed reply it is: the
// busy panel goes off, the common error shows, and its OK signs out and opens the login dialog.
TEST_F(SessionProtocolTest, InitOrLoginReplyWithoutAReadablePayloadLeadsBackToTheLoginDialog) {
    ProtoPackage garbled = Frame(1, 20);
    // Each FF byte says that another one follows, so the varint never ends and parsing fails. The
    // explicit size of 3 fixes the payload's length.
    garbled.SetData(std::string("\xFF\xFF\xFF", 3));
    for (const ProtoPackage& reply : {Frame(1, 1), Frame(1, 20), garbled}) {
        SCOPED_TRACE(reply.Action());
        StartSession();
        Deliver(reply);
        EXPECT_EQ(hooks.Take(), (std::vector<std::string>{"ShowLoading(false)", "ShowCommonErrorMessage()"}));
        EXPECT_TRUE(server.NothingWithin(50)); // no login request
        // The box's OK turns the busy panel off again before signing out, so ShowLoading(false)
        // appears in both lists.
        hooks.PressOk();
        EXPECT_EQ(hooks.Take(), (std::vector<std::string>{"ShowLoading(false)", "SignOut", "OpenLoginDialog"}));
        server.ClosePeer();
    }
}

// The profile reply reads the body's error code as the init reply does, and a reply without a readable
// payload turns the busy panel off with the common error.
TEST_F(SessionProtocolTest, ProfileReplyRefusedInItsBodyOrUnreadableShowsTheErrorAndEndsTheWait) {
    StartSession();
    GetInfoOtherUserResponseBean refused;
    refused.SetUserId(7);
    refused.SetErrorCode(104);
    Deliver(Frame(1, 25, refused));
    // The order differs between the two failures: a refusal shows its error before the busy panel
    // goes off, an unreadable reply after.
    EXPECT_EQ(hooks.Take(), (std::vector<std::string>{"ShowErrorMessage(104)", "ShowLoading(false)"}));
    Deliver(Frame(1, 25));
    EXPECT_EQ(hooks.Take(), (std::vector<std::string>{"ShowLoading(false)", "ShowCommonErrorMessage()"}));
}

TEST_F(SessionProtocolTest, EmptyTokenSendsNoLoginAndLeadsBackToTheLoginDialog) {
    StartSession("");
    Deliver(Frame(1, 1, InitClientResponseBean()));
    EXPECT_TRUE(log.Contains(Host::LogLevel::Warning, "Cannot login because token null"));
    // The check for an empty token happens on the client, so the server must see no login request
    // at all.
    EXPECT_TRUE(server.NothingWithin(50));
    EXPECT_TRUE(hooks.Has("ShowErrorMessage(110)"));
    hooks.Take();
    hooks.PressOk();
    EXPECT_EQ(hooks.Take(), (std::vector<std::string>{"ShowLoading(false)", "SignOut", "OpenLoginDialog"}));
}

TEST_F(SessionProtocolTest, LoginReplyPicksTheNextScene) {
    struct Case {
        int game;
        const char* scene;
        bool resume;
    };
    // Game -1 stands for no running game and leads home. 61 is resumed in its own scene, while 60
    // also leads home and leaves the resume state untouched.
    for (const Case& c :
         {Case{-1, "LoadScene(HomeScene)", false}, Case{61, "LoadScene(PokerZorvexScene)", true},
          Case{60, "LoadScene(HomeScene)", false}}) {
        StartSession();
        // The helper is shared between the rounds, so it is reset before each one; otherwise the
        // resume of 61 would still show in the round for 60.
        JoinGameHelper::Instance()->gameIDResume = -1;
        JoinGameHelper::Instance()->isInGame = false;
        LoginResponseBean reply;
        reply.SetUserId(7);
        reply.SetGameIdPlaying(c.game);
        Deliver(Frame(1, 20, reply));
        EXPECT_EQ(hooks.Take(), (std::vector<std::string>{"UserLogin(7)", c.scene})) << c.game;
        EXPECT_EQ(JoinGameHelper::Instance()->gameIDResume, c.resume ? 61 : -1);
        EXPECT_EQ(JoinGameHelper::Instance()->isInGame, c.resume);
        if (c.resume) {
            EXPECT_EQ(JoinGameHelper::Instance()->gameType, 61);
            // Resuming also registers a handler for the game's own frames, here 61/27.
            EXPECT_EQ(Connector().HandlerCount(61, 27), 1u);
        }
        server.ClosePeer();
    }
    EXPECT_TRUE(log.Contains("60"));
}

TEST_F(SessionProtocolTest, LoginErrorShowsItsMessageAndOkLeadsBackToLogin) {
    StartSession();
    Deliver(ErrorFrame(1, 20, 111));
    EXPECT_TRUE(log.Contains(Host::LogLevel::Error, "LOGIN ERROR: 111"));
    EXPECT_EQ(hooks.Take(), (std::vector<std::string>{"ShowErrorMessage(111)"}));
    hooks.PressOk();
    EXPECT_EQ(hooks.Take(), (std::vector<std::string>{"ShowLoading(false)", "SignOut", "OpenLoginDialog"}));
}

TEST_F(SessionProtocolTest, ServerPingIsAnsweredOnOneThree) {
    StartSession();
    Deliver(Frame(1, 3));
    // A length of 4, then field 1 = 1 and field 2 = 3: the answer repeats the ping's command and
    // action without a payload.
    EXPECT_EQ(Hex(server.ReadFrameBytes()), "04 08 01 10 03");
    EXPECT_TRUE(log.Contains("Server ping check client"));
    // A ping that carries an error code is only logged; answering it would show up in the wait
    // below.
    Deliver(ErrorFrame(1, 3, 113));
    EXPECT_TRUE(log.Contains(Host::LogLevel::Error, "PINT CHECK SERVER: 113"));
    EXPECT_TRUE(server.NothingWithin(50));
}

TEST_F(SessionProtocolTest, DisconnectNoticeShowsCodePlusHundredAndOkSignsOut) {
    StartSession();
    int later = 0;
    // Added after the standing handler for the same pair, so it counts only if the walk goes on
    // past that one.
    CountLaterHandlerCalls(later);
    DisconectBean notice;
    notice.SetErrorCode(21);
    Deliver(Frame(1, 8, notice));
    // The notice's code is moved up by 100 before it is shown: 21 + 100 = 121.
    EXPECT_EQ(hooks.Take(), (std::vector<std::string>{"ShowErrorMessage(121)"}));
    EXPECT_EQ(later, 0);
    hooks.PressOk();
    EXPECT_EQ(hooks.Take(),
              (std::vector<std::string>{"ShowLoading(false)", "SignOut", "LoadScene(LoadingScene)"}));
    // The recording SignOut closes the link by default, which leaves no connector.
    EXPECT_EQ(Server().Connector(), nullptr);
}

TEST_F(SessionProtocolTest, DisconnectNoticeWithoutPayloadShowsNothingButStopsTheWalk) {
    StartSession();
    int later = 0;
    CountLaterHandlerCalls(later);
    Deliver(Frame(1, 8));
    EXPECT_TRUE(hooks.Take().empty());
    // Even a notice with nothing to show ends the walk, so the later handler is not reached.
    EXPECT_EQ(later, 0);
}

TEST_F(SessionProtocolTest, DisconnectCodeOutsideTheIntRangeShowsNotDefined) {
    hooks.Take();
    // The sum is checked against the 32-bit range before it is used as a code. 2147483647 + 100
    // and the minimum - 400 both fall outside it and give the common message, while 12 + 100 = 112
    // is shown.
    GameManagerClient::ShowRelativeErrorMessage(std::numeric_limits<std::int32_t>::max(), 100, {});
    GameManagerClient::ShowRelativeErrorMessage(12, 100, {});
    GameManagerClient::ShowRelativeErrorMessage(std::numeric_limits<std::int32_t>::min(), -400, {});
    EXPECT_EQ(hooks.Take(), (std::vector<std::string>{"ShowCommonErrorMessage()", "ShowErrorMessage(112)",
                                                      "ShowCommonErrorMessage()"}));
}

TEST_F(SessionProtocolTest, MoneyProfileAndRewardReplies) {
    StartSession();
    UpdateGoldAndSilverResponseBean money;
    money.SetGold(12345);
    Deliver(Frame(1, 21, money));
    EXPECT_EQ(hooks.Take(), (std::vector<std::string>{"ChangeGold(12345)"}));

    GetInfoOtherUserResponseBean own;
    // 7 is the hooks' default signed-in user, so this profile counts as the player's own and 8 as
    // another's.
    own.SetUserId(7);
    Deliver(Frame(1, 25, own));
    GetInfoOtherUserResponseBean other;
    other.SetUserId(8);
    Deliver(Frame(1, 25, other));
    Deliver(ErrorFrame(1, 25, 102));
    // The busy panel goes off after each of the three replies, including the refused one.
    EXPECT_EQ(hooks.Take(), (std::vector<std::string>{"OpenProfileDialog(own)", "ShowLoading(false)",
                                                      "OpenProfileDialog(other)", "ShowLoading(false)",
                                                      "ShowErrorMessage(102)", "ShowLoading(false)"}));

    ClaimLoginFBResponseBean reward;
    reward.SetMoneyReward(5000);
    Deliver(Frame(6, 4, reward));
    EXPECT_EQ(hooks.Take(), (std::vector<std::string>{"OpenLoginFBRewardDialog(5000)"}));
    // The last byte, hex 15, is action 21: claiming the reward makes the client ask for its money
    // with an empty 1/21 request.
    EXPECT_EQ(Hex(server.ReadFrameBytes()), "04 08 01 10 15"); // the money update that follows
}

TEST_F(SessionProtocolTest, NoLogLineCarriesTheTokenOrTheDeviceId) {
    StartSession("tok-secret");
    Deliver(Frame(1, 1, InitClientResponseBean()));
    // Waiting for the login request ensures that the token has been sent, so the lines logged on
    // the way are in the capture before it is searched.
    server.ReadFrameBytes();
    for (const auto& [level, line] : log.Lines()) {
        EXPECT_EQ(line.find("tok-secret"), std::string::npos) << line;
        EXPECT_EQ(line.find("device-42"), std::string::npos) << line;
    }
}

TEST_F(LinkFixture, RefusedConnectShowsTheDisconnectMessageAndOkGoesBackToLoading) {
    Server().DoConnect("127.0.0.1", "127.0.0.1", ScriptedGameServer::ClosedPort());
    ASSERT_TRUE(PumpUntil(runtime, [this] { return !hooks.calls.empty(); }));
    EXPECT_EQ(hooks.Take(),
              (std::vector<std::string>{"ShowCommonErrorMessage(You has been disconnected! Please check "
                                        "your connection and try again)"}));
    // Steps past the 1 s wait that would start a session after a successful connect, then gives
    // late work a few more frames to appear.
    runtime.Step(1.0f);
    PumpFor(runtime, 10);
    EXPECT_TRUE(Server().IsDoneConnect());
    EXPECT_TRUE(hooks.calls.empty()); // no session starts on a failed connect
    hooks.PressOk();
    EXPECT_EQ(hooks.Take(),
              (std::vector<std::string>{"ShowLoading(false)", "SignOut", "LoadScene(LoadingScene)"}));
}

TEST_F(LinkFixture, SendOnALostLinkClosesItAndRegistrationFailsUntilTheNextConnect) {
    // With no connect yet, sending returns false and logs the reason instead of throwing.
    EXPECT_FALSE(Server().Send(1, 21));
    EXPECT_TRUE(log.Contains("Is Not Connected"));
    Connect();
    EXPECT_TRUE(Server().RegisterCallback(
        1, 21, OnMessageResponse([](int, int, int, const std::optional<std::string>&) { return false; })));
    // Closes the connector underneath the link. The next Send notices it, returns false and drops
    // the connector, after which registering a handler fails as well.
    Connector().CloseConnection();
    EXPECT_FALSE(Server().Send(1, 21));
    EXPECT_EQ(Server().Connector(), nullptr);
    EXPECT_FALSE(Server().RegisterCallback(
        1, 21, OnMessageResponse([](int, int, int, const std::optional<std::string>&) { return false; })));
}

TEST_F(LinkFixture, SecondConnectClosesTheOldLinkAndRegistersTheStandingHandlersOnce) {
    // The second connect comes before the first link's 1 s wait has passed, so two session starts
    // could be due in the timed step below.
    Connect();
    ScriptedGameServer second;
    Server().DoConnect("127.0.0.1", "127.0.0.1", second.Port());
    ASSERT_TRUE(
        WaitWithoutFrames([this] { return Server().IsConnected() && Server().PendingHandOffs() >= 1; }));
    runtime.Step(0.0f);
    ASSERT_TRUE(second.Accept());
    runtime.Step(1.0f);
    ASSERT_TRUE(PumpUntil(runtime, [this] { return hooks.Has("RegisterServiceCallbacks"); }));
    // Leaves time for a start left over from the first connect to show up before the counts are
    // checked.
    PumpFor(runtime, 10);
    EXPECT_EQ(Connector().HandlerCount(1, 1), 1u);
    EXPECT_EQ(std::count(hooks.calls.begin(), hooks.calls.end(), "RegisterServiceCallbacks"), 1);
    // An init request sent on the first link would show up here as its length byte.
    EXPECT_EQ(server.Read(1), ""); // the first server sees its link closed
}

} // namespace
