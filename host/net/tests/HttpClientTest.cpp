/*
 * Drives the HTTP client against servers on the loopback interface and checks what reaches the
 * server and what comes back in the result. A request is started with a callback that copies its
 * result into an optional owned by the test, and that slot stays empty until a Pump call on the
 * test's own thread delivers it. The server handlers run on another thread, so a test reads what
 * they recorded only after the reply has come in. Failures are told by ok and a non-empty error,
 * and exact texts are compared only for HTTP status errors.
 */
#include "host/net/HttpClient.h"
#include "host/net/tests/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

using ScriptedServer = HostTest::LoopbackHttpServer;

// Pumps like the frame loop until the request completed (bounded, so a broken client fails).
std::optional<Host::HttpResult> PumpUntilDone(Host::HttpClient& client,
                                              std::optional<Host::HttpResult>& slot) {
    // With a sleep of 1 ms per round the bound allows at least 20 seconds before giving up.
    for (int i = 0; i < 20000 && !slot; ++i) {
        client.Pump();
        if (!slot) {
            std::this_thread::sleep_for(1ms);
        }
    }
    // Returns a copy of the slot, which is still empty when the bound ran out, so the caller's
    // ASSERT_TRUE fails there before anything dereferences the result.
    return slot;
}

TEST(HttpClientTest, FormEncodingKeepsTheOrderAndEscapesWithLibcurl) {
    // A space becomes %20 and not a plus sign, and the é is escaped byte by byte from its UTF-8
    // form, C3 A9. Reserved characters in a value must be escaped, or the & in "p&=+/%é" would
    // start a new field.
    EXPECT_EQ(Host::HttpClient::EncodeForm({{"user_name", "an a"}, {"user_pass", "p&=+/%é"}}),
              "user_name=an%20a&user_pass=p%26%3D%2B%2F%25%C3%A9");
    // Keys given as b then a stay that way, so the fields are not sorted.
    EXPECT_EQ(Host::HttpClient::EncodeForm({{"b", "2"}, {"a", "1"}}), "b=2&a=1");
    // An empty value keeps its key and the equals sign.
    EXPECT_EQ(Host::HttpClient::EncodeForm({{"fb_token", ""}}), "fb_token=");
    EXPECT_EQ(Host::HttpClient::EncodeForm({}), "");
}

TEST(HttpClientTest, PostsTheFormAndCompletesOnlyInPump) {
    // Both strings are written on the server's thread. They are declared before the server so that
    // they outlive it, and are compared only once the reply has been delivered, which is after the
    // handler wrote them.
    std::string seenBody;
    std::string seenType;
    ScriptedServer server([&](httplib::Server& s) {
        s.Post("/user/login", [&](const httplib::Request& request, httplib::Response& response) {
            seenBody = request.body;
            seenType = request.get_header_value("Content-Type");
            response.set_content(R"({"error_code":1})", "application/json");
        });
    });
    Host::HttpClient client;
    std::optional<Host::HttpResult> result;
    client.PostForm(server.Url("/user/login"), {{"user_name", "ann"}, {"user_pass", "x y"}},
                    [&](const Host::HttpResult& r) { result = r; });
    // Even if the reply is already back, the slot must be empty here because nothing has pumped
    // yet; the request counts as pending meanwhile.
    EXPECT_FALSE(result);
    EXPECT_EQ(client.Pending(), 1u);
    ASSERT_TRUE(PumpUntilDone(client, result));
    EXPECT_TRUE(result->ok);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->body, R"({"error_code":1})");
    EXPECT_EQ(seenBody, "user_name=ann&user_pass=x%20y");
    EXPECT_EQ(seenType, "application/x-www-form-urlencoded");
    EXPECT_EQ(client.Pending(), 0u);
}

TEST(HttpClientTest, StatusOutside2xxIsAnError) {
    ScriptedServer server([](httplib::Server& s) {
        s.Post("/missing", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content("nope", "text/plain");
        });
    });
    Host::HttpClient client;
    std::optional<Host::HttpResult> result;
    client.PostForm(server.Url("/missing"), {{"a", "1"}}, [&](const Host::HttpResult& r) { result = r; });
    ASSERT_TRUE(PumpUntilDone(client, result));
    // The transfer itself worked, yet ok is false; the status stays readable beside the error text
    // built from it.
    EXPECT_FALSE(result->ok);
    EXPECT_EQ(result->error, "HTTP 404");
    EXPECT_EQ(result->status, 404);
}

TEST(HttpClientTest, GetsImageBytesWithTheirContentType) {
    // The explicit length of 16 is needed because the literal contains zero bytes: without it the
    // string would end after the first eight. This also makes the test catch a client that treats
    // a body as a C string.
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    ScriptedServer server([&](httplib::Server& s) {
        s.Get("/a.png", [&](const httplib::Request&, httplib::Response& response) {
            response.set_content(png, "image/png");
        });
    });
    Host::HttpClient client;
    std::optional<Host::HttpResult> result;
    client.GetImage(server.Url("/a.png"), [&](const Host::HttpResult& r) { result = r; });
    ASSERT_TRUE(PumpUntilDone(client, result));
    ASSERT_TRUE(result->ok) << result->error;
    EXPECT_EQ(result->body, png);
    EXPECT_EQ(result->contentType, "image/png");
}

