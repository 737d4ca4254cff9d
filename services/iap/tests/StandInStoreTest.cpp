#include "services/iap/StandInStore.h"

#include "common/StoreReceipt.h"
#include "framework/PromptPanel.h"
#include "framework/tests/FrameworkTestSupport.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/ui/Canvas.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/Layout.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"
#include "server/config/ServerConfig.h"
#include "services/iap/IAPManager.h"
#include "services/iap/StorePurchasePrompt.h"

#include <cstdlib>
#include <optional>
#include <vector>

namespace {

using Purchasing::PurchaseFailureReason;
using Purchasing::PurchaseProcessingResult;

// Records what the store tells its listener; answers purchases with `answer`.
class RecordingListener : public Purchasing::IStoreListener {
public:
    void OnInitializeFailed(Purchasing::InitializationFailureReason reason) override { initFailure = reason; }
    // Keeps a copy of the product, so its receipt and transaction ID can still be compared after
    // the provider that delivered it has been destroyed.
    PurchaseProcessingResult ProcessPurchase(const Purchasing::PurchaseEventArgs& purchase) override {
        purchases.push_back(purchase.purchasedProduct);
        return answer;
    }
    // Failures are appended in the order they arrive, which lets a test compare the whole sequence
    // at once.
    void OnPurchaseFailed(const Purchasing::Product& product, PurchaseFailureReason reason) override {
        failures.emplace_back(product.definition.id, reason);
    }
    void OnInitialized(Purchasing::IStoreController& c, Purchasing::IExtensionProvider&) override {
        // The controller is the provider itself, so this pointer may be used only while that
        // provider lives.
        controller = &c;
    }

    // Pending leaves the purchase open at the store until ConfirmPendingPurchase; Complete closes
    // it straight away. Tests change this before the purchase is answered.
    PurchaseProcessingResult answer = PurchaseProcessingResult::Pending;
    std::vector<Purchasing::Product> purchases;
    std::vector<std::pair<std::string, PurchaseFailureReason>> failures;
    // Stays without a value unless the initialisation failed.
    std::optional<Purchasing::InitializationFailureReason> initFailure;
    Purchasing::IStoreController* controller = nullptr;
};

// Five entries of which two can be registered: the repeated small pack, the empty ID and the ID
// the store does not know drop out. That leaves the small pack at index 0 and the large one at
// index 1, which the tests rely on.
Purchasing::ConfigurationBuilder Catalogue() {
    Purchasing::ConfigurationBuilder builder;
    builder.AddProduct("zorvex.gold.small", Purchasing::ProductType::Consumable)
        .AddProduct("zorvex.gold.large", Purchasing::ProductType::Consumable)
        .AddProduct("zorvex.gold.small", Purchasing::ProductType::Consumable)
        .AddProduct("", Purchasing::ProductType::Consumable)
        .AddProduct("not.in.the.store", Purchasing::ProductType::Consumable);
    return builder;
}

// The purchase data and signature inside a receipt, as the client reads them.
RecieptInfoDetails DetailsOf(const Purchasing::Product& product) {
    // The receipt is nested: the outer text holds a Payload, which is parsed in turn to get the
    // signed json and its signature.
    const std::optional<RecieptInfo> receipt = RecieptInfo::Parse(product.receipt);
    EXPECT_TRUE(receipt.has_value());
    const std::optional<RecieptInfoDetails> details =
        receipt ? RecieptInfoDetails::Parse(receipt->Payload) : std::optional<RecieptInfoDetails>();
    EXPECT_TRUE(details.has_value());
    // ASSERT macros cannot be used in a function that returns a value, so a failed parse is
    // recorded by EXPECT and empty details are returned for the caller to go on with.
    return details.value_or(RecieptInfoDetails{});
}

// Restores ZORVEX_STORE_KEY as it was.
class StoreKeyEnvironment {
public:
    // The value is copied into a string because a later setenv may invalidate the pointer that
    // getenv returned.
    StoreKeyEnvironment() {
        if (const char* v = std::getenv("ZORVEX_STORE_KEY")) {
            saved_ = v;
        }
    }
    ~StoreKeyEnvironment() {
        if (saved_) {
            ::setenv("ZORVEX_STORE_KEY", saved_->c_str(), 1);
        } else {
            ::unsetenv("ZORVEX_STORE_KEY");
        }
    }

private:
    // No value means the variable was not set at all, which differs from being set to an empty
    // text; the destructor then removes it.
    std::optional<std::string> saved_;
};

class StandInStoreTest : public FrameworkTest {
protected:
    // A purchase of `id` answered Buy.
    void Buy(StandInStoreProvider& store, const std::string& id) {
        // The index below maps the small pack to 0 and whatever else to 1, so it holds only with
        // exactly these two products. A failed ASSERT leaves just this helper, and the calling
        // test continues.
        ASSERT_EQ(store.AllProducts().size(), 2u);
        store.InitiatePurchase(store.AllProducts()[id == "zorvex.gold.small" ? 0 : 1]);
        // Opening the sheet leaves the purchase waiting; the outcome is decided by Answer.
        ASSERT_EQ(store.Pending(), 1u);
        store.Answer(true);
    }

