/*
 * Converts colours between float channels, packed 0xRRGGBBAA integers and text. Parsing turns hex
 * digits or a colour name into the packed form first, and both routes end in FromRgba32;
 * unrecognised text gives nullopt rather than a default colour.
 */
#include "host/ui/Color.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace Host::Ui {
namespace {

uint8_t ToByte(float v) {
    // Adding 0.5 before the truncating cast rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
    // Clamping first keeps the result within a byte.
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

struct NamedColor {
    std::string_view name;
    uint32_t rgba;
};

// The colour names that rich-text tags accept.
constexpr std::array kNamed{
    NamedColor{"aqua", 0x00ffffff},      NamedColor{"black", 0x000000ff},
    NamedColor{"blue", 0x0000ffff},      NamedColor{"brown", 0xa52a2aff},
    NamedColor{"cyan", 0x00ffffff},      NamedColor{"darkblue", 0x0000a0ff},
    NamedColor{"fuchsia", 0xff00ffff},   NamedColor{"green", 0x008000ff},
    NamedColor{"grey", 0x808080ff},      NamedColor{"gray", 0x808080ff},
    NamedColor{"lightblue", 0xadd8e6ff}, NamedColor{"lime", 0x00ff00ff},
    NamedColor{"magenta", 0xff00ffff},   NamedColor{"maroon", 0x800000ff},
    NamedColor{"navy", 0x000080ff},      NamedColor{"olive", 0x808000ff},
    NamedColor{"orange", 0xffa500ff},    NamedColor{"purple", 0x800080ff},
    NamedColor{"red", 0xff0000ff},       NamedColor{"silver", 0xc0c0c0ff},
    NamedColor{"teal", 0x008080ff},      NamedColor{"white", 0xffffffff},
    NamedColor{"yellow", 0xffff00ff},
};

} // namespace

uint32_t Color::ToRgba32() const {
    return (uint32_t{ToByte(r)} << 24) | (uint32_t{ToByte(g)} << 16) | (uint32_t{ToByte(b)} << 8) | ToByte(a);
}

std::optional<Color> Color::Parse(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    if (text.front() == '#') {
        std::string_view hex = text.substr(1);
        // Checking the digits here lets the accumulation below use HexDigit without meeting its
        // -1.
        for (char c : hex)
            if (HexDigit(c) < 0)
                return std::nullopt;
        std::string full;
        if (hex.size() == 3 || hex.size() == 4) {
            // Doubling each digit widens the short form: "f80" becomes "ff8800".
            for (char c : hex)
                full += std::string(2, c);
        } else if (hex.size() == 6 || hex.size() == 8) {
            full = std::string(hex);
        } else {
            return std::nullopt;
        }
        // Without alpha digits the colour is opaque, so "ff8800" packs to 0xff8800ff.
        if (full.size() == 6)
            full += "ff";
        uint32_t v = 0;
        for (char c : full)
            v = (v << 4) | static_cast<uint32_t>(HexDigit(c));
        return FromRgba32(v);
    }
    std::string lower;
    // The table is in lower case, so folding makes names match in any case; the unsigned char cast
    // keeps tolower defined for negative chars.
    for (char c : text)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& n : kNamed)
        if (n.name == lower)
            return FromRgba32(n.rgba);
    return std::nullopt;
}

} // namespace Host::Ui
