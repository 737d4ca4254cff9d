/*
 * Drives the real rating dialog, built from its template, through direct calls and through its own
 * buttons. The fixture opens it before each test, and the tests read the result back from the
 * stars' active flags and the title. Together they cover the star count, the template's button
 * bindings and the reset on a repeated show.
 */
#include "ui/home/RateDialog.h"

#include "framework/GameManager.h"
#include "framework/LanguageManager.h"
#include "host/core/GameObject.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"
#include "ui/home/tests/HomeTestSupport.h"

namespace {

class RateDialogTest : public HomeTest::HomeFixture {
protected:
    void SetUp() override {
        HomeFixture::SetUp();
        AddDialogLayer();
        dialog = Show();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // pointer without checking it.
        ASSERT_NE(dialog, nullptr);
    }
    RateDialog* Show() {
        return GameManager::Instance()->OnShowDialog<RateDialog>(RateDialog::kTemplatePath);
    }
    // Which stars are filled, as a row of 1 and 0.
    std::string Stars() const {
        std::string row;
        for (const auto& star : dialog->imgRated) {
            row += star->activeSelf() ? '1' : '0';
        }
        return row;
    }
    // Presses the template's button at the path below the dialog.
    void Press(const std::string& path) {
        Host::Transform* t = dialog->transform().Find(path);
        // Leaves only this helper on failure; the calling test goes on and fails at its next
        // check.
        ASSERT_NE(t, nullptr) << path;
        t->gameObject().GetComponent<Host::Ui::Button>()->Press();
    }
    std::string Title() const { return dialog->txtTitle->text(); }

    RateDialog* dialog = nullptr;
};

TEST_F(RateDialogTest, StarsShowTheChosenCount) {
    ASSERT_EQ(dialog->imgRated.size(), 5u);
    EXPECT_EQ(Stars(), "00000");
    EXPECT_EQ(Title(), CommonText("RATE_TITLE"));
    // The argument is a zero-based index and the stars up to it are filled, so 2 gives three stars
    // and -1 gives none.
    dialog->ClickStar(2);
    EXPECT_EQ(Stars(), "11100");
    dialog->ClickStar(0);
    EXPECT_EQ(Stars(), "10000");
    dialog->ClickStar(4);
    EXPECT_EQ(Stars(), "11111");
    dialog->ClickStar(-1);
    EXPECT_EQ(Stars(), "00000");
}

TEST_F(RateDialogTest, TheTemplatesStarsAndButtonsAreBoundToTheirHandlers) {
    // Object names count from one while the handler counts from zero: Star4 has to pass 3 to fill
    // four stars.
    Press("Panel/Stars/Star4");
    EXPECT_EQ(Stars(), "11110");
    Press("Panel/Stars/Star1");
    EXPECT_EQ(Stars(), "10000");
    Press("Panel/btnRate");
    EXPECT_EQ(Title(), CommonText("RATE_THANK"));
    // Rating changes nothing but the title.
    EXPECT_EQ(Stars(), "10000");
    Press("Panel/btnClose");
    EXPECT_FALSE(GameManager::Instance()->IsDialog<RateDialog>());
}

TEST_F(RateDialogTest, EveryShowClearsTheStarsAndRestoresTheTitle) {
    dialog->ClickStar(3);
    dialog->ClickRate();
    EXPECT_EQ(Title(), CommonText("RATE_THANK"));
    dialog->ClickCloseDialog();
    Seconds(1);
    // The manager hands back the same object, so stars or a title left from the first showing
    // would be visible here unless the show resets them.
    EXPECT_EQ(Show(), dialog);
    EXPECT_EQ(Stars(), "00000");
    EXPECT_EQ(Title(), CommonText("RATE_TITLE"));
}

} // namespace
