/*
 * Sells the shop's products through a store provider and has the game server credit each purchase
 * before the store may close it. A purchase arrives in ProcessPurchase, is kept in unconfirmed_
 * and queued in toReport_, and ReportNext sends one report at a time once a login has succeeded on
 * the link. The answer handlers take the report out of reporting_, decide whether the purchase is
 * closed (Credited) or stays open, and send the next. After each new link RegisterCallback resets
 * this state, and the next login queues every open purchase again.
 */
#include "services/iap/IAPManager.h"

#include "framework/ErrorCodes.h"
#include "framework/ErrorManager.h"
#include "framework/GameManager.h"
#include "framework/LanguageManager.h"
#include "framework/Overlays.h"
#include "framework/SoundManager.h"
#include "framework/TextFormat.h"
#include "host/core/Debug.h"
#include "link/CallbackRegistry.h"
#include "link/GameManagerClient.h"
#include "link/GameManagerServer.h"
#include "link/MessageCommand.h"
#include "link/TypedHandler.h"
#include "messages/shop.h"
#include "services/iap/ShopConfigs.h"
#include "services/iap/StandInStore.h"

#include <algorithm>
#include <exception>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {

// Not owned: whoever sets a provider keeps it alive while it is in use. Null means the default
// provider, which is built only when it is first needed.
Purchasing::IPurchasingService* g_provider = nullptr;

StandInStoreProvider& DefaultProvider() {
    static StandInStoreProvider provider(StandInStoreProvider::ConfiguredKey());
    return provider;
}

// The host log and the on-screen log.
void Log(std::string_view line) {
    // Looks for an existing manager only, so that writing a log line never creates one.
    if (GameManager* manager = GameManager::ExistingInstance()) {
        manager->LogMessage(line);
    } else {
        Host::Debug::Log(line);
    }
}

void ShowLoading(bool show) {
    LoadingManager* loading = LoadingManager::Instance();
    loading->ShowLoading(show);
}

// Tells two failures apart: text that is not a JSON object gives nullopt, while a missing key or a
// value of another type gives an empty string. So {"json":5} read for "json" yields "". Callers
// that need a value must test for both.
std::optional<std::string> StringField(std::string_view text, const char* key) {
    // The last argument turns exceptions off; bad text gives a discarded value, which is_object()
    // then rejects.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) {
        return std::nullopt;
    }
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// One table for registering and unregistering, so the two cannot drift apart. The third entry
// listens on the pair of the request itself, where an error code without a bean can come back. The
// login entry is what starts the reporting.
std::vector<Link::PairHandler> Answers(IAPManager& manager) {
    using M = IAPManager;
    return {
        {MessageCommand::PAYMENT_COMMAND, MessageRespond::PaymentResponse::PAYMENT_SUCCESS,
         Link::Typed(manager, &M::OnPurchaseSuccessResponse, &M::OnPurchaseSuccessUnreadable)},
        {MessageCommand::PAYMENT_COMMAND, MessageRespond::PaymentResponse::PAYMENT_ERROR,
         Link::Typed(manager, &M::OnPurchaseFailResponse, &M::OnPurchaseFailUnreadable)},
        {MessageCommand::PAYMENT_COMMAND, MessageRequest::PaymentRequest::IAP_GOOGLE_PAYMENT_REQUEST,
         Link::Typed(manager, &M::OnPurchaseReportError)},
        {MessageCommand::USER_COMMAND, MessageRespond::UserRespone::LOGIN_RESPONSE_BEAN,
         Link::Typed(manager, &M::OnLoginResponse)},
    };
}

} // namespace

// ---- Receipt records ------------------------------------------------------------------------------------

std::optional<RecieptInfo> RecieptInfo::Parse(std::string_view text) {
    // An object without "Payload" still parses, with an empty payload; RecieptInfoDetails::Parse
    // then fails on that, so the purchase is refused there.
    std::optional<std::string> payload = StringField(text, "Payload");
    if (!payload) {
        return std::nullopt;
    }
    return RecieptInfo{std::move(*payload)};
}

