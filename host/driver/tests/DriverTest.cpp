/*
 * Runs scripts against the widget gallery and checks both what they do to the scene and how they
 * fail. Most tests send text through the fixture's Run, which parses it with a ScriptRunner and
 * acts through a Driver on the shared runtime; some call the Driver directly. Scene state carries
 * over between runs within a test, so later steps often rely on earlier ones. Timeouts are spent
 * in stepped frames of the runtime's clock. The tests that need a renderer make their own Driver,
 * as the fixture's has none.
 */
#include "host/driver/Driver.h"

#include "host/core/Time.h"

#include "host/render/Renderer.h"
#include "host/render/UiPainter.h"
#include "host/render/tests/GallerySupport.h"
#include "host/ui/InputField.h"
#include "host/ui/Selectable.h"
#include "host/ui/Slider.h"
#include "host/ui/Toggle.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>
#include <tuple>

namespace Host::Driver {
namespace {

// Gives each test a new runtime, gallery and driver, so clicks and hidden objects don't leak from
// one test to the next.
class DriverTest : public ::testing::Test {
protected:
    // The order matters: the gallery is loaded once a runtime exists, and the driver keeps a
    // reference to that runtime. A gallery that fails to load ends the setup with the loader's
    // message.
    void SetUp() override {
        runtime = Render::Testing::MakeRuntime();
        std::string error;
        gallery = Render::Testing::LoadGallery(&error);
        ASSERT_NE(gallery, nullptr) << error;
        driver = std::make_unique<Driver>(*runtime);
    }
    // The runner is new for each script but the driver and scene are not, so a list opened by one
    // script is still open for the next.
    ScriptRunner::Result Run(const std::string& script) {
        std::istringstream in(script);
        ScriptRunner runner(*driver);
        return runner.Run(in);
    }
    std::unique_ptr<Runtime> runtime;
    // Not owned here; the runtime and driver are the members that free what they hold.
    GameObject* gallery = nullptr;
    std::unique_ptr<Driver> driver;
};

TEST_F(DriverTest, ScriptDrivesTheWidgetsAsAPersonWould) {
    int calls = 0;
    // Added beside any handlers the button already has, and counts presses that truly reach it.
    gallery->transform().Find("BtnCall")->gameObject().GetComponent<Ui::Button>()->onClick() +=
        [&] { ++calls; };
    // The steps depend on their order: the first click opens the language list, and "Item 1" is
    // then found by bare name wherever the list put it. The password ends as "bí mật 123x", 11
    // characters, so 11 asterisks are expected; counting UTF-8 bytes would give 14.
    auto r = Run(R"(
# every kind of step
expect-text Gallery/Language/Label "Tiếng Việt"
click Gallery/Language
click "Item 1"
expect-text Gallery/Language/Label English
click Gallery/BtnCall
type Gallery/UserName " mới"
expect-text Gallery/UserName/Text "Người chơi 1 mới"
type Gallery/Password x
expect-text Gallery/Password/Text ***********
toggle Gallery/Toggles/High on
slider Gallery/Slider 50000
expect-active Gallery/SeatWin/AllIn
expect-position Gallery/Title 24 706 0.5
frames 3
wait 0.25
idle 0.1
)");
    EXPECT_TRUE(r.ok) << "line " << r.line << ": " << r.message;
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(driver->Find("Gallery/Toggles/High")->GetComponent<Ui::Toggle>()->isOn());
    // The script touches High alone, so Low reading off shows that the two exclude each other.
    EXPECT_FALSE(driver->Find("Gallery/Toggles/Low")->GetComponent<Ui::Toggle>()->isOn());
    EXPECT_EQ(driver->Find("Gallery/Slider")->GetComponent<Ui::Slider>()->value(), 50000);
    EXPECT_EQ(driver->Find("Gallery/Password")->GetComponent<Ui::InputField>()->text(), "bí mật 123x");
}

TEST_F(DriverTest, ScriptStopsAtTheFirstFailingLineAndSaysWhy) {
    struct Case {
        const char* script;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"frames 1\nexpect-text Gallery/Language/Label English\nframes 1\n", 2, "reads \"Tiếng Việt\""},
        {"click Gallery/NoSuch\n", 1, "no object"},
        {"expect-inactive Gallery/Title\n", 1, "is active"},
        {"click Gallery/Language\nclick Gallery/BtnFold\n", 2, "reached \"Blocker\""},
        {"type \"Gallery/UserName\n", 1, "unclosed quote"},
        {"jump Gallery\n", 1, "unknown command"},
        {"slider Gallery/Slider lots\n", 1, "not a number"},
        {"frames 1\nidle soon\n", 2, "not a time"},
        {"screenshot out.png\n", 1, "no renderer"},
    };
    for (const Case& c : cases) {
        // The cases share one scene, so input state from the case before is cleared first.
        Ui::EventSystem::Reset();
        auto r = Run(c.script);
        EXPECT_FALSE(r.ok) << c.script;
        EXPECT_EQ(r.line, c.line) << c.script;
        // Looks for a fragment, so the rest of the wording can change without breaking the test.
        EXPECT_NE(r.message.find(c.message), std::string::npos) << c.script << " -> " << r.message;
        // A case that opened the language list leaves it up, where it would catch the presses of
        // the next case.
        if (auto* list = driver->Find("Dropdown List"))
            Destroy(list);
        // One frame lets the scene settle after the removal.
        runtime->StepFrames(1, 1.0f / 60);
    }
}

TEST_F(DriverTest, ClickFirstPressesTheFirstOfTheObjectsThatCanBePressed) {
    int check = 0, call = 0, fold = 0;
    // The inner lambda captures n by reference, and as n is itself a reference, it refers to the
    // caller's counter and stays valid after count returns.
    auto count = [&](const char* path, int& n) {
        driver->Find(path)->GetComponent<Ui::Button>()->onClick() += [&n] { ++n; };
    };
    count("Gallery/BtnCheck", check);
    count("Gallery/BtnCall", call);
    count("Gallery/BtnFold", fold);
    driver->Find("Gallery/BtnCheck")->SetActive(false);
    driver->Find("Gallery/BtnCall")->GetComponent<Ui::Selectable>()->SetInteractable(false);
    // Hidden, then not interactable: the third is pressed.
    auto r = Run("click-first 1 Gallery/BtnCheck Gallery/BtnCall Gallery/BtnFold Gallery/BtnRaise\n");
    EXPECT_TRUE(r.ok) << r.message;
    // Compared as one tuple so that a failure prints all three counts. It also shows that the two
    // unusable buttons got no press on the way to the third.
    EXPECT_EQ(std::tuple(check, call, fold), std::tuple(0, 0, 1));

    // Nothing pressable: the step fails once its time is up, naming what it waited for.
    r = Run("click-first 0.2 Gallery/BtnCheck Gallery/BtnCall\n");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("none of \"Gallery/BtnCheck\", \"Gallery/BtnCall\""), std::string::npos) << r.message;
    // Covered by an open list: not pressable either.
    r = Run("click Gallery/Language\nclick-first 0.2 Gallery/BtnFold\n");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.line, 2);
    // Still the one press from the first script.
    EXPECT_EQ(fold, 1);
    // Without a list of objects it is refused.
    r = Run("click-first 1\n");
    EXPECT_FALSE(r.ok);
}

