/*
 * Wraps libsodium's password hashing with one set of cost limits chosen at construction. The
 * constructor initialises the library and then makes a dummy hash with those same limits, so
 * VerifyDummy costs as much as verifying a hash made by Hash.
 */
#include "server/account/PasswordHasher.h"

#include <sodium.h>
#include <stdexcept>

namespace Zorvex::Server {

PasswordHasher::PasswordHasher(bool fastForTests)
    : opsLimit_(fastForTests ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE),
      memLimit_(fastForTests ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE) {
    // Only a negative result is a failure; 1 means the library was already initialised.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
    dummyHash_ = Hash("zorvex-dummy-password");
}

std::string PasswordHasher::Hash(std::string_view password) const {
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), opsLimit_, memLimit_) != 0)
        throw std::runtime_error("password hashing ran out of memory");
    // The text carries its salt and cost limits, so Verify needs no other input and also handles
    // hashes made with different limits.
    return out;
}

bool PasswordHasher::Verify(std::string_view storedHash, std::string_view password) const {
    const std::string hash(storedHash); // needs a terminated string
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

void PasswordHasher::VerifyDummy(std::string_view password) const {
    (void)Verify(dummyHash_, password);
}

} // namespace Zorvex::Server
