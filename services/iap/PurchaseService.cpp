/*
 * Gives each failure reason a printable name and gathers the products that a purchase service is
 * initialised with. A service reads the collected list through products() in the order the
 * products were added.
 */
#include "services/iap/PurchaseService.h"

#include <algorithm>

namespace Purchasing {

std::string_view ReasonName(InitializationFailureReason reason) {
    switch (reason) {
    case InitializationFailureReason::PurchasingUnavailable:
        return "PurchasingUnavailable";
    case InitializationFailureReason::NoProductsAvailable:
        return "NoProductsAvailable";
    case InitializationFailureReason::AppNotKnown:
        return "AppNotKnown";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "Unknown";
}

std::string_view ReasonName(PurchaseFailureReason reason) {
    switch (reason) {
    case PurchaseFailureReason::PurchasingUnavailable:
        return "PurchasingUnavailable";
    case PurchaseFailureReason::ExistingPurchasePending:
        return "ExistingPurchasePending";
    case PurchaseFailureReason::ProductUnavailable:
        return "ProductUnavailable";
    case PurchaseFailureReason::SignatureInvalid:
        return "SignatureInvalid";
    case PurchaseFailureReason::UserCancelled:
        return "UserCancelled";
    case PurchaseFailureReason::PaymentDeclined:
        return "PaymentDeclined";
    case PurchaseFailureReason::DuplicateTransaction:
        return "DuplicateTransaction";
    case PurchaseFailureReason::Unknown:
        return "Unknown";
    }
    return "Unknown";
}

ConfigurationBuilder& ConfigurationBuilder::AddProduct(const std::string& id, ProductType type) {
    // The first registration of an id wins: adding "a" as Consumable and then "a" as Subscription
    // leaves one Consumable entry. The call still returns the builder, so a chain of calls goes on
    // after a skipped id.
    const bool known = std::any_of(products_.begin(), products_.end(),
                                   [&](const ProductDefinition& p) { return p.id == id; });
    if (!id.empty() && !known) {
        products_.push_back(ProductDefinition{id, id, type});
    }
    return *this;
}

} // namespace Purchasing
