// The game server with the table service on real timers, for the durability
// test: started as a child process and killed with SIGKILL in mid-hand.

#include "server/table/tests/TableTestServer.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    std::string dataDir;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--data-dir") == 0)
            dataDir = argv[i + 1];
    }
    if (dataDir.empty()) {
        std::fprintf(stderr, "usage: %s --data-dir DIR\n", argv[0]);
        return 2;
    }
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    Zorvex::Server::Table::Testing::TableTestServer server(dataDir, false);
    std::fprintf(stderr, "event=listening http_port=0 game_port=%u\n", static_cast<unsigned>(server.Port()));
    std::fflush(stderr);
    int signal = 0;
    sigwait(&stop, &signal);
    server.Stop();
    return 0;
}
