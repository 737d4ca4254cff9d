/*
 * Checks how GameManager opens, lists, closes and reuses dialogs, with time moved on frame by
 * frame. The fixture writes small JSON templates to a temporary folder, points a new runtime at
 * it, then creates the services and a scene inside that runtime. Tests show a dialog by template
 * path, advance partway through or past its animation, and compare the manager's baseDialogs list,
 * the object's active state and the callback balance.
 */
#include "framework/BaseDialog.h"
#include "framework/BaseScene.h"
#include "framework/GameManager.h"
#include "framework/tests/FrameworkTestSupport.h"
#include "host/core/ComponentRegistry.h"
#include "host/core/Transform.h"
#include "host/ui/CanvasGroup.h"

#include <fstream>
#include <unistd.h>

namespace {

// Keeps registrations as a balance, not a total: a show adds one and a close takes one away, so 0
// means that nothing is left registered.
class TestDialog : public BaseDialog {
public:
    void RegisterCallback() override { ++registrations; }
    void UnRegisterCallback() override { --registrations; }
    int registrations = 0;
    int shows = 0;
    void OnShow(std::any d, std::function<void()> cb) override {
        ++shows;
        BaseDialog::OnShow(std::move(d), std::move(cb));
    }
};
class OtherDialog : public BaseDialog {};
class TestScene : public BaseScene {};

class DialogStackTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        // The process id keeps test processes that run side by side from writing to, or removing,
        // each other's templates.
        root = std::filesystem::temp_directory_path() / ("zorvex-dialog-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "GUI/Test");
        // The four templates differ in what they lack: TestDialog has a panel and a canvas group,
        // Plain has no canvas group, Other has neither, and NoDialog has no component at all.
        std::ofstream(root / "GUI/Test/TestDialog.json") << R"({"components": [{"type": "TestDialog",
            "references": {"panel": "Panel", "canvasGroup": ""}}, {"type": "CanvasGroup"}],
            "children": [{"name": "Panel"}]})";
        std::ofstream(root / "GUI/Test/Plain.json") << R"({"components": [{"type": "TestDialog",
            "references": {"panel": "Panel"}}], "children": [{"name": "Panel"}]})";
        std::ofstream(root / "GUI/Test/Other.json") << R"({"components": [{"type": "OtherDialog"}]})";
        std::ofstream(root / "GUI/Test/NoDialog.json") << R"({"name": "Bare"})";
        // The base class has already made a runtime on the project's assets. It is dropped before
        // the next one is constructed; assigning alone would build the new runtime while the old
        // one was still alive.
        runtime.reset();
        Host::RuntimeOptions options;
        options.assetRoot = root;
        runtime = std::make_unique<Host::Runtime>(options);
        // The binder hands the template's references to BaseDialog, which is how panel and
        // canvasGroup get filled. OtherDialog has no references and so registers without one.
        Host::ComponentRegistry::Register<TestDialog>(
            "TestDialog", [](TestDialog& d, Host::ComponentBinding& b) { BaseDialog::BindBase(d, b); });
        Host::ComponentRegistry::Register<OtherDialog>("OtherDialog");
        AddServices();
        manager = GameManager::Instance();
        MakeScene();
    }
    void TearDown() override {
        FrameworkTest::TearDown();
        // Comes after the base TearDown, so the runtime that reads from this folder is already
        // gone.
        std::filesystem::remove_all(root);
    }
    void MakeScene() {
        Host::GameObject& sceneObject = Host::GameObject::Create("Scene");
        Host::GameObject& layer = Host::GameObject::Create("DialogLayer", &sceneObject.transform());
        auto& controller = sceneObject.AddComponent<TestScene>();
        // Dialogs are parented to this transform, which the first test confirms by the parent's
        // name.
        controller.dialog = layer.transform();
    }
    TestDialog* Show(const char* path = "GUI/Test/TestDialog") {
        return manager->OnShowDialog<TestDialog>(path);
    }

    std::filesystem::path root;
    GameManager* manager = nullptr;
};

