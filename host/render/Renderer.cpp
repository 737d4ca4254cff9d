#include "host/render/Renderer.h"

#include "host/core/Debug.h"
#include "host/core/LoopWaker.h"
#include "host/core/Runtime.h"
#include "host/render/FrameSignature.h"
#include "host/render/ImGuiOverlay.h"
#include "host/render/SpriteCache.h"
#include "host/render/UiPainter.h"
#include "host/ui/DrawList.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Layout.h"
#include "host/ui/Selectable.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace Host::Render {
namespace {

// True when the renderer draws through an OpenGL that the processor rasterises (Mesa's llvmpipe or
// softpipe, or a driver that says it is a software rasteriser).
bool SoftwareGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString)
        return false;
    constexpr unsigned int kGlRenderer = 0x1F01;
    const auto* name = reinterpret_cast<const char*>(getString(kGlRenderer));
    if (!name)
        return false;
    const std::string_view n(name);
    return n.find("llvmpipe") != std::string_view::npos || n.find("softpipe") != std::string_view::npos ||
           n.find("Software Rasterizer") != std::string_view::npos || n.find("SWR") != std::string_view::npos;
}

// A render node of the kernel's graphics layer (Linux); elsewhere assumed.
bool HasGraphicsDevice() {
#if defined(__linux__)
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
        if (entry.path().filename().string().starts_with("renderD"))
            return true;
    return false;
#else
    return true;
#endif
}

} // namespace

