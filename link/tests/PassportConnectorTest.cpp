/*
 * Runs the passport connector against a scripted HTTP account service and checks the forms it
 * sends, how it reads replies and what it asks of the hooks. A test scripts the reply, starts one
 * or more requests and calls Complete, which steps frames until none is in flight; only then are
 * the recorded requests, hook calls and log lines compared. A successful login goes one step
 * further and connects the game link to the fixture's scripted game server.
 */
#include "link/PassportConnector.h"

#include "link/tests/LinkFixture.h"
#include "link/tests/ScriptedAccountService.h"

#include <chrono>
#include <httplib.h>
#include <mutex>
#include <thread>

using namespace LinkTest;

namespace {

class PassportConnectorTest : public LinkFixture {
protected:
    // The service member is already constructed when this body runs, so its port is known. The
    // connector is reached through Instance() and not owned by the fixture, so each test points it
    // at its own service.
    PassportConnectorTest() { Passport().SetServicePort(service.Port()); }
    PassportConnector& Passport() { return *PassportConnector::Instance(); }
    // Runs frames until the requests in flight have completed.
    void Complete() {
        // The assertion ends only this helper; after a timeout the test itself continues with its
        // checks.
        ASSERT_TRUE(PumpUntil(runtime, [this] { return Passport().PendingRequests() == 0; }));
    }
    static std::string Success(const std::string& port, const std::string& host = "game.example",
                               const std::string& token = "tok-secret") {
        // Error code 1 is the success code, and the port travels as a JSON string, which lets the
        // tests pass text that is not a number.
        return R"({"error_code":1,"error_description":"ok","data":{"host":")" + host +
               R"(","host_ipv6":"","port":")" + port + R"(","token":")" + token + R"("}})";
    }
    ScriptedAccountService service;
};

TEST_F(PassportConnectorTest, FormsGoToTheirPathsWithFieldsInOrder) {
    // Any code other than 1 will do here: it keeps the four replies from starting a game
    // connection.
    service.Reply(200, R"({"error_code":2})");
    Passport().Login("ann smith", "p&ss=w/rd");
    Passport().Register("bob", "pw");
    Passport().LoginDevice("device-42");
    Passport().LoginFacebook("fb+tok");
    // Nothing completes inside the calls.
    EXPECT_EQ(Passport().PendingRequests(), 4u);
    EXPECT_TRUE(hooks.calls.empty());
    Complete();
    // The service records path, body and type of a request together, so equal indexes belong to
    // the same request.
    auto paths = service.Paths();
    auto bodies = service.Bodies();
    std::vector<std::pair<std::string, std::string>> got;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        got.emplace_back(paths[i], bodies[i]);
    }
    // The four requests are in flight together and may arrive in any order, so the pairs are
    // sorted before the comparison.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{
                       {"/user/login", "user_name=ann%20smith&user_pass=p%26ss%3Dw%2Frd"},
                       {"/user/login/device", "device_id=device-42"},
                       {"/user/login/fb", "fb_token=fb%2Btok"},
                       {"/user/register", "user_name=bob&user_pass=pw"},
                   }));
    for (const auto& type : service.Types()) {
        EXPECT_EQ(type, "application/x-www-form-urlencoded");
    }
}

TEST_F(PassportConnectorTest, SuccessConnectsToTheConfiguredAddressAtTheRepliedPort) {
    // The reply names a different host on purpose: the port is taken from the reply, but the host
    // must come from the hooks' server address, 127.0.0.1.
    service.Reply(200, Success(std::to_string(server.Port()), "elsewhere.example"));
    Passport().Login("ann", "pw");
    Complete();
    EXPECT_EQ(Passport().Token(), "tok-secret");
    EXPECT_EQ(Server().LastHost(), "127.0.0.1");
    EXPECT_EQ(Server().LastPort(), server.Port());
    ASSERT_TRUE(PumpUntil(runtime, [this] { return Server().IsConnected(); }));
    EXPECT_TRUE(hooks.calls.empty()); // the busy panel stays on
}

TEST_F(PassportConnectorTest, UnusablePortOrHostOrBodyMakesNoConnectAndLeadsBackToLogin) {
    // The port cases cover zero, empty, letters, one past 65535, signs, blanks on either side, a
    // trailing letter and a number too large for 32 bits. The rest are an empty host, text that is
    // not JSON, an array, `data` that is not an object and no `data` at all. An empty host is
    // refused even though the connect would not use it.
    const std::vector<std::string> replies = {
        Success("0"),
        Success(""),
        Success("abc"),
        Success("65536"),
        Success("-1"),
        Success("+80"),
        Success(" 80"),
        Success("80 "),
        Success("8x"),
        Success("99999999999"),
        Success("80", ""),
        "not json",
        "[1,2]",
        R"({"error_code":1,"data":"x"})",
        R"({"error_code":1})",
    };
    for (const auto& reply : replies) {
        service.Reply(200, reply);
        Passport().Login("ann", "pw");
        Complete();
        EXPECT_EQ(hooks.Take(), (std::vector<std::string>{"ShowLoading(false)", "ShowErrorMessage(20)"}))
            << reply;
        // The login dialog opens only from the message box's OK, so it must be absent from the
        // calls taken before the press.
        hooks.PressOk();
        EXPECT_EQ(hooks.Take(), (std::vector<std::string>{"OpenLoginDialog"})) << reply;
        EXPECT_EQ(Server().Connector(), nullptr) << reply;
    }
    EXPECT_TRUE(log.Contains(Host::LogLevel::Warning, "Can't connect because host and port null"));
}

