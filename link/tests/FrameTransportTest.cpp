/*
 * Runs the game link against a scripted server and checks the bytes it writes, the packets it
 * dispatches and how it reports a lost connection. Incoming frames are read on the I/O thread,
 * pass through a hand-off queue to the connector and reach the handlers when the runtime steps on
 * the main thread. A test therefore has to pump the runtime before it can see a result.
 * FrameTransportTest goes through GameManagerServer, while StandaloneConnector drives a single
 * GameConnector with a queue of its own.
 */
#include "host/core/GameObject.h"
#include "host/net/IoThread.h"
#include "link/GameConnector.h"
#include "link/GameManagerServer.h"
#include "link/HandOffQueue.h"
#include "link/tests/LinkFixture.h"
#include "messages/Frame.h"
#include "messages/common.h"

#include <arpa/inet.h>
#include <atomic>
#include <future>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace LinkTest;
using Core::Proto::ProtoPackage;

namespace {

// One call a handler saw.
struct Seen {
    int command;
    int action;
    int errorCode;
    std::optional<std::string> data;
};

class FrameTransportTest : public LinkFixture {
protected:
    // Records every packet of (command, action); answers `result`.
    void Record(int command, int action, bool result = false) {
        // All recorded pairs append to the one list, so its order is the order of dispatch across
        // pairs.
        Connector().RegisterCallback(
            command, action,
            OnMessageResponse([this, result](int c, int a, int e, const std::optional<std::string>& d) {
                seen.push_back({c, a, e, d});
                return result;
            }));
    }
    std::vector<Seen> seen;
};

TEST_F(FrameTransportTest, WorkedFramesLeaveByteForByte) {
    Connect();
    ASSERT_TRUE(Server().Send(1, 2));
    // Length 4, then field 1 (08) with command 1 and field 2 (10) with action 2.
    EXPECT_EQ(Hex(server.ReadFrameBytes()), "04 08 01 10 02");

    // A request whose message serialises to no bytes still carries its data field.
    ASSERT_TRUE(Server().Send(Core::Proto::RequestInitClientBean(), 1, 1));
    // The closing 1A 00 is field 3 with length zero: the data is present but empty, which the
    // handler's side can tell from a request without a body.
    EXPECT_EQ(Hex(server.ReadFrameBytes()), "06 08 01 10 01 1A 00");

    // Field 4 (20) holds the error code: D1 0F is 0x51 + 15 * 128 = 81 + 1920 = 2001. This frame
    // is only encoded, not sent.
    EXPECT_EQ(Hex(Core::Proto::WriteDelimited(ErrorFrame(61, 12, 2001))), "07 08 3D 10 0C 20 D1 0F");
}

TEST_F(FrameTransportTest, WorkedErrorReplyReachesTheHandlerWithoutData) {
    Connect();
    Record(61, 12);
    // The same eight bytes as in the test above, now read instead of written.
    server.Write(Bytes({0x07, 0x08, 0x3D, 0x10, 0x0C, 0x20, 0xD1, 0x0F}));
    ASSERT_TRUE(PumpUntil(runtime, [this] { return !seen.empty(); }));
    EXPECT_EQ(seen[0].command, 61);
    EXPECT_EQ(seen[0].action, 12);
    EXPECT_EQ(seen[0].errorCode, 2001);
    EXPECT_FALSE(seen[0].data);
}

TEST_F(FrameTransportTest, FramesLeaveWholeAndInSendOrder) {
    Connect();
    std::string expected;
    for (int i = 0; i < 200; ++i) {
        Core::Proto::ChatRequestBean chat;
        // Each message has its own length, from 100 to 299, and neighbours differ in letter, so a
        // lost, cut or swapped frame would show in the comparison.
        chat.SetMessage(std::string(static_cast<std::size_t>(100 + i), static_cast<char>('a' + i % 26)));
        ASSERT_TRUE(Server().Send(chat, 61, 5));
        expected += Core::Proto::WriteDelimited(Frame(61, 5, chat));
    }
    // A TCP stream has no frame borders, so the frames are compared as one run of bytes.
    EXPECT_EQ(server.Read(expected.size()), expected);
}

TEST_F(FrameTransportTest, TwoFramesInOneReadAreBothHandedOverInOrder) {
    Connect();
    Record(1, 21);
    Record(1, 25);
    // Joined into one write, so that both frames can arrive in a single read. The reader must go
    // on to the second after finishing the first.
    server.Write(Core::Proto::WriteDelimited(ErrorFrame(1, 21, 5)) +
                 Core::Proto::WriteDelimited(ErrorFrame(1, 25, 6)));
    ASSERT_TRUE(PumpUntil(runtime, [this] { return seen.size() == 2; }));
    EXPECT_EQ(seen[0].action, 21);
    EXPECT_EQ(seen[1].action, 25);
}

TEST_F(FrameTransportTest, SplitFramesAndASplitPrefixAreAssembled) {
    Connect();
    Record(61, 5);
    Core::Proto::ChatResponseBean chat;
    chat.SetMessage(std::string(300, 'x')); // a two-byte length prefix
    const std::string frame = Core::Proto::WriteDelimited(Frame(61, 5, chat));
    // A first byte above 0x7F says that another prefix byte follows, so a cut after one byte
    // really falls inside the prefix.
    ASSERT_GT(static_cast<unsigned char>(frame[0]), 0x7F);
    // Inside the prefix, then inside the message.
    for (std::size_t cut : {std::size_t{1}, frame.size() / 2}) {
        seen.clear();
        server.Write(frame.substr(0, cut));
        // Gives the first part time to arrive and be read; nothing may be dispatched from it.
        PumpFor(runtime, 30);
        EXPECT_TRUE(seen.empty()) << "cut at " << cut;
        server.Write(frame.substr(cut));
        ASSERT_TRUE(PumpUntil(runtime, [this] { return !seen.empty(); }));
        // Pumps on after the packet has arrived, so that a second delivery of the same frame would
        // be noticed.
        PumpFor(runtime, 10);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].data, chat.ToByteString());
    }
}

