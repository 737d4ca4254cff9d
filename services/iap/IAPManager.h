#pragma once

#include "host/core/MonoSingleton.h"
#include "host/core/Routine.h"
#include "services/iap/PurchaseService.h"

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Core::Proto {
class ProcessPaymentErrorBean;
class ProcessPaymentIAPResponseBean;
} // namespace Core::Proto
namespace Link {
struct HandlerFailure;
}

// The store's receipt text: {"Payload": "..."}.
struct RecieptInfo {
    std::string Payload;
    // nullopt when the text is not a JSON object.
    [[nodiscard]] static std::optional<RecieptInfo> Parse(std::string_view text);
};

// The receipt's payload: the store's purchase data and its signature.
struct RecieptInfoDetails {
    std::string json;
    std::string signature;
    [[nodiscard]] static std::optional<RecieptInfoDetails> Parse(std::string_view text);
};

enum class PaymentType { NONE = 0, IAP_APPLE = 1, IAP_GOOGLE = 2, VIDEO_ADS = 3 };

// Sells gold through the store's purchase service: registers the shop catalogue's products at start-up,
// gives the shop rows the store's prices, starts purchases and reports each completed purchase (the store's
// purchase data and signature) to the game server on (6, 2). The server answers on (6, 10) (credited) or
// (6, 11) (refused); a credited purchase is closed at the store, the gold asked for again and the player
// congratulated.
//
// No purchase is lost: a purchase stays open at the store until the server has credited it. One report is
// on its way at a time; the purchases not yet credited are reported once after every login on a new link,
// and a purchase still open at the store from an earlier run comes back at the store's initialisation. The
// server credits an order once, so a report made again is safe.
class IAPManager : public MonoSingleton<IAPManager>, public Purchasing::IStoreListener {
public:
    // The store's controller and extension provider, kept when initialisation succeeds (one copy for the
    // run).
    static inline Purchasing::IStoreController* m_StoreController = nullptr;
    static inline Purchasing::IExtensionProvider* m_StoreExtensionProvider = nullptr;

    // The purchase service behind it (not owned; it must outlive the manager); our stand-in store when none
    // is set. Setting it forgets the store initialised so far.
    static void SetProvider(Purchasing::IPurchasingService* provider);
    static Purchasing::IPurchasingService& Provider();

    // The loading scene's start: waits for the end of the frame, then LoadProduct.
    Host::Routine OnLoadProduct();
    // Registers every catalogue product as consumable and initialises the purchase service (once).
    void LoadProduct();
    bool IsInitialized() const;
    // The shop rows' buy button.
    void BuyProduct(const std::string& productId);
    // The store's price text of the product, "" when the store does not have it.
    std::string GetLocalPrice(const std::string& productId) const;
    // The store's product of that id (first match), or nullptr.
    const Purchasing::Product* GetProductById(const std::string& productId) const;
    // The purchase answers (6, 10), (6, 11) and (6, 2), and the login (1, 20) after which open purchases are
    // reported, on the current link (once, however often it is called).
    void RegisterCallback();
    void UnRegisterCallback();

    // Store listener.
    void OnInitializeFailed(Purchasing::InitializationFailureReason reason) override;
    Purchasing::PurchaseProcessingResult
    ProcessPurchase(const Purchasing::PurchaseEventArgs& purchase) override;
    void OnPurchaseFailed(const Purchasing::Product& product,
                          Purchasing::PurchaseFailureReason reason) override;
    void OnInitialized(Purchasing::IStoreController& controller,
                       Purchasing::IExtensionProvider& extensions) override;

    // Server handlers.
    bool OnPurchaseSuccessResponse(const Core::Proto::ProcessPaymentIAPResponseBean& reply, int errorCode);
    bool OnPurchaseFailResponse(const Core::Proto::ProcessPaymentErrorBean& reply, int errorCode);
    // An answer whose body is missing or unreadable still answers the report on its way (nothing credited).
    void OnPurchaseSuccessUnreadable(const Link::HandlerFailure& failure);
    void OnPurchaseFailUnreadable(const Link::HandlerFailure& failure);
    // A report the server could not process at all comes back on (6, 2) with only an error code.
    bool OnPurchaseReportError(int errorCode);
    bool OnLoginResponse(int errorCode);

    // Purchases completed at the store and not yet credited by the server.
    std::size_t UnconfirmedPurchases() const { return unconfirmed_.size(); }
    // A report is waiting for the server's answer.
    bool IsReporting() const { return reporting_.has_value(); }

protected:
    void OnSingletonAwake() override;
    void OnDestroy() override;

private:
    struct Unconfirmed {
        Purchasing::Product product;
        std::string jsondata;
        std::string signature;
        // Bought in this run while the player waits: its report shows the busy panel.
        bool fresh = false;
        // Bought since the client started: only its answer shows a box (a purchase replayed after a login
        // is settled quietly).
        bool boughtThisRun = false;
    };
    struct Reporting {
        std::string transactionID;
        bool busyShown = false;
    };

    void BuyProductID(const std::string& productId);
    Unconfirmed* FindUnconfirmed(const std::string& transactionID);
    void ReportNext();
    // The report the answer belongs to (cleared), with the busy panel hidden when it showed it; nullopt (and
    // a warning) when no report is waiting.
    std::optional<std::string> TakeAnswered(const char* handler);
    void Credited(const std::string& transactionID);
    bool BoughtThisRun(const std::string& transactionID);

    std::vector<Unconfirmed> unconfirmed_;
    std::deque<std::string> toReport_;
    std::optional<Reporting> reporting_;
    // A login on the current link has succeeded: reports can be sent.
    bool sessionReady_ = false;
    // The product the player is buying now.
    std::optional<std::string> purchasing_;
};

// The client's start-up hooks: LoadingScene::loadProducts, and the purchase handlers among the service
// callbacks of each new link (FrameworkLinkHooks::registerServiceCallbacks / unregisterServiceCallbacks).
void LoadIapProducts();
void RegisterIapCallbacks();
void UnregisterIapCallbacks();
