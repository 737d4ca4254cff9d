/*
 * Runs the sealed credential store against real files in a temporary folder, through round trips,
 * removals, damaged files and failed writes, and the memory store on its own. Tests that reopen a
 * folder end the first store's scope beforehand, so the next store has to take its values from the
 * files. The damage cases share one parameterized body, fed by a table of functions that alter the
 * files and the status each should lead to. Several tests also capture the log and search it for
 * the secrets.
 */
#include "host/services/CredentialStore.h"

#include "ServiceTestSupport.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>

namespace Host {
namespace {

using Testing::CapturedLog;
using Testing::ModeOf;
using Testing::TempDir;

// The accented letters take several bytes each in UTF-8, so the round trip covers more than plain
// ASCII.
const std::string kPassword = "hunter2-Mật-khẩu";
const std::string kToken = "EAAGm0PX4ZCpsBAKZC-social-token";

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The leading parts are searched for as well, so a line that holds only a shortened secret is
// caught too.
bool AnyLineHoldsASecret(const CapturedLog& log) {
    return log.Mentions(kPassword) || log.Mentions(kToken) || log.Mentions("hunter2") ||
           log.Mentions("EAAGm0");
}

// Restores the process's umask at the end of a test.
class UmaskGuard {
public:
    // umask returns the old mask as it sets the new one, which gives the destructor what it must
    // restore. The mask belongs to the whole process, so a leftover one would affect later tests.
    explicit UmaskGuard(mode_t mask) : old_(::umask(mask)) {}
    ~UmaskGuard() { ::umask(old_); }

private:
    mode_t old_;
};

TEST(CredentialStoreTest, EntriesSurviveReopeningInPrivateSealedFiles) {
    TempDir dir;
    // Under mask 0 a file made with the usual 0666 request would keep all those bits, so a result
    // of 0600 can only come from the store's own doing.
    UmaskGuard openUmask(0); // the files must be 0600 whatever the umask allows
    CapturedLog log;
    {
        SealedCredentialStore store(dir.path(), log.Sink());
        EXPECT_EQ(store.Status(), CredentialStoreStatus::Ok);
        // A new folder is not an error: the status is Ok and an absent entry reads as an empty
        // string.
        EXPECT_EQ(store.Get(CredentialEntry::AccountPassword), "");
        EXPECT_TRUE(store.Set(CredentialEntry::AccountPassword, kPassword));
        EXPECT_TRUE(store.Set(CredentialEntry::AccessToken, kToken));
        EXPECT_EQ(store.Get(CredentialEntry::AccountPassword), kPassword);
    }
    const auto sealed = dir / SealedCredentialStore::kSealedFileName;
    const auto key = dir / SealedCredentialStore::kKeyFileName;
    EXPECT_EQ(ModeOf(sealed), 0600u);
    EXPECT_EQ(ModeOf(key), 0600u);
    EXPECT_EQ(std::filesystem::file_size(key), 32u);
    const std::string content = ReadAll(sealed);
    // The search uses only the ASCII start of each secret, so even a partly readable value would
    // fail the test.
    EXPECT_EQ(content.find("hunter2"), std::string::npos);
    EXPECT_EQ(content.find("EAAGm0"), std::string::npos);
    // Only the store's own files are left in the folder (no temporary files).
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
        2);

