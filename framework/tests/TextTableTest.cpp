#include "framework/TextFormat.h"
#include "framework/TextKeys.h"
#include "framework/tests/FrameworkTestSupport.h"
#include "host/services/LocalisationStore.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace {

TEST(TextTableTest, EveryKeyHasTextsInBothLanguagesWithTheRightPlaceholders) {
    const auto parsed =
        Host::LocalisationTable::LoadFile(SourceDir() / "assets" / Host::LocalisationStore::kTablePath);
    ASSERT_TRUE(parsed.ok);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(parsed.problems.empty()) << parsed.problems.front();
    for (const TextKey& k : ClientTextKeys()) {
        const std::string term = "Commons/" + std::string(k.key);
        // A key with 2 arguments expects exactly {0, 1}: a translation that drops an argument or
        // uses an index beyond them fails, while order and repeats do not matter.
        std::set<int> expected;
        for (int i = 0; i < k.arguments; ++i) {
            expected.insert(i);
        }
        for (const char* language : {"English", "Vietnamese"}) {
            const std::string text = parsed.table.Text(term, language);
            EXPECT_FALSE(text.empty()) << term << " has no " << language << " text";
            const auto used = PlaceholdersOf(text);
            // Stops here on a bad pattern, since the optional is dereferenced next.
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
    // The table may hold more terms than the code's list.
    EXPECT_GE(parsed.table.TermCount(), ClientTextKeys().size());
}

// Every text of our scene and template data is keyed: a label with letters either carries a key (whose
// Commons text exists in both languages and is the label's English text), or is set by the code (its object
// is a reference of a component other than a control's own parts: a button's label that only takes the
// press, an input's hint), or is one of the few texts that read the same in every language.
TEST(TextTableTest, EveryTextOfTheSceneAndTemplateDataIsKeyedInBothLanguages) {
    const auto parsed =
        Host::LocalisationTable::LoadFile(SourceDir() / "assets" / Host::LocalisationStore::kTablePath);
    ASSERT_TRUE(parsed.ok);
    const std::set<std::string> sameInEveryLanguage = {"ZORVEX POKER", "support@zorvex.games", "English",
                                                       "Tiếng Việt"};
    std::vector<std::filesystem::path> files = {SourceDir() / "scenes" / "HomeScene.json",
                                                SourceDir() / "scenes" / "LoadingScene.json",
                                                SourceDir() / "scenes" / "PokerZorvexScene.json"};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SourceDir() / "assets" / "GUI")) {
        // The prompt panel's captions are set by the code that shows it.
        if (entry.path().extension() == ".json" && entry.path().filename() != "PromptPanel.json") {
            files.push_back(entry.path());
        }
    }
    std::size_t keyed = 0;
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        std::ifstream in(file);
        const nlohmann::json data = nlohmann::json::parse(in);
        const bool scene = data.contains("objects");
        std::set<std::string> references;
        std::function<void(const nlohmann::json&)> collect = [&](const nlohmann::json& object) {
            for (const auto& component : object.value("components", nlohmann::json::array())) {
                const nlohmann::json refs = component.value("references", nlohmann::json::object());
                for (const auto& [name, target] : refs.items()) {
                    // A control's own parts (what it tints, where it shows its text or hint) are not set by
                    // the code.
                    if (name == "targetGraphic" || name == "placeholder" || name == "textComponent" ||
                        name == "graphic") {
                        continue;
                    }
                    for (const auto& path : target.is_array() ? target : nlohmann::json::array({target})) {
                        if (path.is_string()) {
                            references.insert(path.get<std::string>());
                        }
                    }
                }
            }
            for (const auto& child : object.value("children", nlohmann::json::array())) {
                collect(child);
            }
        };
        // Paths as the references name them: from the scene's root objects, or below a template's root.
        std::function<void(const nlohmann::json&, const std::string&, bool)> check =
            [&](const nlohmann::json& object, const std::string& path, bool root) {
            const std::string name = object["name"].get<std::string>();
            const std::string here = root ? (scene ? name : std::string()) : (path.empty() ? name : path + "/" + name);
            std::string text;
            std::string key;
            bool hasText = false;
            for (const auto& component : object.value("components", nlohmann::json::array())) {
                const std::string type = component.value("type", "");
                if (type == "Text") {
                    hasText = true;
                    text = component.value("properties", nlohmann::json::object()).value("text", "");
                } else if (type == "LocalizedText" || type == "SettingKeyText") {
                    key = component["properties"]["key"].get<std::string>();
                }
            }
            const bool words = std::count_if(text.begin(), text.end(), [](unsigned char c) {
                                   return std::isalpha(c) != 0;
                               }) >= 2;
            if (!key.empty()) {
                ++keyed;
                const std::string term = "Commons/" + key;
                EXPECT_FALSE(parsed.table.Text(term, "English").empty()) << here << ": " << term;
                EXPECT_FALSE(parsed.table.Text(term, "Vietnamese").empty()) << here << ": " << term;
                EXPECT_EQ(parsed.table.Text(term, "English"), text) << here;
            } else if (hasText && words) {
                EXPECT_TRUE(references.contains(here) || sameInEveryLanguage.contains(text))
                    << here << " shows \"" << text << "\" without a key";
            }
            for (const auto& child : object.value("children", nlohmann::json::array())) {
                check(child, here, false);
            }
        };
        const nlohmann::json roots = scene ? data["objects"] : nlohmann::json::array({data});
        for (const auto& root : roots) {
            collect(root);
        }
        for (const auto& root : roots) {
            check(root, "", true);
        }
    }
    EXPECT_GT(keyed, 100u);
}

} // namespace
