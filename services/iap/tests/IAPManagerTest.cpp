#include "services/iap/IAPManager.h"

#include "common/StoreReceipt.h"
#include "framework/ErrorManager.h"
#include "framework/GameAssetConfigs.h"
#include "framework/GameDataManager.h"
#include "framework/GameManager.h"
#include "framework/LanguageManager.h"
#include "framework/Overlays.h"
#include "host/core/GameObject.h"
#include "link/GameManagerServer.h"
#include "link/MessageCommand.h"
#include "messages/shop.h"
#include "server/config/ServerConfig.h"
#include "services/iap/ShopConfigs.h"
#include "services/iap/tests/IapTestSupport.h"

#include <optional>
#include <set>
#include <string>

namespace {

using Core::Proto::ProcessPaymentErrorBean;
using Core::Proto::ProcessPaymentGoogleRequestBean;
using Core::Proto::ProcessPaymentIAPResponseBean;

constexpr int kPayment = MessageCommand::PAYMENT_COMMAND;
constexpr int kReport = MessageRequest::PaymentRequest::IAP_GOOGLE_PAYMENT_REQUEST;
constexpr int kSuccess = MessageRespond::PaymentResponse::PAYMENT_SUCCESS;
constexpr int kRefused = MessageRespond::PaymentResponse::PAYMENT_ERROR;
constexpr int kUser = MessageCommand::USER_COMMAND;
constexpr int kMoney = MessageRequest::UserRequest::UPDATE_MONEY;

Core::Proto::ProtoPackage Success(int code = 0) {
    ProcessPaymentIAPResponseBean reply;
    reply.SetErrorCode(code);
    return FrameOf(kPayment, kSuccess, reply);
}

Core::Proto::ProtoPackage Refusal(int code) {
    ProcessPaymentErrorBean reply;
    reply.SetErrorCode(code);
    reply.SetPaymentType(2);
    return FrameOf(kPayment, kRefused, reply);
}

// An answer on the pair whose body is `bytes` (none when absent).
Core::Proto::ProtoPackage Unreadable(int action, std::optional<std::string> bytes) {
    Core::Proto::ProtoPackage frame = FrameOf(kPayment, action);
    if (bytes) {
        frame.SetData(*bytes);
    }
    return frame;
}

// The order id of a report the server received.
std::string OrderOf(const Core::Proto::ProtoPackage& frame) {
    const auto request = ProcessPaymentGoogleRequestBean::Parser().ParseFrom(frame.Data());
    const auto data = Zorvex::Store::ParsePurchaseData(request.Jsondata());
    return data ? data->orderId : std::string();
}

class IAPManagerTest : public IapTest {
protected:
    MessageBox& Box() { return *MessageBox::Instance(); }
    bool Busy() { return LoadingManager::Instance()->IsLoading(); }
};

TEST_F(IAPManagerTest, RegistersTheCatalogueOnceAndGivesTheStorePrices) {
    EXPECT_FALSE(Manager().IsInitialized());
    LoadProducts();
    EXPECT_TRUE(Manager().IsInitialized());
    // The catalogue names five distinct products: three gold packs and the two discounted packs that the
    // offers and the sales share.
    EXPECT_TRUE(log.Contains("INIT IAP: 5"));
    EXPECT_NE(GameManager::Instance()->message.find("OnInitialized: PASS\n"), std::string::npos);
    EXPECT_EQ(Manager().GetLocalPrice("zorvex.gold.small"), "$0.99");
    EXPECT_EQ(Manager().GetLocalPrice("zorvex.gold.large"), "$9.99");
    EXPECT_EQ(Manager().GetLocalPrice("zorvex.gold.unknown"), "");
    EXPECT_EQ(Manager().GetLocalPrice(""), "");

    Manager().LoadProduct();
    EXPECT_EQ(log.Count("OnInitialized: PASS"), 1u);
}

TEST_F(IAPManagerTest, BuyingBeforeTheStoreIsReadyOnlyLogs) {
    Manager().BuyProduct("zorvex.gold.small");
    EXPECT_EQ(log.Count("BuyProductID FAIL. Not initialized."), 1u);
    EXPECT_EQ(log.Count("BuyProductID FAIL. Not initialized"), 1u) << "only the host's line";
    EXPECT_EQ(GameManager::Instance()->message.find("BuyProductID FAIL. Not initialized\n"),
              GameManager::Instance()->message.size() -
                  std::string("BuyProductID FAIL. Not initialized\n").size());
    EXPECT_EQ(store->Pending(), 0u);
    EXPECT_FALSE(Box().isShowing);

    // A store that knows none of the products fails to initialise; buying stays "not initialized".
    store = std::make_unique<StandInStoreProvider>(StandInStoreProvider::ConfiguredKey(),
                                                   std::vector<StandInStoreProvider::StoreProduct>{});
    IAPManager::SetProvider(store.get());
    LoadProducts();
    EXPECT_TRUE(log.Contains("OnInitializeFailed InitializationFailureReason:NoProductsAvailable"));
    EXPECT_NE(GameManager::Instance()->message.find(
                  "OnInitializeFailed InitializationFailureReason:NoProductsAvailable"),
              std::string::npos);
    Manager().BuyProduct("zorvex.gold.small");
    EXPECT_EQ(log.Count("BuyProductID FAIL. Not initialized."), 2u);
    EXPECT_FALSE(Box().isShowing);
}

TEST_F(IAPManagerTest, CancelledOrUnknownPurchases) {
    LoadProducts();
    Buy("zorvex.gold.small", false);
    EXPECT_TRUE(Box().isShowing);
    EXPECT_EQ(Box().title, "Can't purchase");
    EXPECT_EQ(Box().content, "There's a problem when purchasing.");
    EXPECT_TRUE(log.Contains(
        "OnPurchaseFailed: FAIL. Product: 'zorvex.gold.small', PurchaseFailureReason: UserCancelled"));
    EXPECT_EQ(store->OpenPurchases(), 0u);
    EXPECT_EQ(Manager().UnconfirmedPurchases(), 0u);

    Manager().BuyProduct("zorvex.gold.unknown");
    EXPECT_TRUE(
        log.Contains("BuyProductID: FAIL. Not purchasing product, either is not found or is not available "
                     "for purchase"));
    EXPECT_EQ(store->Pending(), 0u);
}

// The report carries the receipt's purchase data and signature; the purchase stays open at the store until
// the server's (6, 10) credits it; then the gold is asked for and the player congratulated. A second answer
// with no report waiting changes nothing.
TEST_F(IAPManagerTest, ReportedWithTheReceiptAndClosedWhenCredited) {
    LoadProducts();
    ScriptedServer server;
    Connect(server);
    LoginOn(server);

    Buy("zorvex.gold.medium");
    EXPECT_TRUE(Busy());
    EXPECT_EQ(audio->CountOf("purchase_success"), 1u);
    const auto report = server.ReceiveOn(kPayment, kReport);
    ASSERT_TRUE(report.has_value());
    const auto request = ProcessPaymentGoogleRequestBean::Parser().ParseFrom(report->Data());
    EXPECT_EQ(request.Itemtype(), "iap");
    EXPECT_TRUE(Zorvex::Store::VerifyPurchaseSignature(request.Jsondata(), request.Signature(),
                                                       Zorvex::Server::ServerConfig{}.storePublicKey));
    EXPECT_EQ(Zorvex::Store::ParsePurchaseData(request.Jsondata())->productId, "zorvex.gold.medium");
    EXPECT_EQ(store->OpenPurchases(), 1u);
    EXPECT_TRUE(Manager().IsReporting());

    Deliver(server, Success());
    EXPECT_FALSE(Busy());
    EXPECT_TRUE(Box().isShowing);
    EXPECT_EQ(Box().title, CommonText("IAP_TITLE"));
    EXPECT_EQ(Box().content, CommonText("IAP_PURSUCCESS"));
    EXPECT_TRUE(server.ReceiveOn(kUser, kMoney).has_value());
    EXPECT_EQ(store->OpenPurchases(), 0u);
    EXPECT_EQ(Manager().UnconfirmedPurchases(), 0u);

    Box().CloseMessageBox();
    Deliver(server, Success());
    EXPECT_FALSE(Box().isShowing);
    EXPECT_TRUE(log.Contains("no purchase report waits for an answer"));
    EXPECT_FALSE(server.ReceiveOn(kUser, kMoney, 200).has_value());
}

// Answers that do not credit: the busy panel goes, the message of the answer's code shows (or nothing), the
// purchase stays open and is not reported again on this link; after the next login on a new link every one
// of them is reported again, and credited then.
TEST_F(IAPManagerTest, AnswersThatDoNotCreditKeepThePurchaseForTheNextLogin) {
    struct Case {
        const char* what;
        Core::Proto::ProtoPackage answer;
        std::optional<std::int32_t> shownCode; // the error code whose message shows
    };
    const Case cases[] = {
        {"refusal with code 7", Refusal(7), 407},
        {"refusal with a frame error", ErrorFrameOf(kPayment, kRefused, 3), std::nullopt},
        {"success with a frame error", ErrorFrameOf(kPayment, kSuccess, 150), 150},
        {"success with an error in its body", Success(3), std::nullopt},
        {"report not processed", ErrorFrameOf(kPayment, kReport, 99), 99},
        // Bodies that are missing or no message: logged by the typed handler, the report answered.
        {"success without a body", Unreadable(kSuccess, std::nullopt), std::nullopt},
        {"success with a broken body", Unreadable(kSuccess, std::string("\x0A\xFF", 2)), std::nullopt},
        {"refusal without a body", Unreadable(kRefused, std::nullopt), std::nullopt},
        {"refusal with a broken body", Unreadable(kRefused, std::string("\x0A\xFF", 2)), std::nullopt},
    };
    LoadProducts();
    ScriptedServer server;
    Connect(server);
    LoginOn(server);
    std::vector<std::string> orders;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Box().CloseMessageBox();
        Buy("zorvex.gold.small");
        const auto report = server.ReceiveOn(kPayment, kReport);
        ASSERT_TRUE(report.has_value());
        orders.push_back(OrderOf(*report));
        Deliver(server, c.answer);
        EXPECT_FALSE(Busy());
        EXPECT_FALSE(Manager().IsReporting());
        if (c.shownCode) {
            EXPECT_TRUE(Box().isShowing);
            EXPECT_EQ(Box().content, ErrorManager::Instance()->GetErrorDescript(*c.shownCode));
        } else {
            EXPECT_FALSE(Box().isShowing);
        }
    }
    EXPECT_EQ(std::set<std::string>(orders.begin(), orders.end()).size(), orders.size());
    EXPECT_FALSE(server.ReceiveOn(kUser, kMoney, 100).has_value());
    EXPECT_EQ(store->OpenPurchases(), orders.size());
    EXPECT_EQ(Manager().UnconfirmedPurchases(), orders.size());

