/*
 * Plays the store's side of a purchase: it offers a sheet, signs the purchase data, journals the
 * purchase and hands it to the listener. Initialize must come first, because it sets the listener
 * and the product list that the other calls look up. InitiatePurchase opens a sheet, Answer
 * settles it, and Deliver passes a bought product on. The journal in the settings store is the
 * only record of open purchases and is read afresh for each operation. An entry leaves it through
 * Close, either when the listener answers Complete or later through ConfirmPendingPurchase.
 */
#include "services/iap/StandInStore.h"

#include "framework/ClientServices.h"
#include "host/core/Debug.h"
#include "host/services/SettingsStore.h"
#include "common/StoreReceipt.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <nlohmann/json.hpp>
#include <sodium.h>

namespace {

std::string RandomHex(std::size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    randombytes_buf(raw.data(), raw.size());
    // sodium_bin2hex also writes a terminating zero, so the buffer needs one extra character,
    // which is dropped afterwards: 10 bytes need 21 characters and return 20.
    std::string hex(bytes * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), raw.data(), raw.size());
    hex.pop_back();
    return hex;
}

std::int64_t NowMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

StandInStoreProvider::StandInStoreProvider(std::string secretKey, std::vector<StoreProduct> products,
                                           Host::ISettingsStore* journal)
    : secretKey_(std::move(secretKey)), catalogue_(std::move(products)), journal_(journal) {}

StandInStoreProvider::~StandInStoreProvider() {
    // Wipes the key before the string releases its memory; sodium_memzero is not optimised away as
    // a plain memset could be.
    sodium_memzero(secretKey_.data(), secretKey_.size());
}

std::string StandInStoreProvider::ConfiguredKey() {
    // A variable that is set but empty counts as not set.
    if (const char* value = std::getenv("ZORVEX_STORE_KEY"); value != nullptr && *value != '\0') {
        return value;
    }
    return "pNazSoBCbBYTXWGAuP7MYbSFXiICjx2YTeUM8401cj0=";
}

std::vector<StandInStoreProvider::StoreProduct> StandInStoreProvider::DefaultProducts() {
    return {{"zorvex.gold.small", "50,000 Gold", "$0.99"},
            {"zorvex.gold.medium", "300,000 Gold", "$4.99"},
            {"zorvex.gold.large", "1,000,000 Gold", "$9.99"},
            {"zorvex.gold.medium.sale", "300,000 Gold", "$4.19"},
            {"zorvex.gold.large.sale", "1,000,000 Gold", "$4.99"}};
}

void StandInStoreProvider::Initialize(Purchasing::IStoreListener& listener,
                                      const Purchasing::ConfigurationBuilder& builder) {
    listener_ = &listener;
    // Starting from an empty list lets Initialize run again without doubling products. Pointers
    // from an earlier Find or AllProducts are no longer valid after this.
    products_.clear();
    for (const Purchasing::ProductDefinition& definition : builder.products()) {
        const auto known = std::find_if(catalogue_.begin(), catalogue_.end(),
                                        [&](const StoreProduct& p) { return p.id == definition.id; });
        // A registered id outside the store's own catalogue is dropped silently; only when nothing
        // remains does initialisation fail.
        if (known == catalogue_.end()) {
            continue;
        }
        Purchasing::Product product;
        product.definition = definition;
        product.metadata = {known->price, known->title};
        product.availableToPurchase = true;
        products_.push_back(std::move(product));
    }
    if (products_.empty()) {
        initialized_ = false;
        listener.OnInitializeFailed(Purchasing::InitializationFailureReason::NoProductsAvailable);
        return;
    }
    initialized_ = true;
    // Comes before the replay below, so the listener has its controller by the time old purchases
    // arrive. The same object serves as controller and extension provider.
    listener.OnInitialized(*this, *this);
    // Purchases bought in an earlier run and never closed are handed over again.
    for (const OpenPurchase& open : ReadJournal()) {
        // The listener may release itself inside a callback, so this is checked before each
        // delivery. The loop walks a copy of the journal, which lets Deliver close entries
        // meanwhile.
        if (listener_ == nullptr) {
            break;
        }
        // An open purchase whose product is not registered this time stays in the journal for a
        // later initialisation.
        if (const Purchasing::Product* product = Find(open.productId)) {
            Deliver(*product, open);
        }
    }
}

