/*
 * Opens fonts on demand and breaks tagged text into measured lines. LayoutText has the tags parsed
 * into coloured runs, SplitPieces cuts these into words, and words join the current line until the
 * next one would pass the wrap width. Widths come from MeasureRunWidth, which gets its font from
 * the cache in FontLibrary. Without a font the widths are 0 and the line height falls back to the
 * font size, so layout still gives lines.
 */
#include "host/ui/TextLayout.h"

#include <SDL_ttf.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace Host::Ui {
namespace {

// Where Debian's fonts-dejavu-core installs the faces.
constexpr const char* kDejaVuDir = "/usr/share/fonts/truetype/dejavu/";

std::string FindFont(const char* envName, const char* fileName) {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv(envName); env && *env)
        return env;
    return std::string(kDejaVuDir) + fileName;
}

} // namespace

// TTF_OpenFont takes the size together with the file, so each pair of size and weight has its own
// open font.
struct FontLibrary::Entry {
    int size;
    bool bold;
    TTF_Font* font;
};

FontLibrary& FontLibrary::Instance() {
    static FontLibrary library;
    return library;
}

FontLibrary::FontLibrary()
    : regularPath_(FindFont("ZORVEX_FONT_FILE", "DejaVuSans.ttf")),
      boldPath_(FindFont("ZORVEX_BOLD_FONT_FILE", "DejaVuSans-Bold.ttf")) {
    // A failed start leaves ttfReady_ false, and Get then returns nullptr without calling SDL_ttf.
    ttfReady_ = TTF_WasInit() > 0 || TTF_Init() == 0;
}

FontLibrary::~FontLibrary() {
    // The fonts must be closed before TTF_Quit shuts the library down.
    for (Entry* e : fonts_) {
        TTF_CloseFont(e->font);
        delete e;
    }
    if (ttfReady_)
        TTF_Quit();
}

TTF_Font* FontLibrary::Get(int pixelSize, bool bold) {
    if (!ttfReady_)
        return nullptr;
    // Clamped before the lookup, so sizes 600 and 512 share one entry.
    pixelSize = std::clamp(pixelSize, 1, 512);
    for (Entry* e : fonts_)
        if (e->size == pixelSize && e->bold == bold)
            return e->font;
    TTF_Font* font = TTF_OpenFont((bold ? boldPath_ : regularPath_).c_str(), pixelSize);
    // The regular face stands in for a bold one that cannot be opened. It is stored under the bold
    // key, so the next request finds it in the cache. A total failure is not stored, and the next
    // call tries the files again.
    if (!font && bold)
        font = TTF_OpenFont(regularPath_.c_str(), pixelSize);
    if (!font)
        return nullptr;
    fonts_.push_back(new Entry{pixelSize, bold, font});
    return font;
}

float MeasureRunWidth(std::string_view plain, int fontSize, bool bold) {
    if (plain.empty())
        return 0;
    TTF_Font* font = FontLibrary::Instance().Get(fontSize, bold);
    if (!font)
        return 0;
    // SDL_ttf reads up to a terminating zero, which a string_view does not promise.
    std::string s(plain);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0)
        return 0;
    return static_cast<float>(w);
}

namespace {

// A word with its trailing spaces, in one colour.
struct Piece {
    std::string text;
    std::optional<Color> color;
    bool lineBreak = false; // a '\n' ends the line after this piece
};

std::vector<Piece> SplitPieces(const std::vector<TextRun>& runs) {
    std::vector<Piece> pieces;
    for (const auto& run : runs) {
        std::string word;
        bool inSpaces = false;
        auto push = [&](bool lineBreak) {
            // An empty word is kept only when it carries a line break, so a blank line still has a
            // piece.
            if (!word.empty() || lineBreak)
                pieces.push_back({word, run.color, lineBreak});
            word.clear();
            inSpaces = false;
        };
        for (char c : run.text) {
            if (c == '\n') {
                push(true);
                continue;
            }
            // Spaces stay with the word before them, and the next other character starts a new
            // piece: "ab  cd" becomes "ab  " and "cd".
            if (c == ' ') {
                inSpaces = true;
            } else if (inSpaces) {
                push(false);
            }
            word += c;
        }
        // A piece has one colour, so the end of a run ends the piece even in mid-word.
        push(false);
    }
    return pieces;
}

float TrimmedWidth(const TextLine& line, int fontSize, bool bold) {
    float w = 0;
    for (size_t i = 0; i < line.runs.size(); ++i) {
        std::string_view t = line.runs[i].text;
        // Only the last run loses its trailing spaces, so spaces at the end of a line never push a
        // word onto the next one.
        if (i + 1 == line.runs.size())
            while (!t.empty() && t.back() == ' ')
                t.remove_suffix(1);
        w += MeasureRunWidth(t, fontSize, bold);
    }
    return w;
}

void Append(TextLine& line, const Piece& p) {
    if (p.text.empty())
        return;
    if (!line.runs.empty() && line.runs.back().color == p.color)
        line.runs.back().text += p.text;
    else
        line.runs.push_back({p.text, p.color});
}

} // namespace

TextLayoutResult LayoutText(std::string_view richText, int fontSize, bool bold, float wrapWidth) {
    TextLayoutResult result;
    TTF_Font* font = FontLibrary::Instance().Get(fontSize, bold);
    result.lineHeight = font ? static_cast<float>(TTF_FontLineSkip(font)) : static_cast<float>(fontSize);

    std::vector<Piece> pieces = SplitPieces(ParseRichText(richText));
    TextLine line;
    auto endLine = [&] {
        // A wrapped line is measured without its trailing spaces, an unwrapped one with them.
        line.width = wrapWidth > 0 ? TrimmedWidth(line, fontSize, bold) : 0;
        if (wrapWidth <= 0)
            for (const auto& r : line.runs)
                line.width += MeasureRunWidth(r.text, fontSize, bold);
        result.lines.push_back(std::move(line));
        line = TextLine{};
    };
    for (const Piece& p : pieces) {
        // An empty line skips the test, so a word wider than wrapWidth goes on a line of its own.
        if (wrapWidth > 0 && !line.runs.empty()) {
            // The piece is tried on a copy. With a wrap width of 100, a line of 70 that would grow
            // to 110 is closed as it was, and the piece opens the next line.
            TextLine trial = line;
            Append(trial, p);
            if (TrimmedWidth(trial, fontSize, bold) > wrapWidth) {
                endLine();
                Piece trimmed = p;
                // A wrapped line starts at the word, not at the spaces before it.
                size_t first = trimmed.text.find_first_not_of(' ');
                trimmed.text = first == std::string::npos ? std::string() : trimmed.text.substr(first);
                Append(line, trimmed);
                if (p.lineBreak)
                    endLine();
                continue;
            }
        }
        Append(line, p);
        if (p.lineBreak)
            endLine();
    }
    // Closes the last line. Text without pieces still gets one empty line, and a final '\n' adds
    // one, so "a\n" gives two lines.
    if (!line.runs.empty() || result.lines.empty() || (!pieces.empty() && pieces.back().lineBreak))
        endLine();
    for (const auto& l : result.lines)
        result.width = std::max(result.width, l.width);
    // An empty text measures zero high, as a label with nothing to show.
    bool empty = richText.empty();
    result.height = empty ? 0 : result.lineHeight * static_cast<float>(result.lines.size());
    return result;
}

} // namespace Host::Ui