    ScriptedServer next;
    Connect(next);
    LoginOn(next);
    for (const std::string& order : orders) {
        const auto report = next.ReceiveOn(kPayment, kReport);
        ASSERT_TRUE(report.has_value());
        EXPECT_EQ(OrderOf(*report), order);
        EXPECT_FALSE(Busy()) << "a report made again does not block the screen";
        Deliver(next, Success());
    }
    EXPECT_EQ(store->OpenPurchases(), 0u);
    EXPECT_EQ(Manager().UnconfirmedPurchases(), 0u);
}

// A purchase completed while the link is down is kept, and reported after the next login.
TEST_F(IAPManagerTest, PurchaseWhileTheLinkIsDownIsReportedAfterTheNextLogin) {
    LoadProducts();
    Buy("zorvex.gold.large");
    EXPECT_FALSE(Busy());
    EXPECT_FALSE(log.Contains("Sent request process google to server."));
    EXPECT_EQ(store->OpenPurchases(), 1u);
    EXPECT_EQ(Manager().UnconfirmedPurchases(), 1u);

    ScriptedServer server;
    Connect(server);
    RegisterIapCallbacks();
    // Not before the login: the server would not know whom to credit.
    EXPECT_FALSE(server.ReceiveOn(kPayment, kReport, 100).has_value());
    LoginOn(server);
    const auto report = server.ReceiveOn(kPayment, kReport);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(Zorvex::Store::ParsePurchaseData(
                  ProcessPaymentGoogleRequestBean::Parser().ParseFrom(report->Data()).Jsondata())
                  ->productId,
              "zorvex.gold.large");
    Deliver(server, Success());
    EXPECT_EQ(store->OpenPurchases(), 0u);
    EXPECT_TRUE(Box().isShowing);
}

