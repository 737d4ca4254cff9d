#include "common/StoreReceipt.h"
#include "framework/ErrorManager.h"
#include "framework/GameManager.h"
#include "framework/LanguageManager.h"
#include "framework/Overlays.h"
#include "framework/UserProfile.h"
#include "link/GameManagerServer.h"
#include "link/PassportConnector.h"
#include "server/tests/TestServer.h"
#include "services/iap/tests/IapTestSupport.h"

namespace {

// The client's purchase flow against the real stand-in game server: sign-in, init, login, the home scene,
// then the purchase report and the gold the server credits.
class PurchaseEndToEndTest : public IapTest {
protected:
    void SetUp() override {
        IapTest::SetUp();
        server = std::make_unique<Zorvex::Server::Testing::TestServer>();
        startingGold = server->Config().startingGold;
    }
    void TearDown() override {
        IapTest::TearDown();
        server.reset();
    }

    std::int64_t Gold() {
        UserProfile* profile = UserProfile::ExistingInstance();
        const auto gold = profile != nullptr ? profile->GetBoosterByType(BoosterType::GOLD) : nullptr;
        return gold ? gold->value : -1;
    }
    // Signs in as the guest of `device` and waits until the home scene shows the gold.
    void SignIn(const std::string& device) {
        PassportConnector::Instance()->SetToken(server->GuestToken(device));
        GameManagerServer::Instance()->DoConnect("127.0.0.1", "", server->GamePort());
        ASSERT_TRUE(PumpUntil(
            [&] {
                return Gold() >= 0 && !GameManager::Instance()->IsChangingScene() && !Manager().IsReporting();
            },
            0.02f));
    }

    std::unique_ptr<Zorvex::Server::Testing::TestServer> server;
    std::int64_t startingGold = 0;
};

TEST_F(PurchaseEndToEndTest, BoughtGoldIsCreditedByTheServer) {
    LoadProducts();
    SignIn("iap-e2e-device-1");
    ASSERT_EQ(Gold(), startingGold);

    Buy("zorvex.gold.small");
    ASSERT_TRUE(PumpUntil([&] { return Gold() == startingGold + 50000; }, 0.02f));
    EXPECT_EQ(MessageBox::Instance()->content, CommonText("IAP_PURSUCCESS"));
    EXPECT_EQ(store->OpenPurchases(), 0u);
}

TEST_F(PurchaseEndToEndTest, PurchaseMadeOfflineIsCreditedAfterARestart) {
    LoadProducts();
    Buy("zorvex.gold.large");
    ASSERT_EQ(store->OpenPurchases(), 1u);

    Restart();
    LoadProducts();
    SignIn("iap-e2e-device-2");
    ASSERT_TRUE(PumpUntil([&] { return Gold() == startingGold + 1000000; }, 0.02f));
    EXPECT_EQ(store->OpenPurchases(), 0u);
    EXPECT_EQ(Manager().UnconfirmedPurchases(), 0u);
}

// Purchase data signed with a key the server does not know is refused for good (payment code 3, shown as
// 403): the purchase is closed at the store, logged with its order, and not reported again.
TEST_F(PurchaseEndToEndTest, PurchaseSignedWithAnUnknownKeyIsRefused) {
    store = std::make_unique<StandInStoreProvider>(Zorvex::Store::GenerateStoreKeyPair().secretKey);
    IAPManager::SetProvider(store.get());
    LoadProducts();
    SignIn("iap-e2e-device-3");
    Buy("zorvex.gold.medium");
    ASSERT_TRUE(PumpUntil([&] { return !Manager().IsReporting(); }, 0.02f));
    EXPECT_EQ(MessageBox::Instance()->content, ErrorManager::Instance()->GetErrorDescript(403));
    EXPECT_EQ(Gold(), startingGold);
    EXPECT_EQ(store->OpenPurchases(), 0u);
    EXPECT_EQ(Manager().UnconfirmedPurchases(), 0u);
    EXPECT_TRUE(log.Contains("Purchase refused for good (code 403), closed at the store: order "));
}

} // namespace
