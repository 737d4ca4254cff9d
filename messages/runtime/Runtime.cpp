/*
 * Throws the std::invalid_argument that reports a null value.
 */
#include "messages/runtime/Runtime.h"

namespace Core::Proto {

void ThrowAbsentValue() {
    throw std::invalid_argument("Value cannot be null. (Parameter 'value')");
}

} // namespace Core::Proto
