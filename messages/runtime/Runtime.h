#pragma once

// Everything that the generated message classes use.

#include "messages/runtime/Descriptors.h"
#include "messages/runtime/InvalidProtocolBufferException.h"
#include "messages/runtime/Json.h"
#include "messages/runtime/MessageField.h"
#include "messages/runtime/MessageParser.h"
#include "messages/runtime/MessageTable.h"
#include "messages/runtime/RepeatedField.h"
#include "messages/runtime/RepeatedMessageField.h"
#include "messages/runtime/UnknownFields.h"
#include "messages/runtime/Wire.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/io/coded_stream.h>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Core::Proto {

// The empty string that string getters of unset oneof members return.
inline const std::string& EmptyString() {
    static const std::string empty;
    return empty;
}

// Refuses an absent string value: the argument error of every string and bytes setter.
[[noreturn]] void ThrowAbsentValue();

} // namespace Core::Proto
