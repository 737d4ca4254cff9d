#include "host/ui/TextLayout.h"

#include "host/ui/RichText.h"
#include "host/ui/Text.h"
#include "host/ui/tests/UiTestSupport.h"

#include <SDL_ttf.h>
#include <functional>
#include <vector>
#include <gtest/gtest.h>

namespace Host::Ui {
namespace {

TEST(TextLayoutTest, PreferredWidthOfAKnownStringComesFromTheRealFont) {
    // DejaVu Sans at 24 px: measured once with SDL_ttf; a changed font or a
    // measurement that ignores the font shows up here.
    EXPECT_NEAR(MeasureRunWidth("Zorvex Poker", 24), 160, 1);
    TextLayoutResult r = LayoutText("Zorvex Poker", 24);
    EXPECT_EQ(r.lines.size(), 1u);
    EXPECT_FLOAT_EQ(r.width, MeasureRunWidth("Zorvex Poker", 24));
    // An unwrapped one-line text is as high as the font's line skip, not as high as its tallest
    // glyph.
    TTF_Font* font = FontLibrary::Instance().Get(24);
    ASSERT_NE(font, nullptr);
    EXPECT_FLOAT_EQ(r.height, static_cast<float>(TTF_FontLineSkip(font)));
}

TEST(TextLayoutTest, VietnameseAndSuitSymbolsHaveGlyphs) {
    TTF_Font* font = FontLibrary::Instance().Get(24);
    ASSERT_NE(font, nullptr);
    for (Uint32 cp : {0x2660u, 0x2663u, 0x2666u, 0x2665u, 0x1EEFu /* ữ */, 0x0111u /* đ */, 0x1EA1u /* ạ */})
        EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp)) << std::hex << cp;
    // Glyph presence is checked above; this adds that the suit symbols take up width in a run.
    EXPECT_GT(MeasureRunWidth("Người chơi ♠♣♦♥", 24), MeasureRunWidth("Người chơi", 24));
}

TEST(TextLayoutTest, ColourTagsAreNotCountedInTheWidth) {
    // The untagged text is the yardstick: hex, quoted and nested colour tags must all measure
    // exactly the same.
    const float plain = LayoutText("Ana: buy in $1.5K", 20).width;
    EXPECT_FLOAT_EQ(LayoutText("<color=#CB8D00ff>Ana</color>: buy in $1.5K", 20).width, plain);
    EXPECT_FLOAT_EQ(LayoutText("<color='blue'>Ana</color>: buy in $1.5K", 20).width, plain);
    EXPECT_FLOAT_EQ(LayoutText("<color=#CB8D00ff><color=red>Ana</color></color>: buy in $1.5K", 20).width,
                    plain);
    // Something that is not a tag is text, and is measured.
    EXPECT_GT(LayoutText("<colour=red>Ana: buy in $1.5K", 20).width, plain);
}

TEST(TextLayoutTest, LinesAndWrappingSetThePreferredHeight) {
    TextLayoutResult one = LayoutText("a", 20);
    TextLayoutResult three = LayoutText("a\nb\nc", 20);
    EXPECT_EQ(three.lines.size(), 3u);
    EXPECT_FLOAT_EQ(three.height, 3 * one.height);
    // Empty text has no height at all, not the height of one line.
    EXPECT_FLOAT_EQ(LayoutText("", 20).height, 0);

    // 120 is the width limit. The sentence has to break into several lines, and each must fit
    // within it.
    TextLayoutResult wrapped = LayoutText("one two three four five six seven", 20, false, 120);
    EXPECT_GT(wrapped.lines.size(), 1u);
    for (const auto& line : wrapped.lines)
        EXPECT_LE(line.width, 120);
    // A wrapped line starts at its word, not at a space.
    EXPECT_NE(wrapped.lines[1].runs.front().text.front(), ' ');
}

TEST(TextLayoutTest, LabelPreferredSizeFollowsItsText) {
    // Declared as a local because these tests have no fixture class; it supplies the runtime and
    // the canvas the label hangs from.
    Testing::UiFixture ui;
    GameObject& o = ui.Rect("Label", {}, {200, 40});
    auto& text = o.AddComponent<Text>();
    text.SetFontSize(20);
    text.SetText("<color=#CB8D00ff>Ana</color>: hello");
    EXPECT_FLOAT_EQ(text.preferredWidth(), MeasureRunWidth("Ana: hello", 20));
    // Wrapping takes its width from the label's rect, 200 units here.
    text.SetWrap(true);
    text.SetText("a line long enough to wrap at two hundred units of width, surely");
    // More than one and a half line heights means at least two lines, without tying the test to
    // where the font makes the text break.
    EXPECT_GT(text.preferredHeight(), LayoutText("a", 20).height * 1.5f);
    // Without rich text a tag is shown, and measured, as typed.
    text.SetWrap(false);
    text.SetRichText(false);
    text.SetText("<b>");
    EXPECT_FLOAT_EQ(text.preferredWidth(), MeasureRunWidth("<b>", 20));
}