// The client goes away after the report was sent and before the answer came: the next run gets the purchase
// back from the store at start-up and reports it after its login.
TEST_F(IAPManagerTest, PendingPurchaseSurvivesARestart) {
    LoadProducts();
    std::string order;
    {
        ScriptedServer server;
        Connect(server);
        LoginOn(server);
        Buy("zorvex.gold.small");
        const auto report = server.ReceiveOn(kPayment, kReport);
        ASSERT_TRUE(report.has_value());
        order = OrderOf(*report);
    }
    Restart();
    EXPECT_EQ(Manager().UnconfirmedPurchases(), 0u);
    LoadProducts();
    EXPECT_EQ(Manager().UnconfirmedPurchases(), 1u);
    EXPECT_EQ(audio->CountOf("purchase_success"), 1u) << "a purchase from an earlier run plays nothing";

    ScriptedServer server;
    Connect(server);
    LoginOn(server);
    const auto report = server.ReceiveOn(kPayment, kReport);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(OrderOf(*report), order);
    Deliver(server, Success());
    EXPECT_EQ(store->OpenPurchases(), 0u);
    EXPECT_TRUE(server.ReceiveOn(kUser, kMoney).has_value());
    // Credited for a purchase of an earlier run: closed quietly, with the money refresh and no box.
    EXPECT_FALSE(Box().isShowing);
}

