/*
 * Builds dialogs from JSON templates and checks that the data alone sets up layout, widgets,
 * references between objects and button handlers. SetUp registers the component types and the
 * callable method by name, which has to happen before a template that uses those names is
 * instantiated. Build then parses the JSON and creates the objects under the fixture's canvas,
 * where presses can reach them. Bad values come back as a failed result with an error text, which
 * the second test reads.
 */
#include "host/core/ComponentRegistry.h"
#include "host/core/Template.h"
#include "host/ui/InputField.h"
#include "host/ui/Text.h"
#include "host/ui/Toggle.h"
#include "host/ui/UiComponents.h"
#include "host/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace Host::Ui {
namespace {

// Stands for a dialog whose buttons the data binds to its methods.
class ClickCounter : public Component {
public:
    // Reached only through its registered name: the template's onClick entry names the component
    // "ClickCounter" and the method "Count".
    void Count() { ++clicks; }
    int clicks = 0;
};

class UiTemplateTest : public ::testing::Test, public Testing::UiFixture {
protected:
    // Runs before each test, after the fixture has made its canvas, so the same names are
    // registered again every time.
    void SetUp() override {
        RegisterUiComponents();
        ComponentRegistry::Register<ClickCounter>("ClickCounter");
        ComponentRegistry::RegisterMethod<ClickCounter>("Count", &ClickCounter::Count);
    }
    // Malformed JSON throws from the parser. Values that are valid JSON but wrong for a component
    // are reported in the result instead, so check it before using `object`.
    InstantiateResult Build(const char* json) {
        Template t("Test/Dialog", nlohmann::json::parse(json));
        return TryInstantiate(t, &canvas->transform());
    }
};

TEST_F(UiTemplateTest, DataBindsLayoutWidgetsAndButtonHandlers) {
    // References are paths from the dialog's root: "Password/Text" is written on the Password
    // object itself, yet starts with its own name. That label is a child of the object whose field
    // refers to it, so the reference can be resolved only once the child exists.
    auto r = Build(R"({
      "name": "Dialog",
      "components": [
        {"type": "RectTransform", "properties": {"sizeDelta": [400, 300]}},
        {"type": "ClickCounter"}, {"type": "ToggleGroup"}],
      "children": [
        {"name": "Ok", "components": [
          {"type": "RectTransform", "properties": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
                                                   "sizeDelta": [120, 40], "anchoredPosition": [0, 20]}},
          {"type": "Image", "properties": {"color": "#D4A640FF"}},
          {"type": "Button", "references": {"targetGraphic": "Ok"},
           "handlers": {"onClick": [{"target": "", "component": "ClickCounter", "method": "Count"}]}}]},
        {"name": "Password", "components": [
          {"type": "RectTransform", "properties": {"sizeDelta": [200, 40]}},
          {"type": "Image"},
          {"type": "InputField", "properties": {"contentType": "Password", "text": "abc"},
           "references": {"textComponent": "Password/Text"}}],
         "children": [{"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
        {"name": "A", "components": [{"type": "RectTransform"}, {"type": "Image"},
          {"type": "Toggle", "properties": {"isOn": true}, "references": {"group": ""}}]},
        {"name": "B", "components": [{"type": "RectTransform"}, {"type": "Image"},
          {"type": "Toggle", "properties": {"isOn": true}, "references": {"group": ""}}]}
      ]})");
    // Ends the test on a failed build, because the next line dereferences the object.
    ASSERT_TRUE(r) << r.error;
    GameObject& dialog = *r.object;
    // The button sits 20 units above the bottom edge of the dialog (centred on the canvas).
    EXPECT_NEAR(dialog.transform().Find("Ok")->position().y, 360 - 150 + 20, 1e-3);
    // The pivot lies on the button's bottom edge, so it spans y 230 to 270 and this presses its
    // middle at 250.
    EventSystem::PointerDown({640, 360 - 150 + 40});
    EventSystem::PointerUp({640, 360 - 150 + 40});
    EXPECT_EQ(dialog.GetComponent<ClickCounter>()->clicks, 1);

    auto* field = dialog.transform().Find("Password")->gameObject().GetComponent<InputField>();
    // The text was set from data, not typed, and the label still shows one mask for each of the
    // three characters of "abc".
    EXPECT_EQ(field->textComponent()->text(), "***");
    // Two toggles that start on in one group: the group keeps one.
    EXPECT_EQ(dialog.GetComponent<ToggleGroup>()->ActiveToggles().size(), 1u);
}

TEST_F(UiTemplateTest, UnknownValuesFailWithTheirKey) {
    // "Tiled" is not an accepted image type, and the error has to list the values that are.
    auto r = Build(R"({"name": "D", "components": [{"type": "RectTransform"},
                       {"type": "Image", "properties": {"type": "Tiled"}}]})");
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("Simple, Sliced or Filled"), std::string::npos) << r.error;
    // "#12" has too few digits for a colour; here the error must name the property key.
    r = Build(R"({"name": "D", "components": [{"type": "RectTransform"},
                  {"type": "Text", "properties": {"color": "#12"}}]})");
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("color"), std::string::npos) << r.error;
}

} // namespace
} // namespace Host::Ui
