// zorvex: the Zorvex Poker client.

#include "apps/zorvex/ClientApp.h"
#include "apps/zorvex/ClientOptions.h"

#include <malloc.h>

#include <atomic>
#include <csignal>
#include <cstdio>

namespace {

std::atomic<Zorvex::Client::ClientApp*> g_app{nullptr};

extern "C" void OnStopSignal(int) {
    if (Zorvex::Client::ClientApp* app = g_app.load())
        app->RequestQuit();
}

} // namespace

int main(int argc, char** argv) {
    Zorvex::Client::ParsedOptions parsed = Zorvex::Client::ParseClientOptions(argc, argv);
    if (!parsed.options) {
        std::fputs(parsed.output.c_str(), parsed.exitStatus == 0 ? stdout : stderr);
        return parsed.exitStatus;
    }
    std::signal(SIGPIPE, SIG_IGN);
    // Rasterised sprites are large blocks that come and go with each screen. With the allocator's threshold
    // left to grow after the first of them is freed, later ones land in the heap and the freed space stays
    // with the process; a fixed threshold gives every such block back when it goes.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    Zorvex::Client::ClientApp app(*parsed.options, Zorvex::Client::ResourceFolders::FromBuild());
    g_app.store(&app);
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    const int status = app.Run();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    g_app.store(nullptr);
    return status;
}
