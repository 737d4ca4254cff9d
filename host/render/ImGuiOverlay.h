#pragma once

#include "host/core/Math.h"

struct SDL_Renderer;
struct SDL_Window;
union SDL_Event;
struct ImGuiContext;

namespace Host::Render {

class FrameSignature;

// The immediate-mode overlay (Dear ImGui with its SDL2 backends): each frame
// runs the runtime's OnGUI pass between ImGui's NewFrame and Render, on top of
// the widgets. Without a window (offscreen) the display size and time step are
// set by hand and input is not read. ImGui and its backends start with the
// first frame some component wants, not before.
class ImGuiOverlay {
public:
    ImGuiOverlay(SDL_Window* window, SDL_Renderer* renderer);
    ~ImGuiOverlay();
    ImGuiOverlay(const ImGuiOverlay&) = delete;
    ImGuiOverlay& operator=(const ImGuiOverlay&) = delete;

    // Feeds a window event to ImGui; true when ImGui takes the pointer or keyboard for it.
    bool ProcessEvent(const SDL_Event& e);
    // Build runs ImGui's frame (NewFrame, the OnGUI pass, Render) when some
    // component wants the pass (Runtime::WantsGUI), and otherwise nothing: no
    // frame, nothing drawn, no round trip to the display; Draw paints what the
    // last Build made; Frame does both.
    void Build(Vec2 outputSize);
    // The last Build ran a frame that draws something.
    bool showing() const { return showing_; }
    void Draw();
    void Frame(Vec2 outputSize) {
        Build(outputSize);
        Draw();
    }
    // Adds the geometry the last Build made (vertices, indices, clip rects,
    // textures) to a frame's signature.
    void Sign(FrameSignature& signature) const;

private:
    // Makes ImGui's context and starts its backends, once.
    void Start();
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    ImGuiContext* context_ = nullptr;
    // The last Build ran ImGui's frame / that frame drew something.
    bool built_ = false;
    bool showing_ = false;
};

} // namespace Host::Render
