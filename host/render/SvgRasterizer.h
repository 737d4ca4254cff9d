#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Host::Render {

// An image in memory: straight-alpha RGBA bytes, row after row.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

struct SvgSize {
    float width = 0;
    float height = 0;
};

// The size an SVG document declares (its width/height, else its viewBox), or
// nothing when the text is not a readable SVG.
std::optional<SvgSize> SvgIntrinsicSize(std::string_view svg);

// Renders an SVG document scaled to fill `width` x `height` pixels with librsvg.
// Nothing when the document does not parse or the size is not positive.
std::optional<Bitmap> RasterizeSvg(std::string_view svg, int width, int height);

} // namespace Host::Render