std::optional<RecieptInfoDetails> RecieptInfoDetails::Parse(std::string_view text) {
    // The fields come back empty when their keys are missing, which is why ProcessPurchase also
    // checks them for empty strings.
    std::optional<std::string> json = StringField(text, "json");
    std::optional<std::string> signature = StringField(text, "signature");
    if (!json || !signature) {
        return std::nullopt;
    }
    return RecieptInfoDetails{std::move(*json), std::move(*signature)};
}

// ---- The purchase service -------------------------------------------------------------------------------

void IAPManager::SetProvider(Purchasing::IPurchasingService* provider) {
    // The controller and extensions came from the previous provider and must not be used with the
    // new one. Clearing them makes IsInitialized() false, so LoadProduct can run again.
    g_provider = provider;
    m_StoreController = nullptr;
    m_StoreExtensionProvider = nullptr;
}

Purchasing::IPurchasingService& IAPManager::Provider() {
    return g_provider != nullptr ? *g_provider : DefaultProvider();
}

void IAPManager::OnSingletonAwake() {
    // The service lives for the run; a copy made on first use must not go with the scene.
    Host::DontDestroyOnLoad(gameObject());
}

void IAPManager::OnDestroy() {
    // LoadProduct gave the provider a reference to this object as its listener, so the provider is
    // told before the object is gone.
    Provider().Release(*this);
}

Host::Routine IAPManager::OnLoadProduct() {
    // Puts the loading off until the frame in which it was asked for has ended.
    co_await Host::WaitForEndOfFrame();
    LoadProduct();
}

void IAPManager::LoadProduct() {
    if (IsInitialized()) {
        return;
    }
    Purchasing::ConfigurationBuilder builder;
    // Without a catalogue the store is still initialised, with no products, and the line below
    // logs a count of 0.
    if (std::shared_ptr<const ShopConfigs> catalogue = ShopConfigs::Instance()) {
        for (const ShopConfig& config : catalogue->GetAllConfig()) {
            builder.AddProduct(config.key_iap, Purchasing::ProductType::Consumable);
        }
    }
    Provider().Initialize(*this, builder);
    Log("INIT IAP: " + std::to_string(builder.products().size()));
}

bool IAPManager::IsInitialized() const {
    return m_StoreController != nullptr && m_StoreExtensionProvider != nullptr;
}

void IAPManager::OnInitialized(Purchasing::IStoreController& controller,
                               Purchasing::IExtensionProvider& extensions) {
    Log("OnInitialized: PASS");
    // Only the addresses are kept: both objects belong to the provider and have to outlive their
    // use here. From now on IsInitialized() is true.
    m_StoreController = &controller;
    m_StoreExtensionProvider = &extensions;
}

void IAPManager::OnInitializeFailed(Purchasing::InitializationFailureReason reason) {
    const std::string line =
        "OnInitializeFailed InitializationFailureReason:" + std::string(ReasonName(reason));
    // Logged as an error, and added to the on-screen text by hand, because Log() writes plain
    // lines only.
    Host::Debug::LogError(line);
    if (GameManager* manager = GameManager::ExistingInstance()) {
        manager->message.append(line).push_back('\n');
    }
}

void IAPManager::BuyProduct(const std::string& productId) {
    BuyProductID(productId);
}

