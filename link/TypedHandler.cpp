/*
 * Writes a typed handler's failure as one error line, led by its pair, such as "(1, 25)".
 */
#include "link/TypedHandler.h"

#include "link/LinkLog.h"

namespace Link::Detail {

void LogHandlerFailure(const HandlerFailure& failure) {
    LinkLog::Error("(" + std::to_string(failure.command) + ", " + std::to_string(failure.action) + ") " +
                   std::string(failure.message) + ": " + failure.reason);
}

} // namespace Link::Detail
