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

private:
    struct CachedTexture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        uint64_t lastFrame = 0; // the paint that last used it
        uint64_t lastTime = 0;  // when (SDL ticks, ms)
        bool pending = false;   // being rasterised aside
    };
    void PaintImage(const Ui::DrawItem& item, const Ui::Image& image, const CanvasMapping& m);
    void PaintText(const Ui::DrawItem& item, const Ui::Text& text, const CanvasMapping& m);
    // The sprite rasterised at `width` x `height` pixels.
    CachedTexture* SpriteTexture(const Ui::Sprite& sprite, int width, int height);
    CachedTexture* TextTexture(const std::string& run, int pixelSize, bool bold);

public:
    // Drops the textures that the last frame painted did not use and that no
    // frame has used for a while (run after each paint, and now and then while
    // nothing is painted).
    void Evict();
    // The same at `nowMs` on SDL's tick clock.
    void EvictAt(uint64_t nowMs);

private:
    SDL_Renderer* renderer_;
    const SpriteCache* cache_ = nullptr;
    SDL_Texture* white_ = nullptr;
    uint64_t frame_ = 0;
    uint64_t now_ = 0;
    std::map<std::tuple<uint64_t, int, int>, CachedTexture> sprites_;
    std::map<std::tuple<std::string, int, bool>, CachedTexture> texts_;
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
