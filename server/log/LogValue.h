#pragma once

// Values written into key=value log lines. Every value that can come from a
// peer goes through LogValue: it is quoted, and quotes, backslashes, newlines
// and every other control character are escaped, so a value can neither end
// its line nor forge a key of its own. Long values are cut.

#include <cstddef>
#include <string>
#include <string_view>

namespace Zorvex::Server {

inline constexpr std::size_t kMaxLogValueBytes = 200;

// "value", escaped and cut to kMaxLogValueBytes.
[[nodiscard]] inline std::string LogValue(std::string_view value) {
    static constexpr char kHex[] = "0123456789abcdef";
    const bool cut = value.size() > kMaxLogValueBytes;
    if (cut)
        value = value.substr(0, kMaxLogValueBytes);
    std::string out;
    out.reserve(value.size() + 2);
    out += '"';
    for (const char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7f) {
                out += "\\x";
                out += kHex[c >> 4];
                out += kHex[c & 0xf];
            } else {
                out += ch;
            }
        }
    }
    if (cut)
        out += "...";
    out += '"';
    return out;
}

} // namespace Zorvex::Server
