/*
 * Loads sprites by path through Assets and checks their names and sizes, and that unknown paths
 * and paths outside the asset folders give null.
 */
#include "host/core/Assets.h"
#include "host/render/tests/GallerySupport.h"
#include "host/ui/Sprite.h"

#include <gtest/gtest.h>
#include <set>

namespace Host::Render {
namespace {

TEST(SpriteLoaderTest, CardFolderHoldsTheFacesAndTheBack) {
    auto runtime = Testing::MakeRuntime();
    auto cards = Assets::LoadAll<Ui::Sprite>("Games/Cards");
    std::set<std::string> names;
    for (const auto& [name, sprite] : cards) {
        // Stops the test here on null, because the next lines dereference the sprite.
        ASSERT_NE(sprite, nullptr) << name;
        EXPECT_EQ(sprite->Name(), name);
        EXPECT_EQ(sprite->Size(), (Vec2{120, 168})) << name;
        names.insert(name);
    }
    // The names "0" to "51" and "-1", 53 in all. Comparing whole sets catches an extra sprite in
    // the folder as well as a missing one.
    std::set<std::string> expected{"-1"};
    for (int id = 0; id < 52; ++id)
        expected.insert(std::to_string(id));
    EXPECT_EQ(names, expected);

    for (int n = 1; n <= 12; ++n)
        EXPECT_NE(Assets::Load<Ui::Sprite>("Art/Avatars/" + std::to_string(n)), nullptr) << n;
    auto button = Assets::Load<Ui::Sprite>("Art/UI/ButtonGold");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->Border().IsZero());
    EXPECT_EQ(Assets::Load<Ui::Sprite>("Art/UI/NoSuch"), nullptr);
    // Paths that leave the asset folders are refused.
    EXPECT_EQ(Assets::Load<Ui::Sprite>("../assets/Art/UI/ButtonGold"), nullptr);
    EXPECT_EQ(Assets::Load<Ui::Sprite>("/etc/passwd"), nullptr);
}

} // namespace
} // namespace Host::Render