// Starts a purchase and returns; the outcome comes later through ProcessPurchase or
// OnPurchaseFailed. A store that is not ready, or a product that is unknown or unavailable, leads
// to a log line and no call to the store.
void IAPManager::BuyProductID(const std::string& productId) {
    if (!IsInitialized()) {
        Host::Debug::Log("BuyProductID FAIL. Not initialized.");
        if (GameManager* manager = GameManager::ExistingInstance()) {
            manager->message.append("BuyProductID FAIL. Not initialized\n");
        }
        return;
    }
    const Purchasing::Product* product = GetProductById(productId);
    if (product != nullptr && product->availableToPurchase) {
        Log(FormatText("Purchasing product asychronously: '{0}'", {product->definition.id}).value_or(""));
        // Set before the store is called, since a store that answers from inside InitiatePurchase
        // must already find it. It is what tells a purchase the player has just made from one the
        // store brings back.
        purchasing_ = product->definition.id;
        m_StoreController->InitiatePurchase(*product);
        return;
    }
    Log("BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase");
}

std::string IAPManager::GetLocalPrice(const std::string& productId) const {
    const Purchasing::Product* product = GetProductById(productId);
    // An empty string stands for both an unknown product and a store that is not initialised yet.
    return product != nullptr ? product->metadata.localizedPriceString : std::string();
}

// Needs the controller alone, not the extensions. Null means either no store or no such id, so
// callers check the result before using it.
const Purchasing::Product* IAPManager::GetProductById(const std::string& productId) const {
    if (m_StoreController == nullptr) {
        Host::Debug::LogWarning("GetProductById: the store is not initialised");
        return nullptr;
    }
    for (const Purchasing::Product& product : m_StoreController->AllProducts()) {
        if (product.definition.id == productId) {
            return &product;
        }
    }
    return nullptr;
}

void IAPManager::OnPurchaseFailed(const Purchasing::Product& product,
                                  Purchasing::PurchaseFailureReason reason) {
    // With ExistingPurchasePending an earlier purchase of the product is still open. Its mark is
    // kept, so that when it arrives it still counts as the player's own, with sound, overlay and
    // messages. A failure of another product leaves the mark alone too.
    if (reason != Purchasing::PurchaseFailureReason::ExistingPurchasePending &&
        purchasing_ == product.definition.id) {
        purchasing_.reset();
    }
    MessageBox* box = MessageBox::Instance();
    box->ShowMessageBox("Can't purchase", "There's a problem when purchasing.");
    Log(FormatText("OnPurchaseFailed: FAIL. Product: '{0}', PurchaseFailureReason: {1}",
                   {product.definition.storeSpecificId, ReasonName(reason)})
            .value_or(""));
}

// ---- Reporting purchases --------------------------------------------------------------------------------

Purchasing::PurchaseProcessingResult
IAPManager::ProcessPurchase(const Purchasing::PurchaseEventArgs& purchase) {
    const Purchasing::Product& product = purchase.purchasedProduct;
    // An empty purchasing_ equals no id, so a purchase that the store brings back unasked is not
    // fresh and is handled without sound or overlay.
    const bool fresh = purchasing_ == product.definition.id;
    if (fresh) {
        purchasing_.reset();
    }
    // Keyed by transaction, not by product: two purchases of the same product are two entries,
    // while a repeated notice of one is dropped here.
    if (FindUnconfirmed(product.transactionID) != nullptr) {
        // The store told us of it already: one report per purchase.
        return Purchasing::PurchaseProcessingResult::Pending;
    }
    // The receipt is JSON within JSON: the outer object's "Payload" is a string that holds a
    // second object with "json" and "signature". Those two strings go to the server as they are.
    std::optional<RecieptInfo> receipt = RecieptInfo::Parse(product.receipt);
    std::optional<RecieptInfoDetails> details =
        receipt ? RecieptInfoDetails::Parse(receipt->Payload) : std::optional<RecieptInfoDetails>();
    if (!details || details->json.empty() || details->signature.empty()) {
        // Nothing the server could credit; the purchase stays open at the store.
        Host::Debug::LogError("ProcessPurchase: the receipt of " + product.definition.id +
                              " has no purchase data or signature");
        // Only a player who has just pressed buy gets the box; for a purchase brought back by the
        // store the log entry is all.
        if (fresh) {
            MessageBox* box = MessageBox::Instance();
            box->ShowMessageBox("Can't purchase", "There's a problem when purchasing.");
        }
        return Purchasing::PurchaseProcessingResult::Pending;
    }
    // The two flags start equal but end differently. The first (fresh) allows the loading overlay
    // and is cleared by the first answer or a new link. The second (boughtThisRun) stays, so the
    // result is still shown if the purchase is reported again after a reconnect.
    unconfirmed_.push_back(
        Unconfirmed{product, std::move(details->json), std::move(details->signature), fresh, fresh});
    toReport_.push_back(product.transactionID);
    if (fresh) {
        SoundManager* sound = SoundManager::Instance();
        sound->Play("purchase_success");
    }
    // Sends at once if the link is ready and no report is under way. Otherwise the id waits in the
    // queue for the next answer or login.
    ReportNext();
    // Closed at the store only once the server has credited it (Credited).
    return Purchasing::PurchaseProcessingResult::Pending;
}

