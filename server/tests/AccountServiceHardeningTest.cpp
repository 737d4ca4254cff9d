// The account service against hostile clients, over real loopback HTTP:
// slow senders, a second server on the same port, a stranger guessing
// passwords, sign-up and guest floods, credentials in the query string.

#include "server/account/HttpServer.h"
#include "server/tests/TestServer.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Zorvex::Server {
namespace {

using Testing::FormEscape;
using Testing::GameClient;
using Testing::LogCapture;
using Testing::TempDir;
using Testing::TestConfig;
using Testing::TestServer;

// A TCP connection to the account service from a chosen loopback address (all of 127.0.0.0/8 is local).
class RawHttp {
public:
    // Binds the source address before connecting and leaves the port at 0 for the system to
    // choose. The server then sees fromAddress as the peer, which lets one test process act as
    // several clients with separate per-address limits.
    RawHttp(uint16_t port, const char* fromAddress = "127.0.0.1") {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd_ < 0)
            throw std::runtime_error("socket");
        sockaddr_in from{};
        from.sin_family = AF_INET;
        ::inet_pton(AF_INET, fromAddress, &from.sin_addr);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0)
            throw std::runtime_error("bind");
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0)
            throw std::runtime_error("connect");
    }
    ~RawHttp() { ::close(fd_); }
    // The object owns the descriptor, and a copy would close it a second time.
    RawHttp(const RawHttp&) = delete;
    RawHttp& operator=(const RawHttp&) = delete;

    // False once the server has closed the connection.
    bool Send(const std::string& bytes) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return. Without it
        // SIGPIPE would end the whole test process. A partial write counts as a failure too.
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }

    // Everything until the server closes, or what came within `timeout`.
    std::string ReadUntilClosed(std::chrono::milliseconds timeout, bool* closed = nullptr) {
        std::string all;
        // The deadline is fixed once and each poll gets only the time that is left, so a server
        // that sends a little at a time can't stretch the wait.
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd p{fd_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
                break;
            char buf[4096];
            const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            // 0 is an orderly close and a negative value an error such as a reset. Both are
            // reported as closed, with whatever was read before.
            if (n <= 0) {
                if (closed != nullptr)
                    *closed = true;
                return all;
            }
            all.append(buf, static_cast<std::size_t>(n));
        }
        if (closed != nullptr)
            *closed = false;
        return all;
    }

private:
    int fd_ = -1;
};

