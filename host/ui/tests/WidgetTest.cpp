/*
 * Drives the toolkit's widgets the way a user would and checks their state, their events and what
 * their parts show. Each test builds its widget under the UiFixture canvas, sends pointer, key or
 * text input through the static EventSystem, and reads the results back directly or through
 * handlers that record events. Input lands by position, so the coordinates matter: the canvas
 * centre is (640, 360), y grows upwards, and a box placed at (0, 100) has its centre at (640,
 * 460).
 */
#include "host/ui/Dropdown.h"
#include "host/ui/InputField.h"
#include "host/ui/Layout.h"
#include "host/ui/ScrollRect.h"
#include "host/ui/Slider.h"
#include "host/ui/Text.h"
#include "host/ui/Toggle.h"
#include "host/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

namespace Host::Ui {
namespace {

// GoogleTest makes a new fixture for each test, so each starts with its own runtime and canvas,
// and with the EventSystem reset; no focus or press carries over.
class WidgetTest : public ::testing::Test, public Testing::UiFixture {
protected:
    // Press and release at one point with no move in between, which widgets take as a click and
    // not as a drag.
    void Tap(Vec2 p) {
        EventSystem::PointerDown(p);
        EventSystem::PointerUp(p);
    }
    Vec2 CentreOf(GameObject& o) { return o.transform().position().xy(); }
};

TEST_F(WidgetTest, PasswordFieldShowsOnlyMasks) {
    GameObject& o = Box("Password", {0, 0}, {300, 50});
    auto& field = o.AddComponent<InputField>();
    GameObject& label = Rect("Text", {0, 0}, {280, 40}, &o);
    auto& text = label.AddComponent<Text>();
    field.SetTextComponent(&text);
    field.SetContentType(InputField::ContentType::Password);

    std::vector<std::string> ended;
    field.onEndEdit() += [&](std::string s) { ended.push_back(std::move(s)); };
    Tap(kCentre);
    EXPECT_TRUE(field.isFocused());
    EventSystem::TextInput("mật khẩu");
    EXPECT_EQ(field.text(), "mật khẩu");
    // One mask per character, not per byte: the text has 8 characters, the space included, but
    // takes more bytes in UTF-8.
    EXPECT_EQ(text.text(), "********");
    EXPECT_EQ(field.DisplayText(), "********");
    EventSystem::KeyDown(Key::Backspace);
    // Backspace removes a whole character, and the mask shrinks with it from 8 to 7.
    EXPECT_EQ(field.text(), "mật khẩ");
    EXPECT_EQ(text.text(), "*******");
    EventSystem::KeyDown(Key::Enter);
    EXPECT_FALSE(field.isFocused());
    // Listeners get the real text, never the masks.
    EXPECT_EQ(ended, (std::vector<std::string>{"mật khẩ"}));
    // Typing without the focus goes nowhere.
    EventSystem::TextInput("x");
    EXPECT_EQ(field.text(), "mật khẩ");
    // Back to plain text: the label shows the text.
    field.SetContentType(InputField::ContentType::Standard);
    EXPECT_EQ(text.text(), "mật khẩ");
}

TEST_F(WidgetTest, InputFieldEndsItsEditWhenThePressGoesElsewhereAndKeepsItsLimit) {
    GameObject& o = Box("Chat", {0, 100}, {300, 50});
    auto& field = o.AddComponent<InputField>();
    field.SetCharacterLimit(5);
    int ends = 0;
    field.onEndEdit() += [&](std::string) { ++ends; };
    Tap({640, 460});
    EventSystem::TextInput("héllo world\n");
    // The limit counts characters: "héllo" is 5 characters though 6 bytes, and the rest of the
    // input is dropped.
    EXPECT_EQ(field.text(), "héllo");
    Tap({100, 100});
    EXPECT_FALSE(field.isFocused());
    // The press outside ends the edit, and it does so once.
    EXPECT_EQ(ends, 1);
    field.SetInteractable(false);
    Tap({640, 460});
    EXPECT_FALSE(field.isFocused());
}

TEST_F(WidgetTest, InputFieldTellsEnterFromEscapeFromAPressElsewhere) {
    GameObject& o = Box("Chat", {0, 100}, {300, 50});
    auto& field = o.AddComponent<InputField>();
    std::vector<std::pair<InputField::EndEditReason, std::string>> ended;
    std::vector<std::string> submitted;
    // The reason is read inside the handler, so the field has to set it before it raises the
    // event.
    field.onEndEdit() += [&](std::string s) { ended.emplace_back(field.endEditReason(), std::move(s)); };
    field.onSubmit() += [&](std::string s) { submitted.push_back(std::move(s)); };
    using R = InputField::EndEditReason;
    // The rounds share one field. Its text and `submitted` build up over all four, while `ended`
    // is cleared for each.
    const std::vector<std::pair<const char*, R>> cases = {
        {"enter", R::Submit}, {"escape", R::Cancel}, {"press", R::FocusLost}, {"off", R::FocusLost}};
    for (const auto& [how, reason] : cases) {
        SCOPED_TRACE(how);
        ended.clear();
        Tap({640, 460});
        ASSERT_TRUE(field.isFocused());
        EventSystem::TextInput("x");
        // Made a std::string so that == compares the characters; on two const char* it would
        // compare addresses.
        const std::string how_s = how;
        if (how_s == "enter")
            EventSystem::KeyDown(Key::Enter);
        else if (how_s == "escape")
            EventSystem::KeyDown(Key::Escape);
        else if (how_s == "press")
            Tap({100, 100});
        else
            o.SetActive(false);
        EXPECT_FALSE(field.isFocused());
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_EQ(ended[0].first, reason);
        // Undoes the "off" round, so that the field could take a press again; it changes nothing
        // after the others.
        o.SetActive(true);
    }
    // Only Enter submits; the text stays in the field whichever way the edit ended.
    EXPECT_EQ(submitted, (std::vector<std::string>{"x"}));
    // One "x" from each of the four rounds: even Escape does not bring the old text back.
    EXPECT_EQ(field.text(), "xxxx");
}

TEST_F(WidgetTest, InputFieldByteLimitCountsUtf8AndNeverCutsACharacter) {
    GameObject& o = Box("Chat", {0, 100}, {300, 50});
    auto& field = o.AddComponent<InputField>();
    field.SetByteLimit(10);
    struct Case {
        const char* name;
        std::vector<std::string> typed; // one TextInput each
        std::string expected;
    };
    // Sums against the limit of 10: three characters of 3 bytes make 9 and a fourth would make 12;
    // 7 letters and a 4-byte emoji make 11, so the emoji stays out; 6 letters and the emoji make
    // exactly 10, which leaves no room for "z"; 2 + 3 + 3 + 2 = 10 drops the last letter.
    const std::vector<Case> cases = {
        {"ascii stops at the limit", {"hello world"}, "hello worl"},
        {"three-byte characters: three fit, a fourth would cut",
         {"\u4F60\u597D\u4E16\u754C"},
         "\u4F60\u597D\u4E16"},
        {"a four-byte emoji that does not fit is left out whole", {"abcdefg", "\U0001F600"}, "abcdefg"},
        {"typed one by one, the last fitting character goes in",
         {"abcdef", "\U0001F600", "z"},
         "abcdef\U0001F600"},
        {"vietnamese letters of three bytes and two",
         {"\u0111\u1EA1\u1EA1\u0111\u0111"},
         "\u0111\u1EA1\u1EA1\u0111"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The field is reused, so text left from the case before would use up part of the limit.
        field.SetText("");
        Tap({640, 460});
        for (const std::string& t : c.typed)
            EventSystem::TextInput(t);
        EXPECT_EQ(field.text(), c.expected);
        EXPECT_LE(field.text().size(), 10u);
        Tap({100, 100});
    }
    // Set from code, the same cut applies.
    field.SetText("\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9");
    // Each letter takes 2 bytes, so five of the six fit exactly.
    EXPECT_EQ(field.text(), "\u00E9\u00E9\u00E9\u00E9\u00E9");
    // "a" takes 1 byte and the next letter 2, 3 in all; a limit of 2 falls inside that letter, so
    // it is left out.
    EXPECT_EQ(Utf8PrefixBytes("a\u00E9", 2), "a");
}

TEST_F(WidgetTest, ToggleGroupKeepsOneOnAndRaisesOnlyRealChanges) {
    auto& group = canvas->AddComponent<ToggleGroup>();
    std::vector<std::pair<int, bool>> events;
    std::vector<Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        // The boxes are centred at x = 440, 640 and 840, so a tap at the canvas centre hits the
        // middle one. The temporary name string lives until the whole statement ends, long enough
        // for the c_str() passed in.
        auto& t =
            Box(("T" + std::to_string(i)).c_str(), {-200.0f + 200 * i, 0}, {100, 100}).AddComponent<Toggle>();
        t.SetGroup(&group);
        // `i` is captured by value, as the loop variable is gone by the time the handler runs.
        t.onValueChanged() += [&events, i](bool on) { events.emplace_back(i, on); };
        toggles.push_back(&t);
    }
    toggles[0]->SetIsOn(true);
    EXPECT_EQ(events, (std::vector<std::pair<int, bool>>{{0, true}}));
    events.clear();

    Tap({640, 360}); // the middle toggle
    EXPECT_TRUE(toggles[1]->isOn());
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_EQ(group.ActiveToggles(), (std::vector<Toggle*>{toggles[1]}));
    // The toggle that loses its place reports first, then the one that was tapped.
    EXPECT_EQ(events, (std::vector<std::pair<int, bool>>{{0, false}, {1, true}}));
    events.clear();

    Tap({640, 360}); // the one that is on: a group without switch-off keeps it on
    EXPECT_TRUE(toggles[1]->isOn());
    toggles[1]->SetIsOn(true); // no change, no event
    EXPECT_TRUE(events.empty());

    toggles[2]->SetIsOnWithoutNotify(true); // no event, but the group still stays exclusive
    EXPECT_TRUE(events.empty());
    // Toggle 1 was switched off by this too, and just as silently.
    EXPECT_EQ(group.ActiveToggles(), (std::vector<Toggle*>{toggles[2]}));

    // Only with this set may the last toggle go off and leave the group with none on.
    group.SetAllowSwitchOff(true);
    toggles[2]->SetIsOn(false);
    EXPECT_FALSE(group.AnyTogglesOn());
    EXPECT_EQ(events, (std::vector<std::pair<int, bool>>{{2, false}}));
}

TEST_F(WidgetTest, ToggleShowsItsMarkOnlyWhileOn) {
    GameObject& o = Box("Sound", {0, 0}, {100, 100});
    auto& toggle = o.AddComponent<Toggle>();
    auto& mark = *Box("Check", {0, 0}, {50, 50}, &o).GetComponent<Image>();
    toggle.SetGraphic(&mark);
    // The mark was enabled when created; handing it to a toggle that is off hides it at once,
    // before any tap.
    EXPECT_FALSE(mark.enabled());
    Tap(kCentre);
    EXPECT_TRUE(toggle.isOn());
    EXPECT_TRUE(mark.enabled());
    toggle.SetInteractable(false);
    Tap(kCentre);
    EXPECT_TRUE(toggle.isOn());
}

TEST_F(WidgetTest, SliderClampsAndRoundsToWholeNumbers) {
    GameObject& o = Box("Raise", {0, 0}, {400, 40});
    auto& slider = o.AddComponent<Slider>();
    slider.SetMinValue(100);
    slider.SetMaxValue(500);
    std::vector<float> changes;
    slider.onValueChanged() += [&](float v) { changes.push_back(v); };
    // Changing the range moves the value into it, which may raise events; the recorded ones are
    // cleared so that they don't mix with the later checks.
    EXPECT_EQ(slider.value(), 100); // clamped into the new range
    changes.clear();

    struct Case {
        bool whole;
        float set;
        float expect;
    };
    // Clamping applies with and without whole numbers, and NaN ends up at the minimum. The last
    // case leaves the slider at 100 with whole numbers on, and the steps below start from there.
    for (Case c :
         {Case{false, 250.5f, 250.5f}, Case{false, 9999, 500}, Case{false, -5, 100}, Case{true, 250.4f, 250},
          Case{true, 250.6f, 251}, Case{true, 1e9f, 500}, Case{true, NAN, 100}}) {
        slider.SetWholeNumbers(c.whole);
        slider.SetValue(c.set);
        EXPECT_EQ(slider.value(), c.expect) << c.set;
    }
    changes.clear();
    slider.SetValue(100); // already there: no event
    EXPECT_TRUE(changes.empty());
    slider.SetValueWithoutNotify(300);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(slider.value(), 300);

    // A press at three quarters of the way along gives 400 (whole numbers).
    EventSystem::PointerDown({640 + 100, 360});
    EventSystem::PointerUp({640 + 100, 360});
    // The track runs from x = 440 to 840, so a press at 740 is (740 - 440) / 400 = 0.75 along, and
    // 100 + 0.75 x 400 = 400. The release at the same point adds no second event.
    EXPECT_EQ(slider.value(), 400);
    EXPECT_EQ(changes, (std::vector<float>{400}));
    EXPECT_FLOAT_EQ(slider.normalizedValue(), 0.75f);
    // Dragging past the end stops at the maximum.
    EventSystem::PointerDown({640, 360});
    EventSystem::PointerMove({640 + 900, 360});
    EventSystem::PointerUp({640 + 900, 360});
    EXPECT_EQ(slider.value(), 500);
}

TEST_F(WidgetTest, SliderMovesItsFillAndHandle) {
    GameObject& o = Box("Volume", {0, 0}, {400, 40});
    auto& slider = o.AddComponent<Slider>();
    GameObject& fill = Rect("Fill", {0, 0}, {0, 0}, &o);
    auto& fillRect = *fill.GetComponent<RectTransform>();
    // Anchored to the left edge over the full height with no size of its own, so any width it
    // shows was given by the slider.
    fillRect.SetAnchors({0, 0}, {0, 1});
    GameObject& handle = Rect("Handle", {0, 0}, {30, 30}, &o);
    slider.SetFillRect(&fillRect);
    slider.SetHandleRect(handle.GetComponent<RectTransform>());
    slider.SetValue(0.25f);
    // This slider keeps its default range of 0 to 1, so 0.25 fills a quarter of the 400 units, and
    // the handle sits 100 units from the left edge, at x = 540.
    EXPECT_FLOAT_EQ(fillRect.rect().width, 100);
    EXPECT_NEAR(handle.transform().position().x, 640 - 200 + 100, 1e-3);
}

TEST_F(WidgetTest, ButtonThatIsNotInteractableDoesNothing) {
    GameObject& o = Box("Ok", {0, 0}, {100, 40});
    auto& button = o.AddComponent<Button>();
    int clicks = 0;
    button.onClick() += [&] { ++clicks; };
    Tap(kCentre);
    button.SetInteractable(false);
    Tap(kCentre);
    // A press from code is refused like a tap, and the return value says so; the one click counted
    // came from the first tap.
    EXPECT_FALSE(button.Press());
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTest, DropdownPicksAnOptionFromItsList) {
    GameObject& o = Box("Language", {0, 0}, {240, 48});
    auto& dropdown = o.AddComponent<Dropdown>();
    GameObject& caption = Rect("Label", {0, 0}, {200, 40}, &o);
    auto& text = caption.AddComponent<Text>();
    // The caption is linked before the options are set, and setting them shows the first option in
    // it without a choice being made.
    dropdown.SetCaptionText(&text);
    dropdown.SetOptions({"Tiếng Việt", "English"});
    EXPECT_EQ(dropdown.value(), 0);
    EXPECT_EQ(text.text(), "Tiếng Việt");
    std::vector<int> changes;
    dropdown.onValueChanged() += [&](int v) { changes.push_back(v); };

    Tap(kCentre);
    ASSERT_TRUE(dropdown.IsExpanded());
    // The second row sits below the box: 6 + 48 + 24 units under its bottom edge.
    Tap({640, 360 - 24 - 4 - 6 - 48 - 24});
    // The expanded state is checked only after a frame has run, here and after the tap outside.
    runtime.StepFrames(1, 1.0f / 60);
    EXPECT_FALSE(dropdown.IsExpanded());
    EXPECT_EQ(dropdown.value(), 1);
    EXPECT_EQ(text.text(), "English");
    EXPECT_EQ(changes, (std::vector<int>{1}));

    Tap(kCentre);
    Tap({50, 50}); // outside the list: closes it, nothing chosen
    runtime.StepFrames(1, 1.0f / 60);
    EXPECT_FALSE(dropdown.IsExpanded());
    EXPECT_EQ(changes.size(), 1u);
    // With two options the highest index is 1, so 7 cannot be taken as it stands.
    dropdown.SetValue(7);
    EXPECT_EQ(dropdown.value(), 1);
}

TEST_F(WidgetTest, ScrollViewNormalisedPositionAndClipping) {
    GameObject& view = Box("Scroll", {0, 0}, {300, 200});
    view.AddComponent<RectMask2D>();
    auto& scroll = view.AddComponent<ScrollRect>();
    GameObject& content = Rect("Content", {0, 0}, {300, 600}, &view);
    auto& contentRect = *content.GetComponent<RectTransform>();
    // The content hangs from the view's top edge and stretches across its width, so a size delta
    // of 0 in x means as wide as the view. With the pivot at the top, the anchored y is the
    // distance scrolled.
    contentRect.SetAnchors({0, 1}, {1, 1});
    contentRect.SetPivot({0.5f, 1});
    contentRect.SetSizeDelta({0, 600});
    contentRect.SetAnchoredPosition({0, 0});
    scroll.SetContent(&contentRect);

    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 1); // top at the top
    scroll.SetVerticalNormalizedPosition(0);
    // The scroll range is the content's height less the view's, 600 - 200 = 400. Position 1 is an
    // offset of 0, position 0 is 400 and 0.5 is 200; values beyond 1 are clamped.
    EXPECT_NEAR(contentRect.anchoredPosition().y, 400, 1e-3);
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), 0, 1e-5);
    scroll.SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(contentRect.anchoredPosition().y, 200, 1e-3);
    scroll.SetVerticalNormalizedPosition(3);
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), 1, 1e-5);

    // A row of the content below the viewport is clipped away from the pointer.
    GameObject& row = Box("Row", {0, 0}, {300, 50}, &content);
    auto& rowRect = *row.GetComponent<RectTransform>();
    rowRect.SetAnchors({0.5f, 1}, {0.5f, 1});
    rowRect.SetAnchoredPosition({0, -500});
    auto& button = row.AddComponent<Button>();
    int clicks = 0;
    button.onClick() += [&] { ++clicks; };
    // The view covers y = 260 to 460. With the content at its top the row's centre is at 460 - 500
    // = -40, outside the mask; scrolled by 400 it comes to 360, the middle of the view, so its
    // position has to be read again for the second tap.
    Vec2 rowCentre = row.transform().position().xy();
    Tap(rowCentre);
    EXPECT_EQ(clicks, 0);
    scroll.SetVerticalNormalizedPosition(0);
    Tap(row.transform().position().xy());
    EXPECT_EQ(clicks, 1);

    // Dragging the content down from the bottom shows the top again, and stops there.
    EventSystem::PointerDown({640, 300});
    EventSystem::PointerMove({640, 100});
    EventSystem::PointerMove({640, -900});
    EventSystem::PointerUp({640, -900});
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), 1, 1e-5);
    EXPECT_EQ(clicks, 1); // a drag is no click
}

} // namespace
} // namespace Host::Ui