TEST_F(FrameTransportTest, ZeroLengthFrameIsAnEmptyPackage) {
    Connect();
    Record(0, 0);
    // A length of zero is a complete frame. Absent command and action read as 0, hence the handler
    // for the pair (0, 0).
    server.Write(Bytes({0x00}));
    ASSERT_TRUE(PumpUntil(runtime, [this] { return !seen.empty(); }));
    EXPECT_EQ(seen[0].errorCode, 0);
    EXPECT_FALSE(seen[0].data);
}

// Both replies report error code 0. Only the data tells them apart: absent for the explicit error,
// an empty string for the empty payload.
TEST_F(FrameTransportTest, ExplicitZeroErrorAndEmptyPayloadDifferOnlyInData) {
    Connect();
    Record(1, 21);
    auto empty = Frame(1, 21);
    empty.SetData(std::string());
    server.Write(Core::Proto::WriteDelimited(ErrorFrame(1, 21, 0)) + Core::Proto::WriteDelimited(empty));
    ASSERT_TRUE(PumpUntil(runtime, [this] { return seen.size() == 2; }));
    EXPECT_EQ(seen[0].errorCode, 0);
    EXPECT_FALSE(seen[0].data);
    EXPECT_EQ(seen[1].errorCode, 0);
    ASSERT_TRUE(seen[1].data);
    EXPECT_EQ(*seen[1].data, "");
}

TEST_F(FrameTransportTest, NinePacketsAreDispatchedEightThenOne) {
    Connect();
    Record(1, 21);
    std::string burst;
    for (int i = 1; i <= 9; ++i) {
        // The error codes 1 to 9 number the packets, so the loop at the end can check their order.
        burst += Core::Proto::WriteDelimited(ErrorFrame(1, 21, i));
    }
    server.Write(burst);
    // Wait until all nine sit in the hand-off queue, without running a frame.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Server().PendingHandOffs() < 9 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(Server().PendingHandOffs(), 9u);
    // One step moves all nine packets out of the hand-off queue but dispatches eight of them. The
    // ninth waits in the connector for the next step.
    runtime.Step(0.0f);
    ASSERT_EQ(seen.size(), 8u);
    EXPECT_EQ(Connector().PendingMessages(), 1u);
    runtime.Step(0.0f);
    ASSERT_EQ(seen.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(seen[static_cast<std::size_t>(i)].errorCode, i + 1);
    }
}

