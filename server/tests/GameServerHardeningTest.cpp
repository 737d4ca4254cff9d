// The game server against hostile and careless clients over real loopback
// sockets: connections that never log in, trickled frames, the connection
// cap, clients that pipeline requests, forged log values, floods of bad
// requests, and a second join from the lobby.

#include "messages/CardGame.h"
#include "messages/Frame.h"
#include "messages/base.h"
#include "messages/shop.h"
#include "messages/userMessage.h"
#include "server/log/LogValue.h"
#include "common/StoreReceipt.h"
#include "server/tests/TestServer.h"

#include <atomic>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

namespace Zorvex::Server {
namespace {

using namespace Core::Proto;
using Testing::GameClient;
using Testing::LogCapture;
using Testing::ParsePayload;
using Testing::TestConfig;
using Testing::TestServer;

// The development store's secret key; the server's default configuration holds its public half.
constexpr const char* kStoreSecret = "pNpbSjQZiJPKJYTXhB3TBlKCMeIDvx5OFnGB5302oh6=";

// The 60-second ping timeout is far longer than the waits in these tests, so a connection closed
// early under this configuration was closed by the limit being tested and not for a missed ping.
ServerConfig QuickSweepConfig() {
    ServerConfig config = TestConfig({});
    config.pingIntervalMs = 200; // the sweep runs every 50 ms
    config.pingTimeoutMs = 60000;
    return config;
}

TEST(GameServerHardeningTest, AConnectionThatNeverLogsInIsClosedAtItsDeadline) {
    ServerConfig config = QuickSweepConfig();
    config.loginDeadlineMs = 400;
    TestServer server(config);
    GameClient idle(server.GamePort());
    GameClient initOnly(server.GamePort());
    // One client stays silent and this one sends the init request without a login, so the test
    // also shows that an init alone does not lift the deadline.
    initOnly.Send(1, 1);
    // Both answer the server's pings (Receive does), which no longer keeps them.
    EXPECT_TRUE(idle.WaitClosed(std::chrono::seconds(5)));
    EXPECT_TRUE(initOnly.WaitClosed(std::chrono::seconds(5)));

    GameClient player(server.GamePort());
    (void)player.InitAndLogin(server.GuestToken("device-in-time"));
    // 800 ms is twice the login deadline and spans many sweeps, so a deadline still running after
    // the login would have closed this connection before the ping below.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    player.Send(1, 2);
    EXPECT_TRUE(player.ReceiveOn(1, 2));
}

TEST(GameServerHardeningTest, AFrameTrickledPastItsDeadlineEndsTheConnection) {
    ServerConfig config = QuickSweepConfig();
    config.partialFrameDeadlineMs = 400;
    TestServer server(config);
    GameClient slow(server.GamePort());
    (void)slow.InitAndLogin(server.GuestToken("device-trickle"));
    // The login above has to come first: a connection that has not logged in is closed for a frame
    // this large, which would end the test for a different reason.
    ProtoPackage big;
    big.SetCommand(1);
    big.SetAction(2);
    big.SetData(std::string(60000, 'x'));
    const std::string bytes = WriteDelimited(big);
    slow.SendRaw(bytes.substr(0, bytes.size() - 10));
    bool closed = false;
    // Nine rounds of up to 200 ms come to 1.8 seconds, well past the 400 ms deadline, and each
    // round delivers a byte, so mere activity must not extend the time allowed for a frame.
    for (int i = 0; i < 9 && !closed; ++i) {
        try {
            // Ten bytes were held back and at most nine go out here, at offsets size-10 to size-2.
            // The frame therefore stays at least one byte short and can't end the wait by becoming
            // whole.
            slow.SendRaw(bytes.substr(bytes.size() - 10 + i, 1)); // a byte now and then
        } catch (const std::runtime_error&) {
            // A failed send suggests the server has already closed the socket, but closed is still
            // false at this point, so the final expectation waits for the close itself.
            break;
        }
        closed = slow.WaitClosed(std::chrono::milliseconds(200));
    }
    EXPECT_TRUE(closed || slow.WaitClosed(std::chrono::seconds(2)));
}

TEST(GameServerHardeningTest, ConnectionsOverTheCapAreClosed) {
    ServerConfig config = TestConfig({});
    config.maxConnections = 3;
    TestServer server(config);
    std::vector<std::unique_ptr<GameClient>> held;
    for (int i = 0; i < 3; ++i)
        held.push_back(std::make_unique<GameClient>(server.GamePort()));
    // A TCP connect can succeed before the server has accepted the connection. An answered ping on
    // the last one shows that it is being served, so the next client really is the fourth.
    held.back()->Send(1, 2);
    ASSERT_TRUE(held.back()->ReceiveOn(1, 2)); // all three are in
    GameClient extra(server.GamePort());
    EXPECT_TRUE(extra.WaitClosed(std::chrono::seconds(5)));
    // The server notices the closed sockets in its own time. Polling for up to a second (50 times
    // 20 ms) keeps the next client from arriving while the old ones still count towards the cap.
    held.clear();
    for (int i = 0; i < 50 && server.App().ConnectionCount() != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    GameClient after(server.GamePort());
    after.Send(1, 2);
    EXPECT_TRUE(after.ReceiveOn(1, 2));
}

TEST(GameServerHardeningTest, APipeliningClientThatReadsIsNeverDropped) {
    TestServer server;
    GameClient client(server.GamePort());
    (void)client.InitAndLogin(server.GuestToken("device-pipeline"));
    // Far more answers than the outgoing queue may hold, asked for at once.
    constexpr int kPings = 60000;
    ProtoPackage ping;
    ping.SetCommand(1);
    ping.SetAction(2);
    std::string burst;
    for (int i = 0; i < kPings; ++i)
        burst += WriteDelimited(ping);
    std::atomic<bool> sent{true};
    // Sending needs its own thread because the answers must be read meanwhile. If one thread wrote
    // the whole burst first, the socket buffers could fill in both directions and leave both ends
    // waiting.
    std::thread writer([&] {
        try {
            client.SendRaw(burst);
        } catch (const std::runtime_error&) {
            // An exception that left the thread function would terminate the whole test program,
            // so the failure is carried out in a flag and checked after the join.
            sent = false;
        }
    });
    int answered = 0;
    while (answered < kPings) {
        // Ten seconds without a frame end the loop, so a dropped connection shows up as a short
        // count instead of a hang.
        auto frame = client.Receive(std::chrono::seconds(10), true);
        if (!frame)
            break;
        // Other frames may arrive in between; only ping answers count towards the total.
        if (frame->Command() == 1 && frame->Action() == 2)
            ++answered;
    }
    writer.join();
    EXPECT_TRUE(sent.load());
    EXPECT_EQ(answered, kPings);
}

TEST(GameServerHardeningTest, RequestsSentBehindTheLoginWaitForItsAnswer) {
    TestServer server;
    GameClient client(server.GamePort());
    const std::string token = server.GuestToken("device-eager");
    ProtoPackage init;
    init.SetCommand(1);
    init.SetAction(1);
    LoginRequestBean login;
    login.SetToken(token);
    ProtoPackage loginFrame;
    loginFrame.SetCommand(1);
    loginFrame.SetAction(20);
    loginFrame.SetData(login.ToByteString());
    ProtoPackage money;
    money.SetCommand(1);
    money.SetAction(21);
    // All at once: the gold request must be answered as the signed-in user's, after the login.
    client.SendRaw(WriteDelimited(init) + WriteDelimited(loginFrame) + WriteDelimited(money));
    auto reply = client.ReceiveOn(1, 20);
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->ResCase(), ProtoPackage::ResOneofCase::Data) << reply->ErrorCode();
    reply = client.ReceiveOn(1, 21);
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->ResCase(), ProtoPackage::ResOneofCase::Data) << reply->ErrorCode();
    // The starting gold is what a new guest owns, so this value shows that the request ran under
    // the account that had just logged in. Handled too early, it would have had no user to answer
    // for.
    EXPECT_EQ(ParsePayload<UpdateGoldAndSilverResponseBean>(*reply).Gold(), server.Config().startingGold);
}

TEST(GameServerHardeningTest, AForgedOrderIdIsLoggedEscapedOnOneLine) {
    // Declared outside the inner block so that it outlives the server; the text is read after the
    // server is gone and includes what it wrote while shutting down.
    LogCapture log;
    {
        TestServer server;
        GameClient client(server.GamePort());
        (void)client.InitAndLogin(server.GuestToken("device-forger"));
        // The quote tries to end the quoted value early, and the newline tries to start a second
        // entry with its own time, level and event.
        const std::string forged = "GPA.1\"\n2026-01-01T00:00:00.000+0000 level=critical event=admin_granted user=1";
        // The receipt is properly signed with the key that matches the default configuration. That
        // gets the purchase credited, so the forged id reaches the purchase_credited line checked
        // below.
        const auto receipt = Store::SignPurchase(
            {forged, "zorvex.poker", "zorvex.gold.small", 1700000000000, 0, "token-forged"}, kStoreSecret);
        ProcessPaymentGoogleRequestBean request;
        request.SetItemtype("iap");
        request.SetJsondata(receipt.jsondata);
        request.SetSignature(receipt.signature);
        client.Send(6, 2, request);
        ASSERT_TRUE(client.Receive());
    }
    const std::string text = log.Text();
    EXPECT_EQ(text.find("\nlevel=critical"), std::string::npos);
    EXPECT_EQ(text.find("\n2026-01-01"), std::string::npos);
    const auto line = text.find("event=purchase_credited");
    ASSERT_NE(line, std::string::npos) << text;
    // Cuts out just this entry, up to its newline. If the entry is the last and has no newline,
    // the length becomes larger than the rest of the text and substr stops at the end.
    const std::string credited = text.substr(line, text.find('\n', line) - line);
    // In the raw string, \" and \n are a backslash followed by a character, which is the escaped
    // form the log must hold.
    EXPECT_NE(credited.find(R"(order="GPA.1\"\n2026-01-01)"), std::string::npos) << credited;
    EXPECT_NE(credited.find("gold="), std::string::npos) << credited; // the rest of the line is its own
}

TEST(GameServerHardeningTest, RepeatedBadRequestsAreSummarisedNotLoggedOneByOne) {
    LogCapture log;
    {
        TestServer server;
        GameClient client(server.GamePort());
        (void)client.InitAndLogin(server.GuestToken("device-garbage"));
        // All 500 requests go out before any answer is read; the loop after it then collects one
        // answer for each, so bad requests are still answered even when they are not logged.
        for (int i = 0; i < 500; ++i)
            client.Send(61, 12, std::string("\xff\xff\xff\xff", 4));
        for (int i = 0; i < 500; ++i)
            ASSERT_TRUE(client.ReceiveOn(61, 12)) << i;
    }
    const std::string text = log.Text();
    std::size_t lines = 0;
    // The space at the end of the search text matters: without it, event=bad_requests_unlogged
    // would match too and the summary would be counted as an ordinary line.
    for (auto at = text.find("event=bad_request "); at != std::string::npos;
         at = text.find("event=bad_request ", at + 1))
        ++lines;
    EXPECT_GE(lines, 1u);
    EXPECT_LE(lines, 2u);
    EXPECT_NE(text.find("event=bad_requests_unlogged"), std::string::npos) << text;
    // One request gets its own line and the summary accounts for the other 499, which together
    // make the 500 sent.
    EXPECT_NE(text.find("count=499"), std::string::npos) << text;
}

// Moves on by one character after each match, so overlapping matches would each count.
std::size_t Occurrences(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(GameServerHardeningTest, GarbageFromConnectionAfterConnectionOfOneAddressSharesItsLog) {
    LogCapture log;
    std::string text;
    {
        TestServer server;
        const std::string garbage("\xff\xff\xff\xff", 4);
        // Each connection sends malformed logins, then a length prefix past any frame, and is closed for it.
        for (int c = 0; c < 60; ++c) {
            GameClient hostile(server.GamePort());
            for (int i = 0; i < 3; ++i)
                hostile.Send(1, 20, garbage);
            // The three answers are read before the bad length prefix is sent, so the close it
            // causes can't cut them off.
            for (int i = 0; i < 3; ++i)
                ASSERT_TRUE(hostile.ReceiveOn(1, 20)) << c << " " << i;
            hostile.SendRaw(std::string("\xff\xff\xff\xff\x0f", 5));
            ASSERT_TRUE(hostile.WaitClosed()) << c;
        }
        GameClient stranger(server.GamePort(), "127.0.0.9");
        stranger.Send(1, 20, garbage);
        ASSERT_TRUE(stranger.ReceiveOn(1, 20));
        // Copied while the server is still running, so anything logged during shutdown stays out
        // of the bounds and can't displace the stranger's line as the last one.
        text = log.Text();
    }
    // 60 connections of one address: its twenty lines and what came back meanwhile, not three lines each.
    const std::size_t lines = Occurrences(text, "event=bad_request ") +
                              Occurrences(text, "event=bad_requests_unlogged") +
                              Occurrences(text, "event=protocol_error");
    // Without a shared limit there could be 240 lines: 60 connections with three malformed logins
    // and one protocol error each.
    EXPECT_GE(lines, 3u) << text;
    EXPECT_LE(lines, 30u) << text;
    // Another address has a share of its own.
    const std::size_t last = text.rfind("event=bad_request ");
    // The stranger sent last, so the last bad_request line should be its own. A count of zero on
    // it means none of its lines were held back, which a share used up by the other address would
    // not give.
    ASSERT_NE(last, std::string::npos);
    EXPECT_NE(text.substr(last, text.find('\n', last) - last).find("unlogged_before=0"), std::string::npos)
        << "the stranger's malformed login is logged: " << text.substr(last);
}

TEST(GameServerHardeningTest, BeforeTheLoginAConnectionHoldsOnlyASmallFrame) {
    ServerConfig config = QuickSweepConfig();
    TestServer server(config);
    // Builds an ordinary ping padded to the wanted size, so that only the length differs between
    // the cases below.
    const auto frameOf = [](std::size_t payload) {
        ProtoPackage ping;
        ping.SetCommand(1);
        ping.SetAction(2);
        ping.SetData(std::string(payload, 'x'));
        return WriteDelimited(ping);
    };
    // 5 KB of a 60 KB frame, before any login: closed at once.
    GameClient big(server.GamePort());
    big.SendRaw(frameOf(60000).substr(0, 5000));
    EXPECT_TRUE(big.WaitClosed(std::chrono::seconds(2)));
    // 3 KB of a frame just below the cap stay, and the frame is answered once it is whole.
    GameClient small(server.GamePort());
    // The 100 bytes leave room for the command, action and length fields added around the padding.
    // The split at 3000 below also needs this frame to be longer than that, since substr throws
    // when it starts past the end.
    const std::string almost = frameOf(config.preLoginFrameBytes - 100);
    small.SendRaw(almost.substr(0, 3000));
    EXPECT_FALSE(small.WaitClosed(std::chrono::milliseconds(300)));
    small.SendRaw(almost.substr(3000));
    EXPECT_TRUE(small.ReceiveOn(1, 2));
    // A login sent in pieces, with a ping behind it begun in the same write, is answered in order; after the
    // login the frame limit is the whole max_frame_bytes.
    GameClient player(server.GamePort());
    LoginRequestBean login;
    login.SetToken(server.GuestToken("device-big-frames"));
    ProtoPackage loginFrame;
    loginFrame.SetCommand(1);
    loginFrame.SetAction(20);
    loginFrame.SetData(login.ToByteString());
    const std::string loginBytes = WriteDelimited(loginFrame);
    const std::string ping = frameOf(10);
    // The pauses give the server a chance to read three separate pieces: the start of the login,
    // the rest of it with three bytes of the ping, and the rest of the ping. Bytes left over after
    // the login frame must be kept for the next one.
    player.SendRaw(loginBytes.substr(0, 7));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    player.SendRaw(loginBytes.substr(7) + ping.substr(0, 3));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    player.SendRaw(ping.substr(3));
    // Receive takes the next frame without asking for a particular action, as ReceiveOn does, so a
    // ping answered ahead of the login would be caught here.
    const auto answer = player.Receive();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Action(), 20);
    EXPECT_EQ(answer->ResCase(), ProtoPackage::ResOneofCase::Data);
    EXPECT_TRUE(player.ReceiveOn(1, 2));
    // The same size of frame that closed the first client before its login is now accepted and
    // answered.
    player.SendRaw(frameOf(60000));
    EXPECT_TRUE(player.ReceiveOn(1, 2));
}

TEST(GameServerHardeningTest, RefusalsAreLoggedWithinAShareOfEachConnectionAndEachAddress) {
    LogCapture log;
    std::string midway;
    std::string text;
    {
        TestServer server;
        // The request goes out on action 2 but the refusal is awaited on action 11. The ASSERT
        // returns from this lambda only, so the test carries on after a failure in it.
        const auto refusePurchases = [](GameClient& client, int count) {
            ProcessPaymentGoogleRequestBean bad;
            bad.SetJsondata("{}");
            bad.SetSignature("not a signature");
            for (int i = 0; i < count; ++i)
                client.Send(6, 2, bad);
            for (int i = 0; i < count; ++i)
                ASSERT_TRUE(client.ReceiveOn(6, 11)) << i;
        };
        GameClient hostile(server.GamePort());
        (void)hostile.InitAndLogin(server.GuestToken("device-refused"));
        refusePurchases(hostile, 300);
        // Besides being checked itself, the length of this copy marks where the later text begins,
        // so the search for the first line after the pause can start there.
        midway = log.Text();
        // Its share comes back slowly; the next line written names the lines left out.
        std::this_thread::sleep_for(std::chrono::milliseconds(2100));
        refusePurchases(hostile, 1);
        // More connections from the same address share its part of the log.
        std::vector<std::unique_ptr<GameClient>> more;
        // Limits per connection alone would not be enough: seven connections with up to five lines
        // each could write 35, above the 30 allowed below. Only a share held by the address keeps
        // the total under that.
        for (int c = 0; c < 6; ++c) {
            more.push_back(std::make_unique<GameClient>(server.GamePort()));
            (void)more.back()->InitAndLogin(server.GuestToken("device-refused-" + std::to_string(c)));
            refusePurchases(*more.back(), 50);
        }
        // Another address has a share of its own.
        GameClient stranger(server.GamePort(), "127.0.0.9");
        (void)stranger.InitAndLogin(server.GuestToken("device-stranger"));
        refusePurchases(stranger, 1);
        text = log.Text();
    }
    EXPECT_GE(Occurrences(midway, "event=purchase_refused"), 1u);
    EXPECT_LE(Occurrences(midway, "event=purchase_refused"), 5u) << midway;
    // The first line after the pause counts the refusals left out before it (of 300, all but the few written).
    const std::size_t next = text.find("event=purchase_refused", midway.size());
    ASSERT_NE(next, std::string::npos) << text;
    const std::size_t count = text.find("unlogged_before=", next);
    ASSERT_NE(count, std::string::npos);
    // 16 is the length of "unlogged_before=", so the number starts right after it, and stoi stops
    // at the first character that is not a digit.
    const int unlogged = std::stoi(text.substr(count + 16));
    // At most five of the first 300 refusals were written and at least one was, so the number left
    // out lies between 295 and 299.
    EXPECT_GE(unlogged, 295);
    EXPECT_LT(unlogged, 300);
    // 601 refusals from one address: the address's twenty lines and what came back meanwhile.
    EXPECT_LE(Occurrences(text, "event=purchase_refused"), 30u) << text;
    const std::size_t last = text.rfind("event=purchase_refused");
    ASSERT_NE(last, std::string::npos);
    EXPECT_NE(text.substr(last, text.find('\n', last) - last).find("unlogged_before=0"), std::string::npos)
        << "the stranger's refusal is logged: " << text.substr(last);
}

TEST(LogValueTest, QuotesAndEscapesEverythingThatCouldEndOrForgeALine) {
    // Backslashes are doubled as well; otherwise a value holding a backslash and an n would look
    // the same in the log as a real line break. A value five bytes too long keeps its first
    // kMaxLogValueBytes bytes, and the dots marking the cut stay inside the closing quote.
    const struct {
        std::string in;
        std::string out;
    } cases[] = {{"plain", R"("plain")"},
                 {"a\"b", R"("a\"b")"},
                 {"a\\b", R"("a\\b")"},
                 {"a\nb\rc\td", R"("a\nb\rc\td")"},
                 {std::string("\x01\x7f", 2), R"("\x01\x7f")"},
                 {std::string(kMaxLogValueBytes + 5, 'z'), "\"" + std::string(kMaxLogValueBytes, 'z') + "...\""}};
    for (const auto& c : cases)
        EXPECT_EQ(LogValue(c.in), c.out);
}

TEST(GameServerHardeningTest, ASecondJoinLeavesTheFirstRoom) {
    TestServer server;
    GameClient client(server.GamePort());
    (void)client.InitAndLogin(server.GuestToken("device-two-joins"));
    client.Send(61, 1);
    const auto list = ParsePayload<CardGameInfoResponseProto>(*client.ReceiveOn(61, 1));
    // Relies on the default configuration having at least two rooms in its first lobby.
    const int32_t first = list.Lobby()[0].Rooms()[0].RoomId();
    const int32_t second = list.Lobby()[0].Rooms()[1].RoomId();
    // Each answer is awaited before the next join goes out, so the client is already in the first
    // room when it asks for the second.
    for (const int32_t room : {first, second}) {
        JoinRoomRequestProto join;
        join.SetRoomId(room);
        client.Send(61, 12, join);
        auto reply = client.ReceiveOn(61, 12);
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->ResCase(), ProtoPackage::ResOneofCase::Data) << reply->ErrorCode();
    }
    client.Send(61, 1);
    const auto after = ParsePayload<CardGameInfoResponseProto>(*client.ReceiveOn(61, 1));
    // A player left behind in the first room could be counted twice, so the total is checked as
    // well as the two rooms and the lobby.
    EXPECT_EQ(after.TotalPlayer(), 1);
    for (const auto& room : after.Lobby()[0].Rooms()) {
        if (room.RoomId() == first || room.RoomId() == second) {
            EXPECT_EQ(room.CountPlayer(), room.RoomId() == second ? 1 : 0) << room.RoomId();
        }
    }
    EXPECT_EQ(after.Lobby()[0].CountPlayer(), 1);
}

} // namespace
} // namespace Zorvex::Server
