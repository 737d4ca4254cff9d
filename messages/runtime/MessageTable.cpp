/*
 * Throws the std::logic_error of a failed self-check, prefixed with the message's name.
 */
#include "messages/runtime/MessageTable.h"

#include <stdexcept>

namespace Core::Proto {

void SelfCheckFailed(std::string_view fullName, const char* what) {
    throw std::logic_error(std::string(fullName) + ": " + what);
}

} // namespace Core::Proto