TEST_F(FrameTransportTest, FrameThatDoesNotParseIsSkippedAndReadingGoesOn) {
    Connect();
    Record(1, 21);
    // A two-byte message whose only field's varint never ends.
    server.Write(Bytes({0x02, 0x08, 0xFF}) + Core::Proto::WriteDelimited(ErrorFrame(1, 21, 9)));
    // The length prefix was sound, so the reader knows where the next frame begins and can drop
    // the bad one alone. The link stays up and no dialog appears.
    ASSERT_TRUE(PumpUntil(runtime, [this] { return !seen.empty(); }));
    EXPECT_EQ(seen[0].errorCode, 9);
    EXPECT_TRUE(log.Contains(Host::LogLevel::Exception, "does not parse"));
    EXPECT_TRUE(Server().IsConnected());
    EXPECT_TRUE(hooks.calls.empty());
}

TEST_F(FrameTransportTest, OversizedPrefixOrLengthIsALossReportedAtOnce) {
    // One stream breaks the limit on the prefix, the other the limit on the length: 81 80 80 05 is
    // 1 + 5 * 2097152 = 10485761, a single byte over 10 MiB.
    const std::vector<std::string> streams = {
        Bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x01}), // a prefix of six bytes
        Bytes({0x81, 0x80, 0x80, 0x05}),             // 10 MiB + 1
    };
    for (const auto& stream : streams) {
        // Drops the calls left from the round before, so that calls[0] below belongs to this one.
        hooks.Take();
        Connect();
        server.Write(stream);
        ASSERT_TRUE(PumpUntil(runtime, [this] { return !hooks.calls.empty(); })) << Hex(stream);
        EXPECT_EQ(
            hooks.calls[0],
            "ShowCommonErrorMessage(You has been disconnected! Please check your connection and try again)");
        // Signing out and loading the scene wait for the player to confirm. Until then the message
        // is the only call.
        hooks.PressOk();
        EXPECT_EQ(hooks.Take(),
                  (std::vector<std::string>{
                      "ShowCommonErrorMessage(You has been disconnected! Please check your connection "
                      "and try again)",
                      "ShowLoading(false)", "SignOut", "LoadScene(LoadingScene)"}));
        // Signing out has also let go of the connector, so the next round starts with a new one.
        EXPECT_EQ(Server().Connector(), nullptr);
        server.ClosePeer();
    }
}

// A frame length the link cannot take ends the link at once: the loss is reported, what came before it
// in the same read is not dispatched any more, and nothing more is written.
TEST_F(FrameTransportTest, BadFrameLengthClearsTheConnectedFlagWithTheReport) {
    Connect();
    Record(1, 21);
    // The valid frame goes out in the same write, ahead of the bad length. The prefix runs to
    // eleven bytes, one more than a 64-bit varint can take.
    server.Write(Core::Proto::WriteDelimited(ErrorFrame(1, 21, 5)) +
                 Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}));
    const std::string lost =
        "ShowCommonErrorMessage(You has been disconnected! Please check your connection and try again)";
    ASSERT_TRUE(PumpUntil(runtime, [&] { return hooks.Has(lost); }));
    EXPECT_FALSE(Server().IsConnected());
    // Steps on after the report, so that the valid frame would show up if it were still going to
    // be dispatched.
    PumpFor(runtime, 20);
    EXPECT_TRUE(seen.empty());
    // Refused, and the link closed: the server reads the end of the stream and no frame before it.
    EXPECT_FALSE(Server().Send(1, 2));
    EXPECT_EQ(server.Read(1), "");
}

