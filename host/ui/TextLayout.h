#pragma once

#include "host/ui/RichText.h"

#include <string>
#include <string_view>
#include <vector>

// SDL_ttf's own declaration, repeated so that this header need not include SDL_ttf.h.
typedef struct _TTF_Font TTF_Font; // NOLINT(bugprone-reserved-identifier)

namespace Host::Ui {

// The project's one typeface, DejaVu Sans (regular and bold), opened through
// SDL_ttf at each pixel size asked for. Works without a display.
class FontLibrary {
public:
    static FontLibrary& Instance();

    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The font at `pixelSize` (clamped to 1..512), or nullptr when the font file
    // cannot be opened. The library keeps ownership.
    TTF_Font* Get(int pixelSize, bool bold = false);
    // The file the regular face comes from.
    const std::string& RegularPath() const { return regularPath_; }

private:
    FontLibrary();
    ~FontLibrary();

    struct Entry;
    std::string regularPath_;
    std::string boldPath_;
    std::vector<Entry*> fonts_;
    bool ttfReady_ = false;
};

// One line of laid-out text, in canvas units at the label's font size.
struct TextLine {
    std::vector<TextRun> runs;
    float width = 0;
};

struct TextLayoutResult {
    std::vector<TextLine> lines;
    float width = 0;      // widest line
    float height = 0;     // lines x line height
    float lineHeight = 0; // distance between baselines
};

// Lays out rich text (colour tags are parsed, not measured) at `fontSize`;
// lines break at '\n' and, when `wrapWidth` > 0, between words that would pass
// that width. A word wider than the line is not split.
TextLayoutResult LayoutText(std::string_view richText, int fontSize, bool bold = false, float wrapWidth = 0);

// Width of plain text (no tag parsing) on one line.
float MeasureRunWidth(std::string_view plain, int fontSize, bool bold = false);

} // namespace Host::Ui