// The pointer leads into unconfirmed_, so use it at once and do not keep it across an addition or
// a removal.
IAPManager::Unconfirmed* IAPManager::FindUnconfirmed(const std::string& transactionID) {
    for (Unconfirmed& entry : unconfirmed_) {
        if (entry.product.transactionID == transactionID) {
            return &entry;
        }
    }
    return nullptr;
}

void IAPManager::ReportNext() {
    // The answer handlers match a reply to a purchase only through reporting_, so a second report
    // must not leave before the first is answered. With A and B queued, A is sent; its answer
    // empties reporting_, and the handler's call to this method then sends B.
    if (reporting_ || !sessionReady_) {
        return;
    }
    GameManagerServer* server = GameManagerServer::ExistingInstance();
    if (server == nullptr || !server->IsConnected()) {
        // Reported after the next login.
        return;
    }
    while (!toReport_.empty()) {
        const std::string id = toReport_.front();
        toReport_.pop_front();
        Unconfirmed* entry = FindUnconfirmed(id);
        if (entry == nullptr) {
            // An id whose purchase is no longer open needs no report; go on to the next one.
            continue;
        }
        Core::Proto::ProcessPaymentGoogleRequestBean request;
        request.SetItemtype("iap");
        request.SetJsondata(entry->jsondata);
        request.SetSignature(entry->signature);
        Reporting reporting{id, false};
        if (entry->fresh) {
            ShowLoading(true);
            reporting.busyShown = true;
        }
        // If sending fails, the id has already left the queue but the purchase is still in
        // unconfirmed_, so the next login queues it again. The overlay raised above is taken down
        // at once, because no answer will come to do it.
        if (server->Send(request, MessageCommand::PAYMENT_COMMAND,
                         MessageRequest::PaymentRequest::IAP_GOOGLE_PAYMENT_REQUEST)) {
            Host::Debug::Log("Sent request process google to server.");
            reporting_ = std::move(reporting);
        } else if (reporting.busyShown) {
            ShowLoading(false);
        }
        // At most one report is tried per call, whether or not it could be sent.
        return;
    }
}

// Ends the wait for the report under way and gives its transaction id; each answer handler goes
// through here before it acts. With no report waiting it returns nullopt, so a stray or repeated
// answer cannot close a purchase.
std::optional<std::string> IAPManager::TakeAnswered(const char* handler) {
    if (!reporting_) {
        Host::Debug::LogWarning(std::string(handler) + ": no purchase report waits for an answer; ignored");
        return std::nullopt;
    }
    Reporting answered = std::move(*reporting_);
    reporting_.reset();
    // Only an overlay that this report raised is taken down; a silent report leaves the overlay as
    // it is.
    if (answered.busyShown) {
        ShowLoading(false);
    }
    if (Unconfirmed* entry = FindUnconfirmed(answered.transactionID)) {
        // Whatever the answer, the player is no longer waiting for this one.
        entry->fresh = false;
    }
    return answered.transactionID;
}

