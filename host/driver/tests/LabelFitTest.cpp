/*
 * Builds small screens of labels and pictures and compares the faults found on them with expected
 * texts. The fixture makes a root with a canvas, its helpers place objects on it, and Faults turns
 * the results into strings. One test runs a table of layouts against FindLabelFaults directly; the
 * other goes through the expect-labels-fit script command. Creation order matters throughout, as a
 * later sibling is drawn over an earlier one.
 */
#include "host/driver/LabelFit.h"

#include "host/core/GameObject.h"
#include "host/driver/Driver.h"
#include "host/render/tests/GallerySupport.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Sprite.h"
#include "host/ui/Text.h"

#include <gtest/gtest.h>
#include <sstream>

namespace Host::Driver {
namespace {

// A screen of labels placed by hand, centred on the 1280 x 720 canvas unless moved.
class LabelFitTest : public ::testing::Test {
public:
    // Also called by hand between the cases of the table test, so it keeps an existing runtime and
    // makes just a new screen.
    void SetUp() override {
        if (!runtime)
            runtime = Render::Testing::MakeRuntime();
        screen = &GameObject::Create("Screen");
        screen->AddComponent<Ui::RectTransform>();
        screen->AddComponent<Ui::Canvas>();
    }
    // The position is the offset of the box's middle from the parent's middle. Size 24 and centred
    // text are fixed here so that a case depends on its text and box alone; the returned label can
    // still be changed, as the transparent case does.
    Ui::Text& Label(const std::string& name, const std::string& text, Vec2 at, Vec2 size,
                    GameObject* parent = nullptr) {
        GameObject& o = GameObject::Create(name, &(parent ? parent : screen)->transform());
        auto& rt = o.AddComponent<Ui::RectTransform>();
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(at);
        auto& t = o.AddComponent<Ui::Text>();
        t.SetText(text);
        t.SetFontSize(24);
        t.SetAlignment(Ui::TextAnchor::MiddleCenter);
        return t;
    }
    // To lie over a label, a picture has to be created after it.
    Ui::Image& Picture(const std::string& name, Vec2 at, Vec2 size, GameObject* parent = nullptr) {
        GameObject& o = GameObject::Create(name, &(parent ? parent : screen)->transform());
        auto& rt = o.AddComponent<Ui::RectTransform>();
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(at);
        return o.AddComponent<Ui::Image>();
    }
    // Joins path, text and fault into one string, so a case can state all three as a single
    // expectation.
    std::vector<std::string> Faults() {
        std::vector<std::string> out;
        for (const LabelFault& f : FindLabelFaults({screen}))
            out.push_back(f.object + " \"" + f.text + "\": " + f.what);
        return out;
    }
    std::unique_ptr<Runtime> runtime;
    GameObject* screen = nullptr;
};

TEST_F(LabelFitTest, EachWayALabelFailsToShowWholeIsNamed) {
    // The entries in faults are the beginnings of the expected strings, and their number must
    // match exactly; an empty list means the screen must pass.
    struct Case {
        const char* what;
        std::function<void(LabelFitTest&)> build;
        std::vector<std::string> faults;
    };
    // Some numbers behind the cases: three lines of size 24 need about 72 or more in a box of 40.
    // The edge label's middle is at 640 + 600 = 1240, so text reaching over 40 to its right passes
    // the canvas's 1280. The coin spans 38 to 82 from the title's middle, which hides part of the
    // text, while the 800 by 200 cover hides its label whole and with it the label's width fault.
    const Case cases[] = {
        {"fits",
         [](LabelFitTest& t) {
             t.Label("Ok", "Play", {0, 0}, {200, 40});
         },
         {}},
        {"too wide",
         [](LabelFitTest& t) {
             t.Label("Wide", "Miễn phíCửa hàng", {0, 0}, {80, 40});
         },
         {"Screen/Wide \"Miễn phíCửa hàng\": its text is "}},
        {"too many lines",
         [](LabelFitTest& t) {
             t.Label("Tall", "one\ntwo\nthree", {0, 0}, {200, 40});
         },
         {"Screen/Tall \"one\ntwo\nthree\": its 3 line(s) are "}},
        {"over another label",
         [](LabelFitTest& t) {
             t.Label("Left", "Đánh giá", {0, 0}, {200, 40});
             t.Label("Right", "Khuyến mãi", {60, 0}, {200, 40});
         },
         {"Screen/Right \"Khuyến mãi\": its text lies over the label Screen/Left \"Đánh giá\""}},
        {"at the screen's edge",
         [](LabelFitTest& t) {
             t.Label("Edge", "Vòng quay", {600, 0}, {160, 40});
         },
         {"Screen/Edge \"Vòng quay\": its text is cut at the edge of the screen"}},
        {"under a picture beside it",
         [](LabelFitTest& t) {
             t.Label("Title", "CỬA HÀNG", {0, 0}, {300, 60});
             t.Picture("Coin", {60, 0}, {44, 44});
         },
         {"Screen/Title \"CỬA HÀNG\": its text lies partly under the picture Screen/Coin"}},
        {"hidden whole under a picture drawn after it",
         [](LabelFitTest& t) {
             t.Label("Behind", "far too long for its box", {0, 0}, {40, 40});
             t.Picture("Cover", {0, 0}, {800, 200});
         },
         {}},
        {"transparent or empty",
         [](LabelFitTest& t) {
             t.Label("Clear", "far too long for its box", {0, 0}, {40, 40}).SetColor({1, 1, 1, 0});
             t.Label("Empty", " ", {0, 0}, {4, 4});
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The former screen has to go first, or its pictures could still be drawn over the new
        // labels.
        Destroy(screen);
        SetUp();
        c.build(*this);
        const std::vector<std::string> found = Faults();
        // Ends the test on a mismatch, because the loop below indexes both lists by the same i.
        ASSERT_EQ(found.size(), c.faults.size()) << ::testing::PrintToString(found);
        // Compares beginnings only, since the measured sizes at the end of a message depend on the
        // font.
        for (size_t i = 0; i < found.size(); ++i)
            EXPECT_EQ(found[i].substr(0, c.faults[i].size()), c.faults[i]);
    }
}

// The script command names the screen, every label at fault, its text and what is wrong, and passes on a
// screen whose labels fit.
TEST_F(LabelFitTest, TheScriptCommandNamesTheScreenTheLabelAndItsText) {
    // Placed 100 units away from the middle, so that it doesn't touch the label added there later.
    Label("Fine", "JOIN", {0, 100}, {150, 40});
    // No renderer is passed, as the check needs the draw list and not a drawn frame.
    Driver driver(*runtime);
    ScriptRunner runner(driver);
    std::istringstream fits("expect-labels-fit lobby Screen\n");
    EXPECT_TRUE(runner.Run(fits).ok);
    // Added to the screen that has just passed, so the new label alone accounts for the failure.
    Label("Cut", "TRÒ CHUYỆN", {0, 0}, {64, 40});
    // The quotes keep "table, watching" as one word; without them "watching" would be taken as an
    // object's path.
    std::istringstream cut("expect-labels-fit \"table, watching\" Screen\n");
    const ScriptRunner::Result r = runner.Run(cut);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("table, watching: Screen/Cut \"TRÒ CHUYỆN\": its text is"), std::string::npos)
        << r.message;
    std::istringstream missing("expect-labels-fit home Nowhere\n");
    // A missing object fails the command instead of passing as a screen without faults, and the
    // whole message is compared here.
    EXPECT_EQ(runner.Run(missing).message, "home: no active object \"Nowhere\"");
}

} // namespace
} // namespace Host::Driver
