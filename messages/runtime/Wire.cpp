#include "messages/runtime/Wire.h"

#include <algorithm>

namespace Core::Proto::Wire {

std::uint32_t ReadTagSlow(CodedInputStream& input) {
    // The stream accepts tags of up to ten bytes; the wire format allows five.
    const int start = input.CurrentPosition();
    const std::uint32_t tag = input.ReadTag();
    if (tag != 0 && input.CurrentPosition() - start > 5) {
        return kInvalidTag;
    }
    return tag;
}

bool ReadStringSlow(CodedInputStream& input, std::string& value, int length) {
    value.clear();
    const int limitLeft = input.BytesUntilLimit();
    if (limitLeft >= 0 && length > limitLeft) {
        return false;
    }
    // Grow with the bytes that actually arrive, never by the declared length alone.
    constexpr int kChunk = 64 * 1024;
    while (length > 0) {
        const int step = std::min(length, kChunk);
        const std::size_t old = value.size();
        value.resize(old + static_cast<std::size_t>(step));
        if (!input.ReadRaw(value.data() + old, step)) {
            return false;
        }
        length -= step;
    }
    return true;
}

void ThrowInvalid() {
    throw InvalidProtocolBufferException(
        "Protocol message is not a valid encoding: it ended in the middle of a "
        "field, or held an invalid tag, wire type, varint or length.");
}

void ThrowTooLarge() {
    throw InvalidProtocolBufferException("Protocol message is larger than 2 GiB.");
}

void WriteBytes(CodedOutputStream& output, const std::string& bytes) {
    output.WriteRaw(bytes.data(), static_cast<int>(bytes.size()));
}

} // namespace Core::Proto::Wire
