// The real zorvex-server program killed with SIGKILL right after a purchase
// is credited: after a restart the gold is there exactly once.

#include "messages/shop.h"
#include "messages/userMessage.h"
#include "common/StoreReceipt.h"
#include "server/tests/TestServer.h"

#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>

namespace Zorvex::Server {
namespace {

using namespace Core::Proto;
using Testing::FormEscape;
using Testing::GameClient;
using Testing::ParsePayload;
using Testing::TempDir;

// Port 0 lets the system choose, so runs don't collide; ServerProcess learns the real ports from
// the log. Both runs get the same data directory, which is what carries the purchase over.
std::vector<std::string> Args(const std::filesystem::path& config, const std::filesystem::path& data) {
    return {"--config", config.string(), "--data-dir", data.string(), "--http-port",
            "0",        "--game-port",   "0",          "--address",   "127.0.0.1"};
}

// Signing in again with the same device id has to reach the same account after the restart, or the
// gold could not be compared. A reply without a token throws from at() and fails the test.
std::string SignIn(uint16_t httpPort, const std::string& device) {
    httplib::Client client("127.0.0.1", httpPort);
    client.set_tcp_nodelay(true);
    auto res = client.Post("/user/login/device", "device_id=" + FormEscape(device),
                           "application/x-www-form-urlencoded");
    if (!res)
        throw std::runtime_error("no reply from the account service");
    return nlohmann::json::parse(res->body).at("data").at("token").get<std::string>();
}

// Asks for the balance with a frame that has no payload. The answer comes under the same command
// and action, and ReceiveOn drops other frames that arrive before it.
int64_t Gold(GameClient& client) {
    client.Send(1, 21);
    return ParsePayload<UpdateGoldAndSilverResponseBean>(*client.ReceiveOn(1, 21)).Gold();
}

TEST(ServerDurabilityTest, PurchaseSurvivesAKillExactlyOnce) {
    TempDir dir;
    const auto config = dir.Path() / "server.json";
    std::ofstream(config) << R"({"fast_password_hashing_for_tests": true, "starting_gold": 1000})";
    const auto data = dir.Path() / "data";

    // Signed once and sent in both runs, so the second request is the same purchase and not a new
    // one.
    const auto receipt =
        Store::SignPurchase({"GPA.kill-1", "zorvex.poker", "zorvex.gold.medium", 1700000000000, 0, "t"},
                            "pNazSoBCbBYTXWGAuP7MYbSFXiICjx2YTeUM8401cj0=");
    ProcessPaymentGoogleRequestBean request;
    request.SetItemtype("iap");
    request.SetJsondata(receipt.jsondata);
    request.SetSignature(receipt.signature);
    // The config above lists no products, so this has to equal the default amount for the medium
    // product.
    const int64_t productGold = 300000;

    {
        Testing::ServerProcess server(ZORVEX_SERVER_PROGRAM, Args(config, data), dir.Path() / "server.log");
        GameClient client(server.gamePort);
        ASSERT_EQ(client.InitAndLogin(SignIn(server.httpPort, "dev-durable")).ResCase(),
                  ProtoPackage::ResOneofCase::Data);
        client.Send(6, 2, request);
        // Receive skips pings but nothing else, so the purchase reply must be the next frame.
        const auto reply = client.Receive();
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->Action(), 10);
        // The kill comes after the reply, because the reply is the server's word that the gold is
        // credited. SIGKILL can't be caught, so no shutdown code gets a chance to save anything.
        server.KillHard();
    }
    {
        Testing::ServerProcess server(ZORVEX_SERVER_PROGRAM, Args(config, data), dir.Path() / "server.log");
        GameClient client(server.gamePort);
        ASSERT_EQ(client.InitAndLogin(SignIn(server.httpPort, "dev-durable")).ResCase(),
                  ProtoPackage::ResOneofCase::Data);
        // 1000 + 300000 = 301000. A lost purchase would show 1000.
        EXPECT_EQ(Gold(client), 1000 + productGold);
        // The store's retry of the same receipt after the crash credits nothing more.
        client.Send(6, 2, request);
        const auto reply = client.Receive();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->Action(), 10);
        // A second credit would make this 601000.
        EXPECT_EQ(Gold(client), 1000 + productGold);
        EXPECT_EQ(server.Terminate(), 0); // a clean stop on SIGTERM
    }
}

} // namespace
} // namespace Zorvex::Server
