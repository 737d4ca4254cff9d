/*
 * Runs one Dear ImGui frame per Build and keeps its draw data for the calls that follow.
 * Renderer::Draw calls Build first, then Sign to fold the geometry into the frame's signature, and
 * Draw only if that frame is painted. The built_ flag links them: while it is false, Draw and
 * ProcessEvent do nothing and Sign adds a single zero.
 */
#include "host/render/ImGuiOverlay.h"

#include "host/core/Runtime.h"
#include "host/render/FrameSignature.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

namespace Host::Render {

ImGuiOverlay::ImGuiOverlay(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {}

void ImGuiOverlay::Start() {
    // Build calls this on every frame it runs; an existing context makes the repeats harmless.
    if (context_)
        return;
    IMGUI_CHECKVERSION();
    context_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // no imgui.ini next to the program
    ImGui::StyleColorsDark();
    if (window_)
        ImGui_ImplSDL2_InitForSDLRenderer(window_);
    ImGui_ImplSDLRenderer_Init(renderer_);
}

ImGuiOverlay::~ImGuiOverlay() {
    if (!context_)
        return;
    // The backends go before the context that holds their state, and Renderer resets the overlay
    // before it destroys the SDL renderer and window.
    ImGui_ImplSDLRenderer_Shutdown();
    if (window_)
        ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(context_);
}

bool ImGuiOverlay::ProcessEvent(const SDL_Event& e) {
    // Nothing of the overlay is up: the event is the widgets'.
    if (!window_ || !built_)
        return false;
    ImGui_ImplSDL2_ProcessEvent(&e);
    const ImGuiIO& io = ImGui::GetIO();
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_MOUSEMOTION:
        return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
        return io.WantCaptureKeyboard;
    default:
        return false;
    }
}

void ImGuiOverlay::Build(Vec2 outputSize) {
    if (!Runtime::HasCurrent() || !Runtime::Current().WantsGUI()) {
        // Both flags drop, so the draw data of an earlier frame is neither painted nor signed
        // again.
        built_ = false;
        showing_ = false;
        return;
    }
    built_ = true;
    Start();
    ImGui_ImplSDLRenderer_NewFrame();
    if (window_) {
        ImGui_ImplSDL2_NewFrame();
    } else {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(outputSize.x, outputSize.y);
        io.DeltaTime = 1.0f / 60.0f;
    }
    ImGui::NewFrame();
    if (Runtime::HasCurrent())
        Runtime::Current().DispatchOnGUI();
    ImGui::Render();
    const ImDrawData* data = ImGui::GetDrawData();
    // A pass that emits no vertices leaves this false, so Renderer can still repaint only the
    // damage.
    showing_ = data && data->Valid && data->TotalVtxCount > 0;
}

void ImGuiOverlay::Draw() {
    if (!built_)
        return;
    if (ImDrawData* data = ImGui::GetDrawData())
        ImGui_ImplSDLRenderer_RenderDrawData(data);
}

void ImGuiOverlay::Sign(FrameSignature& signature) const {
    const ImDrawData* data = built_ ? ImGui::GetDrawData() : nullptr;
    if (!data || !data->Valid) {
        // A valid frame with no command lists also adds just 0, so going between the two does not
        // force a repaint.
        signature.Add(uint64_t{0});
        return;
    }
    signature.Add(static_cast<uint64_t>(data->CmdListsCount));
    for (int i = 0; i < data->CmdListsCount; ++i) {
        const ImDrawList* list = data->CmdLists[i];
        signature.AddBytes(list->VtxBuffer.Data,
                           static_cast<size_t>(list->VtxBuffer.Size) * sizeof(ImDrawVert));
        signature.AddBytes(list->IdxBuffer.Data,
                           static_cast<size_t>(list->IdxBuffer.Size) * sizeof(ImDrawIdx));
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            signature.Add(Vec2{cmd.ClipRect.x, cmd.ClipRect.y});
            signature.Add(Vec2{cmd.ClipRect.z, cmd.ClipRect.w});
            signature.Add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(cmd.TextureId)));
            // Two 32-bit offsets share one value: VtxOffset 2 and IdxOffset 6 give
            // 0x0000000200000006.
            signature.Add(static_cast<uint64_t>(cmd.VtxOffset) << 32 | cmd.IdxOffset);
            signature.Add(static_cast<uint64_t>(cmd.ElemCount));
        }
    }
}

} // namespace Host::Render
