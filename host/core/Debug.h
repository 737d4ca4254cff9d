#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string_view>

namespace Host {

enum class LogLevel : std::uint8_t { Log, Warning, Error, Exception };

// The log, as the engine's static Debug: lines go to stderr and to every sink (the game's on-screen log feeds
// on a sink). Safe from any thread; sinks run on the logging thread, outside the log's lock, so a sink may
// log. Never pass secrets (passwords, tokens) to it.
class Debug {
public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    // The exception's what(), prefixed with `context` ("<context>: <what>") when given.
    static void LogException(const std::exception& e, std::string_view context = {});
    static void LogException(std::exception_ptr e, std::string_view context = {});

    using Sink = std::function<void(LogLevel, std::string_view)>;
    using SinkId = std::uint64_t;
    static SinkId AddSink(Sink sink);
    static void RemoveSink(SinkId id);
    // Whether lines are also written to stderr (on by default).
    static void SetStderrEnabled(bool enabled);
};

} // namespace Host