    SealedCredentialStore reopened(dir.path(), log.Sink());
    EXPECT_EQ(reopened.Status(), CredentialStoreStatus::Ok);
    EXPECT_EQ(reopened.Get(CredentialEntry::AccountPassword), kPassword);
    EXPECT_EQ(reopened.Get(CredentialEntry::AccessToken), kToken);
    EXPECT_FALSE(AnyLineHoldsASecret(log));
}

TEST(CredentialStoreTest, EmptyValueRemovesItsEntry) {
    TempDir dir;
    {
        SealedCredentialStore store(dir.path());
        ASSERT_TRUE(store.Set(CredentialEntry::AccountPassword, kPassword));
        ASSERT_TRUE(store.Set(CredentialEntry::AccessToken, kToken));
        // Only the password goes; the next store must still find the token, which shows that
        // removal rewrites the file without losing the other entry.
        ASSERT_TRUE(store.Set(CredentialEntry::AccountPassword, ""));
    }
    {
        SealedCredentialStore store(dir.path());
        EXPECT_EQ(store.Get(CredentialEntry::AccountPassword), "");
        EXPECT_EQ(store.Get(CredentialEntry::AccessToken), kToken);
        ASSERT_TRUE(store.Set(CredentialEntry::AccessToken, ""));
    }
    // Nothing left to keep: no sealed file at all.
    EXPECT_FALSE(std::filesystem::exists(dir / SealedCredentialStore::kSealedFileName));
    SealedCredentialStore store(dir.path());
    EXPECT_EQ(store.Status(), CredentialStoreStatus::Ok);
    EXPECT_EQ(store.Get(CredentialEntry::AccessToken), "");
}

// One way to damage the files and the status it must lead to. `apply` is a plain function pointer,
// so the lambdas in the table cannot capture anything.
struct Tampering {
    const char* name;
    CredentialStoreStatus expected;
    void (*apply)(const std::filesystem::path& sealed, const std::filesystem::path& key);
};

// `fromEnd` counts back from the last byte: 0 is the last one, and 20 in a 64-byte file is index
// 64 - 1 - 20 = 43. The file must be longer than `fromEnd`, else the index wraps around. XOR with
// 0x01 changes the byte whatever its value.
void FlipByte(const std::filesystem::path& file, std::size_t fromEnd) {
    std::string bytes = ReadAll(file);
    bytes[bytes.size() - 1 - fromEnd] ^= 0x01;
    WriteAll(file, bytes);
}

// Tampered is expected where a key of the right size is present but the sealed content does not
// pass with it. Unreadable is expected where the key is missing or has the wrong size, or the
// sealed path is not a regular file.
const Tampering kTamperings[] = {
    {"FlippedCiphertextByte", CredentialStoreStatus::Tampered,
     [](const auto& sealed, const auto&) { FlipByte(sealed, 20); }},
    {"FlippedTagByte", CredentialStoreStatus::Tampered,
     [](const auto& sealed, const auto&) { FlipByte(sealed, 0); }},
    {"FlippedNonceByte", CredentialStoreStatus::Tampered,
     [](const auto& sealed, const auto&) {
         std::string bytes = ReadAll(sealed);
         bytes[6] ^= 0x40;
         WriteAll(sealed, bytes);
     }},
    {"WrongFormatVersion", CredentialStoreStatus::Tampered,
     [](const auto& sealed, const auto&) {
         std::string bytes = ReadAll(sealed);
         // This is an assignment and not a flip, so the case damages the file only while the store
         // writes a value other than 2 at this offset.
         bytes[4] = 2;
         WriteAll(sealed, bytes);
     }},
    {"Truncated", CredentialStoreStatus::Tampered,
     [](const auto& sealed, const auto&) { std::filesystem::resize_file(sealed, 12); }},
    {"Emptied", CredentialStoreStatus::Tampered,
     [](const auto& sealed, const auto&) { std::filesystem::resize_file(sealed, 0); }},
    {"OtherKey", CredentialStoreStatus::Tampered,
     [](const auto&, const auto& key) { WriteAll(key, std::string(32, '\x11')); }},
    {"KeyMissing", CredentialStoreStatus::Unreadable,
     [](const auto&, const auto& key) { std::filesystem::remove(key); }},
    {"KeyWrongSize", CredentialStoreStatus::Unreadable,
     [](const auto&, const auto& key) { WriteAll(key, std::string(31, '\x11')); }},
    {"SealedFileIsAFolder", CredentialStoreStatus::Unreadable,
     [](const auto& sealed, const auto&) {
         // The file goes first, because a folder cannot be created under a name that a file
         // already holds.
         std::filesystem::remove(sealed);
         std::filesystem::create_directory(sealed);
     }},
};

// GoogleTest finds this by argument-dependent lookup. Without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const Tampering& tampering, std::ostream* os) {
    *os << tampering.name;
}

class CredentialTamperTest : public ::testing::TestWithParam<Tampering> {};