TEST(HttpClientTest, BodyAboveTwoMebibytesIsRefused) {
    ScriptedServer server([](httplib::Server& s) {
        s.Get("/big", [](const httplib::Request&, httplib::Response& response) {
            // One byte over the limit must fail, while the other handler sends exactly the limit
            // and must pass, so the bound is inclusive.
            response.set_content(std::string(Host::HttpClient::kMaxBodyBytes + 1, 'x'), "image/png");
        });
        s.Get("/limit", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string(Host::HttpClient::kMaxBodyBytes, 'x'), "image/png");
        });
    });
    Host::HttpClient client;
    std::optional<Host::HttpResult> big;
    std::optional<Host::HttpResult> limit;
    client.GetImage(server.Url("/big"), [&](const Host::HttpResult& r) { big = r; });
    client.GetImage(server.Url("/limit"), [&](const Host::HttpResult& r) { limit = r; });
    // Both requests are under way together, so pumping for the first may complete the second too;
    // the next call then returns at once.
    ASSERT_TRUE(PumpUntilDone(client, big));
    ASSERT_TRUE(PumpUntilDone(client, limit));
    EXPECT_FALSE(big->ok);
    EXPECT_FALSE(big->error.empty());
    EXPECT_TRUE(limit->ok) << limit->error;
    EXPECT_EQ(limit->body.size(), Host::HttpClient::kMaxBodyBytes);
}

TEST(HttpClientTest, OnlyHttpAndHttpsAndTheRefusalArrivesOnTheNextPump) {
    Host::HttpClient client;
    // The last entry has no scheme at all and must be refused like the ones with a foreign scheme.
    for (const std::string url :
         {"ftp://127.0.0.1/x", "file:///etc/passwd", "gopher://127.0.0.1/", "127.0.0.1"}) {
        std::optional<Host::HttpResult> result;
        client.GetImage(url, [&](const Host::HttpResult& r) { result = r; });
        // The refusal must not call back from inside GetImage, so a caller never sees its callback
        // run before the call returns.
        EXPECT_FALSE(result) << url;
        // A single Pump has to be enough, since a refused URL has no transfer to wait for.
        client.Pump();
        ASSERT_TRUE(result) << url;
        EXPECT_FALSE(result->ok);
        EXPECT_FALSE(result->error.empty());
    }
}

TEST(HttpClientTest, ConnectionFailureGivesTheErrorText) {
    // A port that was free a moment ago and has no listener.
    int port = 0;
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address leaves the port at 0, which asks the system to pick one at bind;
        // getsockname then tells which. Closing the socket without ever listening leaves a port
        // that refuses connections.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        ::close(fd);
    }
    Host::HttpClient client;
    std::optional<Host::HttpResult> result;
    client.PostForm("http://127.0.0.1:" + std::to_string(port) + "/user/login", {{"a", "b"}},
                    [&](const Host::HttpResult& r) { result = r; });
    ASSERT_TRUE(PumpUntilDone(client, result));
    EXPECT_FALSE(result->ok);
    EXPECT_FALSE(result->error.empty());
    // No HTTP response arrived, so the status stays 0, unlike the 404 case where a failed result
    // carries one.
    EXPECT_EQ(result->status, 0);
}

TEST(HttpClientTest, CallbackOfAnOwnerThatIsGoneIsSkipped) {
    ScriptedServer server([](httplib::Server& s) {
        s.Post("/x", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("ok", "text/plain");
        });
    });
    Host::HttpClient client;
    // The integers are never read; the two pointers serve only as lifetimes to tie callbacks to.
    auto owner = std::make_shared<int>(1);
    auto kept = std::make_shared<int>(2);
    bool goneCalled = false;
    std::optional<Host::HttpResult> keptResult;
    client.PostForm(server.Url("/x"), {}, owner, [&](const Host::HttpResult&) { goneCalled = true; });
    client.PostForm(server.Url("/x"), {}, kept, [&](const Host::HttpResult& r) { keptResult = r; });
    // Dropped before the first Pump, so the callback cannot have run yet while its owner was
    // alive. The client must not keep the owner alive itself, or the callback would still be
    // called.
    owner.reset();
    ASSERT_TRUE(PumpUntilDone(client, keptResult));
    // The two replies may finish in either order, so the kept result can arrive while the other
    // request is still pending. Pumping on until none is left makes sure the skipped callback had
    // its chance to run before goneCalled is checked.
    for (int i = 0; i < 2000 && client.Pending() > 0; ++i) {
        client.Pump();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(client.Pending(), 0u);
    EXPECT_FALSE(goneCalled);
    EXPECT_TRUE(keptResult->ok);
}

} // namespace
