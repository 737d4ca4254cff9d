/*
 * Turns the command line into a ClientOptions, or into an exit status and the text to show. The
 * argc/argv overload drops the program name and hands the rest to the vector overload, which does
 * the work. Options are written into a local ClientOptions that reaches the result only after the
 * parse and the address check have passed, so a caller never sees half-read options. Nothing is
 * printed here; the caller chooses the stream.
 */
#include "apps/zorvex/ClientOptions.h"

#include <CLI/CLI.hpp>
#include <sstream>

namespace Zorvex::Client {

ParsedOptions ParseClientOptions(const std::vector<std::string>& args) {
    ClientOptions options;
    CLI::App cli{"zorvex: the Zorvex Poker client", "zorvex"};
    cli.add_option("--server", options.server, "address of the account service and the game server")
        ->capture_default_str();
    cli.add_option("--account-port", options.accountPort, "port of the account service")
        ->check(CLI::Range(1, 65535))
        ->capture_default_str();
    cli.add_option("--data-dir", options.dataDir,
                   "folder of the settings, credentials and device id (default: the XDG data folder)");
    cli.add_flag("--headless", options.headless, "no window and no sound device");
    cli.add_option("--script", options.script, "run the driver script, then exit with its status")
        ->check(CLI::ExistingFile);
    cli.add_option("--screenshot", options.screenshot, "write the last frame to this PNG file at the end");
    cli.add_flag("--log", options.log, "show the on-screen log");
    // Each flag takes exactly one value and repeats add up in order. Without
    // allow_extra_args(false) a vector option would also swallow the plain arguments that follow
    // its value.
    cli.add_option("--test-player", options.testPlayers,
                   "headless: answers the next social login as this test player (\"\" cancels); repeatable")
        ->allow_extra_args(false)
        ->take_all();
    cli.add_option("--test-purchase", options.testPurchases,
                   "headless: answers the next purchase sheet of the stand-in store (buy or cancel); repeatable")
        ->check(CLI::IsMember({"buy", "cancel"}))
        ->allow_extra_args(false)
        ->take_all();
    cli.add_option("--test-ad", options.testAds,
                   "headless: the outcome of the next stand-in video (watched, skipped or failed); repeatable")
        ->check(CLI::IsMember({"watched", "skipped", "failed"}))
        ->allow_extra_args(false)
        ->take_all();

    ParsedOptions parsed;
    // CLI11 consumes this vector from the back, so the arguments go in reversed: --server ::1 is
    // passed as ::1, --server.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        cli.parse(reversed);
    } catch (const CLI::ParseError& e) {
        std::ostringstream out, err;
        // Help arrives as a ParseError too; exit returns 0 for it and a nonzero status for real
        // errors, writing the text to the streams given.
        parsed.exitStatus = cli.exit(e, out, err);
        parsed.output = out.str() + err.str();
        return parsed;
    }
    // An empty string is a valid value to the parser, so it is refused here.
    if (options.server.empty()) {
        parsed.exitStatus = 2;
        parsed.output = "--server: the address is empty\n";
        return parsed;
    }
    parsed.options = std::move(options);
    return parsed;
}

ParsedOptions ParseClientOptions(int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return ParseClientOptions(args);
}

} // namespace Zorvex::Client