// A label is laid out once per change of what it shows (text, font, rich text, and the width it wraps at)
// and reused otherwise: frames that only draw it, measure it or move it lay nothing out again.
TEST(TextLayoutTest, ALabelIsLaidOutOncePerChangeOfTextFontOrBox) {
    Testing::UiFixture ui;
    GameObject& o = ui.Rect("Label", {}, {200, 40});
    auto& rect = *o.GetComponent<RectTransform>();
    auto& text = o.AddComponent<Text>();
    text.SetText("Ana: call $500");
    const float width = text.preferredWidth();
    const uint64_t first = text.layoutCount();
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(text.preferredWidth(), width);
        EXPECT_EQ(text.Layout().lines.size(), 1u);
        ui.runtime.Step(1.0f / 60);
    }
    rect.SetAnchoredPosition({30, 10});
    rect.SetSizeDelta({260, 40}); // not wrapping: the box's width does not change the lines
    text.SetText("Ana: call $500");
    text.SetFontSize(text.fontSize());
    text.Layout();
    EXPECT_EQ(text.layoutCount(), first);

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"text", [&] { text.SetText("Ana: raise $1K"); }},
        {"font size", [&] { text.SetFontSize(30); }},
        {"bold", [&] { text.SetBold(true); }},
        {"rich text", [&] { text.SetRichText(false); }},
        {"wrapping", [&] { text.SetWrap(true); }},
        {"the width it wraps at", [&] { rect.SetSizeDelta({90, 40}); }},
    };
    for (const Case& c : cases) {
        const uint64_t before = text.layoutCount();
        c.change();
        const TextLayoutResult changed = text.Layout();
        EXPECT_EQ(text.layoutCount(), before + 1) << c.what;
        // What is kept is what a fresh layout gives.
        const TextLayoutResult fresh = text.richText() ? LayoutText(text.text(), text.fontSize(), text.bold(),
                                                                    text.wrap() ? rect.rect().width : 0)
                                                       : changed;
        ASSERT_EQ(changed.lines.size(), fresh.lines.size()) << c.what;
        EXPECT_FLOAT_EQ(changed.width, fresh.width) << c.what;
        text.Layout();
        EXPECT_EQ(text.layoutCount(), before + 1) << c.what;
    }
    text.SetRichText(true);
    EXPECT_GT(text.Layout().lines.size(), 1u); // "Ana: raise $1K" at 30 px in 90 units wraps
}

TEST(RichTextTest, SplitsTextIntoColouredRuns) {
    struct Case {
        const char* input;
        // The text of each run with its colour as 0xRRGGBBAA; nullopt marks a run outside any
        // colour tag.
        std::vector<std::pair<std::string, std::optional<uint32_t>>> runs;
    };
    // Six hex digits get full opacity, so #ff0000 becomes 0xff0000ff. Closing an inner tag returns
    // to the outer colour, as "d" does. An unknown colour name or a stray closing tag stays in the
    // text as typed, an unclosed tag colours everything up to the end, and empty input gives no
    // runs.
    const Case cases[] = {
        {"plain", {{"plain", std::nullopt}}},
        {"<color=#CB8D00ff>Bo</color>: hi", {{"Bo", 0xCB8D00ff}, {": hi", std::nullopt}}},
        {"<color='blue'>x</color>", {{"x", 0x0000ffff}}},
        {"<color=#ff0000>r</color>", {{"r", 0xff0000ff}}},
        {"a<color=red>b<color=#00ff00ff>c</color>d</color>e",
         {{"a", std::nullopt}, {"b", 0xff0000ff}, {"c", 0x00ff00ff}, {"d", 0xff0000ff}, {"e", std::nullopt}}},
        {"<color=nosuch>x</color>", {{"<color=nosuch>x</color>", std::nullopt}}},
        {"x</color>", {{"x</color>", std::nullopt}}},
        {"<color=red>open", {{"open", 0xff0000ff}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        auto runs = ParseRichText(c.input);
        // Stops the test on a different count, since the loop below indexes both lists with the
        // same `i`.
        ASSERT_EQ(runs.size(), c.runs.size()) << c.input;
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.runs[i].first) << c.input;
            // Must stop the test on a mismatch: the expected colour is dereferenced below after
            // testing only the parsed one.
            ASSERT_EQ(runs[i].color.has_value(), c.runs[i].second.has_value()) << c.input;
            if (runs[i].color) {
                EXPECT_EQ(runs[i].color->ToRgba32(), *c.runs[i].second) << c.input;
            }
        }
    }
    EXPECT_EQ(StripRichText("<color=#CB8D00ff>Ana</color>: hi"), "Ana: hi");
}

} // namespace
} // namespace Host::Ui