TEST_F(PassportConnectorTest, PortParsingAcceptsOnlyDecimalOneTo65535) {
    EXPECT_EQ(PassportConnector::ParsePort("1"), 1);
    EXPECT_EQ(PassportConnector::ParsePort("8898"), 8898);
    EXPECT_EQ(PassportConnector::ParsePort("65535"), 65535);
    // A leading zero does not switch to octal: 08080 is read as 8080.
    EXPECT_EQ(PassportConnector::ParsePort("08080"), 8080);
    // Signs, blanks, fractions and hex prefixes are refused instead of being read up to the first
    // odd character, so "1.0" does not become 1.
    for (const char* bad : {"", "0", "00000", "65536", "-1", "+1", " 1", "1 ", "1.0", "0x10", "123456"}) {
        EXPECT_FALSE(PassportConnector::ParsePort(bad)) << bad;
    }
}

TEST_F(PassportConnectorTest, ServiceErrorCodeClearsTheLoginAndShowsItsMessage) {
    // A code that fits is shown as it is and a missing one counts as -1. 99999999999 exceeds the
    // 32-bit maximum of 2147483647, so the common message appears in place of a wrapped number.
    for (const auto& [reply, shown] : std::vector<std::pair<std::string, std::string>>{
             {R"({"error_code":2,"error_description":"wrong"})", "ShowErrorMessage(2)"},
             {R"({"error_description":"no code"})", "ShowErrorMessage(-1)"},
             {R"({"error_code":99999999999})", "ShowCommonErrorMessage()"},
         }) {
        service.Reply(200, reply);
        Passport().Login("ann", "pw");
        Complete();
        EXPECT_EQ(hooks.Take(), (std::vector<std::string>{"ShowLoading(false)", "ClearLoginData", shown}))
            << reply;
        hooks.PressOk();
        EXPECT_EQ(hooks.Take(), (std::vector<std::string>{"OpenLoginDialog"}));
    }
}

// The transfer's own text is logged; the player reads the localised connection error.
TEST_F(PassportConnectorTest, RequestFailuresShowTheConnectionErrorAndKeepOrClearTheLogin) {
    // The scripted 500 stays in force for the register, device and Facebook requests below, until
    // the port changes.
    service.Reply(500, "server trouble");
    Passport().Login("ann", "pw");
    Complete();
    EXPECT_TRUE(log.Contains(Host::LogLevel::Error, "OnLoginError - HTTP 500"));
    EXPECT_EQ(hooks.Take(),
              (std::vector<std::string>{"ShowLoading(false)",
                                        "ShowCommonErrorMessage(<CONTENT_OnLoginError> \n <CANT_CONNECT_TO_SERVER>)",
                                        "ClearLoginData"}));
    hooks.PressOk();
    EXPECT_EQ(hooks.Take(), (std::vector<std::string>{"OpenLoginDialog"}));

    // A failed registration logs at the plain level and leaves the stored login alone, so no
    // ClearLoginData follows.
    Passport().Register("ann", "pw");
    Complete();
    EXPECT_TRUE(log.Contains(Host::LogLevel::Log, "OnRegisterError - HTTP 500"));
    EXPECT_EQ(hooks.Take(),
              (std::vector<std::string>{"ShowLoading(false)",
                                        "ShowCommonErrorMessage(<CONTENT_OnRegisterError> \n <CANT_CONNECT_TO_SERVER>)"}));

    Passport().LoginDevice("device-42");
    Passport().LoginFacebook("fb");
    Complete();
    auto calls = hooks.Take();
    // Both requests run at once and their calls may interleave, so only the number of clears is
    // checked.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ClearLoginData"), 2);

    // No service at all: libcurl's text ("Failed to connect to 127.0.0.1 port ...") is logged, not shown.
    Passport().SetServicePort(ScriptedGameServer::ClosedPort());
    Passport().Login("ann", "pw");
    Complete();
    EXPECT_TRUE(log.Contains(Host::LogLevel::Error, "OnLoginError - "));
    EXPECT_EQ(hooks.Take(),
              (std::vector<std::string>{"ShowLoading(false)",
                                        "ShowCommonErrorMessage(<CONTENT_OnLoginError> \n <CANT_CONNECT_TO_SERVER>)",
                                        "ClearLoginData"}));
}

TEST_F(PassportConnectorTest, LinkFacebookSendsTheTokenAsAccessToken) {
    service.Reply(200, R"({"error_code":1})");
    std::vector<std::string> results;
    // Without a token the access_token field is still sent, with an empty value. The callback
    // receives the reply body unparsed.
    Passport().LinkFacebook(
        "fb", [&](const std::string& body) { results.push_back(body); },
        [&](const std::string& error) { results.push_back("error " + error); });
    Complete();
    Passport().SetToken("tok-secret");
    Passport().LinkFacebook("fb", [&](const std::string& body) { results.push_back(body); }, {});
    Complete();
    EXPECT_EQ(service.Bodies(),
              (std::vector<std::string>{"fb_token=fb&access_token=", "fb_token=fb&access_token=tok-secret"}));
    EXPECT_EQ(results, (std::vector<std::string>{R"({"error_code":1})", R"({"error_code":1})"}));
}

TEST_F(PassportConnectorTest, NoLogLineCarriesAPasswordTokenDeviceIdOrReplyBody) {
    service.Reply(200, Success("1", "h", "tok-secret-9"));
    Passport().Login("ann", "hunter2-pw");
    Passport().LoginDevice("device-42");
    Complete();
    // A refused request follows the successful ones, so the search below covers the lines of both
    // paths, at every log level.
    service.Reply(403, R"({"body":"reply-body-text"})");
    Passport().Login("ann", "hunter2-pw");
    Complete();
    for (const auto& [level, line] : log.Lines()) {
        for (const char* secret : {"hunter2-pw", "tok-secret-9", "device-42", "reply-body-text"}) {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }
}

} // namespace
