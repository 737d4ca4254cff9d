#pragma once

#include "host/core/Math.h"
#include "host/ui/Color.h"
#include "host/ui/DrawList.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Host::Ui {
class Text;
}

namespace Host::Render {

// A 64-bit digest of everything a frame shows: for each draw item its place,
// colour and clip, and what its graphic paints (an image's sprite, type and
// fill; a label's text, size, style and alignment; the caret of the focused
// field), plus whatever the caller adds (the output size, the clear colour,
// the overlay's geometry). Two frames with the same signature paint the same
// pixels, so the renderer skips the second one.
class FrameSignature {
public:
    void Add(uint64_t v);
    void Add(float v);
    void Add(Vec2 v) {
        Add(v.x);
        Add(v.y);
    }
    void Add(const Ui::Color& c);
    void AddBytes(const void* data, size_t size);
    void Add(std::string_view text) { AddBytes(text.data(), text.size()); }
    void AddItems(const std::vector<Ui::DrawItem>& items);
    // What one item paints, as AddItems digests it; `caretText` is the focused field's label (CaretText).
    static uint64_t ItemDigest(const Ui::DrawItem& item, const Ui::Text* caretText);
    static const Ui::Text* CaretText();

    uint64_t value() const { return hash_; }

private:
    void AddItem(const Ui::DrawItem& item, const Ui::Text* caretText);
    uint64_t hash_ = 0x9e3779b97f4a7c15ull;
};

} // namespace Host::Render