// Refusals that can never pass (a receipt that does not verify, an unknown product, an order credited to
// another account: payment codes 3 and 4) close the purchase at the store, logged with its order; others
// keep it open. Only a purchase of this run shows its refusal.
TEST_F(IAPManagerTest, FinalRefusalsCloseThePurchaseAndOthersKeepItOpen) {
    LoadProducts();
    ScriptedServer server;
    Connect(server);
    LoginOn(server);
    struct Case {
        std::int32_t code;
        bool closed;
    };
    const Case cases[] = {{3, true}, {4, true}, {2, false}, {7, false}};
    std::size_t open = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Box().CloseMessageBox();
        Buy("zorvex.gold.small");
        const auto report = server.ReceiveOn(kPayment, kReport);
        ASSERT_TRUE(report.has_value());
        const std::string order = OrderOf(*report);
        Deliver(server, Refusal(c.code));
        EXPECT_TRUE(Box().isShowing);
        EXPECT_EQ(Box().content, ErrorManager::Instance()->GetErrorDescript(400 + c.code));
        EXPECT_EQ(log.Contains("closed at the store: order " + order), c.closed);
        open += c.closed ? 0 : 1;
        EXPECT_EQ(store->OpenPurchases(), open);
        EXPECT_EQ(Manager().UnconfirmedPurchases(), open);
    }

    // The next run reports the two still open; refused again, they show nothing.
    Restart();
    LoadProducts();
    ASSERT_EQ(Manager().UnconfirmedPurchases(), 2u);
    ScriptedServer next;
    Connect(next);
    LoginOn(next);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(next.ReceiveOn(kPayment, kReport).has_value());
        Deliver(next, Refusal(7));
        EXPECT_FALSE(Box().isShowing);
    }
    EXPECT_EQ(store->OpenPurchases(), 2u);
}