void IAPManager::Credited(const std::string& transactionID) {
    const auto it = std::find_if(unconfirmed_.begin(), unconfirmed_.end(), [&](const Unconfirmed& e) {
        return e.product.transactionID == transactionID;
    });
    if (it == unconfirmed_.end()) {
        return;
    }
    if (m_StoreController != nullptr) {
        // Called before the erase, because the product passed to the store is the entry's own
        // copy.
        m_StoreController->ConfirmPendingPurchase(it->product);
    }
    unconfirmed_.erase(it);
}

bool IAPManager::BoughtThisRun(const std::string& transactionID) {
    const Unconfirmed* entry = FindUnconfirmed(transactionID);
    // False as well once the entry is gone, so ask before Credited() removes it.
    return entry != nullptr && entry->boughtThisRun;
}

bool IAPManager::OnPurchaseSuccessResponse(const Core::Proto::ProcessPaymentIAPResponseBean& reply,
                                           int errorCode) {
    const std::optional<std::string> answered = TakeAnswered("OnPurchaseSuccessResponse");
    if (!answered) {
        return false;
    }
    // Read now: Credited() below erases the entry, and the success box would then never appear.
    const bool shown = BoughtThisRun(*answered);
    // Two codes are at work: errorCode belongs to the packet, reply.ErrorCode() to the bean inside
    // it. The purchase is closed only if both are 0.
    if (errorCode != 0) {
        // Not answered on its merits (the server could not take it now): the purchase stays open.
        Host::Debug::LogError("OnPurchaseSuccessResponse error code: " + std::to_string(errorCode));
        if (shown) {
            ErrorManager::Instance()->ShowErrorMessage(errorCode);
        }
    } else if (reply.ErrorCode() == 0) {
        // Credited now, or earlier (a replay after a login): closed at the store either way, and only the
        // purchase of this run says so.
        Credited(*answered);
        GameManagerClient* client = GameManagerClient::Instance();
        // The reply's own contents do not change the balance here; the client asks the server for
        // the new one.
        client->UpdateMoneyRequest();
        if (shown) {
            MessageBox::Instance()->ShowMessageBox(CommonText("IAP_TITLE"), CommonText("IAP_PURSUCCESS"));
        }
    }
    // Reached from every branch above, so one refused purchase does not hold up those queued
    // behind it.
    ReportNext();
    return false;
}

void IAPManager::OnPurchaseSuccessUnreadable(const Link::HandlerFailure&) {
    // The purchase on its way is answered, with nothing credited; the next one is reported.
    if (TakeAnswered("OnPurchaseSuccessResponse")) {
        ReportNext();
    }
}

bool IAPManager::OnPurchaseFailResponse(const Core::Proto::ProcessPaymentErrorBean& reply, int errorCode) {
    const std::optional<std::string> answered = TakeAnswered("OnPurchaseFailResponse");
    if (!answered) {
        return false;
    }
    const bool shown = BoughtThisRun(*answered);
    if (errorCode == 0) {
        // The bean's code counts within the payment range of the server's error codes.
        const std::int32_t code = reply.ErrorCode() + Zorvex::Contract::kPaymentCodeBase;
        if (shown) {
            ErrorManager::Instance()->ShowErrorMessage(reply.ErrorCode(), ErrorPrefix::PaymentErrorCode);
        }
        // A purchase that can never be credited (its receipt does not verify, its product is unknown, its
        // order belongs to another account) is closed at the store, or it would come back after every
        // login and block buying the product again. Any other refusal may pass later: it stays open.
        if (code == static_cast<std::int32_t>(PaymentErrorCode::PAYMENT_VERIFY_ERROR) ||
            code == static_cast<std::int32_t>(PaymentErrorCode::PAYMENT_PRODUCT_ID_ERROR)) {
            Host::Debug::LogError("Purchase refused for good (code " + std::to_string(code) +
                                  "), closed at the store: order " + *answered);
            // Nothing was credited here; the call is used for its effect of confirming the
            // purchase at the store and dropping the entry, so later logins do not report it
            // again.
            Credited(*answered);
        }
    }
    ReportNext();
    return false;
}

