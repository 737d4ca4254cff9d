#include "framework/TextFormat.h"
#include "framework/TextKeys.h"
#include "framework/tests/FrameworkTestSupport.h"
#include "host/services/LocalisationStore.h"

namespace {

TEST(TextTableTest, EveryKeyHasTextsInBothLanguagesWithTheRightPlaceholders) {
    const auto parsed =
        Host::LocalisationTable::LoadFile(SourceDir() / "assets" / Host::LocalisationStore::kTablePath);
    ASSERT_TRUE(parsed.ok);
    EXPECT_TRUE(parsed.problems.empty()) << parsed.problems.front();
    for (const TextKey& k : ClientTextKeys()) {
        const std::string term = "Commons/" + std::string(k.key);
        std::set<int> expected;
        for (int i = 0; i < k.arguments; ++i) {
            expected.insert(i);
        }
        for (const char* language : {"English", "Vietnamese"}) {
            const std::string text = parsed.table.Text(term, language);
            EXPECT_FALSE(text.empty()) << term << " has no " << language << " text";
            const auto used = PlaceholdersOf(text);
            ASSERT_TRUE(used.has_value()) << term << " (" << language << ") is not a valid pattern: " << text;
            EXPECT_EQ(*used, expected) << term << " (" << language << "): " << text;
        }
    }
}

TEST(TextTableTest, TheTableHasBothLanguagesAndEveryKey) {
    const auto parsed =
        Host::LocalisationTable::LoadFile(SourceDir() / "assets" / Host::LocalisationStore::kTablePath);
    ASSERT_TRUE(parsed.ok);
    EXPECT_EQ(parsed.table.Languages(), (std::vector<std::string>{"English", "Vietnamese"}));
    EXPECT_GE(parsed.table.TermCount(), ClientTextKeys().size());
}

} // namespace
