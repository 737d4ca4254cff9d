#pragma once

#include "host/core/Object.h"
#include "host/core/Routine.h"
#include "host/net/HttpClient.h"
#include "host/ui/Sprite.h"

#include <functional>
#include <string>
#include <string_view>

namespace Host {

namespace Ui {
class Image;
}

// Turns downloaded bytes into a sprite; none for bytes that are not a usable picture.
using SpriteDecoder = std::function<Ui::SpritePtr(std::string_view bytes)>;
// Why a download put nothing on the image: `result.ok` is false when the transfer failed (its error says
// why) and true when the bytes decoded to no picture.
using SpriteDownloadFailed = std::function<void(const HttpResult& result)>;

// Downloads the picture at `url` and puts it on `image`. From the end of the current frame it fetches through
// an HTTP client of its own (http and https only, with the client's time-out and size cap), pumped once per
// frame, then decodes the bytes; the sprite goes on the image only if the image is still there. A failed
// download or bytes that are no picture leave the image as it is and are handed to `failed` (if set).
// Run it as a routine of the image's owner: stopping the routine (a newer picture asked for, the owner
// disabled or destroyed) drops the request with it, so a late reply never shows.
Routine DownloadSprite(std::string url, WeakRef<Ui::Image> image, SpriteDecoder decode,
                       SpriteDownloadFailed failed = {});

} // namespace Host