void IAPManager::OnPurchaseFailUnreadable(const Link::HandlerFailure&) {
    // The refusal could not be read, so its reason is unknown: the purchase stays open and is
    // reported again after the next login.
    if (TakeAnswered("OnPurchaseFailResponse")) {
        ReportNext();
    }
}

bool IAPManager::OnPurchaseReportError(int errorCode) {
    // Must come before TakeAnswered: a code of 0 on this pair is no verdict, and taking the report
    // here would leave the real answer without a purchase to match.
    if (errorCode == 0) {
        return false;
    }
    const std::optional<std::string> answered = TakeAnswered("OnPurchaseReportError");
    if (!answered) {
        return false;
    }
    // The server could not take the report now: the purchase stays open for the next login.
    Host::Debug::LogError("OnPurchaseReportError error code: " + std::to_string(errorCode));
    // The entry is still there, since this path never closes a purchase.
    if (BoughtThisRun(*answered)) {
        ErrorManager::Instance()->ShowErrorMessage(errorCode);
    }
    ReportNext();
    return false;
}

bool IAPManager::OnLoginResponse(int errorCode) {
    // A failed login leaves sessionReady_ as it was, so on a new link reports go on waiting.
    if (errorCode != 0) {
        return false;
    }
    sessionReady_ = true;
    // Emptied first so that no id is queued twice. If A was still waiting and B was left open by a
    // refusal, the queue afterwards holds A and B once each.
    toReport_.clear();
    for (Unconfirmed& entry : unconfirmed_) {
        toReport_.push_back(entry.product.transactionID);
    }
    ReportNext();
    return false;
}

void IAPManager::RegisterCallback() {
    // A new link: nothing is on its way on it and nobody has logged in on it yet.
    reporting_.reset();
    // Holds reports back until OnLoginResponse sees a successful login on this link. The queue can
    // be dropped without loss, because that login fills it again from unconfirmed_.
    sessionReady_ = false;
    toReport_.clear();
    for (Unconfirmed& entry : unconfirmed_) {
        // Reports made after a reconnect raise no overlay. boughtThisRun is left alone, so the
        // player still hears the result.
        entry.fresh = false;
    }
    GameManagerServer* server = GameManagerServer::Instance();
    for (const Link::PairHandler& entry : Answers(*this)) {
        // Removed first, so that registering twice does not leave two handlers on a pair and have
        // each answer handled twice.
        server->UnregisterCallback(entry.command, entry.action, entry.handler);
        server->RegisterCallback(entry.command, entry.action, entry.handler);
    }
}

void IAPManager::UnRegisterCallback() {
    GameManagerServer* server = GameManagerServer::ExistingInstance();
    // With no server there is nothing to remove, and shutting down must not create one.
    if (server == nullptr) {
        return;
    }
    for (const Link::PairHandler& entry : Answers(*this)) {
        server->UnregisterCallback(entry.command, entry.action, entry.handler);
    }
}

// ---- Start-up hooks -------------------------------------------------------------------------------------

void LoadIapProducts() {
    IAPManager* manager = IAPManager::Instance();
    // The coroutine runs on the manager itself, so it belongs to the object whose products it
    // loads.
    manager->StartCoroutine(manager->OnLoadProduct());
}

void RegisterIapCallbacks() {
    // Instance() rather than ExistingInstance(): the manager has to be there when the link
    // registers its handlers, or no purchase answer or login would reach it.
    IAPManager* manager = IAPManager::Instance();
    manager->RegisterCallback();
}

void UnregisterIapCallbacks() {
    // Unlike registering, this must not bring a manager into being just to take its handlers away.
    if (IAPManager* manager = IAPManager::ExistingInstance()) {
        manager->UnRegisterCallback();
    }
}
