#pragma once

#include <string>
#include <string_view>
#include <vector>

// The store's in-app purchase service as the client sees it: products are registered with a configuration
// builder, the service initialises with a store listener, and then hands out its store controller (products,
// purchases) and its extension provider. Every callback of the listener runs on the main thread.
//
// A purchase the listener answers Pending stays open at the store: the store keeps it across runs and hands
// it to ProcessPurchase again at every initialisation until ConfirmPendingPurchase closes it.
namespace Purchasing {

enum class ProductType { Consumable, NonConsumable, Subscription };

struct ProductDefinition {
    std::string id;              // the product id the client registered
    std::string storeSpecificId; // the id in the store (the same id for our products)
    ProductType type = ProductType::Consumable;
};

struct ProductMetadata {
    std::string localizedPriceString; // "$0.99"
    std::string localizedTitle;
};

struct Product {
    ProductDefinition definition;
    ProductMetadata metadata;
    bool availableToPurchase = false;
    // Set on a purchased product: the store's id of the transaction and its receipt text
    // ({"Payload": "<json of {json, signature}>"}).
    std::string transactionID;
    std::string receipt;
};

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };

enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown
};

std::string_view ReasonName(InitializationFailureReason reason);
std::string_view ReasonName(PurchaseFailureReason reason);

// What the listener did with a purchase: Complete closes it at the store now, Pending keeps it open.
enum class PurchaseProcessingResult { Complete, Pending };

struct PurchaseEventArgs {
    Product purchasedProduct;
};

// The products to register; an id given twice, or an empty id, is not added.
class ConfigurationBuilder {
public:
    ConfigurationBuilder& AddProduct(const std::string& id, ProductType type);
    const std::vector<ProductDefinition>& products() const { return products_; }

private:
    std::vector<ProductDefinition> products_;
};

class IStoreController {
public:
    virtual ~IStoreController() = default;
    // Every registered product the store knows, in registration order.
    virtual const std::vector<Product>& AllProducts() const = 0;
    // Starts the store's purchase sheet; the outcome comes to the listener's ProcessPurchase or
    // OnPurchaseFailed.
    virtual void InitiatePurchase(const Product& product) = 0;
    // Closes a purchase the listener answered Pending (found by its transaction id).
    virtual void ConfirmPendingPurchase(const Product& product) = 0;
};

// The store-specific extensions; the client uses none of them.
class IExtensionProvider {
public:
    virtual ~IExtensionProvider() = default;
};

class IStoreListener {
public:
    virtual ~IStoreListener() = default;
    virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
    virtual PurchaseProcessingResult ProcessPurchase(const PurchaseEventArgs& purchase) = 0;
    virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
    virtual void OnInitialized(IStoreController& controller, IExtensionProvider& extensions) = 0;
};

// The purchase service itself. The listener is held until Release (a listener that goes away releases
// itself first).
class IPurchasingService {
public:
    virtual ~IPurchasingService() = default;
    virtual void Initialize(IStoreListener& listener, const ConfigurationBuilder& builder) = 0;
    virtual void Release(IStoreListener& listener) = 0;
};

} // namespace Purchasing
