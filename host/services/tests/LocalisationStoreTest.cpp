/*
 * Tests a translation table parsed from tab-separated text and the store that answers from it in
 * the current language. Parse yields a table, a list of problems and an ok flag, where a bad row
 * costs just that row but a bad header costs the whole table. The store adds the enabled
 * languages, the current one and a log. Lookups that find nothing give an empty string, and failed
 * calls leave the store's state as it was.
 */
#include "host/services/LocalisationStore.h"

#include "ServiceTestSupport.h"

#include <gtest/gtest.h>

namespace Host {
namespace {

using Testing::CapturedLog;
using Testing::TempDir;

// HOST_SERVICES_TEST_DATA has to be defined by the build as the folder that holds the fixture.
const std::filesystem::path kFixture = std::filesystem::path(HOST_SERVICES_TEST_DATA) / "Texts.tsv";

TEST(LocalisationStoreTest, TableFileGivesTheTextOfTheCurrentLanguage) {
    CapturedLog log;
    LocalisationStore store({"English", "Vietnamese"}, "English", log.Sink());
    ASSERT_TRUE(store.LoadFile(kFixture));
    EXPECT_TRUE(log.lines->empty());
    EXPECT_EQ(store.EnabledLanguages(), (std::vector<std::string>{"English", "Vietnamese"}));
    EXPECT_EQ(store.CurrentLanguage(), "English");
    EXPECT_EQ(store.GetTranslation("Commons/RATE_TITLE"), "Rate us");
    EXPECT_EQ(store.GetTranslation("Commons/TWO_LINES"), "First line\nSecond line");

    EXPECT_TRUE(store.SetCurrentLanguage("Vietnamese"));
    EXPECT_EQ(store.CurrentLanguage(), "Vietnamese");
    EXPECT_EQ(store.GetTranslation("Commons/RATE_TITLE"), "Đánh giá");
    EXPECT_EQ(store.GetTranslation("Commons/COMMON_NOT_DEFINE"), "Lỗi không xác định");
    // A row without a Vietnamese cell, and a term the table does not have, give nothing.
    EXPECT_EQ(store.GetTranslation("Commons/ONLY_ENGLISH"), "");
    EXPECT_EQ(store.GetTranslation("Commons/NO_SUCH_KEY"), "");
    // The part before the slash belongs to the term, so the bare key finds nothing.
    EXPECT_EQ(store.GetTranslation("RATE_TITLE"), "");
}

TEST(LocalisationStoreTest, OnlyEnabledLanguagesBecomeCurrent) {
    CapturedLog log;
    LocalisationStore store({"English", "Vietnamese"}, "English", log.Sink());
    EXPECT_FALSE(store.SetCurrentLanguage("French"));
    // Language names are compared with case, so "english" is not "English".
    EXPECT_FALSE(store.SetCurrentLanguage("english"));
    EXPECT_FALSE(store.SetCurrentLanguage(""));
    EXPECT_EQ(store.CurrentLanguage(), "English");
    EXPECT_EQ(log.Count(ServiceLogLevel::Warning), 3u);

    // An initial language outside the enabled list does not stick; the store starts in English,
    // which stands first in this list.
    LocalisationStore fallback({"English", "Vietnamese"}, "Klingon",
                               [](ServiceLogLevel, std::string_view) {});
    EXPECT_EQ(fallback.CurrentLanguage(), "English");
}

TEST(LocalisationStoreTest, ParserAcceptsEscapesBomCrLfAndColumnsInAnyOrder) {
    auto result = LocalisationTable::Parse("\xEF\xBB\xBFKey\tVietnamese\tFrench\tEnglish\r\n"
                                           "\r\n"
                                           "Commons/A\tmột\\tcột\tun\tone\\\\two\r\n"
                                           "Commons/B\t\t\tempty in Vietnamese\t\r\n"
                                           "Commons/C\\n\tx\\q\n");
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(result.problems.empty());
    const auto& table = result.table;
    EXPECT_EQ(table.Languages(), (std::vector<std::string>{"Vietnamese", "French", "English"}));
    EXPECT_EQ(table.TermCount(), 3u);
    EXPECT_EQ(table.Text("Commons/A", "Vietnamese"), "một\tcột");
    EXPECT_EQ(table.Text("Commons/A", "English"), "one\\two");
    EXPECT_EQ(table.Text("Commons/B", "Vietnamese"), "");
    EXPECT_EQ(table.Text("Commons/B", "English"), "empty in Vietnamese");
    EXPECT_EQ(table.Text("Commons/C\\n", "Vietnamese"), "x\\q"); // terms are taken as written
    EXPECT_EQ(table.Text("Commons/A", "German"), "");

    // A column of a language that is not enabled is simply not used.
    LocalisationStore store;
    store.SetTable(result.table);
    // A default store answers in English here, even though Vietnamese is the table's first column.
    EXPECT_EQ(store.GetTranslation("Commons/A"), "one\\two");
}

TEST(LocalisationStoreTest, BadLinesAreReportedWithTheirNumberAndSkipped) {
    auto result = LocalisationTable::Parse("Key\tEnglish\tVietnamese\n"
                                           "Commons/GOOD\tgood\ttốt\n"
                                           "Commons/BAD_UTF8\t\xC3\x28\tx\n"
                                           "Commons/GOOD\tagain\tlại\n"
                                           "\tno term\tx\n"
                                           "Commons/WIDE\ta\tb\tstray\n"
                                           "Commons/OVERLONG\t\xC0\xAF\tx\n"
                                           "Commons/LAST\tlast\tcuối\n");
    ASSERT_TRUE(result.ok);
    ASSERT_EQ(result.problems.size(), 5u);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(result.problems[0].rfind("line 3:", 0), 0u) << result.problems[0];
    EXPECT_EQ(result.problems[1].rfind("line 4:", 0), 0u) << result.problems[1];
    EXPECT_EQ(result.problems[2].rfind("line 5:", 0), 0u) << result.problems[2];
    EXPECT_EQ(result.problems[3].rfind("line 6:", 0), 0u) << result.problems[3];
    EXPECT_EQ(result.problems[4].rfind("line 7:", 0), 0u) << result.problems[4];
    EXPECT_EQ(result.table.TermCount(), 2u);
    EXPECT_EQ(result.table.Text("Commons/GOOD", "English"), "good"); // the first of two is kept
    EXPECT_EQ(result.table.Text("Commons/LAST", "Vietnamese"), "cuối");
}

TEST(LocalisationStoreTest, TableWithoutAHeaderIsNotATable) {
    EXPECT_FALSE(LocalisationTable::Parse("").ok);
    EXPECT_FALSE(LocalisationTable::Parse("\n\r\n").ok);
    // The byte 0xFF never occurs in UTF-8, so this header cannot be read and no table results.
    EXPECT_FALSE(LocalisationTable::Parse("Key\t\xFF\n").ok);
}

TEST(LocalisationStoreTest, MissingFileIsReportedAndKeepsTheLoadedTable) {
    TempDir dir;
    CapturedLog log;
    LocalisationStore store({"English", "Vietnamese"}, "English", log.Sink());
    ASSERT_TRUE(store.LoadFile(kFixture));
    EXPECT_FALSE(store.LoadFile(dir / "Texts.tsv"));
    EXPECT_EQ(log.Count(ServiceLogLevel::Error), 1u);
    // The failed load came after a good one, and the earlier table still answers.
    EXPECT_EQ(store.GetTranslation("Commons/RATE_TITLE"), "Rate us");
}

} // namespace
} // namespace Host