std::unique_ptr<Renderer> Renderer::Create(const RendererOptions& options) {
    std::unique_ptr<Renderer> r(new Renderer());
    r->offscreen_ = options.offscreen;
    // Smooth scaling of sprite and label textures.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    int w = std::max(1, options.width), h = std::max(1, options.height);
    if (options.offscreen) {
        r->surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!r->surface_) {
            Debug::LogError(std::string("renderer: cannot make the offscreen surface: ") + SDL_GetError());
            return nullptr;
        }
        r->renderer_ = SDL_CreateSoftwareRenderer(r->surface_);
    } else {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            Debug::LogError(std::string("renderer: no video: ") + SDL_GetError());
            return nullptr;
        }
        r->ownsVideo_ = true;
        r->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      w, h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!r->window_) {
            Debug::LogError(std::string("renderer: cannot open the window: ") + SDL_GetError());
            return nullptr;
        }
        SDL_SetWindowMinimumSize(r->window_, 320, 180);
        // Without a graphics device there is nothing to accelerate: SDL's software renderer, at once
        // (an OpenGL context alone would load and start a processor-side rasteriser).
        const bool chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
        if (chosen || HasGraphicsDevice())
            r->renderer_ =
                SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (r->renderer_ && !chosen && SoftwareGl(r->renderer_)) {
            // A GL rasterised on the processor (no graphics device) is heavier than SDL's own software
            // renderer, which draws into the window's surface on this thread.
            Debug::Log("renderer: the OpenGL here runs on the processor; drawing with the software renderer");
            SDL_DestroyRenderer(r->renderer_);
            r->renderer_ = nullptr;
        }
        if (!r->renderer_) {
            // The window's surface goes to the display directly, not through a GL texture.
            SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
            r->renderer_ = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_SOFTWARE);
        }
    }
    if (!r->renderer_) {
        Debug::LogError(std::string("renderer: cannot make the SDL renderer: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(r->renderer_, SDL_BLENDMODE_BLEND);
    // SDL's software renderer draws into memory that keeps the last frame (a surface of ours, or the
    // window's): a frame need repaint only what changed.
    if (SDL_RendererInfo info; SDL_GetRendererInfo(r->renderer_, &info) == 0 && info.name)
        r->keepsPixels_ = options.repaintDamageOnly && std::strcmp(info.name, "software") == 0;
    r->painter_ = std::make_unique<UiPainter>(r->renderer_);
    r->painter_->RasterLargeSpritesAside(options.rasterLargeSpritesAside);
    if (!options.spriteCache.empty()) {
        r->spriteCache_ = std::make_unique<SpriteCache>(options.spriteCache);
        r->painter_->SetSpriteCache(r->spriteCache_.get());
    }
    if (options.overlay)
        r->overlay_ = std::make_unique<ImGuiOverlay>(r->window_, r->renderer_);
    if (r->window_)
        SDL_StopTextInput();
    return r;
}

Renderer::~Renderer() {
    Detach();
    overlay_.reset();
    painter_.reset();
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    if (window_)
        SDL_DestroyWindow(window_);
    if (surface_)
        SDL_FreeSurface(surface_);
    if (ownsVideo_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Vec2 Renderer::OutputSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

float Renderer::CanvasScale() const {
    Vec2 out = OutputSize();
    return std::min(out.x / Ui::kReferenceResolution.x, out.y / Ui::kReferenceResolution.y);
}

Vec2 Renderer::CanvasToPixel(Vec2 canvas) const {
    float s = CanvasScale();
    Vec2 out = OutputSize();
    CanvasMapping m{
        s, {(out.x - Ui::kReferenceResolution.x * s) / 2, (out.y - Ui::kReferenceResolution.y * s) / 2}};
    return m.ToPixel(canvas);
}

Vec2 Renderer::PixelToCanvas(Vec2 pixel) const {
    float s = CanvasScale();
    if (s <= 0)
        return {};
    Vec2 out = OutputSize();
    Vec2 origin{(out.x - Ui::kReferenceResolution.x * s) / 2, (out.y - Ui::kReferenceResolution.y * s) / 2};
    return {(pixel.x - origin.x) / s, Ui::kReferenceResolution.y - (pixel.y - origin.y) / s};
}

void Renderer::RenderFrame() {
    Draw(true, false, !pendingShot_.empty());
}

void Renderer::FrameStep() {
    // What a screen no longer shows is freed even while nothing is painted.
    if (const uint64_t now = SDL_GetTicks64(); now - lastEvict_ >= 1000) {
        lastEvict_ = now;
        painter_->Evict();
    }
    if (window_) {
        Draw(true, true, false);
        return;
    }
    // Offscreen nobody looks until the pixels are read: the layout and the
    // overlay's OnGUI pass run as in a window, the painting waits.
    Ui::UpdateLayouts();
    if (overlay_)
        overlay_->Build(OutputSize());
    pixelsStale_ = true;
}

void Renderer::Draw(bool buildOverlay, bool onlyIfChanged, bool complete) {
    // Sprites finished aside are in this frame (and make it differ from the one shown).
    if (complete)
        painter_->FinishRasters();
    else
        painter_->AdoptRasters();
    Ui::UpdateLayouts();
    // Kept while nothing it reads changes; held here, so that what the overlay's pass changes cannot pull
    // it away from under the painting.
    const std::shared_ptr<const std::vector<Ui::DrawItem>> list = Ui::CurrentDrawList();
    const std::vector<Ui::DrawItem>& items = *list;
    Vec2 out = OutputSize();
    if (overlay_ && buildOverlay)
        overlay_->Build(out);
    pixelsStale_ = false;
    FrameSignature base;
    base.Add(out);
    base.Add(clear_);
    base.Add(painter_->rasterGeneration());
    const Ui::Text* caret = FrameSignature::CaretText();
    std::vector<uint64_t> digests(items.size());
    FrameSignature signature;
    signature.Add(base.value());
    signature.Add(static_cast<uint64_t>(items.size()));
    for (size_t i = 0; i < items.size(); ++i) {
        digests[i] = FrameSignature::ItemDigest(items[i], caret);
        signature.Add(digests[i]);
    }
    if (overlay_)
        overlay_->Sign(signature);
    if (onlyIfChanged && shown_ && !forceDraw_ && signature.value() == shownSignature_ &&
        pendingShot_.empty())
        return;
    // Something changed on screen: whatever moves it likely goes on next frame; a paced tween's step
    // says itself when its next one is due.
    if (runtime_ && window_ && !runtime_->pacedStepThisFrame())
        runtime_->KeepAwake();

    float s = CanvasScale();
    CanvasMapping mapping{
        s, {(out.x - Ui::kReferenceResolution.x * s) / 2, (out.y - Ui::kReferenceResolution.y * s) / 2}};
    const bool overlayShowing = overlay_ && overlay_->showing();
    // The overlay blends over the widgets and is drawn whole: while it shows, so is the frame.
    bool full = !keepsPixels_ || !shown_ || forceDraw_ || !onlyIfChanged || base.value() != shownBase_ ||
                overlayShowing || overlayShown_;
    std::vector<const ItemExtent*> extents;
    std::vector<PixelRect> damage;
    // Measuring makes the textures a frame needs: those read for a file are made then, large ones too.
    painter_->SetWaitForRasters(complete);
    if (keepsPixels_)
        damage = Damage(items, digests, mapping, shown_ && base.value() == shownBase_, full, extents);
    shownSignature_ = signature.value();
    shown_ = true;
    shownBase_ = base.value();
    overlayShown_ = overlayShowing;
    forceDraw_ = false;
    ++framesDrawn_;

    const PixelRect whole{0, 0, static_cast<int>(out.x), static_cast<int>(out.y)};
    if (full) {
        auto byte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
        SDL_SetRenderDrawColor(renderer_, byte(clear_.r), byte(clear_.g), byte(clear_.b), 255);
        SDL_RenderClear(renderer_);
        painter_->Paint(items, mapping);
        lastDamage_.assign(1, whole);
    } else {
        painter_->PaintRegions(items, extents, damage, mapping, clear_);
        lastDamage_ = damage;
    }
    painter_->SetWaitForRasters(false);
    if (overlay_)
        overlay_->Draw();
    if (window_) {
        // Pixels are read before present, while the frame is still in the back buffer.
        if (!pendingShot_.empty()) {
            SaveNow(pendingShot_);
            pendingShot_.clear();
        }
        if (full) {
            SDL_RenderPresent(renderer_);
        } else if (!damage.empty()) {
            // The window's surface holds the whole frame: only the damage goes to the display.
            SDL_RenderFlush(renderer_);
            std::vector<SDL_Rect> rects;
            rects.reserve(damage.size());
            for (const PixelRect& r : damage)
                rects.push_back({r.x, r.y, r.w, r.h});
            SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
        }
    }
}

namespace {

// Regions of a frame's damage at most; more are merged two by two, least growth first.
constexpr size_t kMaxRegions = 8;
// Damage beyond this share of the output is painted as a whole frame.
constexpr double kFullShare = 0.6;

// Joins regions that meet, or whose union costs no more than the two apart; then the closest pairs
// until at most kMaxRegions are left.
void MergeRegions(std::vector<PixelRect>& regions) {
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t i = 0; i < regions.size() && !merged; ++i)
            for (size_t j = i + 1; j < regions.size() && !merged; ++j) {
                const PixelRect u = regions[i].Union(regions[j]);
                if (regions[i].Intersects(regions[j]) || u.Area() <= regions[i].Area() + regions[j].Area()) {
                    regions[i] = u;
                    regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                }
            }
    }
    while (regions.size() > kMaxRegions) {
        size_t bi = 0, bj = 1;
        int64_t best = -1;
        for (size_t i = 0; i < regions.size(); ++i)
            for (size_t j = i + 1; j < regions.size(); ++j) {
                const int64_t growth =
                    regions[i].Union(regions[j]).Area() - regions[i].Area() - regions[j].Area();
                if (best < 0 || growth < best) {
                    best = growth;
                    bi = i;
                    bj = j;
                }
            }
        regions[bi] = regions[bi].Union(regions[bj]);
        regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(bj));
        MergeRegions(regions);
    }
}

} // namespace

std::vector<PixelRect> Renderer::Damage(const std::vector<Ui::DrawItem>& items,
                                        const std::vector<uint64_t>& digests, const CanvasMapping& mapping,
                                        bool reuse, bool& full, std::vector<const ItemExtent*>& extents) {
    const Vec2 out = OutputSize();
    const PixelRect whole{0, 0, static_cast<int>(out.x), static_cast<int>(out.y)};
    extents.assign(items.size(), nullptr);
    std::vector<PixelRect> regions;
    if (!reuse)
        shownItems_.clear();
    for (auto& [graphic, shown] : shownItems_)
        shown.matched = false;
    // An item that kept its digest and its place in the painter's order (after the last such item)
    // paints what it painted; anything else repaints its old and new extents. The entries become this
    // frame's (an entry stays where it is in the map while others come and go).
    bool anyKept = false;
    size_t lastKept = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        auto [it, fresh] = shownItems_.try_emplace(items[i].graphic);
        ShownItem& shown = it->second;
        extents[i] = &shown.extent;
        if (!fresh && !shown.matched) {
            if (shown.digest == digests[i] && (!anyKept || shown.index > lastKept)) {
                anyKept = true;
                lastKept = shown.index;
                shown.matched = true;
                shown.index = i;
                continue;
            }
            regions.push_back(shown.extent.bounds);
        }
        shown.matched = true;
        shown.digest = digests[i];
        shown.index = i;
        shown.extent = painter_->Extent(items[i], mapping);
        regions.push_back(shown.extent.bounds);
    }
    // What went is repainted where it was.
    std::erase_if(shownItems_, [&regions](const auto& entry) {
        if (!entry.second.matched)
            regions.push_back(entry.second.extent.bounds);
        return !entry.second.matched;
    });
    if (full)
        return {};

    for (PixelRect& r : regions)
        r = r.Intersection(whole);
    std::erase_if(regions, [](const PixelRect& r) { return r.Empty(); });
    MergeRegions(regions);
    // A region that cuts through an item whose pixels depend on the clip takes in the whole item.
    for (int pass = 0; pass < 16; ++pass) {
        bool grown = false;
        for (PixelRect& r : regions)
            for (const ItemExtent* e : extents)
                if (!e->clipSafe && e->bounds.Intersects(r) && !r.Contains(e->bounds)) {
                    r = r.Union(e->bounds).Intersection(whole);
                    grown = true;
                }
        if (!grown)
            break;
        MergeRegions(regions);
    }
    int64_t area = 0;
    for (const PixelRect& r : regions)
        area += r.Area();
    if (static_cast<double>(area) > kFullShare * static_cast<double>(whole.Area()))
        full = true;
    return regions;
}