// "Connection: close" makes the end of the reply visible as the end of the connection, so
// ReadUntilClosed returns then and does not sit out its timeout.
std::string PostRequest(const std::string& target, const std::string& body) {
    return "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
           "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The error_code of a form posted from `fromAddress`; -1 without a JSON answer.
int PostFrom(uint16_t port, const char* fromAddress, const std::string& target, const std::string& body) {
    RawHttp http(port, fromAddress);
    if (!http.Send(PostRequest(target, body)))
        return -1;
    const std::string reply = http.ReadUntilClosed(std::chrono::seconds(10));
    const auto start = reply.find("\r\n\r\n");
    if (start == std::string::npos)
        return -1;
    // Parsing runs with exceptions off. Text that is not JSON gives a discarded value, which is
    // not an object and so ends up as -1.
    const auto json = nlohmann::json::parse(reply.substr(start + 4), nullptr, false);
    return json.is_object() ? json.value("error_code", -1) : -1;
}

// Both values are escaped, since a raw & or = in a password would split the form at the wrong
// place.
std::string Form(const std::string& name, const std::string& pass) {
    return "user_name=" + FormEscape(name) + "&user_pass=" + FormEscape(pass);
}

std::size_t Occurrences(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(AccountServiceHardeningTest, SignInsSucceedWhileSlowSendersDripAndTheDripsEndAtTheDeadline) {
    ServerConfig config = TestConfig({});
    config.httpRequestDeadlineMs = 1500;
    TestServer server(config);
    // More slow senders than there are workers, each sending a byte of its headers every 100 ms.
    constexpr int kSlow = 24;
    std::vector<std::unique_ptr<RawHttp>> slow;
    for (int i = 0; i < kSlow; ++i)
        slow.push_back(std::make_unique<RawHttp>(server.HttpPort()));
    std::atomic<bool> stop{false};
    std::atomic<int> cutOff{0};
    std::thread drip([&] {
        // The request is 244 bytes long and lacks the blank line that ends the headers. At one
        // byte per 100 ms it would take over 24 s, far beyond the deadline of 1.5 s, so a
        // connection that closes earlier was closed by the server.
        const std::string request = "POST /user/login HTTP/1.1\r\nHost: x\r\nX-Slow: " + std::string(200, 'a');
        std::vector<bool> open(kSlow, true);
        for (std::size_t i = 0; i < request.size() && !stop.load(); ++i) {
            for (int s = 0; s < kSlow; ++s) {
                // A connection whose send failed is skipped from then on. The open flags belong to
                // this thread alone, while the main thread only reads from the sockets.
                if (open[s] && !slow[s]->Send(std::string(1, request[i]))) {
                    open[s] = false;
                    ++cutOff;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    // These requests have to be answered while the slow connections are being fed. If each slow
    // sender held a worker, none would be free for them.
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(server.GuestToken("device-while-dripping-" + std::to_string(i)).empty());
    EXPECT_FALSE(server.SignUp("patient", "secret-pass").empty());
    // The deadline counts from the first byte, however the bytes trickle: every slow sender is closed.
    int closed = 0;
    for (auto& s : slow) {
        bool wasClosed = false;
        (void)s->ReadUntilClosed(std::chrono::seconds(5), &wasClosed);
        closed += wasClosed ? 1 : 0;
    }
    // Ends the loop early. Without the flag, join would wait until the whole request had been
    // dripped out.
    stop = true;
    drip.join();
    EXPECT_EQ(closed, kSlow);
}

TEST(AccountServiceHardeningTest, ConnectionsOverTheCapAreAnsweredBusy) {
    ServerConfig config = TestConfig({});
    // The four held connections never send a byte, so it is open connections that count here, not
    // requests. The fifth gets its 503 without having asked for anything.
    config.httpMaxConnections = 4;
    TestServer server(config);
    std::vector<std::unique_ptr<RawHttp>> held;
    for (int i = 0; i < 4; ++i)
        held.push_back(std::make_unique<RawHttp>(server.HttpPort()));
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // let the server accept them
    RawHttp extra(server.HttpPort());
    bool closed = false;
    const std::string reply = extra.ReadUntilClosed(std::chrono::seconds(5), &closed);
    EXPECT_TRUE(closed);
    EXPECT_NE(reply.find("503"), std::string::npos) << reply;
    EXPECT_NE(reply.find("server busy"), std::string::npos) << reply;
    // Closes the four sockets. The pause after it gives the server time to notice and free their
    // places, and the guest sign-in then shows that the cap is not permanent.
    held.clear();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(server.GuestToken("device-after-cap").empty());
}

// A guest's session token, signed in from `fromAddress`; empty when refused.
std::string GuestTokenFrom(uint16_t port, const char* fromAddress, const std::string& device) {
    RawHttp http(port, fromAddress);
    if (!http.Send(PostRequest("/user/login/device", "device_id=" + FormEscape(device))))
        return {};
    const std::string reply = http.ReadUntilClosed(std::chrono::seconds(10));
    const auto start = reply.find("\r\n\r\n");
    if (start == std::string::npos)
        return {};
    const auto json = nlohmann::json::parse(reply.substr(start + 4), nullptr, false);
    if (!json.is_object() || json.value("error_code", -1) != 1)
        return {};
    return json["data"].value("token", std::string());
}

TEST(AccountServiceHardeningTest, OneAddressAtItsCapOnBothPortsLeavesRoomForEveryOtherAddress) {
    ServerConfig config = TestConfig({});
    config.httpMaxConnectionsPerAddress = 8;
    config.maxConnectionsPerAddress = 8;
    TestServer server(config);
    // One address holds its share of connections on each port and keeps trying for more.
    std::vector<std::unique_ptr<RawHttp>> heldHttp;
    std::vector<std::unique_ptr<GameClient>> heldGame;
    for (int i = 0; i < 8; ++i) {
        heldHttp.push_back(std::make_unique<RawHttp>(server.HttpPort(), "127.0.0.2"));
        heldGame.push_back(std::make_unique<GameClient>(server.GamePort(), "127.0.0.2"));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // let the server accept them
    {
        RawHttp extra(server.HttpPort(), "127.0.0.2");
        bool closed = false;
        const std::string reply = extra.ReadUntilClosed(std::chrono::seconds(5), &closed);
        EXPECT_TRUE(closed);
        EXPECT_NE(reply.find("503"), std::string::npos) << reply;
        EXPECT_NE(reply.find("server busy"), std::string::npos) << reply;
        GameClient extraGame(server.GamePort(), "127.0.0.2");
        EXPECT_TRUE(extraGame.WaitClosed(std::chrono::seconds(5)));
    }
    // Meanwhile every guest from the other addresses signs in and logs in, and stays connected.
    const char* others[] = {"127.0.0.1", "127.0.0.3", "127.0.0.4"};
    std::vector<std::unique_ptr<GameClient>> guests;
    for (int i = 0; i < 18; ++i) {
        const char* from = others[i % 3];
        const std::string token = GuestTokenFrom(server.HttpPort(), from, "share-" + std::to_string(i));
        ASSERT_FALSE(token.empty()) << "guest " << i << " from " << from;
        guests.push_back(std::make_unique<GameClient>(server.GamePort(), from));
        EXPECT_EQ(guests.back()->InitAndLogin(token).ResCase(), Core::Proto::ProtoPackage::ResOneofCase::Data)
            << "guest " << i << " from " << from;
    }
    // The address's own connections were not touched; once one goes, it may open another.
    guests.front()->Send(1, 2);
    EXPECT_TRUE(guests.front()->ReceiveOn(1, 2));
    heldGame.pop_back();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    GameClient again(server.GamePort(), "127.0.0.2");
    EXPECT_EQ(again.InitAndLogin(GuestTokenFrom(server.HttpPort(), "127.0.0.5", "share-again")).ResCase(),
              Core::Proto::ProtoPackage::ResOneofCase::Data);
}

TEST(AccountServiceHardeningTest, GuessedPasswordsAreLoggedWithinTheAddresssShare) {
    LogCapture log;
    std::string text;
    {
        TestServer server;
        const uint16_t port = server.HttpPort();
        ASSERT_EQ(PostFrom(port, "127.0.0.1", "/user/register", Form("guarded", "owners-pass")), 1);
        // Four threads guess from one address, well past the sign-in limits.
        std::vector<std::thread> guessers;
        for (int t = 0; t < 4; ++t) {
            guessers.emplace_back([&, t] {
                for (int i = 0; i < 50; ++i)
                    (void)PostFrom(port, "127.0.0.6", "/user/login",
                                   Form("guarded", "guess-" + std::to_string(t) + "-" + std::to_string(i)));
            });
        }
        for (auto& g : guessers)
            g.join();
        // A failure from another address, at another name, is logged in full.
        ASSERT_EQ(PostFrom(port, "127.0.0.1", "/user/register", Form("bystander", "bystander-pass")), 1);
        EXPECT_EQ(PostFrom(port, "127.0.0.7", "/user/login", Form("bystander", "wrong")), 2);
        text = log.Text();
    }
    const std::size_t lines =
        Occurrences(text, "event=sign_in_failed peer=\"127.0.0.6\"") + Occurrences(text, "event=sign_in_blocked peer=\"127.0.0.6\"");
    EXPECT_GE(lines, 5u);
    EXPECT_LE(lines, 30u) << text;
    EXPECT_NE(text.find("unlogged_before="), std::string::npos);
    EXPECT_NE(text.find("event=sign_in_failed peer=\"127.0.0.7\" unlogged_before=0"), std::string::npos) << text;
}

TEST(AccountServiceHardeningTest, ASecondServerOnATakenPortFailsToStartNamingIt) {
    TestServer first;
    for (const bool httpTaken : {true, false}) {
        SCOPED_TRACE(httpTaken ? "the HTTP port" : "the game port");
        TempDir dir;
        ServerConfig config = TestConfig(dir.Path());
        const uint16_t taken = httpTaken ? first.HttpPort() : first.GamePort();
        (httpTaken ? config.httpPort : config.gamePort) = taken;
        ServerApp second(config);
        try {
            second.Start();
            ADD_FAILURE() << "the second server started on a port that is taken";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(":" + std::to_string(taken) + ":"), std::string::npos) << e.what();
        }
    }
    // Every sign-in and login still reaches the first server.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(first.GuestToken("device-first-" + std::to_string(i)).empty());
    GameClient client(first.GamePort());
    EXPECT_EQ(client.InitAndLogin(first.GuestToken("device-first-game")).ResCase(),
              Core::Proto::ProtoPackage::ResOneofCase::Data);
}

TEST(AccountServiceHardeningTest, AStrangersWrongPasswordsDoNotStopTheOwner) {
    TestServer server;
    const uint16_t port = server.HttpPort();
    ASSERT_EQ(PostFrom(port, "127.0.0.1", "/user/register", Form("owner", "owners-pass")), 1);
    ASSERT_EQ(PostFrom(port, "127.0.0.2", "/user/register", Form("bystander", "bystander-pass")), 1);
    const int failures = server.Config().signInMaxFailures;
    // A stranger keeps guessing, well past the old lock.
    for (int i = 0; i < failures * 3; ++i) {
        const int code = PostFrom(port, "127.0.0.2", "/user/login", Form("owner", "guess-" + std::to_string(i)));
        // The first guesses are answered 2 and the later ones 9. The test leaves open at which
        // guess the answer changes.
        EXPECT_TRUE(code == 2 || code == 9) << code;
    }
    // The stranger's own address stays refused for this name, even with the right password...
    EXPECT_EQ(PostFrom(port, "127.0.0.2", "/user/login", Form("owner", "owners-pass")), 9);
    // ...but the owner signs in from his address, and a bystander at the stranger's address is not held.
    EXPECT_EQ(PostFrom(port, "127.0.0.1", "/user/login", Form("owner", "owners-pass")), 1);
    // The guesses came to three times the limit for a name. That stays below the four times at
    // which a whole address is held, so another name still gets through from here.
    EXPECT_EQ(PostFrom(port, "127.0.0.2", "/user/login", Form("bystander", "bystander-pass")), 1);
    // Bad social tokens from an address are counted apart from passwords.
    for (int i = 0; i < failures * 4; ++i)
        (void)PostFrom(port, "127.0.0.3", "/user/login/fb", "fb_token=garbage");
    // Four times the limit is the number of failures that blocks password sign-ins from an
    // address. If the bad tokens went into the same count, the sign-in below would be answered 9.
    ASSERT_EQ(PostFrom(port, "127.0.0.3", "/user/register", Form("thirdparty", "third-pass")), 1);
    EXPECT_EQ(PostFrom(port, "127.0.0.3", "/user/login", Form("thirdparty", "third-pass")), 1);
}

TEST(AccountServiceHardeningTest, SignUpsAndNewGuestsAreLimitedPerAddress) {
    ServerConfig config = TestConfig({});
    config.signUpsPerAddress = 3;
    config.guestsPerAddress = 3;
    TestServer server(config);
    const uint16_t port = server.HttpPort();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(PostFrom(port, "127.0.0.4", "/user/register", Form("flood" + std::to_string(i), "flood-pass")), 1);
    EXPECT_EQ(PostFrom(port, "127.0.0.4", "/user/register", Form("flood9", "flood-pass")), 9);
    EXPECT_EQ(PostFrom(port, "127.0.0.5", "/user/register", Form("flood9", "flood-pass")), 1);

    // This address has used up its sign-ups, yet it can still create three guests, so the two
    // limits are counted apart. A guest over the limit is answered 7, not 9.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(PostFrom(port, "127.0.0.4", "/user/login/device", "device_id=flood-device-" + std::to_string(i)), 1);
    EXPECT_EQ(PostFrom(port, "127.0.0.4", "/user/login/device", "device_id=flood-device-9"), 7);
    // Known devices still sign in; the limit is on new accounts only.
    EXPECT_EQ(PostFrom(port, "127.0.0.4", "/user/login/device", "device_id=flood-device-0"), 1);
    // The device refused above is still unknown, so this creates its account under the allowance
    // of a different address.
    EXPECT_EQ(PostFrom(port, "127.0.0.5", "/user/login/device", "device_id=flood-device-9"), 1);
}

TEST(AccountServiceHardeningTest, CredentialsAreReadOnlyFromThePostBody) {
    TestServer server;
    ASSERT_EQ(PostFrom(server.HttpPort(), "127.0.0.1", "/user/register", Form("bodyonly", "body-pass")), 1);
    // The name and password are right but stand in the query string. With an empty body the answer
    // is 3, the same as for missing fields.
    EXPECT_EQ(PostFrom(server.HttpPort(), "127.0.0.1", "/user/login?user_name=bodyonly&user_pass=body-pass", ""),
              3);
    // A query string as such does no harm. The fields are taken from the body.
    EXPECT_EQ(PostFrom(server.HttpPort(), "127.0.0.1", "/user/login?x=1", Form("bodyonly", "body-pass")), 1);
}

TEST(ServerStartTest, TheBuiltInSecretsAreRefusedOffLoopbackAndTheDatabaseIsPrivate) {
    {
        TempDir dir;
        ServerConfig config = TestConfig(dir.Path());
        config.address = "0.0.0.0"; // refused before anything is bound
        ServerApp app(config);
        EXPECT_THROW(app.Start(), std::runtime_error);
        // Replacing only the social secret is not enough: with the rest of the configuration
        // unchanged, Start still throws.
        config.socialSecret = "a-secret-of-this-operator";
        ServerApp stillTheStoreKey(config);
        EXPECT_THROW(stillTheStoreKey.Start(), std::runtime_error);
    }
    TestServer server; // loopback: the built-in values are used, with a warning
    (void)server.GuestToken("device-private");
    // The guest sign-in above has written to the database, so the write-ahead log is there to be
    // checked as well. It holds the same data as the main file and needs the same permissions.
    for (const char* file : {"zorvex.db", "zorvex.db-wal"}) {
        const auto perms = std::filesystem::status(server.Config().dataDir / file).permissions();
        // The mask keeps only the group and other bits. Mode 0600 gives none and passes, while
        // 0644 leaves 0044 and fails.
        EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
                  std::filesystem::perms::none)
            << file;
    }
}

TEST(AccountServiceHardeningTest, ABodyAnnouncedWithExpectContinueIsAskedForAndRead) {
    TestServer server;
    RawHttp http(server.HttpPort());
    const std::string body = "device_id=device-expecting";
    ASSERT_TRUE(http.Send("POST /user/login/device HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                          "Expect: 100-continue\r\nContent-Length: " +
                          std::to_string(body.size()) + "\r\n\r\n"));
    // The connection stays open at this point, so this read takes the full 500 ms. The exact
    // comparison shows that nothing but the interim answer was sent before the body.
    const std::string interim = http.ReadUntilClosed(std::chrono::milliseconds(500));
    EXPECT_EQ(interim, "HTTP/1.1 100 Continue\r\n\r\n");
    ASSERT_TRUE(http.Send(body));
    // The final answer comes on the same connection, after the body that was held back.
    const std::string reply = http.ReadUntilClosed(std::chrono::seconds(5));
    EXPECT_NE(reply.find("\"error_code\":1"), std::string::npos) << reply;
}

TEST(HttpFormTest, DecodesFieldsTheFirstOfRepeatsWins) {
    // One string covers the edge cases: + becomes a space and %21 an exclamation mark, the empty
    // pair in && does not disturb what follows, c without = gets an empty value, and the broken
    // escapes %zz and %4 stay as they are.
    const auto form = HttpServer::ParseForm("a=1&b=x+y%21&a=2&&c&d=%zz%4");
    EXPECT_EQ(form.at("a"), "1");
    EXPECT_EQ(form.at("b"), "x y!");
    EXPECT_EQ(form.at("c"), "");
    EXPECT_EQ(form.at("d"), "%zz%4");
}

} // namespace
} // namespace Zorvex::Server
