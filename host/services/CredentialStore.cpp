/*
 * Keeps two secrets in memory and mirrors them to one encrypted file. The constructor reads the
 * key file and then the sealed file; a sealed file that cannot be opened leaves the entries empty
 * and is recorded through Report. Get answers from memory alone, while Set changes memory first
 * and then has the whole file rewritten, with a key made at that point if there is none. keyState_
 * decides whether a key is used, created or replaced, and unwritten_ remembers that disk and
 * memory differ. The second store here has no file at all.
 */
#include "host/services/CredentialStore.h"

#include "host/services/PrivateFile.h"

#include <cstdint>
#include <cstring>
#include <sodium.h>
#include <utility>

namespace Host {
namespace {

// Sealed file: "ZVXC", format version, nonce, then the ciphertext of the entries with its tag. The first
// five bytes are authenticated as associated data.
constexpr unsigned char kMagic[] = {'Z', 'V', 'X', 'C', 1};
// Also the length of the associated data, which must be the same for sealing and opening.
constexpr std::size_t kHeaderBytes = sizeof kMagic;
constexpr std::size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
constexpr std::size_t kMaxFileBytes = 64 * 1024;

// Entries inside the sealed text: a one-byte id, a four-byte little-endian length, the bytes.
constexpr unsigned char EntryId(std::size_t index) {
    // Index 0 is stored as id 1 and index 1 as id 2. The ids are part of the file format, so
    // reordering CredentialEntry would return stored secrets under the wrong entry.
    return static_cast<unsigned char>(index + 1);
}

// clear() alone sets the length to zero and leaves the bytes in the buffer, so they are
// overwritten first. The compiler may drop a plain memset here, but not sodium_memzero.
void Wipe(std::string& secret) {
    if (!secret.empty()) {
        sodium_memzero(secret.data(), secret.size());
    }
    secret.clear();
}

// Empty values are left out, so two empty entries give an empty text, which WriteSealed takes as
// the sign to remove the file.
std::string Encode(const std::array<std::string, 2>& values) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string& value = values[i];
        if (value.empty()) {
            continue;
        }
        auto size = static_cast<uint32_t>(value.size());
        out.push_back(static_cast<char>(EntryId(i)));
        // Low byte first: a length of 300 is written as 2c 01 00 00.
        for (int shift = 0; shift < 32; shift += 8) {
            out.push_back(static_cast<char>((size >> shift) & 0xff));
        }
        out.append(value);
    }
    return out;
}

// False when the text is malformed. Unknown ids are skipped (a newer client may store more).
bool Decode(std::string_view text, std::array<std::string, 2>& values) {
    while (!text.empty()) {
        if (text.size() < 5) {
            return false;
        }
        auto id = static_cast<unsigned char>(text[0]);
        uint32_t size = 0;
        for (int i = 0; i < 4; ++i) {
            // The inner cast comes first because a negative char would spread its sign bit over
            // the higher bytes.
            size |= static_cast<uint32_t>(static_cast<unsigned char>(text[1 + i])) << (8 * i);
        }
        text.remove_prefix(5);
        // The length comes from the file, and remove_prefix past the end is undefined, so it is
        // checked against what is left.
        if (size > text.size()) {
            return false;
        }
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (id == EntryId(i)) {
                values[i].assign(text.substr(0, size));
            }
        }
        // Runs for known and unknown ids alike. If an id occurs twice, the later value wins.
        text.remove_prefix(size);
    }
    return true;
}

} // namespace

SealedCredentialStore::SealedCredentialStore(std::filesystem::path dataDir, ServiceLogSink log)
    : dataDir_(std::move(dataDir)), log_(std::move(log)) {
    Load();
}

SealedCredentialStore::~SealedCredentialStore() {
    for (auto& value : values_) {
        Wipe(value);
    }
    sodium_memzero(key_.data(), key_.size());
}

void SealedCredentialStore::Log(ServiceLogLevel level, std::string_view message) const {
    ServiceLog(log_, level, message);
}

// Load is the only caller. Failed writes just log, so Status() goes on telling how the files were
// found at opening, even after a Set has replaced them.
void SealedCredentialStore::Report(CredentialStoreStatus status, std::string message) {
    status_ = status;
    // What is on the device does not match what Get returns: the next Set writes, even an unchanged value.
    unwritten_ = true;
    statusMessage_ = std::move(message);
    Log(ServiceLogLevel::Error, statusMessage_);
}