bool Renderer::ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) {
    Vec2 out = OutputSize();
    width = static_cast<int>(out.x);
    height = static_cast<int>(out.y);
    rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    if (surface_) {
        if (pixelsStale_ || painter_->pendingRasters() > 0)
            Draw(false, true, true);
        SDL_LockSurface(surface_);
        for (int y = 0; y < height; ++y)
            std::memcpy(rgba.data() + static_cast<size_t>(y) * width * 4,
                        static_cast<uint8_t*>(surface_->pixels) + static_cast<size_t>(y) * surface_->pitch,
                        static_cast<size_t>(width) * 4);
        SDL_UnlockSurface(surface_);
        return true;
    }
    return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) == 0;
}

bool Renderer::SaveNow(const std::filesystem::path& file) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!ReadPixels(w, h, rgba))
        return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s)
        return false;
    // The frame is opaque: the clear colour is under every pixel.
    bool ok = IMG_SavePNG(s, file.string().c_str()) == 0;
    SDL_FreeSurface(s);
    if (!ok)
        Debug::LogError("renderer: cannot write " + file.string());
    return ok;
}

bool Renderer::SavePng(const std::filesystem::path& file) {
    if (window_) {
        // The window's back buffer is gone after present: draw the frame again and save it then.
        pendingShot_ = file;
        RenderFrame();
        return std::filesystem::exists(file);
    }
    return SaveNow(file);
}

