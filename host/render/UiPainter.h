#pragma once

#include "host/ui/DrawList.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace Host::Ui {
class Image;
class Sprite;
class Text;
} // namespace Host::Ui

namespace Host::Render {

class RasterWorker;
class SpriteCache;

// A rectangle of output pixels.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool Empty() const { return w <= 0 || h <= 0; }
    int64_t Area() const { return Empty() ? 0 : static_cast<int64_t>(w) * h; }
    bool operator==(const PixelRect&) const = default;
    bool Intersects(const PixelRect& o) const {
        return !Empty() && !o.Empty() && x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
    bool Contains(const PixelRect& o) const {
        return o.Empty() || (x <= o.x && y <= o.y && o.x + o.w <= x + w && o.y + o.h <= y + h);
    }
    PixelRect Intersection(const PixelRect& o) const;
    PixelRect Union(const PixelRect& o) const;
};

// Where an item's paint lands: the output pixels it may touch (within its mask), and whether its pixels
// come out the same when a clip cuts through it (fills and copies at the texture's own size do; SDL's
// scaled copies and triangles sample from the clipped part, so a clip through them may shift a pixel).
struct ItemExtent {
    PixelRect bounds;
    bool clipSafe = true;
    // The painter's textures it paints with: a paint that leaves the item as it is keeps them.
    std::vector<void*> textures;
};

// How canvas coordinates land on the output: pixel = origin + canvas * scale,
// with the canvas's y (up) turned into the output's y (down).
struct CanvasMapping {
    float scale = 1;
    Vec2 origin; // pixel position of the canvas's top-left corner
    Vec2 ToPixel(Vec2 canvas) const;
};

// Paints draw items with an SDL renderer: images (simple, nine-slice and
// filled) and labels, each through its world corners so rotation and scale
// show, clipped by their masks. Sprites are rasterised at the size their rect
// shows on the output (nine-slice ones at their own size times the canvas
// scale), so they stay sharp at any window size; an object's own scale (a
// tween) stretches that texture. Keeps the textures it made: sprites per size,
// label runs per text and pixel size, each dropped after a while unused (two
// seconds for labels, ten for sprites). Large sprites missing from the cache
// may be rasterised aside (see RasterLargeSpritesAside).
class UiPainter {
public:
    explicit UiPainter(SDL_Renderer* renderer);
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    void Paint(const std::vector<Ui::DrawItem>& items, const CanvasMapping& mapping);
    // Paints only `regions` of the output, each cleared to `clear` and then painted with the items whose
    // extent (`extents`, one per item) meets it, clipped to it; the rest of the output keeps its pixels.
    void PaintRegions(const std::vector<Ui::DrawItem>& items, const std::vector<const ItemExtent*>& extents,
                      const std::vector<PixelRect>& regions, const CanvasMapping& mapping, const Ui::Color& clear);
    // What painting `item` would touch, without painting it (its textures are made if missing).
    ItemExtent Extent(const Ui::DrawItem& item, const CanvasMapping& mapping);

    // Rasterised sprites are read from and written to this cache (none: always rasterised).
    void SetSpriteCache(const SpriteCache* cache) { cache_ = cache; }

    // With `on`, a sprite of at least kAsideArea pixels that the cache does not hold is rasterised on a
    // thread of its own: the paint that first needs it draws without it, and `wake` (any thread) is
    // called when it is ready. A window's frames do this; pixels read for a file never wait a frame.
    static constexpr int kAsideArea = 200'000;
    void RasterLargeSpritesAside(bool on) { aside_ = on; }
    void SetRasterWake(std::function<void()> wake);
    // Turns the sprites rasterised aside since the last call into textures; true when there were any.
    bool AdoptRasters();
    // Waits for every sprite being rasterised aside and adopts it.
    void FinishRasters();
    // Sprites being rasterised aside, not yet adopted.
    size_t pendingRasters() const;
    // Goes up by one for each sprite adopted: a frame painted before and after differs.
    uint64_t rasterGeneration() const { return rasterGeneration_; }
    // While set, every sprite a paint needs is rasterised then, large ones too.
    void SetWaitForRasters(bool wait) { waitForRasters_ = wait; }

