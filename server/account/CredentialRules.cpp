/*
 * Pure predicates over text: each returns a verdict and leaves its input as it was. User names,
 * passwords, device ids, avatars and contacts are judged byte by byte, while nicknames and visible
 * text go through a strict UTF-8 decoder that moves the caller's index itself. Nothing is shared
 * between calls, so they may run in any order and on any thread.
 */
#include "server/account/CredentialRules.h"

#include <cstdint>

namespace Zorvex::Server {

namespace {

bool IsAsciiAlnum(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool IsPrintableAscii(std::string_view text) {
    for (unsigned char c : text) {
        if (c < 0x21 || c > 0x7E)
            return false;
    }
    return true;
}

// Decodes one UTF-8 code point at `i`; false on a malformed or overlong sequence.
bool NextCodePoint(std::string_view s, std::size_t& i, uint32_t& cp) {
    const auto c = static_cast<unsigned char>(s[i]);
    int extra = 0;
    if (c < 0x80) {
        cp = c;
    } else if ((c & 0xE0) == 0xC0) {
        cp = c & 0x1F;
        extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
        cp = c & 0x0F;
        extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
        cp = c & 0x07;
        extra = 3;
    } else {
        return false;
    }
    // A sequence cut off by the end of the text is refused before its continuation bytes are read.
    if (i + static_cast<std::size_t>(extra) >= s.size() && extra > 0)
        return false;
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80)
            return false;
        cp = (cp << 6) | (b & 0x3F);
    }
    static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // The smallest value for each length rules out overlong forms: C0 80 decodes to 0 with one
    // extra byte, below 0x80, and is refused. E2 82 AC gives 0x20AC, above 0x800, and passes.
    // Surrogates are refused too.
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return false;
    // The index moves only on success, by 1 to 4 bytes, which is why the callers' loops have no
    // increment.
    i += static_cast<std::size_t>(extra) + 1;
    return true;
}

} // namespace

bool IsInvisibleControl(uint32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0xAD || cp == 0x61C || cp == 0x180E ||
           cp == 0x200B || cp == 0x200E || cp == 0x200F || (cp >= 0x2028 && cp <= 0x202E) ||
           (cp >= 0x2060 && cp <= 0x206F) || cp == 0xFEFF || (cp >= 0xFFF9 && cp <= 0xFFFB) ||
           (cp >= 0xE0000 && cp <= 0xE007F);
}

// Empty text passes; a tab or line break does not, being below 0x20.
bool IsVisibleText(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        uint32_t cp = 0;
        if (!NextCodePoint(text, i, cp) || IsInvisibleControl(cp))
            return false;
    }
    return true;
}

bool IsValidUserName(std::string_view name) {
    if (name.size() < 4 || name.size() > 20 || name.front() == '.')
        return false;
    for (unsigned char c : name) {
        if (!IsAsciiAlnum(c) && c != '_' && c != '.')
            return false;
    }
    return true;
}

bool IsValidPassword(std::string_view password) {
    if (password.size() < 6 || password.size() > 64)
        return false;
    // Read as unsigned, bytes from 0x80 up pass; as signed values they would fall below 0x20 and
    // be refused.
    for (unsigned char c : password) {
        if (c < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

bool IsValidDeviceId(std::string_view deviceId) {
    return !deviceId.empty() && deviceId.size() <= 128 && IsPrintableAscii(deviceId);
}

bool IsValidNickname(std::string_view nickname) {
    // 80 bytes is 20 code points of 4 bytes each, the longest name the count below can accept. The
    // empty check must come before front() and back().
    if (nickname.empty() || nickname.size() > 80 || nickname.front() == ' ' || nickname.back() == ' ')
        return false;
    std::size_t count = 0;
    for (std::size_t i = 0; i < nickname.size();) {
        uint32_t cp = 0;
        if (!NextCodePoint(nickname, i, cp))
            return false;
        const bool ascii = cp < 0x80;
        if (ascii && !IsAsciiAlnum(static_cast<unsigned char>(cp)) && cp != ' ' && cp != '_' && cp != '-' &&
            cp != '.')
            return false;
        // Beyond ASCII: letters of other scripts; C1 controls, the non-breaking space, the general
        // punctuation range and every invisible control are refused.
        if (!ascii && (cp < 0xC0 || (cp >= 0x2000 && cp <= 0x206F) || IsInvisibleControl(cp)))
            return false;
        ++count;
    }
    // Code points are counted, not bytes or drawn glyphs, so a combining mark takes one of the 20.
    return count >= 2 && count <= 20;
}

bool IsValidAvatar(std::string_view avatar) {
    return avatar.size() <= 512 && IsPrintableAscii(avatar);
}

// Unlike device ids and avatars, a contact may hold spaces; it may also be empty.
bool IsValidContact(std::string_view text) {
    for (unsigned char c : text) {
        if (c < 0x20 || c > 0x7E)
            return false;
    }
    return text.size() <= 128;
}

} // namespace Zorvex::Server
