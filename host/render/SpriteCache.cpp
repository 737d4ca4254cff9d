/*
 * Keeps rasterised sprites as single files in one folder, each a fixed header followed by raw RGBA
 * bytes. Load and Store both get the file name from EntryPath, so an entry written for a document
 * and size is found again from the same two facts. Load hands back pixels only after header,
 * length and end of file agree; Store writes beside the target and renames the result into place.
 */
#include "host/render/SpriteCache.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

namespace Host::Render {
namespace {

constexpr std::array<char, 8> kMagic = {'Z', 'V', 'S', 'P', 'R', 'T', '0', '1'};
// The largest entry read back (a sprite is capped at 4096 x 4096 when painted).
constexpr uint64_t kMaxPixels = 4096ull * 4096ull;

// Written and read as raw memory, so the order and types of the fields are the file format: 8 + 8
// + 4 + 4 = 24 bytes with no padding. A changed layout needs a changed magic, or old entries would
// be misread.
struct Header {
    std::array<char, 8> magic;
    uint64_t hash;
    uint32_t width;
    uint32_t height;
};

} // namespace

SpriteCache::SpriteCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

uint64_t SpriteCache::Hash(std::string_view text) {
    uint64_t h = 0xcbf29ce484222325ull;
    // Unsigned, so bytes above 127 are not sign-extended into the upper bits of the hash.
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

std::filesystem::path SpriteCache::EntryPath(std::string_view svg, int width, int height) const {
    char name[64];
    std::snprintf(name, sizeof name, "%016llx-%dx%d.px", static_cast<unsigned long long>(Hash(svg)), width,
                  height);
    return folder_ / name;
}

std::optional<Bitmap> SpriteCache::Load(std::string_view svg, int width, int height) const {
    // Checked before any allocation and multiplied in 64 bits, so it cannot overflow: 4096 x 4096
    // passes, 4097 x 4096 does not.
    if (width <= 0 || height <= 0 ||
        static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kMaxPixels)
        return std::nullopt;
    std::ifstream in(EntryPath(svg, width, height), std::ios::binary);
    if (!in)
        return std::nullopt;
    Header header{};
    if (!in.read(reinterpret_cast<char*>(&header), sizeof header))
        return std::nullopt;
    if (header.magic != kMagic || header.hash != Hash(svg) || header.width != static_cast<uint32_t>(width) ||
        header.height != static_cast<uint32_t>(height))
        return std::nullopt;
    Bitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    if (!in.read(reinterpret_cast<char*>(bitmap.rgba.data()),
                 static_cast<std::streamsize>(bitmap.rgba.size())))
        return std::nullopt;
    // Exactly that long: anything after the pixels means the entry is not one of ours.
    if (in.peek() != std::ifstream::traits_type::eof())
        return std::nullopt;
    return bitmap;
}

bool SpriteCache::Store(std::string_view svg, const Bitmap& bitmap) const {
    if (bitmap.width <= 0 || bitmap.height <= 0 ||
        bitmap.rgba.size() != static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height) * 4)
        return false;
    std::error_code error;
    // The error is not tested here; without a folder the stream below fails to open.
    std::filesystem::create_directories(folder_, error);
    const std::filesystem::path target = EntryPath(svg, bitmap.width, bitmap.height);
    std::filesystem::path temporary = target;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        Header header{kMagic, Hash(svg), static_cast<uint32_t>(bitmap.width),
                      static_cast<uint32_t>(bitmap.height)};
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(reinterpret_cast<const char*>(bitmap.rgba.data()),
                  static_cast<std::streamsize>(bitmap.rgba.size()));
        // Flushing brings out late write errors, such as a full disk, before the rename can
        // replace a good entry.
        if (!out.flush()) {
            out.close();
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    std::filesystem::rename(temporary, target, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

} // namespace Host::Render
