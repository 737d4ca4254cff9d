#pragma once

#include "host/ui/Color.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Host::Ui {

// One stretch of a label's text drawn in one colour; `color` is empty where the
// label's own colour applies.
struct TextRun {
    std::string text;
    std::optional<Color> color;
};

// Splits a label's text at its colour tags: `<color=#RRGGBBAA>`, `<color=#RRGGBB>`,
// `<color='name'>`, `<color="name">` or `<color=name>`, closed by `</color>`.
// Tags nest. A tag that does not parse, and a `</color>` with nothing open, stay
// as literal text; a tag left open colours the rest of the text.
std::vector<TextRun> ParseRichText(std::string_view text);

// The text as shown: every recognised tag removed.
std::string StripRichText(std::string_view text);

} // namespace Host::Ui
