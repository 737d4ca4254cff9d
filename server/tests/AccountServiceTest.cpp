// The account service over real loopback HTTP: sign-up, sign-in, guests,
// social sign-in and link, the rules on names and passwords, and the limit
// on failed sign-ins.

#include "messages/userMessage.h"
#include "common/SocialToken.h"
#include "server/storage/Database.h"
#include "server/tests/TestServer.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>
#include <sstream>

namespace Zorvex::Server {
namespace {

using Testing::FormEscape;
using Testing::GameClient;
using Testing::ParsePayload;
using Testing::TestServer;

std::string Form(const std::string& name, const std::string& pass) {
    return "user_name=" + FormEscape(name) + "&user_pass=" + FormEscape(pass);
}

// A reply without error_code gives -1, which no check in these tests accepts.
int Code(const nlohmann::json& reply) {
    return reply.value("error_code", -1);
}

// Signs with the secret of the running server, so the token is accepted as the provider's own. The
// default expiry is far in the future; pass a small one to get an expired token.
std::string SocialToken(const TestServer& server, const std::string& id, const std::string& name,
                        int64_t expires = 4102444800) {
    return Social::MintSocialToken({id, name, "https://pic.invalid/" + id, expires},
                                   server.Config().socialSecret);
}

// The user id that the game server reports for a session token.
int32_t UserIdOf(const TestServer& server, const std::string& token) {
    // Tokens differ from one sign-in to the next, so tests compare accounts through the user id.
    // Each call makes a real login on the game port, and its connection closes on return.
    GameClient client(server.GamePort());
    const auto reply = client.InitAndLogin(token);
    return ParsePayload<Core::Proto::LoginResponseBean>(reply).UserId();
}

class AccountServiceTest : public ::testing::Test {
protected:
    // The test framework builds a new fixture for each test, so each has its own server object and
    // depends on no other test's accounts.
    TestServer server;
};

TEST_F(AccountServiceTest, SignUpAnswersTheGameServerAndAToken) {
    const auto reply = server.Post("/user/register", Form("alice", "secret-pass"));
    ASSERT_EQ(Code(reply), 1) << reply.dump();
    EXPECT_TRUE(reply.contains("error_description"));
    const auto& data = reply.at("data");
    EXPECT_EQ(data.at("host"), "127.0.0.1");
    EXPECT_EQ(data.at("host_ipv6"), "");
    EXPECT_EQ(data.at("port"), std::to_string(server.GamePort())); // the port as a decimal string
    EXPECT_EQ(data.at("token").get<std::string>().size(), 64u);

    // A taken name is answered 4, and the letter case makes no difference: "ALICE" collides with
    // "alice".
    EXPECT_EQ(Code(server.Post("/user/register", Form("alice", "another-pass"))), 4);
    EXPECT_EQ(Code(server.Post("/user/register", Form("ALICE", "another-pass"))), 4);
}

TEST_F(AccountServiceTest, SignUpRefusesNamesAndPasswordsOutsideTheRules) {
    // Several entries sit close to a limit. "bob" with 3 letters is refused, while other tests
    // register the 4-letter "dave". For a valid name, passwords of 5 and of 65 characters are
    // refused.
    const std::pair<std::string, std::string> bad[] = {
        {"ab", "secret-pass"},           {"alice'; DROP TABLE accounts;--", "secret-pass"},
        {"bob", "secret-pass"},          {"bobby", "12345"},
        {"bobby", std::string(65, 'p')}, {"", ""}};
    for (const auto& [name, pass] : bad)
        EXPECT_EQ(Code(server.Post("/user/register", Form(name, pass))), 3) << name;
    // Here the fields are absent, not empty, and the answer is the same.
    EXPECT_EQ(Code(server.Post("/user/register", "")), 3);
}

TEST_F(AccountServiceTest, SignInChecksThePassword) {
    ASSERT_EQ(Code(server.Post("/user/register", Form("carol", "right-pass"))), 1);
    const auto ok = server.Post("/user/login", Form("carol", "right-pass"));
    ASSERT_EQ(Code(ok), 1);
    EXPECT_EQ(Code(server.Post("/user/login", Form("Carol", "right-pass"))), 1);
    EXPECT_EQ(Code(server.Post("/user/login", Form("carol", "wrong-pass"))), 2);
    // An unknown name gets the same answer as a wrong password, so the reply does not tell which
    // names exist.
    EXPECT_EQ(Code(server.Post("/user/login", Form("nobody", "right-pass"))), 2);
    // Each sign-in gets its own token for the same account.
    const std::string first = ok.at("data").at("token");
    const std::string second = server.SignUp("carol", "right-pass");
    EXPECT_NE(first, second);
    // Both tokens still log in, so a later sign-in does not end the earlier session.
    EXPECT_EQ(UserIdOf(server, first), UserIdOf(server, second));
}

TEST_F(AccountServiceTest, FailedSignInsAreLimitedPerName) {
    ASSERT_EQ(Code(server.Post("/user/register", Form("dave", "right-pass"))), 1);
    for (int i = 0; i < server.Config().signInMaxFailures; ++i)
        EXPECT_EQ(Code(server.Post("/user/login", Form("dave", "wrong-pass"))), 2);
    // Now even the right password is refused for a while, and the refusal does not say whether it was right.
    EXPECT_EQ(Code(server.Post("/user/login", Form("dave", "right-pass"))), 9);
    // The failures are counted without regard to letter case. Otherwise each spelling of the name
    // would bring a new set of attempts.
    EXPECT_EQ(Code(server.Post("/user/login", Form("DAVE", "right-pass"))), 9);
    // Another name is not affected by the failures on "dave", because their number is below the
    // limit for the whole address.
    ASSERT_EQ(Code(server.Post("/user/register", Form("erin", "right-pass"))), 1);
    EXPECT_EQ(Code(server.Post("/user/login", Form("erin", "right-pass"))), 1);
}

TEST_F(AccountServiceTest, FailedSignInsAreLimitedPerAddress) {
    ASSERT_EQ(Code(server.Post("/user/register", Form("frank", "right-pass"))), 1);
    // Each failure uses a different name, so none of them reaches the limit for a name, and
    // "frank" has no failures at all. Only the count for the address can cause the 9 below.
    const int perAddress = server.Config().signInMaxFailures * 4;
    for (int i = 0; i < perAddress; ++i)
        (void)server.Post("/user/login", Form("name" + std::to_string(i), "wrong-pass"));
    EXPECT_EQ(Code(server.Post("/user/login", Form("frank", "right-pass"))), 9);
}

TEST_F(AccountServiceTest, GuestIsCreatedOnFirstDeviceSignInAndFoundAfter) {
    const std::string first = server.GuestToken("device-42");
    const std::string again = server.GuestToken("device-42");
    const std::string other = server.GuestToken("device-43");
    EXPECT_EQ(UserIdOf(server, first), UserIdOf(server, again));
    EXPECT_NE(UserIdOf(server, first), UserIdOf(server, other));
    // An empty device id and one of 200 characters are both refused with 6, and no account is
    // handed out.
    EXPECT_EQ(Code(server.Post("/user/login/device", "device_id=")), 6);
    EXPECT_EQ(Code(server.Post("/user/login/device", "device_id=" + std::string(200, 'x'))), 6);
}

TEST_F(AccountServiceTest, SocialSignInAcceptsOnlyTokensOfOurProvider) {
    const auto reply =
        server.Post("/user/login/fb", "fb_token=" + FormEscape(SocialToken(server, "fb77", "Gina")));
    ASSERT_EQ(Code(reply), 1) << reply.dump();
    // A second token for the same social id must lead to the account made by the first, not to a
    // new one.
    const auto again =
        server.Post("/user/login/fb", "fb_token=" + FormEscape(SocialToken(server, "fb77", "Gina")));
    ASSERT_EQ(Code(again), 1);
    EXPECT_EQ(UserIdOf(server, reply["data"]["token"]), UserIdOf(server, again["data"]["token"]));

    GameClient client(server.GamePort());
    const auto login =
        ParsePayload<Core::Proto::LoginResponseBean>(client.InitAndLogin(reply["data"]["token"]));
    // The name in the social token became the nickname of the new account.
    EXPECT_EQ(login.NickName(), "Gina");

    // Id, name and expiry are acceptable and only the signing secret differs, so the refusal rests
    // on the signature.
    const std::string forged =
        Social::MintSocialToken({"fb77", "Gina", "", 4102444800}, "not-the-configured-secret");
    EXPECT_EQ(Code(server.Post("/user/login/fb", "fb_token=" + FormEscape(forged))), 5);
    // Correctly signed, but an expiry of 1 is long past. Forged, expired and malformed tokens all
    // get the answer 5.
    EXPECT_EQ(
        Code(server.Post("/user/login/fb", "fb_token=" + FormEscape(SocialToken(server, "fb77", "G", 1)))),
        5);
    EXPECT_EQ(Code(server.Post("/user/login/fb", "fb_token=garbage")), 5);
}

TEST_F(AccountServiceTest, LinkingASocialAccount) {
    const std::string guest = server.GuestToken("device-link");
    const std::string social = SocialToken(server, "fb-link", "Hana");
    const auto linkForm = [](const std::string& fb, const std::string& access) {
        return "fb_token=" + FormEscape(fb) + "&access_token=" + FormEscape(access);
    };
    const auto reply = server.Post("/user/link-fb", linkForm(social, guest));
    ASSERT_EQ(Code(reply), 1) << reply.dump();
    EXPECT_EQ(reply["data"]["nickname"], "Hana");
    EXPECT_EQ(reply["data"]["fbId"], "fb-link");
    EXPECT_EQ(reply["data"]["avatar"], "https://pic.invalid/fb-link");

    // Signing in with the social account now reaches the guest's account.
    const auto signIn = server.Post("/user/login/fb", "fb_token=" + FormEscape(social));
    // The link attached the social id to the guest's existing account, so both ways of signing in
    // give one user id.
    EXPECT_EQ(UserIdOf(server, signIn["data"]["token"]), UserIdOf(server, guest));

    // An account holds one social link: a second social id for the same guest is answered 10.
    EXPECT_EQ(Code(server.Post("/user/link-fb", linkForm(SocialToken(server, "fb-other", "X"), guest))), 10);
    // A guest without a link is needed here. The first one would be refused for its own link
    // before showing that a social id already in use is answered 11.
    const std::string second = server.GuestToken("device-link-2");
    EXPECT_EQ(Code(server.Post("/user/link-fb", linkForm(social, second))), 11);
    EXPECT_EQ(Code(server.Post("/user/link-fb", linkForm(social, "no-such-token"))), 9);
    EXPECT_EQ(Code(server.Post("/user/link-fb", linkForm("garbage", second))), 5);
}

TEST_F(AccountServiceTest, SecretsAreNotStoredInClear) {
    const std::string token = server.SignUp("ivan", "clear-text-password");
    (void)server.GuestToken("device-in-clear");
    Database db(server.Config().dataDir / "zorvex.db");
    {
        // The inner block ends the statement and the lock before the checkpoint, which SQLite
        // can't complete while a read on the same connection is open.
        auto lock = db.Lock();
        auto q = db.Prepare("SELECT pass_hash FROM accounts WHERE user_name = 'ivan'");
        ASSERT_TRUE(q.Step());
        // rfind with position 0 tests for a prefix: the stored value must begin as an Argon2id
        // hash string.
        EXPECT_EQ(q.Text(0).rfind("$argon2id$", 0), 0u);
    }
    // Moves the content of the write-ahead log into the main file, so the raw search below covers
    // the latest writes too.
    db.ExecScript("PRAGMA wal_checkpoint(TRUNCATE)");
    for (const char* file : {"zorvex.db", "zorvex.db-wal"}) {
        std::ifstream in(server.Config().dataDir / file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.find("clear-text-password"), std::string::npos) << file;
        EXPECT_EQ(bytes.find(token), std::string::npos) << file;
        EXPECT_EQ(bytes.find("device-in-clear"), std::string::npos) << file;
    }
}

TEST(AccountServiceLogTest, LogsCarryNoSecrets) {
    std::ostringstream captured;
    // The sink writes into a local stream, so the previous logger has to be put back before the
    // function returns. Later log lines would otherwise go to a destroyed object.
    auto previous = spdlog::default_logger();
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(captured);
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("capture", sink));
    // The lowest level is switched on, so that debug and trace lines are searched as well.
    spdlog::set_level(spdlog::level::trace);
    std::string token;
    std::string guest;
    std::string social;
    {
        // The server lives only in this block. Its shutdown is therefore logged too, and nothing
        // of it is left running when the text is read.
        TestServer server;
        (void)server.Post("/user/login", Form("mallory", "wrong-secret-pass"));
        token = server.SignUp("mallory", "very-secret-pass");
        guest = server.GuestToken("secret-device-id");
        social = SocialToken(server, "fb-secret", "M");
        (void)server.Post("/user/login/fb", "fb_token=" + FormEscape(social));
        (void)server.Post("/user/link-fb", "fb_token=" + FormEscape(social) + "&access_token=" + guest);
        GameClient client(server.GamePort());
        (void)client.InitAndLogin(token);
        GameClient second(server.GamePort());
        (void)second.InitAndLogin(token); // kicks the first
    }
    spdlog::set_default_logger(previous);
    spdlog::set_level(spdlog::level::info);
    const std::string log = captured.str();
    // Shows that the capture worked. With an empty log the checks for absent secrets would all
    // pass without proving anything.
    EXPECT_NE(log.find("event=sign_in"), std::string::npos);
    for (const std::string& secret : {std::string("wrong-secret-pass"), std::string("very-secret-pass"),
                                      token, guest, std::string("secret-device-id"), social})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

} // namespace
} // namespace Zorvex::Server