void StandInStoreProvider::Release(Purchasing::IStoreListener& listener) {
    // Only the current listener can detach itself; a late Release from a replaced one changes
    // nothing.
    if (listener_ == &listener) {
        listener_ = nullptr;
    }
}

const Purchasing::Product* StandInStoreProvider::Find(const std::string& id) const {
    for (const Purchasing::Product& product : products_) {
        if (product.definition.id == id) {
            return &product;
        }
    }
    return nullptr;
}

void StandInStoreProvider::InitiatePurchase(const Purchasing::Product& product) {
    if (listener_ == nullptr) {
        return;
    }
    // Looks the product up again by id, so the store's own entry decides availability and supplies
    // the sheet's title and price, not the caller's copy.
    const Purchasing::Product* known = initialized_ ? Find(product.definition.id) : nullptr;
    if (known == nullptr || !known->availableToPurchase) {
        listener_->OnPurchaseFailed(product, initialized_
                                                 ? Purchasing::PurchaseFailureReason::ProductUnavailable
                                                 : Purchasing::PurchaseFailureReason::PurchasingUnavailable);
        return;
    }
    // One sheet at a time: a second request fails at once, even for the same product, and the
    // first sheet stays open.
    if (asking_) {
        listener_->OnPurchaseFailed(product, Purchasing::PurchaseFailureReason::ExistingPurchasePending);
        return;
    }
    // Set before the prompt runs, because the prompt may call its decision immediately and Answer
    // ignores a decision when no sheet is waiting. Without a prompt the sheet waits for Answer or
    // AnswerScripted.
    asking_ = known->definition.id;
    if (prompt) {
        prompt(Question{known->definition.id, known->metadata.localizedTitle,
                        known->metadata.localizedPriceString},
               [this](bool buy) { Answer(buy); });
    }
}

void StandInStoreProvider::Answer(bool buy) {
    if (!asking_) {
        return;
    }
    // Copied and cleared before any callback, so the listener can start another purchase from
    // inside one, and a second answer to the same sheet does nothing.
    const std::string id = *asking_;
    asking_.reset();
    const Purchasing::Product* product = Find(id);
    // With the product or the listener gone, the answer is dropped before anything is signed or
    // journaled.
    if (product == nullptr || listener_ == nullptr) {
        return;
    }
    if (!buy) {
        listener_->OnPurchaseFailed(*product, Purchasing::PurchaseFailureReason::UserCancelled);
        return;
    }
    Zorvex::Store::PurchaseData data;
    data.orderId = "ZVX." + RandomHex(10);
    data.packageName = kPackageName;
    data.productId = id;
    data.purchaseTime = NowMillis();
    data.purchaseState = 0;
    data.purchaseToken = RandomHex(16);
    Zorvex::Store::SignedPurchase signed_;
    try {
        // Throws when the key cannot be used. Nothing has been journaled by then, so the failed
        // purchase leaves no open entry.
        signed_ = Zorvex::Store::SignPurchase(data, secretKey_);
    } catch (const std::exception&) {
        // The key itself is never written anywhere.
        Host::Debug::LogError(
            "Stand-in store: the signing key (ZORVEX_STORE_KEY) is not a base64 32-byte seed");
        listener_->OnPurchaseFailed(*product, Purchasing::PurchaseFailureReason::Unknown);
        return;
    }
    // The order id doubles as the transaction id, the key by which Close later finds this entry.
    OpenPurchase open{data.orderId, id, Zorvex::Store::MakeReceiptText(signed_)};
    // Journaled before the client hears of it: a purchase is never only in memory.
    std::vector<OpenPurchase> journal = ReadJournal();
    journal.push_back(open);
    WriteJournal(journal);
    Deliver(*product, open);
}

