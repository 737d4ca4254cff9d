/*
 * Recognises links to pictures and turns the bytes of a PNG, JPEG or GIF into an RGBA sprite.
 * Decode first reads the kind and size from the header alone and refuses sizes out of range before
 * SDL2_image unpacks anything. The decoded surface is then measured again, converted to four bytes
 * per pixel and copied without row padding. Failures give an empty result, not an exception for
 * bad data.
 */
#include "ui/profile/AvatarImage.h"

#include <SDL.h>
#include <SDL_image.h>
#include <climits>
#include <cstring>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace AvatarImage {
namespace {

// Goes through unsigned char because plain char may be signed: 0xFF would otherwise become a huge
// unsigned value. The position is not checked here, so callers test the size first.
unsigned Byte(std::string_view bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]);
}

std::uint32_t BigEndian32(std::string_view bytes, std::size_t at) {
    return (Byte(bytes, at) << 24) | (Byte(bytes, at + 1) << 16) | (Byte(bytes, at + 2) << 8) |
           Byte(bytes, at + 3);
}

unsigned BigEndian16(std::string_view bytes, std::size_t at) {
    return (Byte(bytes, at) << 8) | Byte(bytes, at + 1);
}

// Sizes beyond int are reported as kMaxSide + 1: refused all the same.
int Side(std::uint32_t value) {
    return value > static_cast<std::uint32_t>(kMaxSide) ? kMaxSide + 1 : static_cast<int>(value);
}

std::optional<Header> ReadPng(std::string_view bytes) {
    static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    // The first 24 bytes are the signature (8), the chunk length (4), the name IHDR (4), the width
    // (4) and the height (4).
    if (bytes.size() < 24 || bytes.substr(0, 8) != kSignature || bytes.substr(12, 4) != "IHDR") {
        return std::nullopt;
    }
    return Header{Kind::Png, Side(BigEndian32(bytes, 16)), Side(BigEndian32(bytes, 20))};
}

std::optional<Header> ReadGif(std::string_view bytes) {
    if (bytes.size() < 10 || (bytes.substr(0, 6) != "GIF87a" && bytes.substr(0, 6) != "GIF89a")) {
        return std::nullopt;
    }
    // GIF stores the low byte first, unlike PNG and JPEG: the bytes 40 01 in hex mean 0x0140, or
    // 320.
    const auto width = static_cast<int>(Byte(bytes, 6) | (Byte(bytes, 7) << 8));
    const auto height = static_cast<int>(Byte(bytes, 8) | (Byte(bytes, 9) << 8));
    return Header{Kind::Gif, width, height};
}

// Walks the JPEG markers up to the first start-of-frame, which holds the size.
std::optional<Header> ReadJpeg(std::string_view bytes) {
    if (bytes.size() < 4 || Byte(bytes, 0) != 0xFF || Byte(bytes, 1) != 0xD8) {
        return std::nullopt;
    }
    std::size_t pos = 2;
    while (pos + 2 <= bytes.size()) {
        if (Byte(bytes, pos) != 0xFF) {
            return std::nullopt;
        }
        const unsigned marker = Byte(bytes, pos + 1);
        if (marker == 0xFF) { // fill byte
            ++pos;
            continue;
        }
        pos += 2;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            continue; // markers without a segment
        }
        if (marker == 0xD9 || marker == 0xDA || pos + 2 > bytes.size()) {
            return std::nullopt; // end of image or scan data before any frame header
        }
        // The length counts its own two bytes, so anything below 2 is invalid, and adding it to
        // pos lands on the next marker: after FF E0 00 10, pos moves 16 bytes on from the 00.
        const unsigned length = BigEndian16(bytes, pos);
        if (length < 2) {
            return std::nullopt;
        }
        // C4, C8 and CC lie inside the start-of-frame range but are not frame headers, so they are
        // skipped like other segments.
        const bool frameHeader =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frameHeader) {
            // Seven bytes are needed: length (2), precision (1), height (2) and width (2). The
            // height comes first, hence pos + 5 for the width.
            if (length < 7 || pos + 7 > bytes.size()) {
                return std::nullopt;
            }
            return Header{Kind::Jpeg, static_cast<int>(BigEndian16(bytes, pos + 5)),
                          static_cast<int>(BigEndian16(bytes, pos + 3))};
        }
        pos += length;
    }
    return std::nullopt;
}

const char* SdlType(Kind kind) {
    switch (kind) {
    case Kind::Png:
        return "PNG";
    case Kind::Jpeg:
        return "JPG";
    case Kind::Gif:
        return "GIF";
    }
    return "";
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

} // namespace

bool IsImageUrl(std::string_view text) {
    auto startsWith = [text](std::string_view prefix) {
        if (text.size() < prefix.size()) {
            return false;
        }
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            const char c = text[i];
            const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
            if (lower != prefix[i]) {
                return false;
            }
        }
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

std::optional<Header> ReadHeader(std::string_view bytes) {
    if (auto png = ReadPng(bytes)) {
        return png;
    }
    if (auto gif = ReadGif(bytes)) {
        return gif;
    }
    return ReadJpeg(bytes);
}

Host::Ui::SpritePtr Decode(std::string_view bytes) {
    const std::optional<Header> header = ReadHeader(bytes);
    // ReadHeader also reports zero and oversized dimensions, so the range is enforced here. The
    // byte count must fit the int that SDL takes.
    if (!header || header->width < 1 || header->height < 1 || header->width > kMaxSide ||
        header->height > kMaxSide || bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        return nullptr;
    }
    SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (in == nullptr) {
        return nullptr;
    }
    // The 1 lets SDL_image close the stream even when loading fails. The stream reads the caller's
    // bytes in place, so they must last until this call ends.
    std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(IMG_LoadTyped_RW(in, 1, SdlType(header->kind)));
    // The header only declares a size; the surface that was really decoded must keep the limits
    // too.
    if (!surface || surface->w < 1 || surface->h < 1 || surface->w > kMaxSide || surface->h > kMaxSide) {
        return nullptr;
    }
    std::unique_ptr<SDL_Surface, SurfaceDeleter> rgba(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba || SDL_LockSurface(rgba.get()) != 0) {
        return nullptr;
    }
    // Rows of a converted surface may be padded: copy them tight.
    const std::size_t row = static_cast<std::size_t>(rgba->w) * 4;
    std::vector<std::uint8_t> pixels(row * static_cast<std::size_t>(rgba->h));
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(pixels.data() + row * static_cast<std::size_t>(y),
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch, row);
    }
    SDL_UnlockSurface(rgba.get());
    return Host::Ui::Sprite::FromPixels("avatar", rgba->w, rgba->h, std::move(pixels));
}

} // namespace AvatarImage
