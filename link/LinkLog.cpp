/*
 * Forwards the link's messages to the host's debug log, one function per level.
 */
#include "link/LinkLog.h"

#include "host/core/Debug.h"

#include <stdexcept>

namespace LinkLog {
void Log(const std::string& message) {
    Host::Debug::Log(message);
}
void Warning(const std::string& message) {
    Host::Debug::LogWarning(message);
}
void Error(const std::string& message) {
    Host::Debug::LogError(message);
}
// The text is wrapped in a runtime_error because the host call is given an exception object.
void Exception(const std::string& message) {
    Host::Debug::LogException(std::runtime_error(message));
}
} // namespace LinkLog