// Sign-out, a second connect and a lost link close the socket on the main thread while the server is
// still sending and the read chain re-arms on the I/O thread; run under ThreadSanitizer this must stay
// clean.
TEST_F(LinkFixture, CloseWhileTheServerFloodsTheLink) {
    // Frames of a few kilobytes: many reads complete, and re-arm, in each millisecond.
    const std::string frames = [] {
        // Sixteen messages of 4000 characters make each write about 64 kilobytes.
        Core::Proto::ChatResponseBean chat;
        chat.SetMessage(std::string(4000, 'x'));
        std::string out;
        for (int i = 0; i < 16; ++i) {
            out += Core::Proto::WriteDelimited(Frame(61, 250, chat));
        }
        return out;
    }();
    for (int round = 0; round < 300; ++round) {
        Connect();
        std::atomic<bool> stop{false};
        std::thread sender([&] {
            while (!stop.load()) {
                server.Write(frames);
            }
        });
        // A pending package proves that reads are under way before the link is closed.
        ASSERT_TRUE(PumpUntil(runtime, [this] { return Connector().PendingMessages() > 0; }));
        // Shifts the moment of closing from round to round. Even rounds then close through the
        // server object and odd ones through the connector.
        PumpFor(runtime, round % 3);
        if (round % 2 == 0) {
            Server().CloseSocket();
        } else {
            Connector().CloseConnection();
        }
        EXPECT_FALSE(Server().IsConnected());
        // Whatever was still on its way when the link closed must not set the flag again.
        PumpFor(runtime, 2);
        EXPECT_FALSE(Server().IsConnected());
        stop = true;
        // The sender thread writes to the peer socket, so it has to end before ClosePeer.
        sender.join();
        server.ClosePeer();
    }
}

// A connector on its own object, its hand-offs run by a pump of the test.
class StandaloneConnector : public LinkFixture {
protected:
    StandaloneConnector() {
        auto& object = Host::GameObject::Create("Link");
        connector = &object.AddComponent<GameConnector>();
        connector->Setup(queue);
        // Nothing else runs this queue. Without the pump the connector's hand-offs would never
        // reach the callbacks.
        pump = runtime.AddPump([this] { queue->Run(0); });
    }
    // The runtime belongs to the base fixture and outlives the members declared here, so a hook
    // that uses them through this must be removed first.
    ~StandaloneConnector() override { runtime.RemoveHook(pump); }

    void Open(const std::string& host, int port) {
        // Both callbacks note the event and the thread they ran on, so tests can check the order
        // and that both arrive on the main thread.
        connector->StartCoroutine(connector->OpenConnection(
            host, host, port,
            [this](GameConnector&, bool result, std::error_code error) {
                events.push_back(std::string("outcome ") + (result ? "true" : "false"));
                threads.push_back(std::this_thread::get_id());
                lastError = error;
            },
            [this](GameConnector&, std::error_code) {
                events.push_back("loss");
                threads.push_back(std::this_thread::get_id());
            }));
    }

    std::shared_ptr<HandOffQueue> queue = std::make_shared<HandOffQueue>();
    GameConnector* connector = nullptr;
    Host::HookId pump = 0;
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;
    std::error_code lastError;
};

TEST_F(StandaloneConnector, RefusedConnectReportsLossThenOutcomeOnTheMainThread) {
    Open("127.0.0.1", ScriptedGameServer::ClosedPort());
    ASSERT_TRUE(PumpUntil(runtime, [this] { return events.size() == 2; }));
    // A refused connect gives two reports, and the loss comes before the outcome.
    EXPECT_EQ(events, (std::vector<std::string>{"loss", "outcome false"}));
    for (auto id : threads) {
        EXPECT_EQ(id, std::this_thread::get_id());
    }
    EXPECT_TRUE(lastError);
    EXPECT_FALSE(connector->IsConnected());
}