void Renderer::HandleEvent(const SDL_Event& e) {
    if (overlay_ && overlay_->ProcessEvent(e))
        return;
    auto canvasAt = [&](int x, int y) {
        // Mouse positions are in window points; the renderer's output may be larger (high-DPI).
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        Vec2 out = OutputSize();
        return PixelToCanvas({static_cast<float>(x) * out.x / static_cast<float>(std::max(ww, 1)),
                              static_cast<float>(y) * out.y / static_cast<float>(std::max(wh, 1))});
    };
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT)
            Ui::EventSystem::PointerDown(canvasAt(e.button.x, e.button.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT)
            Ui::EventSystem::PointerUp(canvasAt(e.button.x, e.button.y));
        break;
    case SDL_MOUSEMOTION:
        Ui::EventSystem::PointerMove(canvasAt(e.motion.x, e.motion.y));
        lastMouse_ = canvasAt(e.motion.x, e.motion.y);
        break;
    case SDL_MOUSEWHEEL:
        Ui::EventSystem::Scroll(lastMouse_, static_cast<float>(e.wheel.y));
        break;
    case SDL_TEXTINPUT:
        Ui::EventSystem::TextInput(e.text.text);
        break;
    case SDL_WINDOWEVENT:
        // What the window showed may be gone (uncovered, resized, restored).
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN)
            forceDraw_ = true;
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        forceDraw_ = true;
        break;
    case SDL_KEYDOWN:
        switch (e.key.keysym.sym) {
        case SDLK_BACKSPACE:
            Ui::EventSystem::KeyDown(Ui::Key::Backspace);
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            Ui::EventSystem::KeyDown(Ui::Key::Enter);
            break;
        case SDLK_ESCAPE:
            Ui::EventSystem::KeyDown(Ui::Key::Escape);
            break;
        case SDLK_TAB:
            Ui::EventSystem::KeyDown(Ui::Key::Tab);
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}

