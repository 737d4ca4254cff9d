/*
 * Sends log lines to stderr, unless that is switched off, and to the registered sinks. The public
 * logging methods funnel into Write, which picks the logger call from the level and then passes
 * the line to the sinks. They share one LogState, whose mutex guards the sink list and the id
 * counter, while the stderr switch is an atomic read without the lock.
 */
#include "host/core/Debug.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <spdlog/logger.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <string>
#include <vector>

namespace Host {

namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::pair<Debug::SinkId, std::shared_ptr<Debug::Sink>>> sinks;
    Debug::SinkId nextId = 1;
    std::atomic<bool> toStderr{true};
    std::shared_ptr<spdlog::logger> logger = [] {
        auto l = std::make_shared<spdlog::logger>("host", std::make_shared<spdlog::sinks::stderr_sink_mt>());
        l->set_pattern("[%H:%M:%S.%e] [%l] %v");
        l->set_level(spdlog::level::info);
        return l;
    }();
};

LogState& State() {
    static LogState state;
    return state;
}

void Write(LogLevel level, std::string_view message) {
    LogState& s = State();
    if (s.toStderr.load(std::memory_order_relaxed)) {
        switch (level) {
        case LogLevel::Log:
            // The text goes in as an argument, so braces in a message print as they are instead of
            // being parsed as a format.
            s.logger->info("{}", message);
            break;
        case LogLevel::Warning:
            s.logger->warn("{}", message);
            break;
        case LogLevel::Error:
        case LogLevel::Exception:
            s.logger->error("{}", message);
            break;
        }
    }
    // Copied shared pointers keep a sink callable after the lock is released, so a sink may add or
    // remove sinks; one removed by then can still receive this line.
    std::vector<std::shared_ptr<Debug::Sink>> sinks;
    {
        std::lock_guard lock(s.mutex);
        for (auto& [id, sink] : s.sinks) {
            sinks.push_back(sink);
        }
    }
    for (auto& sink : sinks) {
        (*sink)(level, message);
    }
}

} // namespace

void Debug::Log(std::string_view message) {
    Write(LogLevel::Log, message);
}
void Debug::LogWarning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
void Debug::LogError(std::string_view message) {
    Write(LogLevel::Error, message);
}

void Debug::LogException(const std::exception& e, std::string_view context) {
    std::string line = context.empty() ? std::string() : std::string(context) + ": ";
    line += e.what();
    Write(LogLevel::Exception, line);
}

// Rethrowing is how the held type is recovered; a null pointer logs nothing.
void Debug::LogException(std::exception_ptr e, std::string_view context) {
    try {
        if (e) {
            std::rethrow_exception(e);
        }
    } catch (const std::exception& ex) {
        LogException(ex, context);
    } catch (...) {
        Write(LogLevel::Exception,
              (context.empty() ? std::string() : std::string(context) + ": ") + "unknown exception");
    }
}

Debug::SinkId Debug::AddSink(Sink sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Ids count up from 1 and are not reused, so a stale id cannot remove a later sink.
    const SinkId id = s.nextId++;
    s.sinks.emplace_back(id, std::make_shared<Sink>(std::move(sink)));
    return id;
}

void Debug::RemoveSink(SinkId id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](const auto& p) { return p.first == id; });
}

void Debug::SetStderrEnabled(bool enabled) {
    State().toStderr.store(enabled, std::memory_order_relaxed);
}

} // namespace Host
