#pragma once

// What account names, passwords, device ids and nicknames may look like.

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
// Up to 512 bytes of printable ASCII (a built-in avatar id or an image address).
[[nodiscard]] bool IsValidAvatar(std::string_view avatar);
// Up to 128 bytes of printable ASCII (mail and phone of a profile).
[[nodiscard]] bool IsValidContact(std::string_view text);

} // namespace Zorvex::Server
