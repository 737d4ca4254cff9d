/*
 * Holds a label's settings and lays its text out on demand. No layout is kept, so each call
 * measures again with the current settings. Layout chooses the wrap width, and LayoutAt either
 * splits plain text at newlines itself or hands rich text to LayoutText.
 */
#include "host/ui/Text.h"

#include "host/ui/RectTransform.h"

#include <algorithm>
#include <utility>

namespace Host::Ui {

void Text::SetText(std::string text) {
    text_ = std::move(text);
}
void Text::SetFontSize(int size) {
    fontSize_ = std::clamp(size, 1, 512);
}
void Text::SetBold(bool v) {
    bold_ = v;
}
void Text::SetWrap(bool v) {
    wrap_ = v;
}
void Text::SetRichText(bool v) {
    richText_ = v;
}

TextLayoutResult Text::Layout() const {
    // A width of 0 means no wrapping.
    return LayoutAt(wrap_ ? rectTransform().rect().width : 0);
}

TextLayoutResult Text::LayoutAt(float width) const {
    if (!richText_) {
        // This call is made only for the font's line height; the one empty line it returns is
        // dropped.
        TextLayoutResult r = LayoutText("", fontSize_, bold_, 0);
        r.lines.clear();
        r.width = 0;
        // Plain text: one run per line, no tag parsing.
        size_t start = 0;
        while (true) {
            size_t nl = text_.find('\n', start);
            std::string line = text_.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            TextLine l;
            l.width = MeasureRunWidth(line, fontSize_, bold_);
            if (!line.empty())
                l.runs.push_back({line, std::nullopt});
            r.width = std::max(r.width, l.width);
            r.lines.push_back(std::move(l));
            // The test comes after the line is stored, so "a\n" gives two lines, the second one
            // empty.
            if (nl == std::string::npos)
                break;
            start = nl + 1;
        }
        r.height = text_.empty() ? 0 : r.lineHeight * static_cast<float>(r.lines.size());
        return r;
    }
    return LayoutText(text_, fontSize_, bold_, width);
}

float Text::preferredWidth() const {
    return LayoutAt(0).width;
}

float Text::preferredHeight() const {
    return Layout().height;
}

void SetTextOf(const WeakRef<Text>& label, std::string text) {
    if (Text* t = label.Get()) {
        t->SetText(std::move(text));
    }
}

} // namespace Host::Ui
