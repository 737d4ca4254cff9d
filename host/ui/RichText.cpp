/*
 * Splits text into coloured runs in a single scan, with a stack of open colours whose top applies
 * to the characters being collected. Each recognised tag first flushes those characters under the
 * colour in force so far, then changes the stack. StripRichText joins the same runs, so both
 * functions agree on what is a tag.
 */
#include "host/ui/RichText.h"

namespace Host::Ui {
namespace {

constexpr std::string_view kOpen = "<color=";
constexpr std::string_view kClose = "</color>";

// Reads the value of an opening tag that starts at `pos`; returns the colour and
// the tag's length.
std::optional<std::pair<Color, size_t>> ReadOpenTag(std::string_view text, size_t pos) {
    if (text.substr(pos, kOpen.size()) != kOpen)
        return std::nullopt;
    size_t end = text.find('>', pos + kOpen.size());
    if (end == std::string_view::npos)
        return std::nullopt;
    std::string_view value = text.substr(pos + kOpen.size(), end - pos - kOpen.size());
    // Quotes are removed only as a matching pair; the length test stops a lone quote from serving
    // as both ends.
    if (value.size() >= 2 && (value.front() == '\'' || value.front() == '"') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    auto color = Color::Parse(value);
    if (!color)
        return std::nullopt;
    // The length includes the closing bracket: "<color=red>" has it at offset 10 and gives 11.
    return std::pair{*color, end - pos + 1};
}

} // namespace

std::vector<TextRun> ParseRichText(std::string_view text) {
    std::vector<TextRun> runs;
    std::vector<Color> stack;
    std::string current;
    auto flush = [&] {
        if (current.empty())
            return;
        std::optional<Color> color;
        if (!stack.empty())
            color = stack.back();
        // Neighbouring runs of equal colour are merged, so "a<color=red></color>b" yields the
        // single run "ab".
        if (!runs.empty() && runs.back().color == color)
            runs.back().text += current;
        else
            runs.push_back({current, color});
        current.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            if (auto open = ReadOpenTag(text, i)) {
                flush();
                stack.push_back(open->first);
                i += open->second;
                continue;
            }
            if (!stack.empty() && text.substr(i, kClose.size()) == kClose) {
                flush();
                stack.pop_back();
                i += kClose.size();
                continue;
            }
        }
        // For a tag that was not recognised only its '<' is consumed here, and the scan goes on
        // with the next byte.
        current += text[i];
        ++i;
    }
    flush();
    return runs;
}

std::string StripRichText(std::string_view text) {
    std::string out;
    for (const auto& run : ParseRichText(text))
        out += run.text;
    return out;
}

} // namespace Host::Ui
