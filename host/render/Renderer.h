#pragma once

#include "host/core/Math.h"
#include "host/render/UiPainter.h"
#include "host/ui/Color.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

namespace Host {
class LoopWaker;
class Runtime;
} // namespace Host

namespace Host::Render {

class ImGuiOverlay;
class SpriteCache;

struct RendererOptions {
    int width = 1280;
    int height = 720;
    // No window: frames are drawn into memory (tests, --screenshot, headless).
    bool offscreen = false;
    std::string title = "Zorvex Poker";
    // Draw the immediate-mode overlay (OnGUI) over the widgets.
    bool overlay = true;
    // Where rasterised sprites are kept between runs (empty: nowhere).
    std::filesystem::path spriteCache;
    // Large sprites the cache does not hold are rasterised on a thread of their own and drawn from the
    // frame after they are ready (pixels read for a file or a test always hold them).
    bool rasterLargeSpritesAside = false;
    // Where the output keeps its pixels, a changed frame repaints only its damage (off: every changed
    // frame is painted whole).
    bool repaintDamageOnly = true;
};

// Draws the widget tree with SDL2. The reference canvas (1280 x 720) is scaled
// to the output keeping its aspect and centred, with bars of the clear colour
// where the aspects differ. The window and offscreen modes run the same frame:
// layout pass, widgets in painter's order (canvas layers by sorting order), the
// overlay, then present (window) or keep the pixels (offscreen). Sprites are
// rasterised from SVG at the current scale and kept until the scale changes.
// In the runtime's frame a frame is drawn only when what it shows changed
// (its signature differs from the one on screen, or the window was exposed);
// offscreen the frame step only runs the layout and overlay passes, and pixels
// are painted when they are read. Where the output keeps its pixels between
// frames (offscreen, and SDL's software renderer on the window's surface) a
// changed frame repaints and presents only its damage: the regions of the items
// that changed, appeared, went or moved in the painter's order, old place and
// new; a full frame is drawn after an expose or resize, when the output size,
// clear colour or sprites changed, and while the overlay shows something.
// Main thread only.
class Renderer {
public:
    // Nothing (and an SDL error in the log) when SDL cannot make the window or
    // surface.
    static std::unique_ptr<Renderer> Create(const RendererOptions& options);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    bool offscreen() const { return offscreen_; }
    // The output size in pixels (the window's drawable size follows resizes).
    Vec2 OutputSize() const;
    float CanvasScale() const;
    Vec2 CanvasToPixel(Vec2 canvas) const;
    Vec2 PixelToCanvas(Vec2 pixel) const;

    void SetClearColor(const Ui::Color& c) { clear_ = c; }

    // Draws one frame of the current widget tree (always, changed or not).
    void RenderFrame();
    // Frames painted so far (explicit ones, changed frames of the frame step,
    // and offscreen pixels painted for a read).
    uint64_t framesDrawn() const { return framesDrawn_; }
    // The output regions the last painted frame repainted (one covering the output for a full frame).
    const std::vector<PixelRect>& lastDamage() const { return lastDamage_; }
    // The output keeps its pixels between frames, so frames repaint only their damage.
    bool repaintsDamageOnly() const { return keepsPixels_; }
    // Writes the last frame's pixels to a PNG file; false when it cannot.
    bool SavePng(const std::filesystem::path& file);
    // The last frame's pixels, RGBA rows from the top.
    bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba);

    // Window mode: hands pending window events to the widgets and the overlay;
    // false once the window was asked to close.
    bool PumpEvents();

    // Joins the runtime's frame: window events in the input step (a close
    // request ends the loop), RenderFrame in the render step.
    void Attach(Runtime& runtime);
    void Detach();

    SDL_Renderer* sdlRenderer() const { return renderer_; }
    SDL_Window* window() const { return window_; }
    UiPainter& painter() { return *painter_; }

private:
    Renderer() = default;
    void HandleEvent(const SDL_Event& e);
    bool SaveNow(const std::filesystem::path& file);
    // The render step of the runtime's frame.
    void FrameStep();
    // Paints the current widget tree with the overlay's last frame, and
    // presents in a window; with `onlyIfChanged`, nothing when the output
    // already shows the same frame; with `complete`, every sprite is drawn,
    // waiting for those rasterised aside.
    void Draw(bool buildOverlay, bool onlyIfChanged, bool complete);
    // The regions to repaint for `items` against the frame on screen, filling in each item's extent
    // (kept from that frame where it did not change, and held by shownItems_); sets `full` when the whole
    // output is to be painted.
    std::vector<PixelRect> Damage(const std::vector<Ui::DrawItem>& items, const std::vector<uint64_t>& digests,
                                  const CanvasMapping& mapping, bool reuse, bool& full,
                                  std::vector<const ItemExtent*>& extents);

    bool offscreen_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    Ui::Color clear_{0.03f, 0.09f, 0.07f, 1};
    std::unique_ptr<SpriteCache> spriteCache_;
    std::unique_ptr<UiPainter> painter_;
    std::unique_ptr<ImGuiOverlay> overlay_;
    bool textInputOn_ = false;
    Vec2 lastMouse_;
    std::filesystem::path pendingShot_;
    bool ownsVideo_ = false;
    // The signature of the frame the output shows; forced after an expose.
    uint64_t shownSignature_ = 0;
    bool shown_ = false;
    bool forceDraw_ = false;
    // Offscreen: frames stepped since the pixels were painted.
    bool pixelsStale_ = false;
    uint64_t framesDrawn_ = 0;
    // What the frame on screen painted, per graphic: its digest, place in the painter's order and extent.
    bool keepsPixels_ = false;
    struct ShownItem {
        uint64_t digest = 0;
        size_t index = 0;
        ItemExtent extent;
        bool matched = false;
    };
    std::unordered_map<const Ui::Graphic*, ShownItem> shownItems_;
    // The output size, clear colour and sprite generation of the frame on screen.
    uint64_t shownBase_ = 0;
    bool overlayShown_ = false;
    std::vector<PixelRect> lastDamage_;
    uint64_t lastEvict_ = 0;
    Runtime* runtime_ = nullptr;
    std::shared_ptr<LoopWaker> waker_;
    uint64_t inputHook_ = 0;
    uint64_t renderHook_ = 0;
};

} // namespace Host::Render
