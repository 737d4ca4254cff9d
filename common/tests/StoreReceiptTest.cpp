/*
 * Checks the purchase path from signing to parsing: data is signed with a key pair, verified over
 * its exact bytes and read back into fields. Other tests change one input at a time, the data, the
 * signature or the key, and expect refusal. Most use freshly generated keys, so nothing depends on
 * a particular pair.
 */
#include "common/StoreReceipt.h"

#include <gtest/gtest.h>

namespace Zorvex::Store {
namespace {

PurchaseData Sample() {
    return {"GPA.1234-5678", "zorvex.poker", "zorvex.gold.small", 1700000000000, 0, "tok"};
}

TEST(StoreReceiptTest, SignedPurchaseVerifiesAndParsesBack) {
    const StoreKeyPair keys = GenerateStoreKeyPair();
    const SignedPurchase signedPurchase = SignPurchase(Sample(), keys.secretKey);
    EXPECT_TRUE(VerifyPurchaseSignature(signedPurchase.jsondata, signedPurchase.signature, keys.publicKey));
    const auto parsed = ParsePurchaseData(signedPurchase.jsondata);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->orderId, "GPA.1234-5678");
    EXPECT_EQ(parsed->productId, "zorvex.gold.small");
    EXPECT_EQ(parsed->purchaseState, 0);
}

TEST(StoreReceiptTest, TamperedDataOrForeignKeyFails) {
    const StoreKeyPair keys = GenerateStoreKeyPair();
    const StoreKeyPair other = GenerateStoreKeyPair();
    SignedPurchase p = SignPurchase(Sample(), keys.secretKey);
    // Data and signature are intact here; only the public key belongs to another pair.
    EXPECT_FALSE(VerifyPurchaseSignature(p.jsondata, p.signature, other.publicKey));
    std::string tampered = p.jsondata;
    // The replacement has the same length and leaves valid JSON, so only the signature check can
    // notice it.
    tampered.replace(tampered.find("small"), 5, "large");
    EXPECT_FALSE(VerifyPurchaseSignature(tampered, p.signature, keys.publicKey));
    // An empty signature decodes to zero bytes, not the 64 required, so it fails before any
    // cryptographic check. The two cases below also stop at decoding.
    EXPECT_FALSE(VerifyPurchaseSignature(p.jsondata, "", keys.publicKey));
    EXPECT_FALSE(VerifyPurchaseSignature(p.jsondata, "not base64!", keys.publicKey));
    EXPECT_FALSE(VerifyPurchaseSignature(p.jsondata, p.signature, "short"));
}

TEST(StoreReceiptTest, DefaultConfigKeyMatchesTheDevelopmentStoreKey) {
    // The development store's key pair; its public half is the server's default store key.
    const SignedPurchase p = SignPurchase(Sample(), "pNazSoBCbBYTXWGAuP7MYbSFXiICjx2YTeUM8401cj0=");
    EXPECT_TRUE(
        VerifyPurchaseSignature(p.jsondata, p.signature, "9OiBI5GXp8gaJqehp86zfl9djd9eldz2trm1IxTCIDc="));
}

TEST(StoreReceiptTest, ReceiptTextCarriesPayloadWithJsonAndSignature) {
    const StoreKeyPair keys = GenerateStoreKeyPair();
    const SignedPurchase p = SignPurchase(Sample(), keys.secretKey);
    const auto receipt = nlohmann::json::parse(MakeReceiptText(p));
    // Payload is itself JSON text stored as a string, so it needs a second parse.
    const auto payload = nlohmann::json::parse(receipt.at("Payload").get<std::string>());
    EXPECT_EQ(payload.at("json"), p.jsondata);
    EXPECT_EQ(payload.at("signature"), p.signature);
}

TEST(StoreReceiptTest, MalformedPurchaseDataIsRefused) {
    EXPECT_FALSE(ParsePurchaseData("not json"));
    EXPECT_FALSE(ParsePurchaseData("[1,2]"));
    // The last three cases are valid objects, each with one fault: no order id, an order id that
    // is a number, and no purchase state.
    EXPECT_FALSE(ParsePurchaseData(R"({"productId":"x","purchaseState":0})"));
    EXPECT_FALSE(ParsePurchaseData(R"({"orderId":1,"productId":"x","purchaseState":0})"));
    EXPECT_FALSE(ParsePurchaseData(R"({"orderId":"o","productId":"x"})"));
}

} // namespace
} // namespace Zorvex::Store