    // As a fixture member it outlives the providers that the test bodies create, which report to
    // it by reference.
    RecordingListener listener;
};

TEST_F(StandInStoreTest, RegistersTheProductsItKnowsWithTheirPrices) {
    StandInStoreProvider store(StandInStoreProvider::ConfiguredKey());
    store.Initialize(listener, Catalogue());
    ASSERT_EQ(listener.controller, &store);
    ASSERT_EQ(store.AllProducts().size(), 2u);
    EXPECT_EQ(store.AllProducts()[0].definition.id, "zorvex.gold.small");
    EXPECT_EQ(store.AllProducts()[0].metadata.localizedPriceString, "$0.99");
    EXPECT_EQ(store.AllProducts()[1].definition.id, "zorvex.gold.large");
    EXPECT_TRUE(store.AllProducts()[1].availableToPurchase);

    // With an empty product list nothing in the catalogue can be matched. The listener is told of
    // the failure and gets no controller.
    RecordingListener other;
    StandInStoreProvider empty(StandInStoreProvider::ConfiguredKey(), {});
    empty.Initialize(other, Catalogue());
    EXPECT_EQ(other.initFailure, Purchasing::InitializationFailureReason::NoProductsAvailable);
    EXPECT_EQ(other.controller, nullptr);
}

// The default key is the development store's, whose public key the stand-in server is configured with; a key
// in ZORVEX_STORE_KEY takes its place.
TEST_F(StandInStoreTest, SignsThePurchaseDataTheWayTheServerVerifiesIt) {
    // Declared before the variable is touched, so the old value also returns when an ASSERT ends
    // the test early.
    StoreKeyEnvironment restore;
    ::unsetenv("ZORVEX_STORE_KEY");
    // Closing the purchase at once keeps it out of the journal. Left open, it would be delivered
    // again when the second provider below initialises with the same settings, and the count of
    // one there would fail.
    listener.answer = PurchaseProcessingResult::Complete;
    StandInStoreProvider store(StandInStoreProvider::ConfiguredKey());
    store.Initialize(listener, Catalogue());
    Buy(store, "zorvex.gold.large");
    ASSERT_EQ(listener.purchases.size(), 1u);
    const Purchasing::Product& bought = listener.purchases[0];
    const RecieptInfoDetails details = DetailsOf(bought);
    const std::string serverKey = Zorvex::Server::ServerConfig{}.storePublicKey;
    // The signature covers the json text as it stands, so it is verified against the string from
    // the receipt and not against parsed fields.
    EXPECT_TRUE(Zorvex::Store::VerifyPurchaseSignature(details.json, details.signature, serverKey));
    const auto data = Zorvex::Store::ParsePurchaseData(details.json);
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->productId, "zorvex.gold.large");
    EXPECT_EQ(data->purchaseState, 0);
    // The signed order ID and the product's transaction ID must agree, since they name the same
    // purchase on the two sides.
    EXPECT_EQ(data->orderId, bought.transactionID);
    EXPECT_EQ(data->packageName, StandInStoreProvider::kPackageName);
    EXPECT_FALSE(data->purchaseToken.empty());

