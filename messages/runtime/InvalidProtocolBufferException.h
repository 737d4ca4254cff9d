#pragma once

#include <stdexcept>
#include <string>

namespace Core::Proto {

// Raised when bytes handed to a parser are not a valid encoding of the message.
class InvalidProtocolBufferException : public std::runtime_error {
public:
    explicit InvalidProtocolBufferException(const std::string& what) : std::runtime_error(what) {}
};

} // namespace Core::Proto
