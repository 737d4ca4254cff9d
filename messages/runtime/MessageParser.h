#pragma once

#include "messages/runtime/Wire.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace Core::Proto {

// The parser of message class M, one per class: parsing makes a new empty M and merges the whole byte
// sequence into it. Throws InvalidProtocolBufferException when the bytes are not a valid encoding of M (empty
// bytes give an empty M).
template <typename M> class MessageParser {
public:
    constexpr MessageParser() = default;

    M ParseFrom(std::string_view bytes) const {
        M message;
        Wire::MergeWhole(message, bytes.data(), bytes.size());
        return message;
    }

    M ParseFrom(std::span<const std::uint8_t> bytes) const {
        M message;
        Wire::MergeWhole(message, bytes.data(), bytes.size());
        return message;
    }
};

} // namespace Core::Proto