    const Zorvex::Store::StoreKeyPair pair = Zorvex::Store::GenerateStoreKeyPair();
    ::setenv("ZORVEX_STORE_KEY", pair.secretKey.c_str(), 1);
    // ConfiguredKey is asked again after the variable changed and must give the new value, not the
    // one it returned earlier.
    EXPECT_EQ(StandInStoreProvider::ConfiguredKey(), pair.secretKey);
    StandInStoreProvider configured(StandInStoreProvider::ConfiguredKey(),
                                    StandInStoreProvider::DefaultProducts(), settings.get());
    RecordingListener second;
    configured.Initialize(second, Catalogue());
    // This purchase goes through the controller received at initialisation, the way a client of
    // the interface would make it.
    second.controller->InitiatePurchase(configured.AllProducts()[0]);
    configured.Answer(true);
    ASSERT_EQ(second.purchases.size(), 1u);
    const RecieptInfoDetails signedWithSetting = DetailsOf(second.purchases[0]);
    EXPECT_TRUE(Zorvex::Store::VerifyPurchaseSignature(signedWithSetting.json, signedWithSetting.signature,
                                                       pair.publicKey));
    // The same signature has to fail with the server's default key; together with the check above,
    // this shows that the configured key replaced the default one.
    EXPECT_FALSE(Zorvex::Store::VerifyPurchaseSignature(signedWithSetting.json, signedWithSetting.signature,
                                                        serverKey));
    EXPECT_FALSE(log.Contains(pair.secretKey));
}

TEST_F(StandInStoreTest, AnOpenPurchaseSurvivesARestartUntilItIsClosed) {
    std::string transaction;
    {
        // The inner scope destroys this provider before the next one is built, so what carries
        // over has to come from the settings and not from memory.
        StandInStoreProvider store(StandInStoreProvider::ConfiguredKey());
        store.Initialize(listener, Catalogue());
        Buy(store, "zorvex.gold.small");
        ASSERT_EQ(listener.purchases.size(), 1u);
        transaction = listener.purchases[0].transactionID;
        EXPECT_EQ(store.OpenPurchases(), 1u);
    }
    // The next run: the open purchase comes back at the initialisation, with the same receipt.
    RecordingListener next;
    StandInStoreProvider store(StandInStoreProvider::ConfiguredKey());
    store.Initialize(next, Catalogue());
    // No sheet was opened in this run; the purchase arrives from Initialize alone.
    ASSERT_EQ(next.purchases.size(), 1u);
    EXPECT_EQ(next.purchases[0].transactionID, transaction);
    EXPECT_EQ(next.purchases[0].receipt, listener.purchases[0].receipt);
    EXPECT_EQ(store.OpenPurchases(), 1u);
    // Delivering it again did not close it: the count stays at 1 until this confirmation brings it
    // to 0.
    store.ConfirmPendingPurchase(next.purchases[0]);
    EXPECT_EQ(store.OpenPurchases(), 0u);

    // A purchase answered Complete is closed at once and never comes back.
    next.answer = PurchaseProcessingResult::Complete;
    Buy(store, "zorvex.gold.large");
    EXPECT_EQ(store.OpenPurchases(), 0u);
    RecordingListener third;
    // Both earlier purchases are closed by now, the small pack by confirmation and the large one
    // by the Complete answer, so this run has nothing to deliver.
    StandInStoreProvider again(StandInStoreProvider::ConfiguredKey());
    again.Initialize(third, Catalogue());
    EXPECT_TRUE(third.purchases.empty());
}