TEST_F(DriverTest, ReadsHiddenObjectsAndTakesScreenshots) {
    GameObject* allIn = driver->Find("Gallery/SeatWin/AllIn");
    ASSERT_NE(allIn, nullptr);
    allIn->SetActive(false);
    // An empty optional does not equal false, so this also proves that the inactive object was
    // found.
    EXPECT_EQ(driver->IsActive("AllIn"), false);
    EXPECT_TRUE(driver->Position("AllIn").has_value());
    // Reading an inactive object works, but pressing it is refused.
    EXPECT_FALSE(driver->Click("AllIn"));
    EXPECT_NE(driver->lastError().find("not active"), std::string::npos);

    Render::RendererOptions options;
    options.offscreen = true;
    auto renderer = Render::Renderer::Create(options);
    ASSERT_NE(renderer, nullptr);
    // A second driver on the same runtime, since the fixture's has no renderer and would refuse
    // the screenshot.
    Driver withRenderer(*runtime, renderer.get());
    std::filesystem::path shot = std::filesystem::temp_directory_path() / "zorvex-driver-test.png";
    // The name is fixed, so a file left by an earlier run is removed first; otherwise it could
    // pass the size check below.
    std::filesystem::remove(shot);
    ASSERT_TRUE(withRenderer.Screenshot(shot)) << withRenderer.lastError();
    // The size rules out an empty or barely written file; the picture's content is not compared.
    EXPECT_GT(std::filesystem::file_size(shot), 10000u);
    std::filesystem::remove(shot);
}

