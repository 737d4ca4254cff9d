/*
 * Tests the SQLite-backed settings store through its whole life: writing and reopening, a killed
 * process, damaged files and places where no file can be opened. The status set on opening steers
 * what follows. Ok means the file is in use, ReplacedCorrupt means that a bad file was moved aside
 * for an empty one, and InMemoryOnly means that values last for the run only. Most tests close one
 * store before opening a second on the same file, since only the second shows what reached the
 * disk.
 */
#include "host/services/SettingsStore.h"

#include "ServiceTestSupport.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Host {
namespace {

using Testing::CapturedLog;
using Testing::TempDir;

void WriteBytes(const std::filesystem::path& file, const std::string& bytes, std::streamoff at = 0) {
    // Opening for both reading and writing keeps the existing content, which lets a test overwrite
    // bytes in the middle, but it fails if the file is missing. The fallback below then creates
    // it.
    std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
    if (!out) {
        out.open(file, std::ios::out | std::ios::binary);
    }
    out.seekp(at);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(SettingsStoreTest, ValuesSurviveReopeningExactly) {
    TempDir dir;
    const auto file = dir / SqliteSettingsStore::kFileName;
    const std::string json =
        R"({"userLoginInfo":{"hasLogined":true},"userLanguage":{"Language":"Tiếng Việt"}})";
    // The length is explicit because of the NUL: the four bytes are a, NUL, b and 0xff.
    const std::string binary("a\0b\xff", 4);
    {
        SqliteSettingsStore store(file);
        ASSERT_EQ(store.Status(), SettingsStoreStatus::Ok);
        EXPECT_FALSE(store.HasKey("KEY_USER_LOCAL_DATA"));
        EXPECT_EQ(store.GetString("KEY_USER_LOCAL_DATA", "fallback"), "fallback");
        EXPECT_TRUE(store.SetString("KEY_USER_LOCAL_DATA", "first"));
        EXPECT_TRUE(store.SetString("KEY_USER_LOCAL_DATA", json)); // the second write replaces the first
        EXPECT_EQ(store.GetString("KEY_USER_LOCAL_DATA"), json);   // readable before any Save
        EXPECT_TRUE(store.SetString("empty", ""));
        EXPECT_TRUE(store.SetString("binary", binary));
        EXPECT_TRUE(store.SetString("gone", "x"));
        EXPECT_TRUE(store.DeleteKey("gone"));
        // Deleting a key that does not exist counts as success.
        EXPECT_TRUE(store.DeleteKey("never-there"));
        EXPECT_TRUE(store.Save());
    }
    SqliteSettingsStore reopened(file);
    ASSERT_EQ(reopened.Status(), SettingsStoreStatus::Ok);
    EXPECT_EQ(reopened.GetString("KEY_USER_LOCAL_DATA"), json);
    EXPECT_TRUE(reopened.HasKey("empty"));
    // A stored empty string is a value of its own, so the fallback is not used.
    EXPECT_EQ(reopened.GetString("empty", "fallback"), "");
    EXPECT_EQ(reopened.GetString("binary"), binary);
    EXPECT_FALSE(reopened.HasKey("gone"));
}

// The child saves, then writes once more without saving, and is killed without any chance to close the
// database; both values are there when the parent opens the file.
TEST(SettingsStoreTest, SavedValueSurvivesSigkill) {
    TempDir dir;
    const auto file = dir / SqliteSettingsStore::kFileName;
    // The child sends one byte through this pipe once its writes are done, so the parent does not
    // kill it too early.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        // The store is never deleted, so its destructor cannot close the database and tidy up. The
        // child also uses no test assertions; it reports through the pipe and leaves only by _exit
        // or the signal.
        auto* store = new SqliteSettingsStore(file, [](ServiceLogLevel, std::string_view) {});
        bool ok = store->Status() == SettingsStoreStatus::Ok &&
                  store->SetString("KEY_USER_LOCAL_DATA", "saved") && store->Save() &&
                  store->SetString("after-save", "committed");
        char answer = ok ? 'y' : 'n';
        if (::write(ready[1], &answer, 1) != 1) {
            ::_exit(3);
        }
        // The child stays alive with the database open until the parent kills it.
        for (;;) {
            ::pause();
        }
    }
    ::close(ready[1]);
    char answer = 0;
    // This blocks until the child has answered. The parent has closed its own write end, so a
    // child that dies early gives end of file, a result of 0, and not an endless wait.
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    // Waiting for the child ensures that it is gone, along with its file locks, before the store
    // is reopened.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGKILL);
    // The answer is checked only now, so a child that reported failure has already been killed and
    // reaped.
    ASSERT_EQ(answer, 'y');

    SqliteSettingsStore reopened(file);
    EXPECT_EQ(reopened.Status(), SettingsStoreStatus::Ok);
    EXPECT_EQ(reopened.GetString("KEY_USER_LOCAL_DATA"), "saved");
    EXPECT_EQ(reopened.GetString("after-save"), "committed");
}

enum class Damage { Garbage, DamagedPages, ForeignSchema, Truncated };

// Found by the test framework through its name and used to print the parameter. The array is
// indexed by the enum value, so both must keep the same order.
void PrintTo(Damage damage, std::ostream* os) {
    static const char* names[] = {"Garbage", "DamagedPages", "ForeignSchema", "Truncated"};
    *os << names[static_cast<int>(damage)];
}

// Supplies the last part of each test's name, which must be unique and made of letters, digits or
// underscores.
std::string DamageName(const ::testing::TestParamInfo<Damage>& info) {
    static const char* names[] = {"Garbage", "DamagedPages", "ForeignSchema", "Truncated"};
    return names[static_cast<int>(info.param)];
}

class SettingsStoreCorruptTest : public ::testing::TestWithParam<Damage> {};

TEST_P(SettingsStoreCorruptTest, CorruptFileIsReportedAndReplacedByAnEmptyStore) {
    TempDir dir;
    const auto file = dir / SqliteSettingsStore::kFileName;
    switch (GetParam()) {
    case Damage::Garbage:
        // Two pages' worth of one letter, with no SQLite header at the start.
        WriteBytes(file, std::string(8192, 'z'));
        break;
    case Damage::DamagedPages:
    case Damage::Truncated: {
        {
            // The inner scope closes the store before the file is measured and damaged. The 300
            // values of 200 bytes come to 60000 bytes, well over the five pages, 20480 bytes,
            // required below.
            SqliteSettingsStore store(file);
            for (int i = 0; i < 300; ++i) {
                ASSERT_TRUE(store.SetString("key" + std::to_string(i), std::string(200, 'v')));
            }
            ASSERT_TRUE(store.Save());
        }
        auto size = std::filesystem::file_size(file);
        ASSERT_GT(size, 5u * 4096u);
        if (GetParam() == Damage::DamagedPages) {
            // Page 1 with the file header stays intact, so the file still starts like a proper
            // database.
            WriteBytes(file, std::string(3 * 4096, '\xab'), 4096); // pages 2 to 4
        } else {
            // Keeps page 1 and the first 100 bytes of page 2, 4196 bytes in all.
            std::filesystem::resize_file(file, 4096 + 100);
        }
        break;
    }
    case Damage::ForeignSchema: {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        // The file is a valid database whose settings table has other columns, so the damage lies
        // in the schema and not in the bytes.
        ASSERT_EQ(sqlite3_prepare_v2(db, "CREATE TABLE settings (id INTEGER, blob BLOB)", -1, &stmt, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_DONE);
        // The statement has to be finalized first, because sqlite3_close refuses to close a
        // connection with statements still open.
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        break;
    }
    }

    CapturedLog log;
    {
        SqliteSettingsStore store(file, log.Sink());
        EXPECT_EQ(store.Status(), SettingsStoreStatus::ReplacedCorrupt) << store.StatusMessage();
        EXPECT_FALSE(store.StatusMessage().empty());
        EXPECT_EQ(log.Count(ServiceLogLevel::Error), 1u);
        EXPECT_FALSE(store.HasKey("key1"));
        // The bad file is kept under a new name, not deleted.
        EXPECT_TRUE(std::filesystem::exists(dir / "settings.sqlite3.corrupt"));
        EXPECT_TRUE(store.SetString("KEY_USER_LOCAL_DATA", "fresh"));
        EXPECT_TRUE(store.Save());
    }
    SqliteSettingsStore reopened(file);
    // The replacement is an ordinary store, so the next opening reports Ok and not the old damage.
    EXPECT_EQ(reopened.Status(), SettingsStoreStatus::Ok);
    EXPECT_EQ(reopened.GetString("KEY_USER_LOCAL_DATA"), "fresh");
}

INSTANTIATE_TEST_SUITE_P(Damages, SettingsStoreCorruptTest,
                         ::testing::Values(Damage::Garbage, Damage::DamagedPages, Damage::ForeignSchema,
                                           Damage::Truncated),
                         DamageName);

TEST(SettingsStoreTest, FileThatCannotBeOpenedGivesAnEmptyStoreInMemory) {
    TempDir dir;
    const auto file = dir / SqliteSettingsStore::kFileName;
    std::filesystem::create_directory(file); // a folder where the file should be
    // The entry inside makes the folder non-empty, so its survival shows that the store did not
    // clear the path to make room.
    std::filesystem::create_directory(file / "keep");
    CapturedLog log;
    SqliteSettingsStore store(file, log.Sink());
    EXPECT_EQ(store.Status(), SettingsStoreStatus::InMemoryOnly);
    EXPECT_EQ(log.Count(ServiceLogLevel::Error), 1u);
    EXPECT_FALSE(store.StatusMessage().empty());

    // The run goes on with its values in memory, and nothing claims they reached the device.
    EXPECT_FALSE(store.SetString("KEY_USER_LOCAL_DATA", "v"));
    // The write returned false because it did not reach the disk, yet the value can be read back
    // during this run.
    EXPECT_EQ(store.GetString("KEY_USER_LOCAL_DATA"), "v");
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(std::filesystem::is_directory(file / "keep")); // left untouched
}

TEST(SettingsStoreTest, MissingFolderGivesAnEmptyStoreInMemory) {
    TempDir dir;
    SqliteSettingsStore store(dir / "no-such-folder" / SqliteSettingsStore::kFileName,
                              [](ServiceLogLevel, std::string_view) {});
    EXPECT_EQ(store.Status(), SettingsStoreStatus::InMemoryOnly);
    EXPECT_FALSE(store.HasKey("a"));
}

TEST(SettingsStoreTest, InMemoryStoreWorksAndSaves) {
    // A store asked for in memory reports Ok and saves successfully, unlike one that fell back to
    // memory because its file could not be opened.
    auto store = SqliteSettingsStore::InMemory();
    EXPECT_EQ(store->Status(), SettingsStoreStatus::Ok);
    EXPECT_TRUE(store->SetString("k", "v"));
    EXPECT_TRUE(store->HasKey("k"));
    EXPECT_TRUE(store->DeleteKey("k"));
    EXPECT_FALSE(store->HasKey("k"));
    EXPECT_TRUE(store->Save());
}

} // namespace
} // namespace Host
