#pragma once

// argon2id password hashes (libsodium's crypto_pwhash_str). The interactive
// limits are the default; the minimum limits exist only to keep tests fast.

#include <string>
#include <string_view>

namespace Zorvex::Server {

class PasswordHasher {
public:
    explicit PasswordHasher(bool fastForTests);

    // Throws std::runtime_error when memory for the hash cannot be had.
    [[nodiscard]] std::string Hash(std::string_view password) const;
    [[nodiscard]] bool Verify(std::string_view storedHash, std::string_view password) const;
    // Spends the time of one verification, so that unknown names answer as slowly as wrong passwords.
    void VerifyDummy(std::string_view password) const;

private:
    unsigned long long opsLimit_;
    std::size_t memLimit_;
    std::string dummyHash_;
};

} // namespace Zorvex::Server
