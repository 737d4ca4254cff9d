#pragma once

#include <string>

// The link's log lines, at the host log's levels. No caller passes a password, a token, a device
// identifier or an account-service reply body.
namespace LinkLog {
void Log(const std::string& message);
void Warning(const std::string& message);
void Error(const std::string& message);
void Exception(const std::string& message);
} // namespace LinkLog
