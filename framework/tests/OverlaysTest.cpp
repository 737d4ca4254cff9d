/*
 * Exercises what lies above the scenes: the message box, the toast, the busy panel with the scene
 * cover, and the prompt panel. Several message box tests run without visual parts, which shows
 * that its state and callbacks work without them. Where the look matters, the test builds the
 * parts, hands them to the overlay and lets time pass in steps chosen to fall before or after the
 * end of an animation.
 */
#include "framework/Overlays.h"

#include "framework/LanguageManager.h"
#include "framework/PromptPanel.h"
#include "framework/tests/FrameworkTestSupport.h"
#include "host/core/Transform.h"
#include "host/ui/Canvas.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"

namespace {

class OverlaysTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        services = &AddServices();
        box = MessageBox::Instance();
    }

    // The box's visual parts, as the loading scene holds them.
    void BuildBoxVisuals() {
        Host::GameObject& root = Host::GameObject::Create("MessageBox", &services->transform());
        auto& group = root.AddComponent<Host::Ui::CanvasGroup>();
        Host::GameObject& panel = Host::GameObject::Create("Panel", &root.transform());
        Host::GameObject& ok = Host::GameObject::Create("Ok", &panel.transform());
        Host::GameObject& left = Host::GameObject::Create("Left", &panel.transform());
        Host::GameObject& right = Host::GameObject::Create("Right", &panel.transform());
        // The box finds no parts by itself: what is not assigned here stays unset.
        box->canvasGroup = group;
        box->panel = panel.transform();
        box->btnOk = ok;
        box->btnLeft = left;
        box->btnRight = right;
        box->txtTitle = Host::GameObject::Create("Title", &panel.transform()).AddComponent<Host::Ui::Text>();
        box->txtYes = Host::GameObject::Create("Yes", &left.transform()).AddComponent<Host::Ui::Text>();
        // Starts hidden, so seeing the root active later proves that showing the box turned it on.
        // This comes last, once all children are in place.
        root.SetActive(false);
    }

    Host::GameObject* services = nullptr;
    MessageBox* box = nullptr;
};

TEST_F(OverlaysTest, OkWithoutCallbackJustCloses) {
    box->ShowMessageBox("t", "c");
    box->OnClickOk();
    EXPECT_FALSE(box->isShowing);
}

TEST_F(OverlaysTest, YesKeepsTheNoCallbackUntilTheNextPairReplacesIt) {
    int yes = 0, no = 0, no2 = 0;
    // Giving both callbacks turns the message into a Yes and No pair.
    box->ShowMessageBox("t", "c").SetEvent([&] { ++yes; }, [&] { ++no; });
    EXPECT_TRUE(box->IsPairShown());
    box->OnClickYes();
    EXPECT_EQ(yes, 1);
    EXPECT_FALSE(box->isShowing);
    // Yes drops its own callback when used but leaves the one for No in place. It stays until a
    // later SetEvent replaces it, so the objects it captured must live that long.
    EXPECT_FALSE(box->callbackYes);
    EXPECT_TRUE(box->callbackNo);
    // An OK-form message shows the single button.
    box->ShowMessageBox("t2", "c2");
    EXPECT_FALSE(box->IsPairShown());
    // The leftover No callback does not run from the OK button.
    box->OnClickOk();
    EXPECT_EQ(no, 0);
    // The new pair overwrites the old callback, so Cancel calls no2 and no stays at 0. Having been
    // used, it is then dropped as well.
    box->ShowMessageBox("t3", "c3").SetEvent({}, [&] { ++no2; });
    box->OnClickCancel();
    EXPECT_EQ(no, 0);
    EXPECT_EQ(no2, 1);
    EXPECT_FALSE(box->callbackNo);
}

TEST_F(OverlaysTest, MessageWhileShowingReplacesTextsAndResetsButtonsButKeepsCallbacks) {
    int ok = 0;
    box->ShowMessageBox("first", "one").SetEvent([&] { ++ok; }, {});
    box->ShowMessageBox("second", "two");
    EXPECT_EQ(box->title, "second");
    EXPECT_FALSE(box->IsPairShown());
    // OK runs the callback given first in SetEvent, the one that also serves Yes. A message that
    // replaces another without its own SetEvent thus answers to the earlier caller.
    box->OnClickOk();
    EXPECT_EQ(ok, 1);
}

TEST_F(OverlaysTest, CallbackThatShowsANewMessageKeepsItOnScreen) {
    // The new message is shown from inside the click. The box must therefore be closed before the
    // callback runs, or in a way that spares the new message.
    box->ShowMessageBox("first", "one").SetEvent([this] { box->ShowMessageBox("second", "two"); });
    box->OnClickOk();
    EXPECT_TRUE(box->isShowing);
    EXPECT_EQ(box->title, "second");
}

TEST_F(OverlaysTest, ButtonCaptionsFallBackToTheirDefaults) {
    BuildBoxVisuals();
    box->SetButtonYes("");
    EXPECT_EQ(box->txtYes->text(), "Yes");
    box->SetButtonYes("Watch");
    EXPECT_EQ(box->txtYes->text(), "Watch");
}