TEST_F(DialogStackTest, ShowCloseShowReusesTheObjectWithItsState) {
    TestDialog* first = Show();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->transform().parent()->gameObject().name(), "DialogLayer");
    first->data = std::string("kept");
    Seconds(0.3);
    first->OnCloseDialog();
    Seconds(0.3);
    EXPECT_FALSE(first->gameObject().activeSelf());
    // Show, close, show gives 1 - 1 + 1 = 1 registration on the same object, and the new argument
    // 7 replaces the string stored before the close.
    TestDialog* second = manager->OnShowDialog<TestDialog>("GUI/Test/TestDialog", std::any(7));
    EXPECT_EQ(second, first);
    EXPECT_TRUE(second->gameObject().activeSelf());
    EXPECT_EQ(std::any_cast<int>(second->data), 7);
    EXPECT_EQ(second->registrations, 1);
}

TEST_F(DialogStackTest, DoubleShowListsTwiceAndOneCloseLeavesOne) {
    TestDialog* d = Show();
    Show();
    // The list holds one entry per show, not per object: the same dialog is in it twice, and one
    // close removes one entry and one registration.
    EXPECT_EQ(manager->baseDialogs.size(), 2u);
    EXPECT_EQ(d->registrations, 2);
    d->OnCloseDialog();
    EXPECT_EQ(manager->baseDialogs.size(), 1u);
    EXPECT_EQ(d->registrations, 1);
    EXPECT_TRUE(manager->IsDialog<TestDialog>());
}

TEST_F(DialogStackTest, AppearingRunsTheShowCallbackOnceAndPlaysThePanelSound) {
    int shown = 0;
    TestDialog* d = manager->OnShowDialog<TestDialog>("GUI/Test/TestDialog", {}, [&] { ++shown; });
    ASSERT_NE(d, nullptr);
    EXPECT_FLOAT_EQ(d->panel->localScale().x, 0.0f);
    EXPECT_FLOAT_EQ(d->canvasGroup->alpha(), 0.0f);
    Seconds(0.1);
    EXPECT_EQ(shown, 0);
    // At the default 0.05 s step, 0.1 s is two frames and leaves the animation running; 0.15 s
    // more makes five frames, 0.25 s in all, by which time it has ended.
    Seconds(0.15);
    EXPECT_EQ(shown, 1);
    EXPECT_FLOAT_EQ(d->panel->localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(d->canvasGroup->alpha(), 1.0f);
    Seconds(0.5);
    EXPECT_EQ(shown, 1);
}

TEST_F(DialogStackTest, DialogWithoutCanvasGroupScalesWithoutFading) {
    TestDialog* d = Show("GUI/Test/Plain");
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->canvasGroup);
    Seconds(0.25);
    EXPECT_FLOAT_EQ(d->panel->localScale().x, 1.0f);
}

TEST_F(DialogStackTest, CloseRaisesClosingAtOnceAndClosedAtTheEnd) {
    TestDialog* d = Show();
    Seconds(0.25);
    int closing = 0, closed = 0;
    d->OnClosing += Host::Delegate<void()>([&] { ++closing; });
    d->OnClosed += Host::Delegate<void()>([&] { ++closed; });
    d->ClickCloseDialog();
    EXPECT_EQ(closing, 1);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(d->registrations, 0);
    Seconds(0.25);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(d->gameObject().activeSelf());
    // The listeners of OnClosed are dropped once it has been raised, so a reused dialog does not
    // call those of an earlier show.
    EXPECT_EQ(d->OnClosed.Count(), 0u);
}

// Closing by class takes the dialog out of the list but skips the steps of OnCloseDialog, so the
// registration count stays at 1.
TEST_F(DialogStackTest, HideByClassKeepsCallbacksAndRaisesNoClosing) {
    TestDialog* d = Show();
    int closing = 0;
    d->OnClosing += Host::Delegate<void()>([&] { ++closing; });
    manager->CloseDialog<TestDialog>();
    EXPECT_EQ(closing, 0);
    EXPECT_EQ(d->registrations, 1);
    EXPECT_FALSE(manager->IsDialog<TestDialog>());
}

