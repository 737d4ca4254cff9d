#pragma once

#include "host/render/SvgRasterizer.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace Host::Render {

// Rasterised sprites kept on disk between runs: one file per document and
// pixel size, named by the hash of the document's text and the size, holding
// the hash, the size and the RGBA pixels. An entry that is missing, unreadable,
// truncated or made from another document is not used (the sprite is
// rasterised again and the entry rewritten); nothing depends on the cache for
// correctness. Entries of different documents or sizes may be loaded and
// stored from different threads at once.
class SpriteCache {
public:
    explicit SpriteCache(std::filesystem::path folder);

    // The pixels of `svg` at `width` x `height`, when a valid entry holds them.
    std::optional<Bitmap> Load(std::string_view svg, int width, int height) const;
    // Writes the entry (through a temporary file, so a reader never sees half of one); false when it
    // cannot.
    bool Store(std::string_view svg, const Bitmap& bitmap) const;

    const std::filesystem::path& folder() const { return folder_; }
    // The file that holds `svg` at that size.
    std::filesystem::path EntryPath(std::string_view svg, int width, int height) const;

    // The 64-bit FNV-1a hash of the text (stable from run to run).
    static uint64_t Hash(std::string_view text);

private:
    std::filesystem::path folder_;
};

} // namespace Host::Render