TEST_F(StandInStoreTest, PurchaseSheetOutcomes) {
    StandInStoreProvider store(StandInStoreProvider::ConfiguredKey());
    store.Initialize(listener, Catalogue());
    const Purchasing::Product small = store.AllProducts()[0];
    Purchasing::Product unknown;
    unknown.definition.id = "not.in.the.store";

    // The unknown product fails without opening a sheet, the next call opens one for the small
    // pack, and the third fails because that sheet is still open. Answering false then cancels the
    // open sheet, which gives the three failures in the order expected below.
    store.InitiatePurchase(unknown);
    store.InitiatePurchase(small);
    store.InitiatePurchase(small); // a second sheet while one is open
    store.Answer(false);
    const std::vector<std::pair<std::string, PurchaseFailureReason>> expected = {
        {"not.in.the.store", PurchaseFailureReason::ProductUnavailable},
        {"zorvex.gold.small", PurchaseFailureReason::ExistingPurchasePending},
        {"zorvex.gold.small", PurchaseFailureReason::UserCancelled}};
    EXPECT_EQ(listener.failures, expected);
    EXPECT_TRUE(listener.purchases.empty());
    EXPECT_EQ(store.OpenPurchases(), 0u);

    // A key that is not a seed: the purchase fails, nothing is kept, and the key is not logged.
    RecordingListener other;
    // The bad key does not stop the products from being registered; the failure shows up once a
    // purchase is made, and its reason is Unknown.
    StandInStoreProvider broken("not-a-key");
    broken.Initialize(other, Catalogue());
    broken.InitiatePurchase(broken.AllProducts()[0]);
    broken.Answer(true);
    ASSERT_EQ(other.failures.size(), 1u);
    EXPECT_EQ(other.failures[0].second, PurchaseFailureReason::Unknown);
    EXPECT_EQ(broken.OpenPurchases(), 0u);
    EXPECT_FALSE(log.Contains("not-a-key"));
}

TEST_F(StandInStoreTest, AnUnreadableJournalIsKeptAside) {
    // Written before the provider exists, like text left behind by an earlier run.
    settings->SetString(StandInStoreProvider::kJournalKey, "{garbage");
    StandInStoreProvider store(StandInStoreProvider::ConfiguredKey());
    store.Initialize(listener, Catalogue());
    EXPECT_TRUE(listener.purchases.empty());
    Buy(store, "zorvex.gold.small");
    EXPECT_EQ(store.OpenPurchases(), 1u);
    // Checked after a new purchase has been recorded, so the old text must have been moved to its
    // own key and not overwritten by the new journal.
    EXPECT_EQ(settings->GetString(std::string(StandInStoreProvider::kJournalKey) + ".unreadable"),
              "{garbage");
}

// Headless, the sheet is answered two frames after it opened, from the scripted answers; without one it is
// cancelled.
TEST_F(StandInStoreTest, HeadlessPromptAnswersFromTheScript) {
    StandInStoreProvider store(StandInStoreProvider::ConfiguredKey());
    StorePurchasePrompt& prompt = StorePurchasePrompt::Install(store, false);
    // One answer for two purchases: the first uses it up and is bought, and the second finds none
    // and is cancelled.
    store.scripted = {true};
    store.Initialize(listener, Catalogue());
    store.InitiatePurchase(store.AllProducts()[1]);
    EXPECT_TRUE(prompt.Asking());
    // After one frame the sheet is still unanswered; the second frame brings the purchase.
    Frames(1);
    EXPECT_TRUE(listener.purchases.empty());
    Frames(1);
    ASSERT_EQ(listener.purchases.size(), 1u);
    EXPECT_EQ(listener.purchases[0].definition.id, "zorvex.gold.large");
    EXPECT_EQ(store.Pending(), 0u);

    store.InitiatePurchase(store.AllProducts()[0]);
    Frames(2);
    ASSERT_EQ(listener.failures.size(), 1u);
    EXPECT_EQ(listener.failures[0].second, PurchaseFailureReason::UserCancelled);
    EXPECT_FALSE(prompt.Asking());
}

