// zorvex-server: the account service and game server of Zorvex Poker.

#include "server/app/ServerApp.h"
#include "server/config/ServerConfig.h"
#include "server/table/PokerTableService.h"
#include "server/log/LogValue.h"

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <string>
#include <sys/stat.h>

// Settings are layered: the defaults of ServerConfig, then the JSON file, then the command line,
// so an option given by hand wins over the file. The main thread then starts the services and does
// nothing but wait for a stop signal. A failed configuration or an exception out of the app ends
// with EXIT_FAILURE, a requested stop with EXIT_SUCCESS.
int main(int argc, char** argv) {
    CLI::App cli{"zorvex-server: account service (HTTP) and game server (TCP) of Zorvex Poker"};
    std::string configFile;
    std::string dataDir;
    // An optional tells an option left out from one given with a value that looks like nothing.
    // --http-port 0 must still replace a port from the file, since 0 asks for a free port.
    std::optional<std::string> address;
    std::optional<uint16_t> httpPort;
    std::optional<uint16_t> gamePort;
    std::optional<int> bots;
    std::string logLevel = "info";
    cli.add_option("--config", configFile, "JSON settings file (every key optional)")
        ->check(CLI::ExistingFile);
    cli.add_option("--data-dir", dataDir, "directory of the database (default: the XDG data directory)");
    cli.add_option("--address", address, "address both services listen on (default 127.0.0.1)");
    cli.add_option("--http-port", httpPort, "account service port (default 8898; 0 picks a free port)");
    cli.add_option("--game-port", gamePort, "game server port (default 8899; 0 picks a free port)");
    cli.add_option("--bots", bots, "number of table bots")->check(CLI::Range(0, 10000));
    cli.add_option("--log-level", logLevel, "trace, debug, info, warn, error or critical")
        ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error", "critical"}));
    // On --help or a bad option this macro prints the text and returns from main.
    CLI11_PARSE(cli, argc, argv);

    // The logger is in place before the settings are read, so a failure there is already logged in
    // this format.
    auto logger = spdlog::stderr_color_mt("zorvex-server");
    logger->set_pattern("%Y-%m-%dT%H:%M:%S.%e%z level=%l %v");
    spdlog::set_default_logger(logger);
    spdlog::set_level(spdlog::level::from_str(logLevel));

    Zorvex::Server::ServerConfig config;
    try {
        if (!configFile.empty())
            config = Zorvex::Server::ServerConfig::Load(configFile);
    } catch (const std::exception& e) {
        spdlog::critical("event=config_failed error={}", Zorvex::Server::LogValue(e.what()));
        return EXIT_FAILURE;
    }
    if (!dataDir.empty())
        config.dataDir = dataDir;
    if (address)
        config.address = *address;
    if (httpPort)
        config.httpPort = *httpPort;
    if (gamePort)
        config.gamePort = *gamePort;
    if (bots)
        config.bots = *bots;

    // The database and everything else this server writes is for its user alone.
    umask(077);

    // The service threads inherit this mask; only this thread takes the signals.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // A thread started before this call would keep the signals unblocked, and a SIGTERM delivered
    // to it would end the process without reaching Stop. A signal that arrives during start-up
    // stays pending until sigwait takes it.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the peer has closed then fails with an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);

    try {
        Zorvex::Server::ServerApp app(config, [](const Zorvex::Server::ServerApp::TableHost& host) {
            auto tables = Zorvex::Server::Table::PokerTableService::ForServer(host.io, host.db, host.accounts,
                                                                              host.config);
            // SetRoomExit is called while the pointer still has its concrete type; the return
            // hands ownership on as the TableService interface.
            tables->SetRoomExit(host.leaveRoom);
            return std::unique_ptr<Zorvex::Server::TableService>(std::move(tables));
        });
        app.Start();
        int signal = 0;
        sigwait(&stopSignals, &signal);
        spdlog::info("event=stopping signal={}", signal);
        app.Stop();
    } catch (const std::exception& e) {
        spdlog::critical("event=start_failed error={}", Zorvex::Server::LogValue(e.what()));
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
