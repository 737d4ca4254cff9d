/*
 * Builds the widgets from JSON template data and checks that the types, references, properties and
 * handlers named there reach live components. SetUp registers the widget types, Build instantiates
 * the data, and At fetches a component by its path below the root. Two tests share the full
 * template and then operate the widgets; the last builds a one-component template per case to
 * check which direction values are accepted.
 */
#include "framework/tests/FrameworkTestSupport.h"
#include "host/core/GameObject.h"
#include "host/core/Template.h"
#include "host/core/Transform.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"
#include "ui/widgets/LayoutCustom.h"
#include "ui/widgets/TabBase.h"
#include "ui/widgets/TextProgress.h"
#include "ui/widgets/ToggleFx.h"
#include "ui/widgets/WidgetComponents.h"

#include <nlohmann/json.hpp>

namespace {

using Talvor::Components::LayoutCustom;

// Every widget as a dialog template holds them.
const char* const kWidgets = R"({
  "name": "Widgets",
  "components": [
    {"type": "TabBase", "references": {"tabs": ["TabBar/Tab0", "TabBar/Tab1"],
                                       "contents": ["Pages/Page0", "Pages/Page1"]}}
  ],
  "children": [
    {"name": "TabBar", "components": [{"type": "ToggleGroup"}], "children": [
      {"name": "Tab0", "components": [{"type": "Tab", "properties": {"tabIndex": 0, "isOn": true},
                                       "references": {"group": "TabBar", "graphic": "TabBar/Tab0/Check"}}],
       "children": [{"name": "Check", "components": [{"type": "Image"}]}]},
      {"name": "Tab1", "components": [{"type": "Tab", "properties": {"tabIndex": 1},
                                       "references": {"group": "TabBar", "graphic": "TabBar/Tab1/Check"}}],
       "children": [{"name": "Check", "components": [{"type": "Image"}]}]}
    ]},
    {"name": "Pages", "children": [
      {"name": "Page0", "active": false,
       "components": [{"type": "TabContent", "properties": {"tabIndex": 0}, "references": {"panel": "Pages/Page0"}}]},
      {"name": "Page1", "active": false,
       "components": [{"type": "TabContent", "properties": {"tabIndex": 1},
                       "references": {"panel": "Pages/Page1/Body"}}],
       "children": [{"name": "Body", "active": false}]}
    ]},
    {"name": "Progress",
     "components": [{"type": "TextProgress", "references": {"txtMessage": "Progress/Message", "imgProgress": "Progress/Bar"}}],
     "children": [{"name": "Message", "components": [{"type": "Text"}]},
                  {"name": "Bar", "active": false, "components": [{"type": "Image"}]}]},
    {"name": "Fx",
     "components": [{"type": "ToggleFx", "references": {"trueShow": "Fx/Marker"},
                     "handlers": {"onValueChanged": [{"target": "Fx", "component": "ToggleFx", "method": "ChangeShow"}]}}],
     "children": [{"name": "Marker", "active": false}]},
    {"name": "Custom",
     "components": [{"type": "userCustomTogglt", "properties": {"isOn": true}, "references": {"trueShow": "Custom/Marker"},
                     "handlers": {"onValueChanged": [{"target": "Custom", "component": "userCustomTogglt", "method": "ChangeShow"}]}}],
     "children": [{"name": "Marker", "active": false}]},
    {"name": "Grid",
     "components": [{"type": "Talvor.Components.LayoutCustom",
                     "properties": {"countBreakAxis": 3, "displayDirection": "Negative", "linearAxisSpacing": [10, 0, 0],
                                    "crossAxisSpacing": [0, -10, 0], "flyingTime": 0.25}}],
     "children": [{"name": "A"}, {"name": "B"}, {"name": "C"}, {"name": "D"}]}
  ]
})";

class WidgetTemplatesTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        // Has to come before Build, because the type names and the ChangeShow handlers in the
        // template are looked up among the registered ones.
        RegisterWidgetComponents();
        AddServices();
    }

    // A failed build is returned, with its reason in `error`, so a test can expect a refusal as
    // well as a success.
    Host::InstantiateResult Build(const nlohmann::json& data) {
        return Host::TryInstantiate(Host::Template("GUI/Test/Widgets", data));
    }
    // The path starts below the root, so it leaves out the root's own name. The result is null
    // both when no object has that path and when the object lacks the component.
    template <class T> static T* At(Host::GameObject& root, const char* path) {
        Host::Transform* t = root.transform().Find(path);
        return t != nullptr ? t->gameObject().GetComponent<T>() : nullptr;
    }
    std::size_t Clicks() const { return audio->CountOf("button_click"); }
};

TEST_F(WidgetTemplatesTest, TabsAndPagesBindAndWorkFromData) {
    Host::InstantiateResult built = Build(nlohmann::json::parse(kWidgets));
    // Ends the test on a failed build, so `object` is dereferenced only after a successful one.
    ASSERT_TRUE(built) << built.error;
    Host::GameObject& root = *built.object;
    TabBase* controller = root.GetComponent<TabBase>();
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(controller->tabs.size(), 2u);
    ASSERT_EQ(controller->contents.size(), 2u);
    Tab* tab1 = At<Tab>(root, "TabBar/Tab1");
    ASSERT_NE(tab1, nullptr);
    // The references keep the order of the list in the data, so entry 1 is Tab1.
    EXPECT_EQ(controller->tabs[1].Get(), tab1);
    EXPECT_EQ(tab1->tabIndex, 1);
    // The toolkit's toggle data is bound on the derived type too.
    EXPECT_EQ(tab1->group(), At<Host::Ui::ToggleGroup>(root, "TabBar"));
    // Only Tab0 has `isOn` in its data; Tab1 stays at the toggle's default, off.
    EXPECT_TRUE(At<Tab>(root, "TabBar/Tab0")->isOn());
    EXPECT_FALSE(tab1->isOn());

    // Lets the controller start and apply its default request, page 0. Tab 0 is already on from
    // the data, so selecting it raises no change and plays no click.
    Frames(2);
    EXPECT_EQ(controller->tabCurrentIndex, 0);
    EXPECT_TRUE(root.transform().Find("Pages/Page0")->gameObject().activeSelf());
    EXPECT_EQ(Clicks(), 0u);

    // The click turns tab 1 on, its change handler asks the controller for page 1, and the group
    // turns tab 0 off. All of this happens within the call, so no frame has to pass before the
    // checks.
    tab1->OnPointerClick({});
    EXPECT_EQ(controller->tabCurrentIndex, 1);
    // The panel of this page is its child Body, and both objects are inactive in the data. Showing
    // the page has to activate both, since an active Body under an inactive parent would not be
    // seen.
    EXPECT_TRUE(root.transform().Find("Pages/Page1")->gameObject().activeSelf());
    EXPECT_TRUE(root.transform().Find("Pages/Page1/Body")->gameObject().activeSelf());
    EXPECT_FALSE(At<Tab>(root, "TabBar/Tab0")->isOn());
    // The check mark follows the toggle.
    EXPECT_TRUE(At<Host::Ui::Image>(root, "TabBar/Tab1/Check")->enabled());
    EXPECT_FALSE(At<Host::Ui::Image>(root, "TabBar/Tab0/Check")->enabled());
    // Two toggles changed, but a tab that turns off plays nothing, so there is one click.
    EXPECT_EQ(Clicks(), 1u);
}