TEST_F(OverlaysTest, BoxAnimatesInAndOutAndAShowDuringTheFadeOutWins) {
    BuildBoxVisuals();
    Host::GameObject& root = box->canvasGroup->gameObject();
    box->ShowMessageBox("t", "c");
    EXPECT_TRUE(root.activeSelf());
    EXPECT_EQ(box->txtTitle->text(), "t");
    EXPECT_FALSE(box->btnLeft->activeSelf());
    EXPECT_TRUE(box->btnOk->activeSelf());
    // Long enough for the opening animation to finish, with alpha and scale both at 1.
    Seconds(0.35);
    EXPECT_FLOAT_EQ(box->canvasGroup->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(box->panel->localScale().x, 1.0f);
    box->CloseMessageBox();
    // The closing animation is still running when the next message arrives. Its end would switch
    // the root off, so showing has to stop it: half a second later the box must still be active
    // and opaque.
    Seconds(0.1);
    box->ShowMessageBox("again", "c");
    Seconds(0.5);
    EXPECT_TRUE(root.activeSelf());
    EXPECT_FLOAT_EQ(box->canvasGroup->alpha(), 1.0f);
    box->CloseMessageBox();
    Seconds(0.35);
    EXPECT_FALSE(root.activeSelf());
}

TEST_F(OverlaysTest, ToastSlidesInWaitsAndSlidesBack) {
    Notification* toast = Notification::Instance();
    // One object serves as both the moving panel and the text.
    Host::GameObject& panel = Host::GameObject::Create("Toast", &services->transform());
    toast->panel = panel.transform();
    toast->txtMessage = panel.AddComponent<Host::Ui::Text>();
    toast->ShowNotification("Hello");
    EXPECT_EQ(toast->txtMessage->text(), "Hello");
    // At 120 the toast is in its hidden place, and it slides to 0. It is there after 0.2 seconds,
    // still there at 1.2, and back at 120 by 1.4.
    EXPECT_FLOAT_EQ(panel.transform().localPosition().y, 120.0f);
    Seconds(0.2);
    EXPECT_NEAR(panel.transform().localPosition().y, 0.0f, 0.01f);
    Seconds(1.0);
    EXPECT_NEAR(panel.transform().localPosition().y, 0.0f, 0.01f);
    Seconds(0.2);
    EXPECT_NEAR(panel.transform().localPosition().y, 120.0f, 0.01f);
    toast->ShowComingSoon();
    EXPECT_EQ(toast->LastMessage(), CommonText("COMMON_COMINGSOON"));
}

TEST_F(OverlaysTest, BusyPanelAndSceneCover) {
    LoadingManager* loading = LoadingManager::Instance();
    Host::GameObject& panel = Host::GameObject::Create("Busy", &services->transform());
    Host::GameObject& cover = Host::GameObject::Create("Cover", &services->transform());
    loading->panelLoading = panel;
    loading->imgLoadingScene = cover.AddComponent<Host::Ui::Image>();
    loading->ShowLoading(true);
    EXPECT_TRUE(loading->IsLoading());
    loading->ShowLoading(false);
    EXPECT_FALSE(panel.activeSelf());
    bool faded = false;
    loading->LoadScene(true, [&] { faded = true; });
    // Half a second of fading lies between the two checks: the callback has not run at 0.45
    // seconds and has run by 0.55. A scene change can wait for it, as the cover is then fully
    // opaque.
    Seconds(0.45);
    EXPECT_FALSE(faded);
    Seconds(0.1);
    EXPECT_TRUE(faded);
    EXPECT_FLOAT_EQ(loading->imgLoadingScene->color().a, 1.0f);
    loading->LoadScene(false);
    // The cover is switched off once it has faded out, not just left transparent.
    Seconds(0.55);
    EXPECT_FALSE(cover.activeSelf());
}

// The prompt panel asking for a name: OK only while a name is typed; OK hands the name over, Cancel does
// not, and either takes the panel off the screen.
TEST_F(OverlaysTest, PromptPanelAsksForANameAndAnswersOnce) {
    PromptPanel& panel = PromptPanel::Create("Question");
    std::vector<std::pair<bool, std::string>> answers;
    const auto record = [&](bool ok, const std::string& name) { answers.emplace_back(ok, name); };
    panel.Show("Continue as a test player?", "", true, "Continue", "Cancel", record);
    ASSERT_TRUE(panel.IsShown());
    EXPECT_EQ(panel.Title()->text(), "Continue as a test player?");
    ASSERT_TRUE(panel.NameField()->gameObject().activeSelf());
    EXPECT_FALSE(panel.OkButton()->interactable());
    // Press reports false on a disabled button and runs nothing, so this attempt leaves no entry
    // in answers.
    EXPECT_FALSE(panel.OkButton()->Press());
    panel.NameField()->SetText("Tess");
    EXPECT_TRUE(panel.OkButton()->interactable());
    panel.OkButton()->Press();
    EXPECT_FALSE(panel.IsShown());
    panel.Show("Again?", "", true, "Continue", "Cancel", record);
    // The panel is used a second time, and "Tess" from the first round must not show up again.
    EXPECT_EQ(panel.NameField()->text(), "");
    panel.CancelButton()->Press();
    // Two entries for three presses: the blocked one left nothing, OK passed the name, and Cancel
    // passed false with an empty name.
    EXPECT_EQ(answers, (std::vector<std::pair<bool, std::string>>{{true, "Tess"}, {false, ""}}));
    EXPECT_EQ(panel.GetComponent<Host::Ui::Canvas>()->sortingOrder(), PromptPanel::kSortingOrder);
}

} // namespace