// Fills key_ only when the file holds exactly kKeyBytes bytes; otherwise `why` gets the reason.
// Missing and Damaged are kept apart because EnsureKey creates a key for the first and replaces
// the file for the second.
SealedCredentialStore::KeyState SealedCredentialStore::ReadKey(std::string& why) {
    auto read = PrivateFile::Read(dataDir_ / kKeyFileName, kKeyBytes);
    if (read.status == PrivateFile::ReadStatus::Missing) {
        why = "the credential key is missing";
        return KeyState::Missing;
    }
    if (read.status != PrivateFile::ReadStatus::Ok || read.bytes.size() != kKeyBytes) {
        why = read.status == PrivateFile::ReadStatus::Ok
                  ? "the credential key has the wrong size"
                  : "the credential key cannot be read: " + read.error.message();
        Wipe(read.bytes);
        return KeyState::Damaged;
    }
    std::memcpy(key_.data(), read.bytes.data(), kKeyBytes);
    Wipe(read.bytes);
    return KeyState::Loaded;
}

void SealedCredentialStore::Load() {
    if (sodium_init() < 0) {
        Report(CredentialStoreStatus::Unreadable, "credential store: libsodium could not be initialised");
        return;
    }
    // Set writes to disk only when this is true; otherwise new values last for this run.
    sodiumReady_ = true;

    std::string keyWhy;
    // A missing key is no error yet: on a first run neither file exists. It is reported below only
    // when there is a sealed file to open.
    keyState_ = ReadKey(keyWhy);

    auto read = PrivateFile::Read(dataDir_ / kSealedFileName, kMaxFileBytes);
    if (read.status == PrivateFile::ReadStatus::Missing) {
        return;
    }
    if (read.status != PrivateFile::ReadStatus::Ok) {
        Report(CredentialStoreStatus::Unreadable, "credential store: the credential file cannot be read (" +
                                                      read.error.message() +
                                                      "); the credentials read as empty");
        return;
    }
    if (keyState_ != KeyState::Loaded) {
        Report(CredentialStoreStatus::Unreadable,
               "credential store: " + keyWhy + "; the credentials read as empty");
        return;
    }
    const std::string& sealed = read.bytes;
    // The shortest file let through has 5 + 24 + 16 = 45 bytes, which keeps the unsigned
    // subtractions below from wrapping round.
    if (sealed.size() < kHeaderBytes + kNonceBytes + kTagBytes ||
        std::memcmp(sealed.data(), kMagic, kHeaderBytes) != 0) {
        Report(CredentialStoreStatus::Tampered, "credential store: the credential file is not in the "
                                                "expected form; the credentials read as empty");
        return;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(sealed.data());
    const unsigned char* nonce = bytes + kHeaderBytes;
    const unsigned char* cipher = nonce + kNonceBytes;
    // Ciphertext and tag together, as the decrypt call expects them. A file of 100 bytes gives 100
    // - 5 - 24 = 71 here and 55 bytes of plain text.
    std::size_t cipherSize = sealed.size() - kHeaderBytes - kNonceBytes;
    std::string plain(cipherSize - kTagBytes, '\0');
    unsigned long long plainSize = 0;
    // The tag covers the header and the ciphertext and depends on the nonce and the key, so a
    // change in one of these, or a key from another installation, gives a nonzero result.
    int rc = crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(plain.data()),
                                                        &plainSize, nullptr, cipher, cipherSize, bytes,
                                                        kHeaderBytes, nonce, key_.data());
    if (rc != 0) {
        Wipe(plain);
        Report(CredentialStoreStatus::Tampered,
               "credential store: the credential file failed verification; the credentials read as empty");
        return;
    }
    plain.resize(static_cast<std::size_t>(plainSize));
    // Decoded into a local array, so that an error found halfway leaves values_ empty instead of
    // partly filled.
    std::array<std::string, kEntryCount> decoded;
    bool ok = Decode(plain, decoded);
    Wipe(plain);
    if (!ok) {
        for (auto& value : decoded) {
            Wipe(value);
        }
        Report(
            CredentialStoreStatus::Unreadable,
            "credential store: the credential file holds malformed entries; the credentials read as empty");
        return;
    }
    values_ = std::move(decoded);
}

