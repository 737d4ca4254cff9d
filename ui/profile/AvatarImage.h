#pragma once

#include "host/ui/Sprite.h"

#include <optional>
#include <string_view>

// Downloaded avatar pictures: the checks on the link and on the bytes, and their turning into a sprite the
// widgets show.
namespace AvatarImage {

// The largest width and height accepted for a downloaded picture; a bigger one is refused before it is
// decoded, so a small file that would unpack to a huge image costs nothing.
inline constexpr int kMaxSide = 2048;

// The kinds of picture accepted and the size their header declares.
enum class Kind { Png, Jpeg, Gif };
struct Header {
    Kind kind = Kind::Png;
    int width = 0;
    int height = 0;
};

// True for an http:// or https:// link (the scheme in any case); every other text is not downloaded.
bool IsImageUrl(std::string_view text);

// The kind and declared size of a PNG, JPEG or GIF file; nothing for any other bytes or a truncated header.
[[nodiscard]] std::optional<Header> ReadHeader(std::string_view bytes);

// Decodes the bytes with SDL2_image (PNG, JPEG or GIF only, at most kMaxSide on each side) into a sprite of
// the picture's pixel size covering the whole picture. Nothing when the bytes are not such a picture.
Host::Ui::SpritePtr Decode(std::string_view bytes);

} // namespace AvatarImage
