#pragma once

// What account names, passwords, device ids and nicknames may look like, and what text shown to the
// other players may hold.

#include <cstdint>
#include <string_view>

namespace Zorvex::Server {

// 4 to 20 characters of A-Z, a-z, 0-9, '_' and '.'; not starting with '.'.
[[nodiscard]] bool IsValidUserName(std::string_view name);
// 6 to 64 bytes, no control characters.
[[nodiscard]] bool IsValidPassword(std::string_view password);
// 1 to 128 printable ASCII characters.
[[nodiscard]] bool IsValidDeviceId(std::string_view deviceId);
// 2 to 20 characters of valid UTF-8: ASCII letters, digits, space, '_', '-', '.', and any letter beyond
// ASCII; no leading or trailing space.
[[nodiscard]] bool IsValidNickname(std::string_view nickname);
// A character that controls or hides instead of showing: C0 and C1 controls, DEL, the bidirectional
// marks, embeddings, overrides and isolates, the zero-width space, word joiner and invisible operators, the
// soft hyphen, the byte-order mark, the interlinear annotation marks and the tag characters. The zero-width
// joiner and non-joiner are not among them: emoji sequences and several scripts need them.
[[nodiscard]] bool IsInvisibleControl(uint32_t cp);
// Valid UTF-8 without any invisible control (a chat line as the table relays it).
[[nodiscard]] bool IsVisibleText(std::string_view text);
// Up to 512 bytes of printable ASCII (a built-in avatar id or an image address).
[[nodiscard]] bool IsValidAvatar(std::string_view avatar);
// Up to 128 bytes of printable ASCII (mail and phone of a profile).
[[nodiscard]] bool IsValidContact(std::string_view text);

} // namespace Zorvex::Server