TEST_P(CredentialTamperTest, DamagedFilesReadAsEmptyAreReportedAndAreReplacedByTheNextWrite) {
    TempDir dir;
    const auto sealed = dir / SealedCredentialStore::kSealedFileName;
    const auto key = dir / SealedCredentialStore::kKeyFileName;
    {
        SealedCredentialStore store(dir.path());
        ASSERT_TRUE(store.Set(CredentialEntry::AccountPassword, kPassword));
        ASSERT_TRUE(store.Set(CredentialEntry::AccessToken, kToken));
    }
    // The store above is already destroyed, so the damage is done to finished files and nothing
    // writes over it afterwards.
    GetParam().apply(sealed, key);

    CapturedLog log;
    {
        SealedCredentialStore store(dir.path(), log.Sink());
        EXPECT_EQ(store.Status(), GetParam().expected) << store.StatusMessage();
        // Exactly one error line: the damage is reported once for the store, not once for each
        // entry.
        EXPECT_EQ(log.Count(ServiceLogLevel::Error), 1u);
        EXPECT_EQ(store.Get(CredentialEntry::AccountPassword), "");
        EXPECT_EQ(store.Get(CredentialEntry::AccessToken), "");
        // Applies to the SealedFileIsAFolder case only. The folder is taken away so that the write
        // below can put a file under that name.
        if (std::filesystem::is_directory(sealed)) {
            std::filesystem::remove(sealed);
        }
        // The next write stores a sound file again (with a new key where the old one is unusable).
        EXPECT_TRUE(store.Set(CredentialEntry::AccessToken, kToken));
    }
    SealedCredentialStore reopened(dir.path(), log.Sink());
    EXPECT_EQ(reopened.Status(), CredentialStoreStatus::Ok) << reopened.StatusMessage();
    EXPECT_EQ(reopened.Get(CredentialEntry::AccessToken), kToken);
    // The password was lost with the damaged file, and writing the token must not bring it back.
    EXPECT_EQ(reopened.Get(CredentialEntry::AccountPassword), "");
    EXPECT_EQ(ModeOf(key), 0600u);
    EXPECT_FALSE(AnyLineHoldsASecret(log));
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Tamperings, CredentialTamperTest, ::testing::ValuesIn(kTamperings),
                         [](const ::testing::TestParamInfo<Tampering>& info) {
                             return std::string(info.param.name);
                         });

TEST(CredentialStoreTest, RemovingEveryEntryClearsATamperedFile) {
    TempDir dir;
    {
        SealedCredentialStore store(dir.path());
        ASSERT_TRUE(store.Set(CredentialEntry::AccountPassword, kPassword));
    }
    FlipByte(dir / SealedCredentialStore::kSealedFileName, 3);
    {
        // This sink drops the error line that the damaged file is expected to cause.
        SealedCredentialStore store(dir.path(), [](ServiceLogLevel, std::string_view) {});
        ASSERT_EQ(store.Status(), CredentialStoreStatus::Tampered);
        // The value is already empty, but the file on the device does not say so: it is written anyway.
        EXPECT_TRUE(store.Set(CredentialEntry::AccountPassword, ""));
    }
    // Removing the last entry deletes the sealed file, and the damage goes with it, so a new store
    // reports Ok again.
    EXPECT_FALSE(std::filesystem::exists(dir / SealedCredentialStore::kSealedFileName));
    EXPECT_EQ(SealedCredentialStore(dir.path()).Status(), CredentialStoreStatus::Ok);
}

TEST(CredentialStoreTest, FailedWriteIsReportedAndKeepsTheValueForTheRun) {
    TempDir dir;
    CapturedLog log;
    // Opening succeeds because a folder without files simply holds no entries; the missing folder
    // matters only once something has to be written.
    SealedCredentialStore store(dir / "missing-folder", log.Sink());
    EXPECT_EQ(store.Status(), CredentialStoreStatus::Ok);
    EXPECT_FALSE(store.Set(CredentialEntry::AccountPassword, kPassword));
    EXPECT_EQ(store.Get(CredentialEntry::AccountPassword), kPassword);
    // The number of lines for a failed write is left open; the test only asks that there is at
    // least one.
    EXPECT_GE(log.Count(ServiceLogLevel::Error), 1u);
    // Setting the same value again still tries to write, and still says it failed.
    EXPECT_FALSE(store.Set(CredentialEntry::AccountPassword, kPassword));
    EXPECT_FALSE(AnyLineHoldsASecret(log));
}

TEST(CredentialStoreTest, MemoryStoreKeepsAndRemovesEntries) {
    MemoryCredentialStore store;
    EXPECT_TRUE(store.Set(CredentialEntry::AccountPassword, kPassword));
    EXPECT_TRUE(store.Set(CredentialEntry::AccessToken, kToken));
    EXPECT_EQ(store.Get(CredentialEntry::AccountPassword), kPassword);
    // As in the sealed store, an empty value removes the entry, so Has turns false and does not
    // report an entry with empty text.
    EXPECT_TRUE(store.Set(CredentialEntry::AccountPassword, ""));
    EXPECT_FALSE(store.Has(CredentialEntry::AccountPassword));
    EXPECT_TRUE(store.Has(CredentialEntry::AccessToken));
}

} // namespace
} // namespace Host