// A store that hands the same purchase over twice gets one report; a receipt without purchase data is
// not reported (the purchase stays open at the store) and the buyer is told.
class OddStore final : public Purchasing::IPurchasingService,
                       public Purchasing::IStoreController,
                       public Purchasing::IExtensionProvider {
public:
    void Initialize(Purchasing::IStoreListener& l, const Purchasing::ConfigurationBuilder& builder) override {
        listener = &l;
        for (const auto& d : builder.products()) {
            Purchasing::Product p;
            p.definition = d;
            p.availableToPurchase = true;
            products.push_back(p);
        }
        l.OnInitialized(*this, *this);
    }
    void Release(Purchasing::IStoreListener&) override { listener = nullptr; }
    const std::vector<Purchasing::Product>& AllProducts() const override { return products; }
    void InitiatePurchase(const Purchasing::Product& product) override {
        Purchasing::Product bought = product;
        bought.transactionID = "T1";
        bought.receipt = receipt;
        for (int i = 0; i < deliveries; ++i) {
            results.push_back(listener->ProcessPurchase({bought}));
        }
    }
    void ConfirmPendingPurchase(const Purchasing::Product&) override { ++confirmed; }

    Purchasing::IStoreListener* listener = nullptr;
    std::vector<Purchasing::Product> products;
    std::string receipt;
    int deliveries = 1;
    int confirmed = 0;
    std::vector<Purchasing::PurchaseProcessingResult> results;
};

TEST_F(IAPManagerTest, DuplicateDeliveriesAndUnreadableReceipts) {
    OddStore odd;
    IAPManager::SetProvider(&odd);
    // The manager releases its store when it goes: the fixture's store again before `odd` goes.
    struct Restore {
        StandInStoreProvider* store;
        ~Restore() { IAPManager::SetProvider(store); }
    } restore{store.get()};
    LoadProducts();
    ScriptedServer server;
    Connect(server);
    LoginOn(server);

    Zorvex::Store::PurchaseData data;
    data.orderId = "T1";
    data.productId = "zorvex.gold.small";
    odd.receipt = Zorvex::Store::MakeReceiptText(
        Zorvex::Store::SignPurchase(data, StandInStoreProvider::ConfiguredKey()));
    odd.deliveries = 2;
    Manager().BuyProduct("zorvex.gold.small");
    EXPECT_EQ(odd.results, std::vector<Purchasing::PurchaseProcessingResult>(
                               2, Purchasing::PurchaseProcessingResult::Pending));
    ASSERT_TRUE(server.ReceiveOn(kPayment, kReport).has_value());
    Deliver(server, Success());
    EXPECT_EQ(odd.confirmed, 1);
    EXPECT_FALSE(server.ReceiveOn(kPayment, kReport, 100).has_value());
    Box().CloseMessageBox();

    for (const std::string receipt : {"not json", "{\"Payload\": \"{}\"}", "{\"Other\": 1}"}) {
        SCOPED_TRACE(receipt);
        odd.receipt = receipt;
        odd.deliveries = 1;
        odd.results.clear();
        Box().CloseMessageBox();
        Manager().BuyProduct("zorvex.gold.small");
        ASSERT_EQ(odd.results.size(), 1u);
        EXPECT_EQ(odd.results[0], Purchasing::PurchaseProcessingResult::Pending);
        EXPECT_TRUE(Box().isShowing);
        EXPECT_EQ(Box().title, "Can't purchase");
        EXPECT_EQ(Manager().UnconfirmedPurchases(), 0u);
    }
    EXPECT_FALSE(server.ReceiveOn(kPayment, kReport, 100).has_value());
}

} // namespace