    // Counts for tests and the benchmark.
    size_t spriteTextureCount() const { return sprites_.size(); }
    size_t textTextureCount() const { return texts_.size(); }
    size_t stretchedTextureCount() const { return stretched_.size(); }

private:
    struct CachedTexture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        uint64_t lastFrame = 0; // the paint that last used it
        uint64_t lastTime = 0;  // when (SDL ticks, ms)
        bool pending = false;   // being rasterised aside
        // The texture's RGBA rows, kept for a nine-slice sprite whose pieces are drawn stretched.
        std::vector<uint8_t> pixels;
    };
    // Paints the items over `region` (nothing: the whole output); `extents` says which to skip there.
    void PaintItems(const std::vector<Ui::DrawItem>& items, const CanvasMapping& m, const PixelRect* region,
                    const std::vector<const ItemExtent*>* extents, std::vector<char>* painted);
    // Marks the textures of an item's extent as used by this paint (an item outside every region keeps
    // them).
    void Touch(const ItemExtent& extent);
    void PaintImage(const Ui::DrawItem& item, const Ui::Image& image, const CanvasMapping& m);
    void PaintText(const Ui::DrawItem& item, const Ui::Text& text, const CanvasMapping& m);
    // Marks a cached texture as used by this paint (and by the item being measured, if any).
    CachedTexture& Use(CachedTexture& c);
    // The sprite rasterised at `width` x `height` pixels; with `keepPixels` a texture made now keeps its
    // pixels.
    CachedTexture* SpriteTexture(const Ui::Sprite& sprite, int width, int height, bool keepPixels = false);
    // The part (x, y, w, h) of `source` (which kept its pixels) stretched to `width` x `height` as SDL's
    // linear scaling does it, made once and copied unscaled from then on: the same pixels as a scaled
    // copy, cheaper, and cut by a clip without resampling.
    CachedTexture* Stretched(CachedTexture& source, int x, int y, int w, int h, int width, int height);
    CachedTexture* TextTexture(const std::string& run, int pixelSize, bool bold);

public:
    // Drops the textures that the last frame painted did not use and that no
    // frame has used for a while (run after each paint, and now and then while
    // nothing is painted).
    void Evict();
    // The same at `nowMs` on SDL's tick clock.
    void EvictAt(uint64_t nowMs);

private:
    // While set, PaintImage and PaintText measure what they would paint instead of painting it.
    struct Measure {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool any = false;
        bool clipSafe = true;
        std::vector<void*> textures;
        void Add(float x, float y);
    };
    Measure* measure_ = nullptr;
    SDL_Renderer* renderer_;
    const SpriteCache* cache_ = nullptr;
    SDL_Texture* white_ = nullptr;
    uint64_t frame_ = 0;
    uint64_t now_ = 0;
    uint64_t lastSweep_ = 0;
    // SDL's software renderer draws: the stretched pieces of nine-slices are made once (Stretched).
    bool stretchPieces_ = false;
    std::map<std::tuple<uint64_t, int, int>, CachedTexture> sprites_;
    std::map<std::tuple<std::string, int, bool>, CachedTexture> texts_;
    // Stretched parts, by source texture, part and size; dropped once a paint leaves them unused.
    std::map<std::tuple<const CachedTexture*, int, int, int, int, int, int>, CachedTexture> stretched_;
    bool aside_ = false;
    bool waitForRasters_ = false;
    uint64_t rasterGeneration_ = 0;
    // Read by the worker thread when a sprite is done; set from the main thread.
    struct WakeSlot {
        std::mutex mutex;
        std::function<void()> wake;
    };
    std::shared_ptr<WakeSlot> wakeSlot_ = std::make_shared<WakeSlot>();
    std::unique_ptr<RasterWorker> worker_;
};

} // namespace Host::Render
