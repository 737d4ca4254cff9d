/*
 * Holds a label's content and turns it into measured lines on demand. The content setters only
 * drop the kept layouts through Forget; nothing is laid out until Layout or a preferred size asks
 * CachedAt, which refills one of two slots, unwrapped or wrapped. A later change overwrites the
 * same slot, so a returned layout is borrowed and must not be held across one.
 */
#include "host/ui/Text.h"

#include "host/ui/RectTransform.h"

#include <algorithm>
#include <utility>

namespace Host::Ui {

void Text::SetText(std::string text) {
    if (text == text_)
        return;
    text_ = std::move(text);
    Forget();
}
void Text::SetFontSize(int size) {
    size = std::clamp(size, 1, 512);
    if (size != fontSize_) {
        fontSize_ = size;
        Forget();
    }
}
void Text::SetBold(bool v) {
    if (v != bold_) {
        bold_ = v;
        Forget();
    }
}
// Does not call Forget: neither kept layout depends on the flag, which only decides which slot
// Layout reads.
void Text::SetWrap(bool v) {
    if (Assign(wrap_, v))
        NoteTreeChange();
}
void Text::SetRichText(bool v) {
    if (v != richText_) {
        richText_ = v;
        Forget();
    }
}

void Text::Forget() {
    NoteTreeChange();
    unwrapped_.valid = false;
    wrapped_.valid = false;
}

// A rect resized from 200 to 150 misses in the wrapped slot and is laid out again, while the
// unwrapped slot stays valid.
const TextLayoutResult& Text::CachedAt(float width) const {
    Kept& kept = width > 0 ? wrapped_ : unwrapped_;
    if (!kept.valid || kept.width != width) {
        kept.layout = LayoutAt(width);
        kept.width = width;
        kept.valid = true;
        ++layouts_;
    }
    return kept.layout;
}

const TextLayoutResult& Text::Layout() const {
    const float width = wrap_ ? rectTransform().rect().width : 0;
    // A wrap width of 0 or less does not wrap: the same lines as unwrapped.
    return CachedAt(width > 0 ? width : 0);
}

TextLayoutResult Text::LayoutAt(float width) const {
    if (!richText_) {
        // Laying out an empty string supplies the font's line height; its lines and width are then
        // cleared.
        TextLayoutResult r = LayoutText("", fontSize_, bold_, 0);
        r.lines.clear();
        r.width = 0;
        // Plain text: one run per line, no tag parsing.
        size_t start = 0;
        // "a\n\nb" gives three lines, the middle one without runs, so the height is three line
        // heights. Empty text still gets one empty line, but height 0.
        while (true) {
            size_t nl = text_.find('\n', start);
            std::string line = text_.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            TextLine l;
            l.width = MeasureRunWidth(line, fontSize_, bold_);
            if (!line.empty())
                l.runs.push_back({line, std::nullopt});
            r.width = std::max(r.width, l.width);
            r.lines.push_back(std::move(l));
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
    return CachedAt(0).width;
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
