#pragma once

// Byte-string helpers for the message tests: wire bytes are written in the
// tests the way they are read in a hex dump ("08 3D 10 6F"); and the parse
// and list helpers the tests share.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Core::Proto::Testing {

// "08 3D 1A 00" -> the four bytes; spaces are ignored.
inline std::string Hex(std::string_view text) {
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        throw std::invalid_argument("bad hex digit");
    };
    std::string out;
    int high = -1;
    for (char c : text) {
        if (c == ' ')
            continue;
        const int n = nibble(c);
        if (high < 0) {
            high = n;
        } else {
            out.push_back(static_cast<char>(high * 16 + n));
            high = -1;
        }
    }
    if (high >= 0)
        throw std::invalid_argument("odd number of hex digits");
    return out;
}

// The bytes as "08 3D 1A 00", for readable failure messages.
inline std::string ToHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<uint8_t>(bytes[i]);
        if (i > 0)
            out.push_back(' ');
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0x0F]);
    }
    return out;
}

// Parses `bytes` as an M; throws on invalid input.
template <class M> M ParseBytes(const std::string& bytes) {
    return M::Parser().ParseFrom(std::string_view(bytes));
}

// The elements of a repeated field, to compare with a list.
template <class L> auto Values(const L& list) {
    using T = std::decay_t<decltype(list[0])>;
    return std::vector<T>(list.begin(), list.end());
}

} // namespace Core::Proto::Testing
