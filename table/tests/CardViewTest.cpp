/*
 * Checks the way from a picture to a card on screen: CardManager loads the sprites of the card
 * folder and keeps them by the number in their name, and an ICard puts the sprite of its id, or of
 * -1 for the back, on its image. Showing and hiding switch the panel child and are separate from
 * the choice of sprite. SetUp registers the components and loaders first, because the manager's
 * loading goes through them.
 */
#include "host/core/Assets.h"
#include "host/core/ComponentRegistry.h"
#include "host/core/tests/HostTestSupport.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiComponents.h"
#include "table/CardComponents.h"
#include "table/CardManager.h"
#include "table/ICard.h"

#include <gtest/gtest.h>

namespace {

using Host::Ui::Sprite;
using Host::Ui::SpritePtr;

// Each call makes a new object, so two sprites of the same name can still be told apart by
// pointer.
std::shared_ptr<Sprite> MakeSprite(const std::string& name) {
    return std::make_shared<Sprite>(name, "Games/Cards/" + name, "<svg/>", Host::Vec2{10, 14});
}

// A runtime whose sprite loaders read the card pictures the build generates.
class CardViewTest : public HostTest::HostFixture {
protected:
    void SetUp() override {
        Host::Ui::RegisterUiComponents();
        RegisterCardComponents();
        Host::Ui::RegisterSpriteLoaders({Host::Ui::GeneratedAssetRoot()});
    }
    // A test may replace the sprite folder loader; registering the generated one again keeps that
    // from reaching later tests.
    void TearDown() override { Host::Ui::RegisterSpriteLoaders({Host::Ui::GeneratedAssetRoot()}); }

    // A card object with a panel child that carries the image.
    ICard& MakeCard() {
        // The references are set by hand because no template binds them here. The image sits on
        // the panel, so switching the panel off hides the picture while the card object itself
        // stays active.
        Host::GameObject& root = Host::GameObject::Create("Card");
        root.AddComponent<Host::Ui::RectTransform>();
        Host::GameObject& panelObject = Host::GameObject::Create("Panel", &root.transform());
        panelObject.AddComponent<Host::Ui::RectTransform>();
        auto& image = panelObject.AddComponent<Host::Ui::Image>();
        auto& card = root.AddComponent<ICard>();
        card.panel = Host::WeakRef<Host::GameObject>(panelObject);
        card.imgCard = Host::WeakRef<Host::Ui::Image>(image);
        return card;
    }
};

TEST_F(CardViewTest, ManagerLoadsTheGeneratedFacesAndBack) {
    CardManager* manager = CardManager::Instance();
    ASSERT_NE(manager, nullptr);
    // The 52 faces 0..51 and the back, -1.
    EXPECT_EQ(manager->cards.size(), 53u);
    for (int id = -1; id < 52; ++id) {
        SpritePtr sprite = manager->GetSpriteById(id);
        ASSERT_NE(sprite, nullptr) << id;
        EXPECT_EQ(sprite->Name(), std::to_string(id));
    }
    EXPECT_EQ(manager->GetSpriteById(52), nullptr);
    EXPECT_EQ(manager->GetSpriteById(-99), nullptr);
}

// Two of the eight names offered are kept: the first "7" and "-1". "card", "12a" and the empty
// name are not whole numbers, "99999999999" does not fit in 32 bits, -99 is refused although it is
// a number, and the second "7" finds its id taken.
TEST_F(CardViewTest, ManagerSkipsNamesThatAreNoCardIdAndKeepsTheFirst) {
    auto firstSeven = MakeSprite("7");
    auto secondSeven = MakeSprite("7");
    auto back = MakeSprite("-1");
    // Registered after SetUp and before the manager is created, so the manager loads this list
    // instead of the generated pictures.
    Host::Assets::RegisterFolderLoader<Sprite>([=](std::string_view folder) {
        std::vector<std::pair<std::string, std::shared_ptr<Sprite>>> out;
        if (folder == "Games/Cards") {
            out = {{"card", MakeSprite("card")},
                   {"7", firstSeven},
                   {"-99", MakeSprite("-99")},
                   {"7", secondSeven},
                   {"-1", back},
                   {"12a", MakeSprite("12a")},
                   {"", MakeSprite("")},
                   {"99999999999", MakeSprite("99999999999")}};
        }
        return out;
    });
    Host::GameObject::Create("Cards").AddComponent<CardManager>();
    CardManager* manager = CardManager::Instance();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->cards.size(), 2u);
    // Both sprites are named "7", so only the pointer shows which of them stayed.
    EXPECT_EQ(manager->GetSpriteById(7), firstSeven);
    EXPECT_EQ(manager->GetSpriteById(-1), back);
    EXPECT_EQ(manager->GetSpriteById(-99), nullptr);
}

TEST_F(CardViewTest, ManagerIsRegisteredByName) {
    EXPECT_TRUE(Host::ComponentRegistry::IsRegistered("CardManager"));
    EXPECT_TRUE(Host::ComponentRegistry::IsRegistered("ICard"));
}

TEST_F(CardViewTest, CardShowsBackFaceAndHides) {
    ICard& card = MakeCard();
    Host::GameObject& panel = *card.panel.Get();
    Host::Ui::Image& image = *card.imgCard.Get();
    CardManager* manager = CardManager::Instance();

    // Parsing stores the id; the picture is chosen later, by OnBackCard or OnFrontCard.
    card.OnParseData(51);
    EXPECT_EQ(card.id, 51);

    card.OnBackCard();
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_EQ(image.sprite(), manager->GetSpriteById(-1));

    card.OnFrontCard();
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_EQ(image.sprite(), manager->GetSpriteById(51));

    card.HideCard();
    EXPECT_FALSE(panel.activeSelf());
    // Hiding leaves the face on the image, so ShowCard can bring the same card back without a new
    // lookup. OnClear below both hides the panel and turns the picture to the back.
    EXPECT_EQ(image.sprite(), manager->GetSpriteById(51));
    card.ShowCard();
    EXPECT_TRUE(panel.activeSelf());

    card.OnClear();
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(image.sprite(), manager->GetSpriteById(-1));

    card.OnHighLight(true); // nothing for a plain card
    EXPECT_FALSE(panel.activeSelf());
}

TEST_F(CardViewTest, CardWithoutSpriteShowsNothing) {
    ICard& card = MakeCard();
    // 60 is past the last face, 51, so the lookup gives null: the image ends up with no sprite,
    // yet the panel is switched on as for a valid card.
    card.OnParseData(60);
    card.OnFrontCard();
    EXPECT_TRUE(card.panel->activeSelf());
    EXPECT_EQ(card.imgCard->sprite(), nullptr);
}

TEST_F(CardViewTest, CardWithoutPanelOrImageIsHarmless) {
    // Neither panel nor imgCard is set, so each call below has to cope with empty references.
    auto& card = Host::GameObject::Create("Bare").AddComponent<ICard>();
    card.OnParseData(3);
    card.OnFrontCard();
    card.OnBackCard();
    card.OnClear();
    card.ShowCard();
    card.HideCard();
    // Without its parts the card still keeps the id it was given.
    EXPECT_EQ(card.id, 3);
    EXPECT_EQ(card.panel.Get(), nullptr);
    EXPECT_EQ(card.imgCard.Get(), nullptr);
    card.OnParseData(51);
    EXPECT_EQ(card.id, 51);
}

} // namespace
