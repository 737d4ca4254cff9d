#pragma once

// Purchase data of the stand-in store and its Ed25519 signature. The store
// (on the client's side) signs the purchase data with its secret key; the
// game server verifies it with the store's public key. Header-only, with no
// dependency beyond libsodium and nlohmann-json.
//
// Purchase data is a JSON object: {"orderId", "packageName", "productId",
// "purchaseTime" (ms), "purchaseState" (0 purchased), "purchaseToken"}.
// The signature is the standard base64 of the 64-byte detached signature of
// the purchase data's exact bytes. Keys are base64 too: the public key is 32
// bytes, the secret key is the 32-byte seed.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <sodium.h>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Zorvex::Store {

struct PurchaseData {
    std::string orderId;
    std::string packageName;
    std::string productId;
    int64_t purchaseTime = 0;
    int32_t purchaseState = 0; // 0 purchased, 1 cancelled, 2 pending
    std::string purchaseToken;
};

struct SignedPurchase {
    std::string jsondata;  // the purchase data, sent as ProcessPaymentGoogleRequestBean.jsondata
    std::string signature; // sent as ProcessPaymentGoogleRequestBean.signature
};

struct StoreKeyPair {
    std::string publicKey; // base64, for the server's configuration
    std::string secretKey; // base64 seed, for the store only
};

namespace Detail {

inline void InitSodium() {
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
}

inline std::string ToBase64(const unsigned char* bytes, std::size_t size) {
    std::string out(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), bytes, size, sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.size() - 1);
    return out;
}

// Exactly `size` bytes decoded from `text`, or false.
inline bool FromBase64(std::string_view text, unsigned char* out, std::size_t size) {
    std::size_t length = 0;
    return sodium_base642bin(out, size, text.data(), text.size(), " \n\r", &length, nullptr,
                             sodium_base64_VARIANT_ORIGINAL) == 0 &&
           length == size;
}

} // namespace Detail

inline StoreKeyPair GenerateStoreKeyPair() {
    Detail::InitSodium();
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    StoreKeyPair pair{Detail::ToBase64(pk, sizeof pk), Detail::ToBase64(sk, crypto_sign_SEEDBYTES)};
    sodium_memzero(sk, sizeof sk);
    return pair;
}

inline std::string EncodePurchaseData(const PurchaseData& p) {
    nlohmann::json j = {{"orderId", p.orderId},
                        {"packageName", p.packageName},
                        {"productId", p.productId},
                        {"purchaseTime", p.purchaseTime},
                        {"purchaseState", p.purchaseState},
                        {"purchaseToken", p.purchaseToken}};
    return j.dump();
}

// Throws std::invalid_argument when the secret key is not a base64 32-byte seed.
inline SignedPurchase SignPurchase(const PurchaseData& purchase, std::string_view secretKeyBase64) {
    Detail::InitSodium();
    unsigned char seed[crypto_sign_SEEDBYTES];
    if (!Detail::FromBase64(secretKeyBase64, seed, sizeof seed))
        throw std::invalid_argument("store secret key");
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_seed_keypair(pk, sk, seed);
    sodium_memzero(seed, sizeof seed);

    SignedPurchase out;
    out.jsondata = EncodePurchaseData(purchase);
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(out.jsondata.data()),
                         out.jsondata.size(), sk);
    sodium_memzero(sk, sizeof sk);
    out.signature = Detail::ToBase64(sig, sizeof sig);
    return out;
}

// The store's receipt text as the purchase service hands it to the client: {"Payload": "<json of {json,
// signature}>"}.
inline std::string MakeReceiptText(const SignedPurchase& purchase) {
    const nlohmann::json payload = {{"json", purchase.jsondata}, {"signature", purchase.signature}};
    return nlohmann::json{{"Payload", payload.dump()}}.dump();
}

// True when `signatureBase64` is the store's signature of exactly `jsondata`.
inline bool VerifyPurchaseSignature(std::string_view jsondata, std::string_view signatureBase64,
                                    std::string_view publicKeyBase64) {
    Detail::InitSodium();
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sig[crypto_sign_BYTES];
    if (!Detail::FromBase64(publicKeyBase64, pk, sizeof pk) ||
        !Detail::FromBase64(signatureBase64, sig, sizeof sig))
        return false;
    return crypto_sign_verify_detached(sig, reinterpret_cast<const unsigned char*>(jsondata.data()),
                                       jsondata.size(), pk) == 0;
}

// The fields of purchase data, or nothing when it is not an object with string ids and integer numbers.
inline std::optional<PurchaseData> ParsePurchaseData(std::string_view jsondata) {
    const auto j = nlohmann::json::parse(jsondata, nullptr, false);
    if (!j.is_object())
        return std::nullopt;
    PurchaseData p;
    auto str = [&](const char* key, std::string& out) {
        auto it = j.find(key);
        if (it == j.end() || !it->is_string())
            return false;
        out = it->get<std::string>();
        return true;
    };
    if (!str("orderId", p.orderId) || !str("productId", p.productId))
        return std::nullopt;
    str("packageName", p.packageName);
    str("purchaseToken", p.purchaseToken);
    if (auto it = j.find("purchaseTime"); it != j.end() && it->is_number_integer())
        p.purchaseTime = it->get<int64_t>();
    auto state = j.find("purchaseState");
    if (state == j.end() || !state->is_number_integer())
        return std::nullopt;
    p.purchaseState = static_cast<int32_t>(state->get<int64_t>());
    return p;
}

} // namespace Zorvex::Store