TEST_F(StandaloneConnector, NameThatDoesNotResolveReportsTheOutcomeAtOnceAndNoLoss) {
    // An empty label is refused by the resolver itself, so no query leaves the machine.
    Open("no..such..host", 5000);
    // Checked before any pumping: the outcome is given while the coroutine is being started.
    EXPECT_EQ(events, (std::vector<std::string>{"outcome false"}));
    EXPECT_EQ(threads[0], std::this_thread::get_id());
    PumpFor(runtime, 50);
    // Nine more seconds of stepped time would bring out a late loss report.
    runtime.StepSeconds(9.0, 0.5f);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(StandaloneConnector, SendBeforeTheConnectCompletesWritesNothing) {
    connector->Send(Frame(1, 2)); // no socket yet
    // A listener whose one waiting place is taken: the connector's connect stays in progress.
    ScriptedGameServer full(0);
    const int filler = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(full.Port()));
    // The system completes this connect without an accept, and it then holds the listener's only
    // waiting place.
    ASSERT_EQ(::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    Open("127.0.0.1", full.Port());
    PumpFor(runtime, 20);
    // Confirms that the connect is still in progress; otherwise the next Send would test an open
    // link.
    ASSERT_FALSE(connector->IsConnected());
    connector->Send(Frame(1, 3)); // socket made, connect in progress
    // Free the place; the connect goes through on its next try.
    ASSERT_TRUE(full.Accept());
    full.ClosePeer();
    ::close(filler);
    ASSERT_TRUE(PumpUntil(runtime, [this] { return connector->IsConnected(); }));
    // The first Accept took the filler, so this one takes the connector.
    ASSERT_TRUE(full.Accept());
    connector->Send(ErrorFrame(1, 21, 1));
    // The first frame to arrive is the one sent after connecting. The two earlier packages were
    // neither written nor kept for later.
    EXPECT_EQ(Hex(full.ReadFrameBytes()), Hex(Core::Proto::WriteDelimited(ErrorFrame(1, 21, 1))));
}

TEST_F(StandaloneConnector, CloseWhileConnectingHandsNothingOver) {
    Open("127.0.0.1", server.Port());
    // Closes before the runtime has stepped, so neither an outcome nor a loss may be reported
    // afterwards, and the queue has to end up empty.
    connector->CloseConnection();
    PumpFor(runtime, 50);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(connector->IsConnected());
    EXPECT_EQ(queue->Size(), 0u);
}

TEST_F(StandaloneConnector, QueuedPackagesWaitWhileNotConnected) {
    Open("127.0.0.1", server.Port());
    ASSERT_TRUE(PumpUntil(runtime, [this] { return connector->IsConnected(); }));
    ASSERT_TRUE(server.Accept());
    int handled = 0;
    connector->RegisterCallback(1, 21,
                                OnMessageResponse([&](int, int, int, const std::optional<std::string>&) {
                                    ++handled;
                                    return false;
                                }));
    // The check finds the peer gone and clears the flag; what is still queued stays undispatched.
    server.WriteFrame(ErrorFrame(1, 21, 1));
    // Shows that dispatch works while the link is up, so the later silence can only come from the
    // cleared flag.
    ASSERT_TRUE(PumpUntil(runtime, [&] { return handled == 1; }));
    // The probe's answer is fixed while the real socket stays open. The flag drops, yet the server
    // can still deliver another frame.
    connector->SetSocketProbe(
        [](std::chrono::microseconds) { return Host::TcpClient::ProbeResult{{}, true, 0}; });
    // Ten seconds of stepped time let the periodic check come round and use the probe.
    runtime.StepSeconds(10.0, 0.5f);
    EXPECT_FALSE(connector->IsConnected());
    server.WriteFrame(ErrorFrame(1, 21, 2));
    // The second package is still read and reaches the connector, where it stays pending. The
    // handler's count remains 1 however long the test pumps.
    ASSERT_TRUE(PumpUntil(runtime, [this] { return connector->PendingMessages() == 1; }));
    PumpFor(runtime, 20);
    EXPECT_EQ(handled, 1);
}

} // namespace
