#pragma once

#include "host/ui/Graphic.h"
#include "host/ui/TextLayout.h"

#include <cstdint>
#include <string>

namespace Host {
class ComponentBinding;
} // namespace Host

namespace Host::Ui {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// A label: UTF-8 text in DejaVu Sans at `fontSize` canvas units, in `color`,
// placed in its rect by `alignment`. With `richText` (the default), colour tags
// `<color=#RRGGBBAA>…</color>` and `<color='name'>…</color>` colour parts of it
// and are not shown. With `wrap` the lines break at the rect's width; otherwise
// they run on past it. The preferred size is measured with the real font, so it
// is the same headless and in a window.
class Text : public Graphic {
public:
    // Reads the widget's template data (its registered type's properties and references).
    static void Bind(Text& c, ComponentBinding& b);

    const std::string& text() const { return text_; }
    void SetText(std::string text);
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size);
    bool bold() const { return bold_; }
    void SetBold(bool v);
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a) { alignment_ = a; }
    bool wrap() const { return wrap_; }
    void SetWrap(bool v);
    bool richText() const { return richText_; }
    void SetRichText(bool v);

    // The width the text needs on its lines without wrapping, and the height
    // its lines need (wrapped at the rect's width when `wrap` is on).
    float preferredWidth() const;
    float preferredHeight() const;

    // The lines as they are drawn in the current rect. Laid out once per change of the text, its font
    // or (when wrapping) the rect's width, and kept until then; valid until the label next changes.
    const TextLayoutResult& Layout() const;
    // Layouts made so far (for tests and the benchmark).
    uint64_t layoutCount() const { return layouts_; }

private:
    // Plain text (rich text off) is laid out without tag parsing and unwrapped.
    TextLayoutResult LayoutAt(float wrapWidth) const;
    // The kept layout at `wrapWidth` (0: unwrapped), made when missing.
    const TextLayoutResult& CachedAt(float wrapWidth) const;
    void Forget();

    std::string text_;
    int fontSize_ = 24;
    bool bold_ = false;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool wrap_ = false;
    bool richText_ = true;
    // Kept layouts: unwrapped (the preferred width, and the lines when not wrapping) and wrapped at
    // `wrappedWidth_`.
    struct Kept {
        bool valid = false;
        float width = 0;
        TextLayoutResult layout;
    };
    mutable Kept unwrapped_, wrapped_;
    mutable uint64_t layouts_ = 0;
};

// Sets the label's text while the label lives; a label that is gone (or was never bound) is skipped.
void SetTextOf(const WeakRef<Text>& label, std::string text);

} // namespace Host::Ui
