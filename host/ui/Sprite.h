#pragma once

#include "host/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Host::Ui {

// Nine-slice borders of a sprite in its own units: left, bottom, right, top.
struct SpriteBorder {
    float left = 0;
    float bottom = 0;
    float right = 0;
    float top = 0;
    bool IsZero() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
};

// A picture made from an SVG document: its asset name (the file name without
// extension: "0".."51" and "-1" in "Games/Cards", "1".."12" for avatars), its
// natural size in canvas units and its nine-slice borders (the root element's
// `data-border="left bottom right top"`). The renderer rasterises it at the
// window's scale; the widget tree only needs the size. A picture decoded at run
// time (a downloaded avatar) is a raster sprite instead: its RGBA pixels, which
// the renderer scales.
class Sprite {
public:
    Sprite(std::string name, std::string path, std::string svg, Vec2 size, SpriteBorder border = {});

    const std::string& Name() const { return name_; }
    // The asset path it was loaded from ("Games/Cards/12").
    const std::string& Path() const { return path_; }
    const std::string& Svg() const { return svg_; }
    Vec2 Size() const { return size_; }
    const SpriteBorder& Border() const { return border_; }
    // Unique for the run; the renderer keys its textures on it.
    uint64_t Id() const { return id_; }

    // Reads an SVG document's size and borders; nothing when it is not an SVG.
    static std::shared_ptr<Sprite> FromSvg(std::string name, std::string path, std::string svg);
    // A raster sprite of `width` x `height` RGBA pixels (rows from the top, tight), as large in canvas units;
    // nothing when the sizes do not match the pixels.
    static std::shared_ptr<Sprite> FromPixels(std::string name, int width, int height, std::vector<uint8_t> rgba);

    bool IsRaster() const { return !rgba_.empty(); }
    int PixelWidth() const { return pixelWidth_; }
    int PixelHeight() const { return pixelHeight_; }
    const std::vector<uint8_t>& Pixels() const { return rgba_; }

private:
    std::string name_;
    std::string path_;
    std::string svg_;
    Vec2 size_;
    SpriteBorder border_;
    uint64_t id_;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    std::vector<uint8_t> rgba_;
};

using SpritePtr = std::shared_ptr<const Sprite>;

} // namespace Host::Ui