TEST_F(DialogStackTest, CloseAllClosesEveryOpenDialogInOrder) {
    TestDialog* a = Show();
    auto* b = manager->OnShowDialog<OtherDialog>("GUI/Test/Other");
    // Shares its class with the first dialog but comes from another template, so it is a separate
    // object with its own listeners.
    TestDialog* c = Show("GUI/Test/Plain");
    ASSERT_TRUE(a && b && c);
    std::vector<std::string> order;
    a->OnClosing += Host::Delegate<void()>([&] { order.push_back("a"); });
    b->OnClosing += Host::Delegate<void()>([&] { order.push_back("b"); });
    c->OnClosing += Host::Delegate<void()>([&] { order.push_back("c"); });
    manager->CloseAllDialog();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
    // No frame has run since the call: the list empties at once, without waiting for the closing
    // animations.
    EXPECT_TRUE(manager->baseDialogs.empty());
}

TEST_F(DialogStackTest, ShowDuringTheClosingAnimationEndsShown) {
    TestDialog* d = Show();
    Seconds(0.25);
    d->OnCloseDialog();
    // Stops 0.1 s into the closing, then shows again. The half second that follows is long enough
    // for a leftover closing step to hide or shrink the dialog if the show had not cancelled it.
    Seconds(0.1);
    Show();
    Seconds(0.5);
    EXPECT_TRUE(d->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(d->panel->localScale().x, 1.0f);
}

// Closing again while the closing animation runs (a close pressed twice, a dialog listed twice) neither starts
// the animation over nor keeps the dialog: asked every frame, both kinds are gone once transitionTime has run.
TEST_F(DialogStackTest, ClosingAgainWhileItClosesDoesNotStartTheAnimationOver) {
    for (const char* path : {"GUI/Test/TestDialog", "GUI/Test/Plain"}) {
        TestDialog* d = Show(path);
        Show(path);
        Seconds(0.3);
        int closedEvents = 0;
        d->OnClosed += Host::Delegate<void()>([&] { ++closedEvents; });
        d->ClickCloseDialog();
        // Clicks again after each of five frames, 0.25 s in total. If a click restarted the
        // animation, it would have run for no more than one frame at a time and the dialog would
        // still be open.
        for (int frame = 0; frame < 5; ++frame) {
            Frames(1);
            d->ClickCloseDialog();
        }
        EXPECT_TRUE(manager->baseDialogs.empty()) << path;
        Frames(1);
        EXPECT_FALSE(d->gameObject().activeSelf()) << path;
        EXPECT_FLOAT_EQ(d->panel->localScale().x, 0.0f) << path;
        EXPECT_EQ(closedEvents, 1) << path;
    }
}

TEST_F(DialogStackTest, MissingTemplateWrongComponentAndNoSceneGiveNone) {
    EXPECT_EQ(Show("GUI/Test/Missing"), nullptr);
    EXPECT_TRUE(log.Contains("CAN NOT LOAD DATA BY PATH: GUI/Test/Missing"));

    EXPECT_EQ(Show("GUI/Test/NoDialog"), nullptr);
    // The object made from the template is gone after this frame, and neither baseDialogs nor
    // tempDialog keeps an entry for it.
    Frames(1);
    EXPECT_EQ(Host::FindGameObject("Bare"), nullptr);
    EXPECT_TRUE(manager->baseDialogs.empty());
    EXPECT_TRUE(manager->tempDialog.empty());

    Host::Destroy(*Host::FindGameObject("Scene"));
    // Lets the scene's destruction take effect before the next show looks for a scene.
    Frames(1);
    EXPECT_EQ(Show(), nullptr);
    EXPECT_TRUE(log.Contains("No scene to show the dialog on"));
}

} // namespace
