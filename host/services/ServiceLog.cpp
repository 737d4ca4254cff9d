/*
 * Sends a log line to the sink the caller gave, else to the process-wide sink, else to stderr. A
 * mutex guards the process-wide sink while it is replaced or copied, and the copy is called after
 * the lock is released.
 */
#include "host/services/ServiceLog.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

namespace Host {
namespace {

std::mutex& SinkMutex() {
    static std::mutex m;
    return m;
}

ServiceLogSink& ProcessSink() {
    static ServiceLogSink sink;
    return sink;
}

const char* LevelName(ServiceLogLevel level) {
    switch (level) {
    case ServiceLogLevel::Log:
        return "log";
    case ServiceLogLevel::Warning:
        return "warning";
    case ServiceLogLevel::Error:
        return "error";
    case ServiceLogLevel::Exception:
        return "exception";
    }
    return "log";
}

} // namespace

void SetServiceLogSink(ServiceLogSink sink) {
    std::lock_guard lock(SinkMutex());
    ProcessSink() = std::move(sink);
}

void ServiceLog(const ServiceLogSink& sink, ServiceLogLevel level, std::string_view message) {
    if (sink) {
        sink(level, message);
        return;
    }
    // Copied out so that a sink that logs again does not deadlock.
    ServiceLogSink processSink;
    {
        std::lock_guard lock(SinkMutex());
        processSink = ProcessSink();
    }
    if (processSink) {
        processSink(level, message);
        return;
    }
    std::string line = "[zorvex] ";
    line += LevelName(level);
    line += ": ";
    line += message;
    line += '\n';
    // The line is built whole and written in one call by its length, so a message with an embedded
    // zero byte is not cut short.
    std::fwrite(line.data(), 1, line.size(), stderr);
}

} // namespace Host
