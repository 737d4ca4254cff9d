/*
 * Paints draw items in list order with SDL, over the whole output or only inside damaged regions.
 * Every paint starts a new frame number, draws images and text through caches of sprites, labels
 * and stretched nine-slice pieces, and ends by evicting what went unused. Extent runs the same
 * image and text code as a dry run: while measure_ is set, geometry and cache entries are recorded
 * instead of drawn, so measuring and painting take the same branches. Large sprites may be
 * rasterised on a worker, but their textures are made here, when AdoptRasters collects the
 * results. PaintRegions needs the extents measured earlier, both to skip items and to keep the
 * textures of items it does not repaint.
 */
#include "host/render/UiPainter.h"

#include "host/core/GameObject.h"
#include "host/render/RasterWorker.h"
#include "host/render/SpriteCache.h"
#include "host/render/SvgRasterizer.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace Host::Render {
namespace {

// Label textures unused for this many milliseconds are dropped; sprites (which
// only go unused when the scale changes or a screen closes, and come back
// from the disk cache quickly) keep longer.
constexpr uint64_t kTextLifetime = 2000;
constexpr uint64_t kSpriteLifetime = 10000;
// How often (ms) the labels and sprites are looked through for those to drop.
constexpr uint64_t kSweepInterval = 250;

// Components are clamped before rounding, so a colour outside 0..1 saturates instead of wrapping
// in the byte: 0.5 gives 128, 1.3 gives 255.
SDL_Color ToSdl(const Ui::Color& c) {
    auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// A parallelogram of world corners, addressed by (u, v) in 0..1 with v up.
struct Frame {
    // Corner 0 is the origin, corner 3 ends the u edge and corner 1 the v edge. Corner 2 is not
    // read: At(1, 1) gives c[1] + c[3] - c[0], which is the real corner only for a parallelogram.
    Vec2 origin, du, dv;
    explicit Frame(const std::array<Vec2, 4>& c) : origin(c[0]), du(c[3] - c[0]), dv(c[1] - c[0]) {}
    Vec2 At(float u, float v) const { return origin + du * u + dv * v; }
};

// The caller owns the texture. The pixels must be RGBA bytes with no padding between rows, since
// the pitch passed on is exactly w * 4. SDL copies them, so the buffer may go afterwards.
SDL_Texture* MakeTexture(SDL_Renderer* r, int w, int h, const void* rgba) {
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t)
        return nullptr;
    SDL_UpdateTexture(t, nullptr, rgba, w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

// The output pixels of a mask's world rect; nothing when it clips everything away.
std::optional<SDL_Rect> MaskPixels(const Ui::Rect& clip, const CanvasMapping& mapping) {
    // ToPixel flips y, so the rect's minimum lands below its maximum and the top has to be picked
    // with min. At scale 1 and origin 0, a clip from (100, 100) to (300, 200) on the 720-high
    // canvas becomes x 100, y 520, 200 by 100.
    Vec2 a = mapping.ToPixel(clip.min()), b = mapping.ToPixel(clip.max());
    SDL_Rect r{static_cast<int>(std::floor(std::min(a.x, b.x))), static_cast<int>(std::floor(std::min(a.y, b.y))),
               static_cast<int>(std::ceil(std::abs(b.x - a.x))), static_cast<int>(std::ceil(std::abs(b.y - a.y)))};
    // The abs above makes a negative extent look positive, so the clip itself is asked as well as
    // the pixel size.
    if (r.w <= 0 || r.h <= 0 || clip.Empty())
        return std::nullopt;
    return r;
}

// The whole pixels SDL's software renderer copies to for `dst` lie within `mask`.
bool Contains(const SDL_Rect& mask, const SDL_FRect& dst) {
    // Position and size are truncated separately, so x 10.7 with width 5.9 counts as pixels 10 up
    // to 15.
    const int x = static_cast<int>(dst.x), y = static_cast<int>(dst.y);
    return x >= mask.x && y >= mask.y && x + static_cast<int>(dst.w) <= mask.x + mask.w &&
           y + static_cast<int>(dst.h) <= mask.y + mask.h;
}

SDL_Rect ToSdl(const PixelRect& r) {
    return {r.x, r.y, r.w, r.h};
}

PixelRect FromSdl(const SDL_Rect& r) {
    return {r.x, r.y, r.w, r.h};
}

} // namespace

// Right and bottom edges are exclusive: rects that merely touch share no pixel and give the empty
// rect.
PixelRect PixelRect::Intersection(const PixelRect& o) const {
    const int ax = std::max(x, o.x), ay = std::max(y, o.y);
    const int bx = std::min(x + w, o.x + o.w), by = std::min(y + h, o.y + o.h);
    if (bx <= ax || by <= ay)
        return {};
    return {ax, ay, bx - ax, by - ay};
}

// An empty rect adds nothing; without the two early returns its zero corner would stretch the
// result to the output's origin. {10, 10, 5, 5} and {20, 12, 5, 5} give {10, 10, 15, 7}.
PixelRect PixelRect::Union(const PixelRect& o) const {
    if (Empty())
        return o;
    if (o.Empty())
        return *this;
    const int ax = std::min(x, o.x), ay = std::min(y, o.y);
    return {ax, ay, std::max(x + w, o.x + o.w) - ax, std::max(y + h, o.y + o.h) - ay};
}

// The first point sets both ends of the range, so no starting values can leak into the bounds.
// `any` staying false is how Extent knows that no geometry was produced.
void UiPainter::Measure::Add(float x, float y) {
    if (!any) {
        x0 = x1 = x;
        y0 = y1 = y;
        any = true;
        return;
    }
    x0 = std::min(x0, x);
    x1 = std::max(x1, x);
    y0 = std::min(y0, y);
    y1 = std::max(y1, y);
}

// Canvas y runs up and pixel y runs down. With scale 1.5 and origin 0, canvas (100, 700) lands on
// pixel (150, 30).
Vec2 CanvasMapping::ToPixel(Vec2 c) const {
    return {origin.x + c.x * scale, origin.y + (Ui::kReferenceResolution.y - c.y) * scale};
}

UiPainter::UiPainter(SDL_Renderer* renderer) : renderer_(renderer) {
    // A graphics card scales copies itself (and keeps no pixels of ours to stretch from).
    if (SDL_RendererInfo info; SDL_GetRendererInfo(renderer_, &info) == 0 && info.name)
        stretchPieces_ = std::strcmp(info.name, "software") == 0;
    // A white texel times a colour is that colour, so this texture serves triangles that have no
    // sprite and the caret. All bytes are equal, so byte order does not matter.
    const uint32_t white[4] = {0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff};
    white_ = MakeTexture(renderer_, 2, 2, white);
}

// The painter must go before its SDL renderer: destroying a renderer frees its textures, and the
// pointers held here would then dangle.
UiPainter::~UiPainter() {
    // The worker goes first: nothing it finishes is adopted any more.
    worker_.reset();
    for (auto& [k, t] : sprites_)
        if (t.texture)
            SDL_DestroyTexture(t.texture);
    for (auto& [k, t] : texts_)
        if (t.texture)
            SDL_DestroyTexture(t.texture);
    for (auto& [k, t] : stretched_)
        if (t.texture)
            SDL_DestroyTexture(t.texture);
    if (white_)
        SDL_DestroyTexture(white_);
}

// Each cache lookup passes through here, including lookups whose entry has no texture yet. The
// frame number protects an entry from the eviction that ends this paint, and the time starts its
// lifetime. During a measurement the entry's address is noted too, so Touch can mark it later
// without a lookup.
UiPainter::CachedTexture& UiPainter::Use(CachedTexture& c) {
    c.lastFrame = frame_;
    c.lastTime = now_;
    if (measure_)
        measure_->textures.push_back(&c);
    return c;
}

// Gives the texture of a sprite at a pixel size, or null when there is nothing to draw, because
// rasterising failed or is still pending. The entry stays in the map in both cases, so a failure
// is not retried on each frame but only after eviction. `keepPixels` counts only on the call that
// creates the entry.
UiPainter::CachedTexture* UiPainter::SpriteTexture(const Ui::Sprite& sprite, int w, int h, bool keepPixels) {
    // Very large requests (a rect scaled far past the screen) are capped.
    w = std::clamp(w, 1, 4096);
    h = std::clamp(h, 1, 4096);
    // A raster sprite has one texture whatever the size it is drawn at.
    auto [it, fresh] = sprite.IsRaster() ? sprites_.try_emplace({sprite.Id(), 0, 0})
                                         : sprites_.try_emplace({sprite.Id(), w, h});
    // The zero size in a raster key cannot collide with an SVG key, whose sides are at least 1
    // after the clamp. The entry is marked before its texture is known, so a pending sprite is
    // kept while its item is shown.
    CachedTexture& c = Use(it->second);
    if (fresh && sprite.IsRaster()) {
        // Raster pixels go up once at their own size; drawing scales them.
        c.texture = MakeTexture(renderer_, sprite.PixelWidth(), sprite.PixelHeight(), sprite.Pixels().data());
        c.width = sprite.PixelWidth();
        c.height = sprite.PixelHeight();
        if (keepPixels && c.texture)
            c.pixels.assign(sprite.Pixels().begin(), sprite.Pixels().end());
    } else if (fresh) {
        // The disk cache is tried first even for large sprites; only a miss can go to the worker.
        // With waitForRasters_ set, a miss is rasterised right here, so the caller gets its pixels
        // in this same call.
        std::optional<Bitmap> bmp = cache_ ? cache_->Load(sprite.Svg(), w, h) : std::nullopt;
        if (!bmp && aside_ && !waitForRasters_ && static_cast<int64_t>(w) * h >= kAsideArea) {
            if (!worker_) {
                // The callback holds the shared slot and not the painter, so it stays valid on the
                // worker's thread whatever function is set or cleared meanwhile.
                std::shared_ptr<WakeSlot> slot = wakeSlot_;
                worker_ = std::make_unique<RasterWorker>(
                    [slot] {
                        std::lock_guard lock(slot->mutex);
                        if (slot->wake)
                            slot->wake();
                    },
                    cache_);
            }
            // The entry's own key travels with the job, and AdoptRasters finds the entry by it.
            // Until then the entry is pending and the image draws nothing.
            worker_->Submit(it->first, sprite.Svg());
            c.pending = true;
            return nullptr;
        }
        if (!bmp) {
            bmp = RasterizeSvg(sprite.Svg(), w, h);
            // A failed store is ignored: the bitmap in hand is still good for this run.
            if (bmp && cache_)
                cache_->Store(sprite.Svg(), *bmp);
        }
        if (bmp) {
            c.texture = MakeTexture(renderer_, bmp->width, bmp->height, bmp->rgba.data());
            c.width = bmp->width;
            c.height = bmp->height;
            // The pixels are moved out only after the upload above has read them.
            if (keepPixels && c.texture)
                c.pixels = std::move(bmp->rgba);
        }
    }
    return c.texture ? &c : nullptr;
}

// Returns a part of `source` already scaled to width x height, or null when the caller should make
// the scaled copy itself. The key holds the address of the source entry, so parts must be evicted
// no later than their source.
UiPainter::CachedTexture* UiPainter::Stretched(CachedTexture& source, int x, int y, int w, int h, int width,
                                               int height) {
    // An entry made without kept pixels has an empty vector and fails the size test. The range
    // checks keep the stretch inside the source's buffer.
    if (!stretchPieces_ || source.pixels.size() != static_cast<size_t>(source.width) * source.height * 4 ||
        w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > source.width || y + h > source.height || width <= 0 ||
        height <= 0 || width > 4096 || height > 4096)
        return nullptr;
    // The stretch below is linear, so it stands in only for a copy SDL would also scale linearly;
    // any other mode would change how the piece looks.
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    if (SDL_GetTextureScaleMode(source.texture, &mode) != 0 || mode != SDL_ScaleModeLinear)
        return nullptr;
    auto [it, fresh] = stretched_.try_emplace({&source, x, y, w, h, width, height});
    CachedTexture& c = Use(it->second);
    if (fresh) {
        // What SDL's software renderer does for a scaled copy: the part stretched linearly into a surface
        // of the target size and format, which is then blended unscaled.
        SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(
            source.pixels.data(), source.width, source.height, 32, source.width * 4, SDL_PIXELFORMAT_RGBA32);
        // `from` only borrows source.pixels, while `to` has its own memory. MakeTexture expects
        // unpadded rows, hence the check that the pitch is exactly width * 4.
        SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Rect part{x, y, w, h};
        if (from && to && to->pitch == width * 4 && SDL_SoftStretchLinear(from, &part, to, nullptr) == 0) {
            c.texture = MakeTexture(renderer_, width, height, to->pixels);
            c.width = width;
            c.height = height;
        }
        // SDL_FreeSurface accepts null, so a failed creation needs no branch of its own.
        SDL_FreeSurface(from);
        SDL_FreeSurface(to);
    }
    return c.texture ? &c : nullptr;
}

// The worker's callback runs the wake function under this same lock. Once this returns, the
// previous function is neither running nor going to be called, and an empty one turns waking off.
void UiPainter::SetRasterWake(std::function<void()> wake) {
    std::lock_guard lock(wakeSlot_->mutex);
    wakeSlot_->wake = std::move(wake);
}

// Turns finished bitmaps into textures on the calling thread, which must be the one that uses the
// renderer. True when at least one pending sprite was settled, so a repaint may look different.
bool UiPainter::AdoptRasters() {
    if (!worker_)
        return false;
    bool adopted = false;
    for (RasterWorker::Result& result : worker_->TakeFinished()) {
        // A sprite evicted meanwhile (or already made again) drops its result.
        auto it = sprites_.find(result.key);
        // A sprite evicted and asked for again is pending once more, and takes the first result
        // that arrives under its key.
        if (it == sprites_.end() || !it->second.pending)
            continue;
        CachedTexture& c = it->second;
        // Cleared even when the result holds no bitmap; otherwise a sprite that cannot be
        // rasterised would count as pending for as long as it is shown.
        c.pending = false;
        if (result.bitmap) {
            c.texture = MakeTexture(renderer_, result.bitmap->width, result.bitmap->height,
                                    result.bitmap->rgba.data());
            c.width = result.bitmap->width;
            c.height = result.bitmap->height;
        }
        // Counts settled sprites, failed ones too, so a frame drawn before can be told from one
        // drawn after.
        ++rasterGeneration_;
        adopted = true;
    }
    return adopted;
}

// Waiting comes first: adopting before the worker is idle would miss the sprites it was still
// working on.
void UiPainter::FinishRasters() {
    if (!worker_)
        return;
    worker_->WaitIdle();
    AdoptRasters();
}

// An entry evicted while its job runs is no longer counted, since the count comes from the map and
// not from the worker.
size_t UiPainter::pendingRasters() const {
    return static_cast<size_t>(
        std::count_if(sprites_.begin(), sprites_.end(), [](const auto& entry) { return entry.second.pending; }));
}

// Glyphs are rendered white and tinted when drawn, so one texture serves the same run in different
// colours and the key needs none. A missing font or failed rendering leaves an entry without a
// texture, which gives null until it is evicted.
UiPainter::CachedTexture* UiPainter::TextTexture(const std::string& run, int pixelSize, bool bold) {
    auto [it, fresh] = texts_.try_emplace({run, pixelSize, bold});
    CachedTexture& c = Use(it->second);
    if (fresh) {
        TTF_Font* font = Ui::FontLibrary::Instance().Get(pixelSize, bold);
        SDL_Surface* s =
            font ? TTF_RenderUTF8_Blended(font, run.c_str(), SDL_Color{255, 255, 255, 255}) : nullptr;
        if (s) {
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(s);
            if (rgba) {
                SDL_LockSurface(rgba);
                // Rows of a converted surface may be padded: copy them tight.
                std::vector<uint8_t> tight(static_cast<size_t>(rgba->w) * rgba->h * 4);
                // With a width of 3 and a pitch of 16, source rows start at 0, 16, 32 and the
                // tight ones at 0, 12, 24.
                for (int y = 0; y < rgba->h; ++y)
                    std::memcpy(tight.data() + static_cast<size_t>(y) * rgba->w * 4,
                                static_cast<uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                                static_cast<size_t>(rgba->w) * 4);
                SDL_UnlockSurface(rgba);
                c.texture = MakeTexture(renderer_, rgba->w, rgba->h, tight.data());
                c.width = rgba->w;
                c.height = rgba->h;
                SDL_FreeSurface(rgba);
            }
        }
    }
    return c.texture ? &c : nullptr;
}

void UiPainter::Evict() {
    EvictAt(SDL_GetTicks64());
}

// Must run after the frame's drawing and touching: an entry counts as shown only when it carries
// the current frame number. Stretched parts go first because their keys point at sprite entries.
void UiPainter::EvictAt(uint64_t now) {
    // A stretched part is remade quickly from its source: kept only while shown.
    std::erase_if(stretched_, [this](auto& entry) {
        if (entry.second.lastFrame == frame_)
            return false;
        if (entry.second.texture)
            SDL_DestroyTexture(entry.second.texture);
        return true;
    });
    // Labels and sprites live for seconds unused: looking through them a few times a second is enough.
    if (now >= lastSweep_ && now - lastSweep_ < kSweepInterval)
        return;
    // A `now` earlier than the last sweep also gets here, because the unsigned difference would be
    // meaningless; the interval then restarts from that time.
    lastSweep_ = now;
    // A sprite going takes no stretched part with it: none of its parts was used by this paint either, so
    // they went above.
    auto sweep = [this, now](auto& textures, uint64_t lifetime) {
        std::erase_if(textures, [this, now, lifetime](auto& entry) {
            // The frame test keeps what is on screen however long ago it was made. A label last
            // used at 1000 survives a sweep at 3000, since exactly 2000 is still allowed, and goes
            // at 3250.
            if (entry.second.lastFrame == frame_ || now - entry.second.lastTime <= lifetime)
                return false;
            if (entry.second.texture)
                SDL_DestroyTexture(entry.second.texture);
            return true;
        });
    };
    sweep(texts_, kTextLifetime);
    sweep(sprites_, kSpriteLifetime);
}

// Draws on top of whatever the target holds; clearing is left to the caller.
void UiPainter::Paint(const std::vector<Ui::DrawItem>& items, const CanvasMapping& mapping) {
    // The number moves on before any drawing, so that marks made by this paint differ from those
    // of the last one.
    ++frame_;
    now_ = SDL_GetTicks64();
    PaintItems(items, mapping, nullptr, nullptr, nullptr);
    // The clip is renderer state that outlives this call; the last item's mask would otherwise cut
    // whatever is drawn next.
    SDL_RenderSetClipRect(renderer_, nullptr);
    Evict();
}

// extents[i] must describe items[i] and be non-null for each item. A pixel lying in two regions is
// cleared and painted twice.
void UiPainter::PaintRegions(const std::vector<Ui::DrawItem>& items, const std::vector<const ItemExtent*>& extents,
                             const std::vector<PixelRect>& regions, const CanvasMapping& mapping,
                             const Ui::Color& clear) {
    ++frame_;
    now_ = SDL_GetTicks64();
    // One flag per item, shared by all regions: painting an item in one of them already marks its
    // textures.
    std::vector<char> painted(items.size(), 0);
    const SDL_Color c = ToSdl(clear);
    for (const PixelRect& region : regions) {
        if (region.Empty())
            continue;
        // The region starts from the clear colour, as the whole frame does.
        const SDL_Rect r = ToSdl(region);
        SDL_RenderSetClipRect(renderer_, &r);
        // Without blending the fill replaces the old pixels. The alpha is fixed at 255, so the
        // clear colour's own alpha plays no part.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
        SDL_RenderFillRect(renderer_, &r);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        PaintItems(items, mapping, &region, &extents, &painted);
    }
    // Touching has to come before Evict, which drops at once any stretched part without this
    // frame's number, even if its item is still on screen.
    SDL_RenderSetClipRect(renderer_, nullptr);
    // What no region painted is still on screen: its textures stay.
    for (size_t i = 0; i < items.size(); ++i)
        if (!painted[i])
            Touch(*extents[i]);
    Evict();
}

// Without a region all visible items are drawn. With one, `extents` is required and drawing is
// confined to the region. The SDL clip is changed only when an item's mask differs from the one
// before, so runs of items under one mask share it.
void UiPainter::PaintItems(const std::vector<Ui::DrawItem>& items, const CanvasMapping& mapping,
                           const PixelRect* region, const std::vector<const ItemExtent*>* extents,
                           std::vector<char>* painted) {
    std::optional<Ui::Rect> currentClip;
    bool clippedOut = false;
    bool first = true;
    auto setClip = [&](const std::optional<SDL_Rect>& mask) {
        if (!region) {
            if (mask)
                SDL_RenderSetClipRect(renderer_, &*mask);
            else
                SDL_RenderSetClipRect(renderer_, nullptr);
            return;
        }
        // Where mask and region do not meet, the items are skipped instead of giving SDL an empty
        // clip.
        PixelRect r = *region;
        if (mask)
            r = r.Intersection(FromSdl(*mask));
        clippedOut = clippedOut || r.Empty();
        if (!clippedOut) {
            const SDL_Rect s = ToSdl(r);
            SDL_RenderSetClipRect(renderer_, &s);
        }
    };
    for (size_t i = 0; i < items.size(); ++i) {
        const Ui::DrawItem& item = items[i];
        // Such an alpha rounds to 0 in a byte (0.001 * 255 is about 0.26). Extent uses the same
        // threshold, so an item skipped here has empty bounds there.
        if (item.color.a <= 0.001f)
            continue;
        // The item's flag stays 0, so PaintRegions keeps its textures by touching them.
        if (region && !(*extents)[i]->bounds.Intersects(*region))
            continue;
        // `first` is needed because currentClip starts empty: an unmasked first item would compare
        // equal and the clip would not be set for it.
        if (first || item.clip != currentClip) {
            first = false;
            currentClip = item.clip;
            clippedOut = false;
            std::optional<SDL_Rect> mask;
            if (currentClip) {
                mask = MaskPixels(*currentClip, mapping);
                // Clipped to nothing: the items under this mask are not drawn.
                clippedOut = !mask;
            }
            if (!clippedOut)
                setClip(mask);
        }
        if (clippedOut)
            continue;
        // Set even for a graphic that is neither image nor text and so draws nothing below.
        if (painted)
            (*painted)[i] = 1;
        if (auto* image = dynamic_cast<const Ui::Image*>(item.graphic))
            PaintImage(item, *image, mapping);
        else if (auto* text = dynamic_cast<const Ui::Text*>(item.graphic))
            PaintText(item, *text, mapping);
    }
}

// Measures without drawing, but not without effects: it may rasterise sprites and labels, fill the
// caches and start worker jobs. Entries are marked with the previous paint's frame number, so the
// next paint has to use or touch them to keep the stretched ones.
ItemExtent UiPainter::Extent(const Ui::DrawItem& item, const CanvasMapping& mapping) {
    ItemExtent extent;
    if (item.color.a <= 0.001f)
        return extent;
    std::optional<SDL_Rect> mask;
    if (item.clip) {
        mask = MaskPixels(*item.clip, mapping);
        if (!mask)
            return extent;
    }
    Measure measure;
    // Points at a local, so it must be null again before this returns; left set, later paints
    // would record instead of draw.
    measure_ = &measure;
    if (auto* image = dynamic_cast<const Ui::Image*>(item.graphic))
        PaintImage(item, *image, mapping);
    else if (auto* text = dynamic_cast<const Ui::Text*>(item.graphic))
        PaintText(item, *text, mapping);
    measure_ = nullptr;
    // Taken before the geometry test: a pending sprite has no geometry yet, but its entry must
    // stay alive until the result arrives.
    extent.textures = std::move(measure.textures);
    if (!measure.any)
        return extent;
    // A pixel around what the geometry covers: edges are blended into the pixels they touch.
    const int x0 = static_cast<int>(std::floor(measure.x0)) - 1, y0 = static_cast<int>(std::floor(measure.y0)) - 1;
    // Geometry from 10.3 to 20.6 gives 9 to 22, a width of 13.
    const int x1 = static_cast<int>(std::ceil(measure.x1)) + 1, y1 = static_cast<int>(std::ceil(measure.y1)) + 1;
    extent.bounds = {x0, y0, x1 - x0, y1 - y0};
    if (mask)
        extent.bounds = extent.bounds.Intersection(FromSdl(*mask));
    // Cleared while measuring by triangles and by copies whose whole-pixel size differs from their
    // source's. Plain fills and pre-stretched parts leave it alone.
    extent.clipSafe = measure.clipSafe;
    return extent;
}

void UiPainter::Touch(const ItemExtent& extent) {
    // Entries stay where they are in their maps, and one an extent names is not dropped while the item
    // it belongs to is shown: each paint marks it.
    for (void* t : extent.textures) {
        // The extent stores untyped pointers; the cast holds because Use is what recorded them.
        auto* c = static_cast<CachedTexture*>(t);
        c->lastFrame = frame_;
        c->lastTime = now_;
    }
}

// Fits the sprite into the rect, picks a texture, then emits quads or triangles by image type.
// Upright quads are drawn at once, while turned ones and filled shapes gather in `verts` for a
// single call at the end.
void UiPainter::PaintImage(const Ui::DrawItem& item, const Ui::Image& image, const CanvasMapping& m) {
    Frame frame(item.corners);
    SDL_Color color = ToSdl(item.color);
    const std::optional<SDL_Rect> mask = item.clip ? MaskPixels(*item.clip, m) : std::nullopt;
    const Ui::Sprite* sprite = image.sprite().get();
    Ui::Rect rect = item.rectTransform().rect();
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (sprite && image.preserveAspect() && image.type() != Ui::Image::Type::Sliced && rect.width > 0 &&
        rect.height > 0) {
        // The longer side of the rect is cut and the sprite centred: a square sprite in a 200 x
        // 100 rect gets u from 0.25 to 0.75, the middle 100 units. Sliced images are left out, as
        // they fill the rect by stretching their middle.
        float spriteAspect = sprite->Size().x / sprite->Size().y;
        float rectAspect = rect.width / rect.height;
        if (spriteAspect > rectAspect) {
            float h = rectAspect / spriteAspect;
            v0 = (1 - h) / 2;
            v1 = v0 + h;
        } else {
            float w = spriteAspect / rectAspect;
            u0 = (1 - w) / 2;
            u1 = u0 + w;
        }
    }
    CachedTexture* tex = nullptr;
    bool sliced = false;
    if (sprite) {
        sliced = image.type() == Ui::Image::Type::Sliced && !sprite->Border().IsZero();
        // A nine-slice is rasterised at the sprite's own size, so its corners keep their shape;
        // others at the size they cover. Only the canvas scale enters, not the item's transform,
        // so a dialog scaling in keeps one texture.
        Vec2 size = sliced ? sprite->Size() : Vec2{rect.width * (u1 - u0), rect.height * (v1 - v0)};
        tex = SpriteTexture(*sprite, static_cast<int>(std::lround(std::abs(size.x) * m.scale)),
                            static_cast<int>(std::lround(std::abs(size.y) * m.scale)),
                            sliced && stretchPieces_);
        // Nothing is drawn for a sprite that is pending or failed. Going on would paint the white
        // texture in its place.
        if (!tex)
            return;
    }
    SDL_Texture* texture = tex ? tex->texture : white_;

    std::vector<SDL_Vertex> verts;
    // Texture rows run from the top while v runs up, hence 1 - tv.
    auto vertex = [&](float u, float v, float tu, float tv) {
        Vec2 p = m.ToPixel(frame.At(u, v));
        verts.push_back(SDL_Vertex{{p.x, p.y}, color, {tu, 1 - tv}});
    };
    // Unturned, unmirrored rects are blitted, which is far quicker than
    // triangles in the software renderer.
    bool upright = frame.du.y == 0 && frame.dv.x == 0 && frame.du.x > 0 && frame.dv.y > 0;
    int texW = tex ? tex->width : 2, texH = tex ? tex->height : 2;
    // Copies take their tint from the texture, so it is set for each image, as items of different
    // colours may share one. Triangles carry the colour in their vertices.
    if (upright) {
        SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(texture, color.a);
    }
    // A quad over [u0,u1] x [v0,v1] of the rect showing [tu0,tu1] x [tv0,tv1] of the texture.
    auto quad = [&](float u0, float v0, float u1, float v1, float tu0, float tv0, float tu1, float tv1) {
        if (upright) {
            // v points up, so the top left pixel comes from (u0, v1) and the bottom right from
            // (u1, v0).
            Vec2 a = m.ToPixel(frame.At(u0, v1)), b = m.ToPixel(frame.At(u1, v0));
            if (sliced) {
                // The pieces of a nine-slice meet on whole pixels: each edge is rounded once, so the copy
                // of one piece ends where the next begins (with the edges at fractions of a pixel, as
                // while a dialog scales in, the copies' whole pixels would leave a seam between them).
                a = {std::round(a.x), std::round(a.y)};
                b = {std::round(b.x), std::round(b.y)};
            }
            SDL_FRect dst{a.x, a.y, b.x - a.x, b.y - a.y};
            // Drops the pieces of a nine-slice whose border is zero or rounds to no pixels.
            if (dst.w <= 0 || dst.h <= 0)
                return;
            if (measure_) {
                measure_->Add(dst.x, dst.y);
                measure_->Add(dst.x + dst.w, dst.y + dst.h);
            }
            if (!tex) {
                if (measure_)
                    return;
                // A plain rectangle: filled, and without blending when opaque.
                SDL_SetRenderDrawBlendMode(renderer_,
                                           color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
                SDL_RenderFillRectF(renderer_, &dst);
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
                return;
            }
            // Source edges are rounded one by one, so neighbouring pieces share them. With a
            // 40-pixel texture, 0 to 0.25 gives x 0, width 10, and 0.25 to 0.75 gives x 10, width
            // 20.
            SDL_Rect src{static_cast<int>(std::lround(tu0 * texW)),
                         static_cast<int>(std::lround((1 - tv1) * texH)), 0, 0};
            src.w = static_cast<int>(std::lround(tu1 * texW)) - src.x;
            src.h = static_cast<int>(std::lround((1 - tv0) * texH)) - src.y;
            // The software renderer copies to whole pixels; a size other than the source's is scaled.
            const int outW = static_cast<int>(dst.w), outH = static_cast<int>(dst.h);
            // The choice depends on the item's mask and not on the region being painted, so
            // measuring and painting choose alike. A piece the mask cuts falls through to SDL's
            // scaled copy.
            if (sliced && (outW != src.w || outH != src.h) && (!mask || Contains(*mask, dst))) {
                // A stretched piece of a nine-slice (its edges and middle) keeps its size while the image
                // does: stretched once, then copied.
                if (CachedTexture* part = Stretched(*tex, src.x, src.y, src.w, src.h, outW, outH)) {
                    if (measure_)
                        return;
                    // The part is a texture of its own, so the tint set on the sprite's texture
                    // does not reach it.
                    SDL_SetTextureColorMod(part->texture, color.r, color.g, color.b);
                    SDL_SetTextureAlphaMod(part->texture, color.a);
                    const SDL_FRect whole{dst.x, dst.y, static_cast<float>(outW), static_cast<float>(outH)};
                    SDL_RenderCopyF(renderer_, part->texture, nullptr, &whole);
                    return;
                }
            }
            if (measure_) {
                measure_->clipSafe = measure_->clipSafe && outW == src.w && outH == src.h;
                return;
            }
            if (src.w > 0 && src.h > 0)
                SDL_RenderCopyF(renderer_, texture, &src, &dst);
            return;
        }
        // Two triangles sharing the diagonal from (u0, v0) to (u1, v1). A turned nine-slice adds
        // up to 54 vertices this way.
        vertex(u0, v0, tu0, tv0);
        vertex(u0, v1, tu0, tv1);
        vertex(u1, v1, tu1, tv1);
        vertex(u0, v0, tu0, tv0);
        vertex(u1, v1, tu1, tv1);
        vertex(u1, v0, tu1, tv0);
    };

    switch (image.type()) {
    case Ui::Image::Type::Sliced:
        if (sprite && !sprite->Border().IsZero() && rect.width > 0 && rect.height > 0) {
            const Ui::SpriteBorder& b = sprite->Border();
            Vec2 size = sprite->Size();
            float l = b.left, r = b.right, bo = b.bottom, t = b.top;
            // Borders wider than the rect shrink together.
            if (l + r > rect.width) {
                // Borders of 30 and 30 in a rect 40 wide become 20 and 20, and the middle column
                // has no width left.
                float k = rect.width / (l + r);
                l *= k;
                r *= k;
            }
            if (bo + t > rect.height) {
                float k = rect.height / (bo + t);
                bo *= k;
                t *= k;
            }
            // Positions use the shrunk borders as shares of the rect, texture coordinates the full
            // borders as shares of the sprite, so a shrunk corner is scaled and not cropped.
            // Border 10 of a 40-wide sprite in a 200-wide rect gives 0, 0.05, 0.95, 1 against 0,
            // 0.25, 0.75, 1.
            float xs[4] = {0, l / rect.width, 1 - r / rect.width, 1};
            float ys[4] = {0, bo / rect.height, 1 - t / rect.height, 1};
            float us[4] = {0, b.left / size.x, 1 - b.right / size.x, 1};
            float vs[4] = {0, b.bottom / size.y, 1 - b.top / size.y, 1};
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    quad(xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1]);
            break;
        }
        // A sliced image without a sprite or border is one plain quad over the rect.
        quad(0, 0, 1, 1, 0, 0, 1, 1);
        break;
    case Ui::Image::Type::Filled: {
        auto points = Ui::FillTriangles(image.fillMethod(), image.fillOrigin(), image.fillClockwise(),
                                        image.fillAmount());
        // The same point serves as position and texture coordinate, so a partial fill uncovers the
        // sprite in place instead of squeezing it. These are triangles even when the image is
        // upright.
        for (const auto& p : points)
            vertex(u0 + p.u * (u1 - u0), v0 + p.v * (v1 - v0), p.u, p.v);
        break;
    }
    case Ui::Image::Type::Simple:
        quad(u0, v0, u1, v1, 0, 0, 1, 1);
        break;
    }
    if (measure_) {
        for (const SDL_Vertex& v : verts)
            measure_->Add(v.position.x, v.position.y);
        if (!verts.empty())
            measure_->clipSafe = false;
        return;
    }
    if (!verts.empty())
        SDL_RenderGeometry(renderer_, texture, verts.data(), static_cast<int>(verts.size()), nullptr, 0);
}

// Layout is in local units, while glyphs are rasterised at the pixel size they will have on the
// output, so text stays sharp at different scales. Each run is one texture, placed by the item's
// transform.
void UiPainter::PaintText(const Ui::DrawItem& item, const Ui::Text& text, const CanvasMapping& m) {
    const Transform& t = text.transform();
    Vec3 lossy = t.lossyScale();
    float k = m.scale * std::abs(lossy.y);
    // Only the vertical scale counts. Font size 20 at canvas scale 1.5 gives 30 pixels; text under
    // half a pixel is not drawn.
    int pixelSize = static_cast<int>(std::lround(static_cast<float>(text.fontSize()) * k));
    if (pixelSize < 1)
        return;
    // Local units per texture pixel at the size actually rendered.
    float unitsPerPixel = static_cast<float>(text.fontSize()) / static_cast<float>(pixelSize);

    const Ui::TextLayoutResult& layout = text.Layout();
    Ui::Rect rect = item.rectTransform().rect();
    // The alignment number is read as a 3 x 3 grid by rows from the top: 5 gives ax 1 and ay 0.5,
    // right and middle.
    int anchor = static_cast<int>(text.alignment());
    float ax = static_cast<float>(anchor % 3) * 0.5f;
    float ay = static_cast<float>(anchor / 3) * 0.5f;
    float blockHeight = layout.lineHeight * static_cast<float>(layout.lines.size());
    // In a rect 100 high at y 0, a block of 40 centred vertically starts at 70 and ends at 30.
    float top = rect.y + rect.height - (rect.height - blockHeight) * ay;

    std::vector<SDL_Vertex> verts;
    auto toPixel = [&](float x, float y) { return m.ToPixel(t.TransformPoint({x, y, 0}).xy()); };
    // Where the caret goes when the layout has no lines: the aligned edge of the rect.
    float caretX = rect.x + (rect.width) * ax;
    float caretTop = top;
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        const Ui::TextLine& line = layout.lines[i];
        float x = rect.x + (rect.width - line.width) * ax;
        float lineTop = top - layout.lineHeight * static_cast<float>(i);
        for (const Ui::TextRun& run : line.runs) {
            if (run.text.empty())
                continue;
            CachedTexture* tex = TextTexture(run.text, pixelSize, text.bold());
            if (!tex)
                continue;
            Ui::Color c = item.color;
            if (run.color) {
                // A run's own colour replaces the item's, so the item's alpha is multiplied in to
                // make coloured runs fade along with the rest.
                c = *run.color * text.tint();
                c.a *= item.alpha;
            }
            SDL_Color sc = ToSdl(c);
            // Converts back to local units: with font size 20 drawn at 30 pixels, a 90-pixel
            // texture is 60 units wide.
            float w = static_cast<float>(tex->width) * unitsPerPixel;
            float h = static_cast<float>(tex->height) * unitsPerPixel;
            // Bottom left, top left, top right, bottom right, in pixels.
            Vec2 p0 = toPixel(x, lineTop - h), p1 = toPixel(x, lineTop), p2 = toPixel(x + w, lineTop),
                 p3 = toPixel(x + w, lineTop - h);
            if (measure_) {
                for (const Vec2& p : {p0, p1, p2, p3})
                    measure_->Add(p.x, p.y);
                // The blit below scales when these whole-pixel sizes differ from the texture's,
                // and then the item is not clip safe.
                const bool upright = p1.x == p0.x && p2.y == p1.y && p2.x > p1.x && p0.y > p1.y;
                measure_->clipSafe = measure_->clipSafe && upright &&
                                     static_cast<int>(p2.x - p1.x) == tex->width &&
                                     static_cast<int>(p0.y - p1.y) == tex->height;
                // The pen moves on exactly as in painting, or the following runs would be measured
                // in the wrong place.
                x += w;
                continue;
            }
            // Turned or mirrored text fails this test and is drawn as triangles.
            if (p1.x == p0.x && p2.y == p1.y && p2.x > p1.x && p0.y > p1.y) {
                // Upright: blit.
                SDL_SetTextureColorMod(tex->texture, sc.r, sc.g, sc.b);
                SDL_SetTextureAlphaMod(tex->texture, sc.a);
                SDL_FRect dst{p1.x, p1.y, p2.x - p1.x, p0.y - p1.y};
                SDL_RenderCopyF(renderer_, tex->texture, nullptr, &dst);
                x += w;
                continue;
            }
            // Emptied for each run, since each run has its own texture and needs its own call.
            verts.clear();
            verts.push_back({{p0.x, p0.y}, sc, {0, 1}});
            verts.push_back({{p1.x, p1.y}, sc, {0, 0}});
            verts.push_back({{p2.x, p2.y}, sc, {1, 0}});
            verts.push_back({{p0.x, p0.y}, sc, {0, 1}});
            verts.push_back({{p2.x, p2.y}, sc, {1, 0}});
            verts.push_back({{p3.x, p3.y}, sc, {1, 1}});
            SDL_RenderGeometry(renderer_, tex->texture, verts.data(), 6, nullptr, 0);
            x += w;
        }
        // Overwritten line by line, so the caret ends up after the last run of the last line.
        caretX = x;
        caretTop = lineTop;
    }

    // The caret of the input field that has the keyboard.
    auto* field = dynamic_cast<Ui::InputField*>(Ui::EventSystem::Focused());
    if (field && field->textComponent() == &text) {
        // An empty layout may have no line height; the font size then gives the caret its height.
        float h = layout.lineHeight > 0 ? layout.lineHeight : static_cast<float>(text.fontSize());
        if (layout.lines.empty() || text.text().empty())
            caretTop = top;
        // In local units: font size 36 gives 3, and sizes up to 24 give the minimum of 2.
        float w = std::max(2.0f, static_cast<float>(text.fontSize()) / 12.0f);
        SDL_Color sc = ToSdl(item.color);
        Vec2 p0 = toPixel(caretX + 1, caretTop - h * 0.9f), p1 = toPixel(caretX + 1, caretTop - h * 0.1f),
             p2 = toPixel(caretX + 1 + w, caretTop - h * 0.1f),
             p3 = toPixel(caretX + 1 + w, caretTop - h * 0.9f);
        // The caret belongs to the text's extent, so repainting that extent also covers the caret.
        if (measure_) {
            for (const Vec2& p : {p0, p1, p2, p3})
                measure_->Add(p.x, p.y);
            measure_->clipSafe = false;
            return;
        }
        // The texture is uniformly white, so one texture coordinate does for all corners and the
        // vertex colour shows as it is.
        SDL_Vertex v[6] = {{{p0.x, p0.y}, sc, {0, 0}}, {{p1.x, p1.y}, sc, {0, 0}},
                           {{p2.x, p2.y}, sc, {0, 0}}, {{p0.x, p0.y}, sc, {0, 0}},
                           {{p2.x, p2.y}, sc, {0, 0}}, {{p3.x, p3.y}, sc, {0, 0}}};
        SDL_RenderGeometry(renderer_, white_, v, 6, nullptr, 0);
    }
}

} // namespace Host::Render