// Called only when there is something to seal, so a client that stores nothing never gets a key
// file.
bool SealedCredentialStore::EnsureKey() {
    if (keyState_ == KeyState::Loaded) {
        return true;
    }
    std::array<unsigned char, kKeyBytes> fresh{};
    crypto_aead_xchacha20poly1305_ietf_keygen(fresh.data());
    std::string_view freshBytes(reinterpret_cast<const char*>(fresh.data()), fresh.size());
    const auto keyPath = dataDir_ / kKeyFileName;
    std::error_code ec;
    if (keyState_ == KeyState::Missing) {
        // Of two instances that start together only one may create the key. Plain overwriting
        // would make a file already sealed under the other key unreadable.
        ec = PrivateFile::CreateExclusive(keyPath, freshBytes);
        if (ec == std::errc::file_exists) {
            // Another instance made one first: use it.
            std::string why;
            // This read may find the file damaged, and the next branch then replaces it. If it is
            // missing again, ec still holds file_exists and the call fails.
            keyState_ = ReadKey(why);
            if (keyState_ == KeyState::Loaded) {
                sodium_memzero(fresh.data(), fresh.size());
                return true;
            }
        }
    }
    if (keyState_ == KeyState::Damaged) {
        // Whatever was sealed under the damaged key is lost already; a new key replaces it.
        ec = PrivateFile::WriteAtomically(keyPath, freshBytes);
    }
    if (ec) {
        sodium_memzero(fresh.data(), fresh.size());
        Log(ServiceLogLevel::Error, "credential store: cannot create the credential key: " + ec.message());
        return false;
    }
    // Taken over only once the key is on disk, so nothing is sealed under a key that would be lost
    // at exit.
    key_ = fresh;
    sodium_memzero(fresh.data(), fresh.size());
    keyState_ = KeyState::Loaded;
    return true;
}

bool SealedCredentialStore::WriteSealed() {
    const auto sealedPath = dataDir_ / kSealedFileName;
    std::string plain = Encode(values_);
    // Removing the file needs no key, so clearing the last entry works even when the key is
    // missing or damaged.
    if (plain.empty()) {
        if (auto ec = PrivateFile::Remove(sealedPath)) {
            Log(ServiceLogLevel::Error,
                "credential store: cannot remove the credential file: " + ec.message());
            return false;
        }
        return true;
    }
    if (!EnsureKey()) {
        Wipe(plain);
        return false;
    }
    std::string sealed(kHeaderBytes + kNonceBytes + plain.size() + kTagBytes, '\0');
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    std::memcpy(out, kMagic, kHeaderBytes);
    unsigned char* nonce = out + kHeaderBytes;
    // Each write needs a new nonce, as using one twice under the same key breaks the encryption.
    // With 24 random bytes a repeat is practically impossible.
    randombytes_buf(nonce, kNonceBytes);
    unsigned long long cipherSize = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + kNonceBytes, &cipherSize,
                                               reinterpret_cast<const unsigned char*>(plain.data()),
                                               plain.size(), out, kHeaderBytes, nullptr, nonce, key_.data());
    Wipe(plain);
    sealed.resize(kHeaderBytes + kNonceBytes + static_cast<std::size_t>(cipherSize));
    auto ec = PrivateFile::WriteAtomically(sealedPath, sealed);
    if (ec) {
        Log(ServiceLogLevel::Error, "credential store: cannot write the credential file: " + ec.message());
        return false;
    }
    return true;
}

std::string SealedCredentialStore::Get(CredentialEntry entry) const {
    return values_[static_cast<std::size_t>(entry)];
}

bool SealedCredentialStore::Set(CredentialEntry entry, std::string_view value) {
    std::string& slot = values_[static_cast<std::size_t>(entry)];
    // An unchanged value costs no write unless the disk is known to differ. After a failed load,
    // setting an empty value therefore still goes on and removes the unreadable file.
    if (slot == value && !unwritten_) {
        return true;
    }
    Wipe(slot);
    slot.assign(value);
    // The file holds all entries, so one successful write also catches up on an earlier failed
    // write of the other entry.
    unwritten_ = !sodiumReady_ || !WriteSealed();
    return !unwritten_;
}

std::string MemoryCredentialStore::Get(CredentialEntry entry) const {
    return values_[static_cast<std::size_t>(entry)];
}

bool MemoryCredentialStore::Set(CredentialEntry entry, std::string_view value) {
    values_[static_cast<std::size_t>(entry)].assign(value);
    return true;
}

bool MemoryCredentialStore::Has(CredentialEntry entry) const {
    return !values_[static_cast<std::size_t>(entry)].empty();
}

} // namespace Host
