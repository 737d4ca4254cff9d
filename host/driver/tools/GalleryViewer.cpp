// Shows the widget gallery (every widget kind and sprite) in a window, or
// renders it offscreen, for checking the toolkit and the art by eye.
//   zorvex-gallery [--offscreen] [--size WxH] [--screenshot FILE] [--frames N] [--script FILE]
// With --screenshot the program draws N frames (default 3), saves the last one
// and exits; with --script it runs the driver script first.
#include "host/core/Runtime.h"
#include "host/driver/Driver.h"
#include "host/render/Renderer.h"
#include "host/render/tests/GallerySupport.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    bool offscreen = false;
    std::string screenshot, script;
    int frames = 3;
    int width = 1280, height = 720;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--offscreen")
            offscreen = true;
        else if (a == "--screenshot" && i + 1 < argc)
            screenshot = argv[++i];
        else if (a == "--script" && i + 1 < argc)
            script = argv[++i];
        else if (a == "--frames" && i + 1 < argc)
            frames = std::atoi(argv[++i]);
        else if (a == "--size" && i + 1 < argc && std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2)
            ++i;
        else {
            std::fprintf(
                stderr,
                "usage: %s [--offscreen] [--size WxH] [--screenshot FILE] [--frames N] [--script FILE]\n",
                argv[0]);
            return 2;
        }
    }
    auto runtime = Host::Render::Testing::MakeRuntime();
    std::string error;
    if (!Host::Render::Testing::LoadGallery(&error)) {
        std::fprintf(stderr, "gallery: %s\n", error.c_str());
        return 1;
    }
    Host::Render::RendererOptions options;
    options.offscreen = offscreen;
    options.width = width;
    options.height = height;
    options.title = "Zorvex Poker gallery";
    int status = 0;
    {
        auto renderer = Host::Render::Renderer::Create(options);
        if (!renderer)
            return 1;
        renderer->Attach(*runtime);
        if (!script.empty()) {
            Host::Driver::Driver driver(*runtime, renderer.get());
            Host::Driver::ScriptRunner runner(driver);
            auto r = runner.RunFile(script);
            if (!r.ok) {
                std::fprintf(stderr, "script line %d: %s\n", r.line, r.message.c_str());
                status = 1;
            }
        }
        if (status == 0 && (!screenshot.empty() || offscreen)) {
            runtime->StepFrames(std::max(frames, 1), 1.0f / 60);
            if (!screenshot.empty() && !renderer->SavePng(screenshot))
                status = 1;
        } else if (status == 0) {
            runtime->Run();
        }
    }
    runtime.reset();
    SDL_Quit();
    return status;
}