void StandInStoreProvider::AnswerScripted() {
    // With no scripted answer left, the sheet stays open and nothing is consumed.
    if (asking_ && !scripted.empty()) {
        const bool next = scripted.front();
        scripted.pop_front();
        Answer(next);
    }
}

void StandInStoreProvider::Deliver(const Purchasing::Product& product, const OpenPurchase& open) {
    // Needs a listener; both callers check for one first. The transaction id and receipt go on a
    // copy, so the entry in products_ stays a plain product.
    Purchasing::PurchaseEventArgs args;
    args.purchasedProduct = product;
    args.purchasedProduct.transactionID = open.transactionID;
    args.purchasedProduct.receipt = open.receipt;
    // Pending leaves the journal entry in place until ConfirmPendingPurchase.
    if (listener_->ProcessPurchase(args) == Purchasing::PurchaseProcessingResult::Complete) {
        Close(open.transactionID);
    }
}

void StandInStoreProvider::ConfirmPendingPurchase(const Purchasing::Product& product) {
    Close(product.transactionID);
}

void StandInStoreProvider::Close(const std::string& transactionID) {
    std::vector<OpenPurchase> journal = ReadJournal();
    const auto before = journal.size();
    std::erase_if(journal, [&](const OpenPurchase& p) { return p.transactionID == transactionID; });
    // An unchanged size means the id was not open, for instance because it was closed before; the
    // journal is then not rewritten.
    if (journal.size() == before) {
        Host::Debug::LogWarning("Stand-in store: no open purchase " + transactionID + " to close");
        return;
    }
    WriteJournal(journal);
}

std::size_t StandInStoreProvider::OpenPurchases() const {
    return ReadJournal().size();
}

Host::ISettingsStore& StandInStoreProvider::Journal() const {
    return journal_ != nullptr ? *journal_ : ClientServices::Settings();
}

std::vector<StandInStoreProvider::OpenPurchase> StandInStoreProvider::ReadJournal() const {
    Host::ISettingsStore& store = Journal();
    if (!store.HasKey(kJournalKey)) {
        return {};
    }
    // With exceptions turned off, broken text yields a discarded value, which is not an array and
    // so takes the error path below.
    const nlohmann::json j = nlohmann::json::parse(store.GetString(kJournalKey), nullptr, false);
    std::vector<OpenPurchase> out;
    if (!j.is_array()) {
        Host::Debug::LogError("Stand-in store: the journal of open purchases cannot be read");
        return out;
    }
    for (const nlohmann::json& entry : j) {
        if (!entry.is_object()) {
            continue;
        }
        OpenPurchase p{entry.value("transactionID", ""), entry.value("productId", ""),
                       entry.value("receipt", "")};
        // An entry without a transaction id could not be closed by id, so it is left out, and the
        // next write drops it from the store.
        if (!p.transactionID.empty()) {
            out.push_back(std::move(p));
        }
    }
    return out;
}

void StandInStoreProvider::WriteJournal(const std::vector<OpenPurchase>& open) const {
    Host::ISettingsStore& store = Journal();
    // An unreadable journal is kept aside rather than overwritten.
    if (store.HasKey(kJournalKey)) {
        const std::string old = store.GetString(kJournalKey);
        // ReadJournal returns an empty list for such text, so the write below would otherwise
        // replace it with only the new entries.
        if (!nlohmann::json::parse(old, nullptr, false).is_array()) {
            store.SetString(std::string(kJournalKey) + ".unreadable", old);
        }
    }
    nlohmann::json j = nlohmann::json::array();
    for (const OpenPurchase& p : open) {
        j.push_back({{"transactionID", p.transactionID}, {"productId", p.productId}, {"receipt", p.receipt}});
    }
    // Replaces the whole list, so callers pass every purchase that is to stay open, not just the
    // changed one. Save follows at once so that the change does not wait for a later save.
    store.SetString(kJournalKey, j.dump());
    store.Save();
}
