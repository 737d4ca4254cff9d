// Hostile and broken clients: the server survives each, frees what the
// connection held, and keeps serving the others.

#include "messages/CardGame.h"
#include "messages/userMessage.h"
#include "server/tests/TestServer.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <random>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace Zorvex::Server {
namespace {

using namespace Core::Proto;
using Testing::GameClient;
using Testing::TestConfig;
using Testing::TestServer;

// True when a fresh client can sign in and get its gold.
bool ServesOthers(TestServer& server, const std::string& device) {
    GameClient client(server.GamePort());
    const auto login = client.InitAndLogin(server.GuestToken(device));
    // A refused login gives false at once, as the gold request would get no data without a
    // session.
    if (login.ResCase() != ProtoPackage::ResOneofCase::Data)
        return false;
    client.Send(1, 21);
    return client.ReceiveOn(1, 21).has_value();
}

// Waits until the server holds `count` connections.
bool ConnectionsSettleAt(TestServer& server, std::size_t count) {
    // Polls for at least 5 seconds (500 times 10 ms) before giving up, because the server handles
    // a closed socket some time after the client has dropped it.
    for (int i = 0; i < 500; ++i) {
        if (server.App().ConnectionCount() == count)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The framework builds a new fixture for each test, so each one starts with its own server and no
// connections left over from another.
class GameServerRobustnessTest : public ::testing::Test {
protected:
    TestServer server;
};

TEST_F(GameServerRobustnessTest, GarbageFrames) {
    // The fixed seed makes every run send the same junk, so a failure can be repeated.
    std::mt19937 random(12345);
    for (int round = 0; round < 20; ++round) {
        GameClient client(server.GamePort());
        // Lengths run from 1 to 3000 bytes.
        std::string junk(1 + random() % 3000, '\0');
        for (char& c : junk)
            c = static_cast<char>(random());
        try {
            client.SendRaw(junk);
        } catch (const std::runtime_error&) {
            // The server may already have closed the connection.
        }
    }
    // Well-framed bytes that do not parse as a frame are skipped; the connection still works.
    GameClient client(server.GamePort());
    // The prefix 3 matches the three bytes behind it, so the server can tell where the next frame
    // starts even though this one does not parse.
    client.SendRaw(std::string("\x03\xFF\xFF\xFF", 4));
    client.Send(1, 2);
    EXPECT_TRUE(client.ReceiveOn(1, 2));
    EXPECT_TRUE(ServesOthers(server, "dev-after-garbage"));
}

TEST_F(GameServerRobustnessTest, LengthPrefixClaimingFourGigabytesClosesTheConnection) {
    GameClient client(server.GamePort());
    // As a varint this is four groups of seven set bits plus four more, 32 bits in all, or
    // 4294967295. The server must give up on the prefix alone, as no body follows.
    client.SendRaw(std::string("\xFF\xFF\xFF\xFF\x0F", 5));
    EXPECT_TRUE(client.WaitClosed());
    GameClient longPrefix(server.GamePort());
    // A 32-bit length fits in five varint bytes. Here the fifth still announces another, so the
    // prefix itself is too long.
    longPrefix.SendRaw(std::string("\x80\x80\x80\x80\x80\x01", 6));
    EXPECT_TRUE(longPrefix.WaitClosed());
    EXPECT_TRUE(ServesOthers(server, "dev-after-huge"));
}

TEST_F(GameServerRobustnessTest, FrameCutOffMidway) {
    ProtoPackage frame;
    frame.SetCommand(1);
    frame.SetAction(20);
    LoginRequestBean login;
    login.SetToken(std::string(100, 'x'));
    frame.SetData(login.ToByteString());
    const std::string bytes = WriteDelimited(frame);
    {
        GameClient cut(server.GamePort());
        // Leaving the scope closes the socket with half a frame sent, so the server has to drop
        // the partial buffer with the connection.
        cut.SendRaw(bytes.substr(0, bytes.size() / 2));
    }
    // Halves that arrive apart make one frame.
    GameClient split(server.GamePort());
    // The pieces are 1 byte, 40 bytes and the rest. The pauses make it likely that the server
    // reads them separately and has to keep what it has so far.
    split.SendRaw(bytes.substr(0, 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    split.SendRaw(bytes.substr(1, 40));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    split.SendRaw(bytes.substr(41));
    const auto reply = split.ReceiveOn(1, 20);
    ASSERT_TRUE(reply);
    // Code 110 is the answer to a bad token, so the frame was put together whole and got as far as
    // the login.
    EXPECT_EQ(reply->ErrorCode(), 110);
    EXPECT_TRUE(ServesOthers(server, "dev-after-cut"));
}

TEST_F(GameServerRobustnessTest, ThousandConnectionsOpenedAndDropped) {
    for (int i = 0; i < 1000; ++i) {
        GameClient client(server.GamePort());
        // Mixes silent clients, clients that send an init and, at every seventh, clients that
        // announce 5 bytes and send just one of them. Some, such as number 21, do both.
        if (i % 3 == 0)
            client.Send(1, 1, std::string());
        if (i % 7 == 0)
            client.SendRaw(std::string("\x05\x08", 2));
    }
    // A count that stays above 0 means that some kind of dropped connection is not freed.
    EXPECT_TRUE(ConnectionsSettleAt(server, 0));
    EXPECT_TRUE(ServesOthers(server, "dev-after-churn"));
    EXPECT_TRUE(ConnectionsSettleAt(server, 0));
}

TEST(GameServerSlowReaderTest, ClientThatNeverReadsIsDropped) {
    ServerConfig config = TestConfig({});
    // With 16 KiB allowed in the outgoing queue, unread lobby lists reach the limit quickly.
    config.maxQueuedBytes = 16 * 1024;
    TestServer server(config);

    // A small receive buffer so that the kernel holds little for it.
    GameClient greedy(server.GamePort());
    int small = 4096;
    ::setsockopt(greedy.Fd(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    greedy.InitAndLogin(server.GuestToken("dev-greedy"));

    ProtoPackage ask;
    ask.SetCommand(61);
    ask.SetAction(1);
    const std::string one = WriteDelimited(ask);
    std::string burst;
    // Each burst asks for the lobby list 200 times: small requests with much larger answers, so
    // the queue for this client grows faster than its input.
    for (int i = 0; i < 200; ++i)
        burst += one;
    bool dropped = false;
    for (int i = 0; i < 2000 && !dropped; ++i) {
        // MSG_DONTWAIT keeps the test from blocking once the server's side is full, which shows up
        // as EAGAIN and is no failure. MSG_NOSIGNAL turns a write to a closed connection into an
        // error instead of a SIGPIPE that would end the program.
        if (::send(greedy.Fd(), burst.data(), burst.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0 &&
            errno != EAGAIN)
            dropped = true;
        if (i % 50 == 0 && ServesOthers(server, "dev-meanwhile-" + std::to_string(i)))
            continue;
    }
    EXPECT_TRUE(greedy.WaitClosed(std::chrono::seconds(30)));
    EXPECT_TRUE(ServesOthers(server, "dev-after-greedy"));
    EXPECT_TRUE(ConnectionsSettleAt(server, 0));
}

} // namespace
} // namespace Zorvex::Server