bool Renderer::PumpEvents() {
    if (!window_)
        return true;
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE))
            open = false;
        else
            HandleEvent(e);
    }
    // The on-screen keyboard and IME follow the focus of the input fields.
    Ui::Selectable* focused = Ui::EventSystem::Focused();
    bool wantText = focused && focused->TakesKeyboard();
    if (wantText != textInputOn_) {
        textInputOn_ = wantText;
        if (wantText)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }
    return open;
}

void Renderer::Attach(Runtime& runtime) {
    Detach();
    runtime_ = &runtime;
    inputHook_ = runtime.AddHook(FramePhase::Input, [this] {
        if (!PumpEvents() && runtime_)
            runtime_->RequestQuit();
    });
    renderHook_ = runtime.AddHook(FramePhase::Render, [this] { FrameStep(); });
    // A sprite finished aside starts the next frame, which draws it.
    painter_->SetRasterWake([waker = runtime.waker()] { waker->Wake(); });
    if (window_) {
        // Between frames the loop sleeps in SDL's event wait, so input starts the next frame at once; a
        // wake from another thread pushes an event of our own to end that wait.
        static const Uint32 wakeEvent = SDL_RegisterEvents(1);
        waker_ = runtime.waker();
        waker_->SetEventWait(
            [](LoopWaker::Clock::time_point deadline) {
                const auto left =
                    std::chrono::ceil<std::chrono::milliseconds>(deadline - LoopWaker::Clock::now());
                if (left.count() <= 0)
                    return false;
                return SDL_WaitEventTimeout(nullptr, static_cast<int>(left.count())) == 1;
            },
            [] {
                if (wakeEvent == static_cast<Uint32>(-1))
                    return;
                SDL_Event e{};
                e.type = wakeEvent;
                SDL_PushEvent(&e);
            });
    }
}

void Renderer::Detach() {
    if (painter_)
        painter_->SetRasterWake({});
    if (waker_) {
        waker_->SetEventWait({}, {});
        waker_.reset();
    }
    if (!runtime_ || !Runtime::HasCurrent() || &Runtime::Current() != runtime_) {
        runtime_ = nullptr;
        return;
    }
    runtime_->RemoveHook(inputHook_);
    runtime_->RemoveHook(renderHook_);
    runtime_ = nullptr;
}

} // namespace Host::Render
