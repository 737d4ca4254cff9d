/*
 * Runs the TCP client against a peer that each test plays by hand with blocking loopback sockets.
 * Completion handlers run on the I/O thread, so the helpers pass their results through a promise
 * and block the test thread until they arrive. The IoThread is declared first in each test and
 * therefore destroyed last, as the client needs it to the end. The usual order is Open, connect,
 * then Accept on the listener: the system completes the handshake from the listen queue, so the
 * connect can finish before anyone accepts.
 */
#include "host/net/TcpClient.h"

#include "host/net/tests/LoopbackSocket.h"

#include <future>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// A blocking loopback listener on an ephemeral port; the test drives its one peer by hand.
class Listener {
public:
    Listener() {
        const Host::Testing::LoopbackListener listener = Host::Testing::ListenOnLoopback(4);
        fd_ = listener.fd;
        port_ = listener.port;
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // listener is recorded here and the test goes on.
        EXPECT_GE(fd_, 0) << "no loopback listener";
    }
    ~Listener() {
        ClosePeer();
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    std::uint16_t Port() const { return port_; }
    // Blocks until a connection is queued. One peer is held at a time, so close the current one
    // before accepting again.
    void Accept() { peer_ = ::accept(fd_, nullptr, nullptr); }
    void Write(const std::string& bytes) {
        // MSG_NOSIGNAL makes a write to a closed connection return an error that fails the
        // assertion, instead of raising SIGPIPE and ending the whole test process.
        ASSERT_EQ(::send(peer_, bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
    }
    std::string ReadExactly(std::size_t n) { return Host::Testing::ReadExactly(peer_, n); }
    void ClosePeer() {
        if (peer_ >= 0) {
            ::close(peer_);
            // Resetting to -1 lets the destructor call this again without closing a descriptor
            // twice.
            peer_ = -1;
        }
    }
    void CloseListener() {
        ::close(fd_);
        fd_ = -1;
    }

private:
    // In both descriptors -1 means that nothing is open.
    int fd_ = -1;
    int peer_ = -1;
    std::uint16_t port_ = 0;
};

// The handler may refer to the local promise because this function does not return before the
// handler has set it. Never call it on the I/O thread, which would then wait for itself.
std::error_code ConnectAndWait(Host::TcpClient& client) {
    std::promise<std::error_code> done;
    client.AsyncConnect([&done](std::error_code error) { done.set_value(error); });
    return done.get_future().get();
}

// Blocks in the same way, which also keeps the buffer valid for the whole read. No other read may
// be in flight on the client.
std::pair<std::error_code, std::size_t> ReadAndWait(Host::TcpClient& client, char* buffer, std::size_t size) {
    std::promise<std::pair<std::error_code, std::size_t>> done;
    client.AsyncRead(buffer, size, [&done](std::error_code error, std::size_t n) {
        done.set_value({error, n});
    });
    return done.get_future().get();
}

TEST(TcpClientTest, ConnectsReadsAndWritesInSendOrder) {
    Host::IoThread io;
    Listener listener;
    auto client = Host::TcpClient::Create(io);
    ASSERT_FALSE(client->Open("127.0.0.1", listener.Port()));
    EXPECT_FALSE(client->IsIpv6());
    ASSERT_FALSE(ConnectAndWait(*client));
    listener.Accept();

    std::string expected;
    for (int i = 0; i < 50; ++i) {
        // Frames of 1000 to 1049 bytes, each filled with the next letter, make 51225 bytes in all;
        // a swapped, split or lost frame would change the sequence. The text is appended to the
        // expected string before the frame is moved away.
        std::string frame(1000 + i, static_cast<char>('a' + i % 26));
        expected += frame;
        client->Send(std::move(frame));
    }
    EXPECT_EQ(listener.ReadExactly(expected.size()), expected);

    listener.Write("hello");
    char buffer[16];
    auto [error, n] = ReadAndWait(*client, buffer, sizeof buffer);
    ASSERT_FALSE(error);
    EXPECT_EQ(std::string(buffer, n), "hello");
    client->Close();
}

TEST(TcpClientTest, OpensAnIpv6SocketForAnIpv6Address) {
    Host::IoThread io;
    auto client = Host::TcpClient::Create(io);
    // Only the socket is opened, so nothing needs to listen on the port. An error here is taken as
    // a machine without IPv6 and skips the test.
    if (client->Open("::1", 9)) {
        GTEST_SKIP() << "no IPv6 loopback here";
    }
    EXPECT_TRUE(client->IsIpv6());
    client->Close();
}

TEST(TcpClientTest, RefusedConnectReportsTheError) {
    Host::IoThread io;
    std::uint16_t port = 0;
    {
        // The listener is closed at the end of this block, leaving a port number on which nothing
        // listens.
        Listener gone;
        port = gone.Port();
    }
    auto client = Host::TcpClient::Create(io);
    // Opening still succeeds, since the refusal can only show up once the connect is tried.
    ASSERT_FALSE(client->Open("127.0.0.1", port));
    EXPECT_EQ(ConnectAndWait(*client), asio::error::connection_refused);
    client->Close();
}

TEST(TcpClientTest, NameThatDoesNotResolveFailsInOpen) {
    Host::IoThread io;
    auto client = Host::TcpClient::Create(io);
    // An empty label is refused by the resolver itself, so no query leaves the machine.
    EXPECT_TRUE(client->Open("no..such..host", 5000));
}

TEST(TcpClientTest, PollAndAvailableTellDataEndOfStreamAndQuiet) {
    Host::IoThread io;
    Listener listener;
    auto client = Host::TcpClient::Create(io);
    ASSERT_FALSE(client->Open("127.0.0.1", listener.Port()));
    ASSERT_FALSE(ConnectAndWait(*client));
    listener.Accept();

    auto quiet = client->Poll(1000us);
    // Running into the time-out is not an error: the result just says that nothing is readable.
    ASSERT_FALSE(quiet.error);
    EXPECT_FALSE(quiet.readable);

    listener.Write("abc");
    auto waiting = client->Poll(1s);
    ASSERT_FALSE(waiting.error);
    EXPECT_TRUE(waiting.readable);
    auto available = client->Available();
    ASSERT_FALSE(available.error);
    EXPECT_EQ(available.bytes, 3u);
    // Neither Poll nor Available consumes anything, so the same three bytes are still counted
    // here.
    auto probed = client->Probe(1s);
    ASSERT_FALSE(probed.error);
    EXPECT_TRUE(probed.readable);
    EXPECT_EQ(probed.bytes, 3u);

    char buffer[8];
    // Drains the three bytes first, so that after the peer closes only the end of the stream is
    // left to make the socket readable.
    ASSERT_FALSE(ReadAndWait(*client, buffer, sizeof buffer).first);
    listener.ClosePeer();
    auto closed = client->Poll(1s);
    ASSERT_FALSE(closed.error);
    // Readable with zero bytes available is how the end of the stream looks from outside; the read
    // below then reports it as eof.
    EXPECT_TRUE(closed.readable);
    EXPECT_EQ(client->Available().bytes, 0u);
    auto ended = client->Probe(1s);
    ASSERT_FALSE(ended.error);
    EXPECT_TRUE(ended.readable);
    EXPECT_EQ(ended.bytes, 0u);
    EXPECT_EQ(ReadAndWait(*client, buffer, sizeof buffer).first, asio::error::eof);
    client->Close();
}

TEST(TcpClientTest, CloseWhileReadIsInFlightCancelsItAndLaterCallsFail) {
    Host::IoThread io;
    Listener listener;
    auto client = Host::TcpClient::Create(io);
    ASSERT_FALSE(client->Open("127.0.0.1", listener.Port()));
    ASSERT_FALSE(ConnectAndWait(*client));
    listener.Accept();

    char buffer[8];
    std::promise<std::error_code> readDone;
    client->AsyncRead(buffer, sizeof buffer,
                      [&readDone](std::error_code error, std::size_t) { readDone.set_value(error); });
    client->Close();
    // Waiting here also ensures that the cancelled read is done with the buffer before the next
    // one uses it.
    EXPECT_EQ(readDone.get_future().get(), asio::error::operation_aborted);
    // A read begun after the close still gets its handler called, with the same error as the
    // cancelled one, so a waiting caller is not left hanging.
    EXPECT_EQ(ReadAndWait(*client, buffer, sizeof buffer).first, asio::error::operation_aborted);
    EXPECT_TRUE(client->Poll(0us).error);
    EXPECT_TRUE(client->Probe(0us).error);

    std::promise<std::error_code> sendDone;
    client->Send("late", [&sendDone](std::error_code error) { sendDone.set_value(error); });
    // Any error will do for the late send; what counts is that its handler runs and does not
    // report success.
    EXPECT_TRUE(sendDone.get_future().get());
    // The peer sees the socket closed once the cancelled read has run.
    EXPECT_EQ(listener.ReadExactly(1), "");
}

TEST(TcpClientTest, CloseWhileConnectIsInFlightAbortsTheConnect) {
    Host::IoThread io;
    Listener listener;
    auto client = Host::TcpClient::Create(io);
    ASSERT_FALSE(client->Open("127.0.0.1", listener.Port()));
    std::promise<std::error_code> done;
    // The connection is never accepted; it can complete from the listen queue alone, which is why
    // the connect may win against the close.
    client->AsyncConnect([&done](std::error_code error) { done.set_value(error); });
    client->Close();
    // The close cancelled the attempt, or came after a loopback connect that had already finished;
    // either way the socket ends closed.
    const std::error_code result = done.get_future().get();
    EXPECT_TRUE(!result || result == asio::error::operation_aborted) << result.message();
    char buffer[4];
    // Whichever came first, a read afterwards must fail as aborted, which shows that the close was
    // not lost.
    EXPECT_EQ(ReadAndWait(*client, buffer, sizeof buffer).first, asio::error::operation_aborted);
}

} // namespace