// In the window the sheet is a modal panel above everything: a press anywhere on the screen reaches it, not
// the shop behind it, and its Buy answers the purchase.
TEST_F(StandInStoreTest, WindowSheetIsAModalPanelThatAnswersWithItsButtons) {
    AddServices();
    Host::Ui::EventSystem::Reset();
    // A screen with a button filling it, as the shop's rows would be behind the sheet.
    Host::GameObject& screen = Host::GameObject::Create("Screen");
    screen.AddComponent<Host::Ui::RectTransform>().SetSizeDelta({1280.0f, 720.0f});
    screen.AddComponent<Host::Ui::Canvas>();
    Host::GameObject& behind = Host::GameObject::Create("Behind", &screen.transform());
    behind.AddComponent<Host::Ui::RectTransform>().StretchToParent();
    behind.AddComponent<Host::Ui::Image>();
    int pressedBehind = 0;
    // Counts the presses that get through to the button behind the sheet.
    behind.AddComponent<Host::Ui::Button>().onClick() += Host::Delegate<void()>([&] { ++pressedBehind; });

    StandInStoreProvider store(StandInStoreProvider::ConfiguredKey());
    StorePurchasePrompt& prompt = StorePurchasePrompt::Install(store, true);
    store.Initialize(listener, Catalogue());
    store.InitiatePurchase(store.AllProducts()[1]);
    Frames(1);
    PromptPanel* panel = prompt.Panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->IsShown());
    EXPECT_EQ(panel->Title()->text(), StorePurchasePrompt::kTitle);
    EXPECT_NE(panel->Content()->text().find("$9.99"), std::string::npos);
    // The panel's name field has no use in a purchase, so the sheet must hide it.
    EXPECT_FALSE(panel->NameField()->gameObject().activeSelf());

    // Layouts are rebuilt first so that the rectangle is current. It is in local coordinates, so
    // its middle is worked out there and then transformed: x -50 with width 100 gives local x 0.
    const auto centre = [](Host::GameObject& object) {
        Host::Ui::RebuildLayouts();
        auto* rect = object.GetComponent<Host::Ui::RectTransform>();
        const Host::Ui::Rect r = rect->rect();
        return rect->transform().TransformPoint({r.x + r.width / 2, r.y + r.height / 2, 0}).xy();
    };
    const auto click = [](Host::Vec2 at) {
        Host::Ui::EventSystem::PointerDown(at);
        Host::Ui::EventSystem::PointerUp(at);
    };
    // Two points 20 units inside opposite corners of the 1280 by 720 screen, and its centre. None
    // may reach the button behind, and none may answer the purchase.
    for (Host::Vec2 at : {Host::Vec2{20.0f, 20.0f}, Host::Vec2{1260.0f, 700.0f}, centre(screen)}) {
        EXPECT_NE(Host::Ui::EventSystem::ClickTargetAt(at), &behind);
        click(at);
    }
    EXPECT_EQ(pressedBehind, 0);
    EXPECT_TRUE(listener.purchases.empty());
    click(centre(panel->OkButton()->gameObject()));
    ASSERT_EQ(listener.purchases.size(), 1u);
    EXPECT_EQ(listener.purchases[0].definition.id, "zorvex.gold.large");
    EXPECT_FALSE(panel->IsShown());
    // The same corner now reaches the button, which shows that the earlier count of 0 came from
    // the sheet blocking it and not from a button that could not be pressed.
    click({20.0f, 20.0f});
    EXPECT_EQ(pressedBehind, 1);

    store.InitiatePurchase(store.AllProducts()[0]);
    Frames(3);
    // The panel pointer taken during the first purchase is used again: the second sheet appears in
    // the same panel.
    ASSERT_TRUE(panel->IsShown());
    click(centre(panel->CancelButton()->gameObject()));
    ASSERT_EQ(listener.failures.size(), 1u);
    EXPECT_EQ(listener.failures[0].second, PurchaseFailureReason::UserCancelled);
    EXPECT_FALSE(prompt.Asking());
}

} // namespace