TEST_F(WidgetTemplatesTest, ProgressTogglesAndLayoutBindFromData) {
    Host::InstantiateResult built = Build(nlohmann::json::parse(kWidgets));
    ASSERT_TRUE(built) << built.error;
    Host::GameObject& root = *built.object;

    TextProgress* progress = At<TextProgress>(root, "Progress");
    ASSERT_NE(progress, nullptr);
    // 1 / 4 gives the fill of 0.25. The bar is inactive in the data, so its active flag below
    // shows that SetFill reached it through the bound reference.
    progress->ParseData(1.0f, 4.0f, "Loading");
    EXPECT_EQ(At<Host::Ui::Text>(root, "Progress/Message")->text(), "Loading");
    EXPECT_FLOAT_EQ(At<Host::Ui::Image>(root, "Progress/Bar")->fillAmount(), 0.25f);
    EXPECT_TRUE(root.transform().Find("Progress/Bar")->gameObject().activeSelf());

    ToggleFx* fx = At<ToggleFx>(root, "Fx");
    ASSERT_NE(fx, nullptr);
    Host::GameObject& fxMarker = root.transform().Find("Fx/Marker")->gameObject();
    // Nothing is connected in code here: the marker and the sound respond only if the
    // "onValueChanged" handler from the data was bound.
    fx->OnPointerClick({});
    EXPECT_TRUE(fxMarker.activeSelf());
    EXPECT_EQ(Clicks(), 1u);

    auto* custom = At<userCustomTogglt>(root, "Custom");
    ASSERT_NE(custom, nullptr);
    EXPECT_TRUE(custom->isOn());
    Host::GameObject& customMarker = root.transform().Find("Custom/Marker")->gameObject();
    // This toggle starts on with its marker inactive, which already fits the inverted rule. The
    // first click turns it off and shows the marker, the second turns it on and hides it.
    custom->OnPointerClick({});
    EXPECT_FALSE(custom->isOn());
    EXPECT_TRUE(customMarker.activeSelf());
    custom->OnPointerClick({});
    EXPECT_FALSE(customMarker.activeSelf());
    // One click from the Fx toggle and two from this one; the count runs on through the whole
    // test.
    EXPECT_EQ(Clicks(), 3u);

    auto* grid = At<LayoutCustom>(root, "Grid");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->countBreakAxis, 3);
    // The data gives the direction by name, and the binding turns it into the enum value.
    EXPECT_EQ(grid->displayDirection, LayoutCustom::DisplayDirection::Negative);
    EXPECT_EQ(grid->linearAxisSpacing, (Host::Vec3{10, 0, 0}));
    EXPECT_EQ(grid->crossAxisSpacing, (Host::Vec3{0, -10, 0}));
    EXPECT_FLOAT_EQ(grid->flyingTime, 0.25f);
    grid->Refresh();
    // Four children, Negative: D takes place 0, A place 3 (the start of the second line).
    EXPECT_EQ(root.transform().Find("Grid/D")->localPosition(), (Host::Vec3{0, 0, 0}));
    EXPECT_EQ(root.transform().Find("Grid/A")->localPosition(), (Host::Vec3{0, -10, 0}));
    // B is child 1 of 4, so Negative gives it place 4 - 1 - 1 = 2: column 2 in the first line,
    // hence x = 2 * 10 = 20.
    EXPECT_EQ(root.transform().Find("Grid/B")->localPosition(), (Host::Vec3{20, 0, 0}));
}

TEST_F(WidgetTemplatesTest, LayoutDirectionByNumberOrNameAndNothingElse) {
    struct Case {
        nlohmann::json value;
        bool ok;
        // Read only when `ok` is true; the refused cases leave it at its zero value.
        LayoutCustom::DisplayDirection direction;
    };
    // Numbers and names of existing directions pass. The number 2, an unknown name and a JSON
    // boolean are refused, so `true` is not taken as 1.
    const std::vector<Case> cases = {
        {0, true, LayoutCustom::DisplayDirection::Positive},
        {1, true, LayoutCustom::DisplayDirection::Negative},
        {"Positive", true, LayoutCustom::DisplayDirection::Positive},
        {2, false, {}},
        {"Sideways", false, {}},
        {true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.dump());
        // In nlohmann's initializer lists, a list made up of pairs that start with a string
        // becomes an object. The additional braces around the component therefore make
        // "components" an array with one object in it.
        nlohmann::json data = {{"name", "Grid"},
                               {"components",
                                {{{"type", "Talvor.Components.LayoutCustom"},
                                  {"properties", {{"displayDirection", c.value}}}}}}};
        Host::InstantiateResult built = Build(data);
        EXPECT_EQ(static_cast<bool>(built), c.ok) << built.error;
        if (built) {
            EXPECT_EQ(built.object->GetComponent<LayoutCustom>()->displayDirection, c.direction);
            // The cases share one test, so each grid is removed before the next is built.
            Host::Destroy(*built.object);
        } else {
            // The error has to name the property at fault, not just report that the build failed.
            EXPECT_NE(built.error.find("displayDirection"), std::string::npos) << built.error;
        }
    }
}

} // namespace
