#pragma once

#include <functional>
#include <string_view>

namespace Host {

// Levels of the host's log, as the game's logging uses them.
enum class ServiceLogLevel { Log, Warning, Error, Exception };

// Receives one log line of a service. Services never pass a secret (password, token, device identifier)
// to a sink.
using ServiceLogSink = std::function<void(ServiceLogLevel level, std::string_view message)>;

// Installs the process-wide sink that services use when they were given none; an empty sink restores
// the default, which writes "[zorvex] <level>: <message>" lines to stderr. Thread-safe.
void SetServiceLogSink(ServiceLogSink sink);

// Sends one line to `sink`, or to the process-wide sink when `sink` is empty.
void ServiceLog(const ServiceLogSink& sink, ServiceLogLevel level, std::string_view message);

} // namespace Host