// In a window a screen's first frame may lack a large picture (it is rasterised aside); wait-painted steps
// on until the frame drawn holds every picture it shows.
TEST_F(DriverTest, WaitPaintedStepsUntilTheFrameDrawnHoldsEveryPicture) {
    GameObject& canvas = Render::Testing::CreateCanvas();
    Render::Testing::CreatePicture(
        canvas, "Backdrop", {1000, 600},
        Ui::Sprite::FromSvg("backdrop", "backdrop.svg",
                            R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
                            R"(<rect width="10" height="10" fill="#0000ff"/></svg>)"));
    // A window of SDL's dummy video driver: drawn each frame as a real one, shown nowhere.
    const char* driverBefore = std::getenv("SDL_VIDEODRIVER");
    // Copied because the pointer from getenv may stop being valid once setenv changes the
    // variable.
    const std::string saved = driverBefore ? driverBefore : "";
    // Has to be set before the renderer is created, which is when the window is opened.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Render::RendererOptions options;
    options.overlay = false;
    options.rasterLargeSpritesAside = true;
    auto renderer = Render::Renderer::Create(options);
    // Restored straight after creation, before the skip below can leave the test. A variable that
    // was unset is unset again, not left as an empty string.
    if (driverBefore)
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
    if (!renderer || renderer->offscreen())
        GTEST_SKIP() << "no window of the dummy video driver";
    // From here each step of the runtime is drawn, until Detach; the renderer is local and goes
    // away before the fixture's runtime does.
    renderer->Attach(*runtime);
    Driver windowed(*runtime, renderer.get());
    runtime->Step(1.0f / 60);
    // Without a picture still pending after the first frame, wait-painted would have nothing to
    // wait for and the test would prove nothing.
    ASSERT_GT(renderer->painter().pendingRasters(), 0u) << "the backdrop was drawn in its first frame";

    std::istringstream script("wait-painted 20\n");
    // Built by hand because Run uses the fixture's driver, which knows nothing of this renderer.
    ScriptRunner runner(windowed);
    const ScriptRunner::Result result = runner.Run(script);
    EXPECT_TRUE(result.ok) << result.message;
    EXPECT_EQ(renderer->painter().pendingRasters(), 0u);
    renderer->Detach();
}

TEST_F(DriverTest, WaitsForLabelsAndPlaysOnUntilAState) {
    GameObject* allIn = driver->Find("Gallery/SeatWin/AllIn");
    ASSERT_NE(allIn, nullptr);
    // Hidden at the start, so that click-until-active has a state to wait for.
    allIn->SetActive(false);
    // The call button shows the all-in mark on its second press: the script presses until it is shown.
    int calls = 0;
    gallery->transform().Find("BtnCall")->gameObject().GetComponent<Ui::Button>()->onClick() += [&] {
        if (++calls == 2)
            allIn->SetActive(true);
    };
    // Each wait is met by an entry that isn't the first: "Tiếng Việt" after English, and "ng Vi"
    // as a part of it after French. An object that doesn't exist counts as inactive, and a button
    // that doesn't exist is passed over for the next. Title is active from the start, so the last
    // step really waits for AllIn.
    auto r = Run(R"(
wait-text Gallery/Language/Label 1 English "Tiếng Việt"
wait-contains Gallery/Language/Label 1 French "ng Vi"
wait-not-text Gallery/Language/Label 1 English French
wait-inactive Gallery/NoSuchObject 1
expect-not-text Gallery/Language/Label English
click-until-active Gallery/Title+Gallery/SeatWin/AllIn 5 Gallery/NoSuchButton Gallery/BtnCall
)");
    EXPECT_TRUE(r.ok) << "line " << r.line << ": " << r.message;
    // Exactly two: pressing stops once both objects are active.
    EXPECT_EQ(calls, 2);

    struct Case {
        const char* script;
        const char* message;
    };
    // The waits of 0.1 seconds end after about six frames of 1/60. One script appears twice to
    // check two parts of the same message. None of these scripts changes the scene, so the cases
    // need no reset between them.
    const Case failures[] = {
        {"wait-text Gallery/Language/Label 0.1 English\n", "reads \"Tiếng Việt\""},
        {"wait-text Gallery/NoSuch 0.1 English\n", "reads nothing"},
        {"wait-text Gallery/Language/Label soon English\n", "not a time"},
        {"wait-text Gallery/Language/Label 1\n", "at least one more"},
        {"wait-contains Gallery/Language/Label 0.1 English Vietnam\n", "reads \"Tiếng Việt\""},
        {"wait-not-text Gallery/Language/Label 0.1 English \"Tiếng Việt\"\n", "reads \"Tiếng Việt\""},
        {"expect-not-text Gallery/Language/Label \"Tiếng Việt\"\n", "reads \"Tiếng Việt\""},
        {"click-until-active Gallery/NoSuch 0.1 Gallery/NoSuchButton\n", "did not become active"},
        {"click-until-active Gallery/NoSuch 0.1 Gallery/NoSuchButton\n", "active: none of the buttons"},
        {"wait-inactive Gallery/Title 0.1\n", "did not become inactive"},
        {"click-until-active Gallery/Title+Gallery/NoSuch 0.1 Gallery/NoSuchButton\n", "did not become active"},
    };
    for (const Case& c : failures) {
        auto f = Run(c.script);
        EXPECT_FALSE(f.ok) << c.script;
        EXPECT_NE(f.message.find(c.message), std::string::npos) << c.script << " -> " << f.message;
    }
}

TEST_F(DriverTest, ClickDuringPressesWhateverIsActiveForTheTimeGiven) {
    int calls = 0;
    gallery->transform().Find("BtnCall")->gameObject().GetComponent<Ui::Button>()->onClick() += [&] { ++calls; };
    // The runtime's own clock, not the wall clock, is what the command has to use up.
    const double before = Time::unscaledTime();
    auto r = Run("click-during 1 Gallery/NoSuchButton Gallery/BtnCall\n");
    EXPECT_TRUE(r.ok) << r.message;
    // The small allowance is for rounding when many frame lengths of 1/60 are added up.
    EXPECT_GE(Time::unscaledTime() - before, 1.0 - 1e-6);
    // Shows that pressing goes on for the whole time instead of ending with the first hit.
    EXPECT_GT(calls, 1);
    // Nothing to press: the time still passes.
    const double idle = Time::unscaledTime();
    EXPECT_TRUE(Run("click-during 0.5 Gallery/NoSuchButton\n").ok);
    EXPECT_GE(Time::unscaledTime() - idle, 0.5 - 1e-6);
    // Refused for want of a button and for a time that isn't a number.
    for (const char* bad : {"click-during 1\n", "click-during soon Gallery/BtnCall\n"})
        EXPECT_FALSE(Run(bad).ok) << bad;
}

} // namespace
} // namespace Host::Driver
