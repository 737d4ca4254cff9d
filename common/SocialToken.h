#pragma once

// Tokens of the stand-in social-login provider: the provider mints them, the
// account service verifies them. Header-only, with no dependency beyond
// libsodium, so the client's stand-in provider mints them the same way.
//
// token = base64url(payload) "." base64url(HMAC-SHA256(secret, base64url(payload)))
// payload = id "\n" name "\n" avatar "\n" expiry (Unix seconds, decimal)

#include <cstdint>
#include <optional>
#include <sodium.h>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Zorvex::Social {

struct SocialIdentity {
    std::string id;     // 1 to 64 of A-Z a-z 0-9 '_' '-'
    std::string name;   // display name, no line breaks
    std::string avatar; // picture address, may be empty
    int64_t expiresAt = 0;
};

namespace Detail {

inline void InitSodium() {
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
}

inline std::string ToBase64Url(std::string_view bytes) {
    std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    out.resize(out.size() - 1); // the terminating zero
    return out;
}

inline std::optional<std::string> FromBase64Url(std::string_view text) {
    std::string out(text.size(), '\0');
    std::size_t length = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(),
                          nullptr, &length, nullptr, sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0)
        return std::nullopt;
    out.resize(length);
    return out;
}

inline std::string Mac(std::string_view message, std::string_view secret) {
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(secret.data()), secret.size());
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(message.data()),
                                  message.size());
    crypto_auth_hmacsha256_final(&state, mac);
    return std::string(reinterpret_cast<const char*>(mac), sizeof mac);
}

inline bool IsValidId(std::string_view id) {
    if (id.empty() || id.size() > 64)
        return false;
    for (char c : id) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

} // namespace Detail

// Throws std::invalid_argument for an id or a name that a token cannot carry.
inline std::string MintSocialToken(const SocialIdentity& who, std::string_view secret) {
    Detail::InitSodium();
    if (!Detail::IsValidId(who.id))
        throw std::invalid_argument("social id");
    if (who.name.find('\n') != std::string::npos || who.avatar.find('\n') != std::string::npos)
        throw std::invalid_argument("social name or avatar");
    const std::string payload =
        who.id + "\n" + who.name + "\n" + who.avatar + "\n" + std::to_string(who.expiresAt);
    const std::string body = Detail::ToBase64Url(payload);
    return body + "." + Detail::ToBase64Url(Detail::Mac(body, secret));
}

// The identity of a token signed with `secret` that has not expired at `now`; nothing otherwise.
inline std::optional<SocialIdentity> VerifySocialToken(std::string_view token, std::string_view secret,
                                                       int64_t now) {
    Detail::InitSodium();
    if (token.size() > 4096)
        return std::nullopt;
    const auto dot = token.find('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    const std::string_view body = token.substr(0, dot);
    const auto mac = Detail::FromBase64Url(token.substr(dot + 1));
    if (!mac || mac->size() != crypto_auth_hmacsha256_BYTES)
        return std::nullopt;
    const std::string expected = Detail::Mac(body, secret);
    if (sodium_memcmp(expected.data(), mac->data(), expected.size()) != 0)
        return std::nullopt;

    const auto payload = Detail::FromBase64Url(body);
    if (!payload)
        return std::nullopt;
    SocialIdentity who;
    std::string_view rest(*payload);
    std::string* parts[] = {&who.id, &who.name, &who.avatar};
    for (std::string* part : parts) {
        const auto nl = rest.find('\n');
        if (nl == std::string_view::npos)
            return std::nullopt;
        *part = std::string(rest.substr(0, nl));
        rest.remove_prefix(nl + 1);
    }
    if (rest.empty() || rest.size() > 18)
        return std::nullopt;
    int64_t expiry = 0;
    for (char c : rest) {
        if (c < '0' || c > '9')
            return std::nullopt;
        expiry = expiry * 10 + (c - '0');
    }
    who.expiresAt = expiry;
    if (!Detail::IsValidId(who.id) || who.expiresAt <= now)
        return std::nullopt;
    return who;
}

} // namespace Zorvex::Social
