/*
 * Drives a TextProgress assembled in code and reads the results back from its label and bar:
 * active flags, text and fill amount. The fixture keeps plain pointers to both, so a test can
 * still inspect the label after cutting the component's reference to it.
 */
#include "ui/widgets/TextProgress.h"

#include "framework/tests/FrameworkTestSupport.h"
#include "host/core/GameObject.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"

namespace {

class TextProgressTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        Host::GameObject& root = Host::GameObject::Create("Progress");
        progress = &root.AddComponent<TextProgress>();
        label = &Host::GameObject::Create("Message", &root.transform()).AddComponent<Host::Ui::Text>();
        Host::GameObject& barObject = Host::GameObject::Create("Bar", &root.transform());
        // The bar starts inactive and empty, so an active bar or a fill above 0 in a test comes
        // from the component.
        barObject.SetActive(false);
        bar = &barObject.AddComponent<Host::Ui::Image>();
        bar->SetFillAmount(0.0f);
        progress->txtMessage = Host::WeakRef<Host::Ui::Text>(label);
        progress->imgProgress = Host::WeakRef<Host::Ui::Image>(bar);
    }

    TextProgress* progress = nullptr;
    Host::Ui::Text* label = nullptr;
    Host::Ui::Image* bar = nullptr;
};

TEST_F(TextProgressTest, ParseDataFillsTheBarAndShowsTheMessage) {
    progress->ParseData(3.0f, 4.0f, "Downloading 3/4");
    EXPECT_EQ(progress->current, 3.0f);
    EXPECT_EQ(progress->total, 4.0f);
    EXPECT_TRUE(bar->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.75f);
    EXPECT_TRUE(label->gameObject().activeSelf());
    EXPECT_EQ(label->text(), "Downloading 3/4");
}

TEST_F(TextProgressTest, TheEmptyMessageHidesTheLabelAndAnotherShowsItAgain) {
    progress->ParseData(1.0f, 4.0f, "Loading");
    // The bar still moves to 2 / 4 = 0.5: an empty message affects the label alone.
    progress->ParseData(2.0f, 4.0f, "");
    EXPECT_FALSE(label->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.5f);
    progress->SetMessage("Again");
    EXPECT_TRUE(label->gameObject().activeSelf());
    EXPECT_EQ(label->text(), "Again");
}

TEST_F(TextProgressTest, ClearHidesTheMessageAndFillsTheBar) {
    // Leaves the bar at 1 / 10 = 0.1 with a visible label, so the full bar and the hidden label
    // below can only come from Clear.
    progress->ParseData(1.0f, 10.0f, "Loading");
    progress->Clear();
    EXPECT_FALSE(label->gameObject().activeSelf());
    EXPECT_TRUE(bar->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1.0f);
    // Clear does not touch the values ParseData stored.
    EXPECT_EQ(progress->current, 1.0f);
    EXPECT_EQ(progress->total, 10.0f);
}

TEST_F(TextProgressTest, WithoutALabelOnlyTheBarMoves) {
    // Drops the component's reference, not the label object, whose text can then be seen to stay
    // empty.
    progress->txtMessage = {};
    progress->ParseData(1.0f, 2.0f, "ignored");
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.5f);
    EXPECT_EQ(label->text(), "");
    progress->Clear();
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1.0f);
}

} // namespace
