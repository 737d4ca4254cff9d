#pragma once

#include "services/iap/PurchaseService.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Host {
class ISettingsStore;
}

// Our stand-in store. It knows a short list of products with their prices, asks the player to confirm each
// purchase (through `prompt` in the window, or from `scripted` answers when headless) and signs the purchase
// data with the store's Ed25519 key the way the stand-in game server verifies it
// (common/StoreReceipt.h). Like a real store it keeps every purchase that the client has not closed yet
// in a journal that survives a restart (a key of the client's settings store) and hands those to
// ProcessPurchase again at the next initialisation. Main thread only.
class StandInStoreProvider final : public Purchasing::IPurchasingService,
                                   public Purchasing::IStoreController,
                                   public Purchasing::IExtensionProvider {
public:
    // One product of the store's own setup.
    struct StoreProduct {
        std::string id;
        std::string title;
        std::string price; // the localised price text
    };
    // What the purchase sheet asks about.
    struct Question {
        std::string productId;
        std::string title;
        std::string price;
    };
    using Decision = std::function<void(bool buy)>;

    static constexpr const char* kPackageName = "com.zorvex.poker";
    // The settings key of the journal of open purchases.
    static constexpr const char* kJournalKey = "ZORVEX_STANDIN_STORE_OPEN_PURCHASES";

    // `secretKey`: the base64 seed the purchases are signed with. `journal`: where open purchases are kept;
    // the client's settings store (ClientServices) when nullptr.
    explicit StandInStoreProvider(std::string secretKey,
                                  std::vector<StoreProduct> products = DefaultProducts(),
                                  Host::ISettingsStore* journal = nullptr);
    ~StandInStoreProvider() override;
    StandInStoreProvider(const StandInStoreProvider&) = delete;
    StandInStoreProvider& operator=(const StandInStoreProvider&) = delete;

    // The signing key from ZORVEX_STORE_KEY, else the development store's seed. Never logged.
    static std::string ConfiguredKey();
    // The products the stand-in game server credits, with their prices.
    static std::vector<StoreProduct> DefaultProducts();

    // IPurchasingService: keeps the registered products it knows (none: NoProductsAvailable), reports
    // OnInitialized, then hands every open purchase of those products to ProcessPurchase.
    void Initialize(Purchasing::IStoreListener& listener,
                    const Purchasing::ConfigurationBuilder& builder) override;
    void Release(Purchasing::IStoreListener& listener) override;

    // IStoreController.
    const std::vector<Purchasing::Product>& AllProducts() const override { return products_; }
    void InitiatePurchase(const Purchasing::Product& product) override;
    void ConfirmPendingPurchase(const Purchasing::Product& product) override;

    // The purchase sheet (window mode): called with the question and the answer to give.
    std::function<void(const Question& question, Decision decide)> prompt;
    // Headless: the answers to the next purchase sheets, in order (true buys, false cancels).
    std::deque<bool> scripted;

    // Purchase sheets waiting for an answer (at most one).
    std::size_t Pending() const { return asking_ ? 1 : 0; }
    // Answers the waiting purchase sheet.
    void Answer(bool buy);
    // Answers a waiting sheet from `scripted` when it has an entry.
    void AnswerScripted();

    // Purchases bought and not closed yet, as the journal holds them.
    std::size_t OpenPurchases() const;

private:
    struct OpenPurchase {
        std::string transactionID;
        std::string productId;
        std::string receipt;
    };

    const Purchasing::Product* Find(const std::string& id) const;
    std::vector<OpenPurchase> ReadJournal() const;
    void WriteJournal(const std::vector<OpenPurchase>& open) const;
    Host::ISettingsStore& Journal() const;
    void Deliver(const Purchasing::Product& product, const OpenPurchase& open);
    void Close(const std::string& transactionID);

    std::string secretKey_;
    std::vector<StoreProduct> catalogue_;
    Host::ISettingsStore* journal_ = nullptr;
    Purchasing::IStoreListener* listener_ = nullptr;
    std::vector<Purchasing::Product> products_;
    bool initialized_ = false;
    std::optional<std::string> asking_; // the product of the open purchase sheet
};
