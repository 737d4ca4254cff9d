#pragma once

// Reading and writing helpers shared by the generated message classes. They sit on the runtime's coded
// streams and add the checks that the message classes promise: tags of at most five bytes, lengths checked
// against the input before anything is allocated for them, and nested messages that must end exactly where
// their length says.

#include "messages/runtime/InvalidProtocolBufferException.h"
#include "messages/runtime/RepeatedField.h"

#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <google/protobuf/io/coded_stream.h>
#include <string>
#include <string_view>

namespace Core::Proto::Wire {

using ::google::protobuf::io::CodedInputStream;
using ::google::protobuf::io::CodedOutputStream;

// The small readers below sit in every generated parse loop: they are forced inline so that the loop stays
// one function.
#define ZORVEX_WIRE_INLINE [[gnu::always_inline]] inline

// A tag that no message accepts (field number 0); stands for a tag that was too long.
inline constexpr std::uint32_t kInvalidTag = 7;

std::uint32_t ReadTagSlow(CodedInputStream& input);

// Reads the next tag: 0 at the end of the input (or of the current nested message).
ZORVEX_WIRE_INLINE std::uint32_t ReadTag(CodedInputStream& input) {
    const void* data = nullptr;
    int size = 0;
    input.GetDirectBufferPointerInline(&data, &size);
    if (size > 0) {
        const std::uint8_t first = *static_cast<const std::uint8_t*>(data);
        if (first < 0x80) { // a one-byte tag
            input.Skip(1);
            return first;
        }
    } else if (input.ExpectAtEnd()) {
        return 0;
    }
    return ReadTagSlow(input);
}

bool ReadStringSlow(CodedInputStream& input, std::string& value, int length);

// Reads a length-delimited string or byte value, replacing `value`.
ZORVEX_WIRE_INLINE bool ReadString(CodedInputStream& input, std::string& value) {
    int length = 0;
    if (!input.ReadVarintSizeAsInt(&length)) {
        return false;
    }
    const void* data = nullptr;
    int size = 0;
    input.GetDirectBufferPointerInline(&data, &size);
    if (length <= size) {
        value.assign(static_cast<const char*>(data), static_cast<std::size_t>(length));
        input.Skip(length);
        return true;
    }
    return ReadStringSlow(input, value, length);
}

// Reads one embedded message of the wire into `message` (merging into what it holds).
template <typename M> bool ReadMessage(CodedInputStream& input, M& message) {
    int length = 0;
    if (!input.ReadVarintSizeAsInt(&length)) {
        return false;
    }
    const int start = input.CurrentPosition();
    const auto [limit, budget] = input.IncrementRecursionDepthAndPushLimit(length);
    if (budget < 0 || !message.InternalMerge(input) || !input.DecrementRecursionDepthAndPopLimit(limit)) {
        return false;
    }
    // A length past the end of the input (or of the enclosing message) is clipped by the stream: the message
    // must have taken exactly the declared length.
    return input.CurrentPosition() - start == length;
}

// One-byte varints are taken directly from the buffer; longer ones go to the stream's own reader.
ZORVEX_WIRE_INLINE bool ReadSmallVarint(CodedInputStream& input, std::uint32_t& value) {
    const void* data = nullptr;
    int size = 0;
    input.GetDirectBufferPointerInline(&data, &size);
    if (size > 0 && *static_cast<const std::uint8_t*>(data) < 0x80) {
        value = *static_cast<const std::uint8_t*>(data);
        input.Skip(1);
        return true;
    }
    return false;
}

ZORVEX_WIRE_INLINE bool ReadValue(CodedInputStream& input, std::int32_t& value) {
    std::uint32_t v = 0;
    if (!ReadSmallVarint(input, v) && !input.ReadVarint32(&v)) {
        return false;
    }
    value = static_cast<std::int32_t>(v);
    return true;
}
ZORVEX_WIRE_INLINE bool ReadValue(CodedInputStream& input, std::int64_t& value) {
    std::uint32_t small = 0;
    if (ReadSmallVarint(input, small)) {
        value = small;
        return true;
    }
    std::uint64_t v = 0;
    if (!input.ReadVarint64(&v)) {
        return false;
    }
    value = static_cast<std::int64_t>(v);
    return true;
}
ZORVEX_WIRE_INLINE bool ReadValue(CodedInputStream& input, bool& value) {
    std::uint32_t small = 0;
    if (ReadSmallVarint(input, small)) {
        value = small != 0;
        return true;
    }
    std::uint64_t v = 0;
    if (!input.ReadVarint64(&v)) {
        return false;
    }
    value = v != 0;
    return true;
}
ZORVEX_WIRE_INLINE bool ReadValue(CodedInputStream& input, float& value) {
    std::uint32_t v = 0;
    if (!input.ReadLittleEndian32(&v)) {
        return false;
    }
    value = std::bit_cast<float>(v);
    return true;
}

// Reads one element written unpacked and appends it.
template <typename T> bool ReadElement(CodedInputStream& input, RepeatedField<T>& list) {
    T value{};
    if (!ReadValue(input, value)) {
        return false;
    }
    list.Add(value);
    return true;
}

// Reads a packed record of varints and appends its elements.
template <typename T> bool ReadPacked(CodedInputStream& input, RepeatedField<T>& list) {
    int length = 0;
    if (!input.ReadVarintSizeAsInt(&length)) {
        return false;
    }
    const int start = input.CurrentPosition();
    const CodedInputStream::Limit limit = input.PushLimit(length);
    while (!input.ExpectAtEnd()) {
        T value{};
        if (!ReadValue(input, value)) {
            return false;
        }
        list.Add(value);
    }
    const bool whole = input.CurrentPosition() - start == length;
    input.PopLimit(limit);
    return whole;
}

// Size of a varint-encoded number of the schema's kinds.
inline std::size_t VarintSize(std::int32_t v) {
    return CodedOutputStream::VarintSize32SignExtended(v);
}
inline std::size_t VarintSize(std::int64_t v) {
    return CodedOutputStream::VarintSize64(static_cast<std::uint64_t>(v));
}
inline std::size_t VarintSize(bool) {
    return 1;
}

inline std::uint8_t* WriteVarint(std::int32_t v, std::uint8_t* target) {
    return CodedOutputStream::WriteVarint32SignExtendedToArray(v, target);
}
inline std::uint8_t* WriteVarint(std::int64_t v, std::uint8_t* target) {
    return CodedOutputStream::WriteVarint64ToArray(static_cast<std::uint64_t>(v), target);
}
inline std::uint8_t* WriteVarint(bool v, std::uint8_t* target) {
    return CodedOutputStream::WriteVarint32ToArray(v ? 1u : 0u, target);
}
inline std::uint8_t* WriteFloat(float v, std::uint8_t* target) {
    return CodedOutputStream::WriteLittleEndian32ToArray(std::bit_cast<std::uint32_t>(v), target);
}
inline std::uint8_t* WriteString(std::uint32_t tag, const std::string& v, std::uint8_t* target) {
    target = CodedOutputStream::WriteTagToArray(tag, target);
    target = CodedOutputStream::WriteVarint32ToArray(static_cast<std::uint32_t>(v.size()), target);
    return CodedOutputStream::WriteRawToArray(v.data(), static_cast<int>(v.size()), target);
}
inline std::uint8_t* WriteTag(std::uint32_t tag, std::uint8_t* target) {
    return CodedOutputStream::WriteTagToArray(tag, target);
}
inline std::size_t LengthSize(std::size_t length) {
    return CodedOutputStream::VarintSize32(static_cast<std::uint32_t>(length));
}
inline std::size_t StringSize(const std::string& v) {
    return CodedOutputStream::VarintSize32(static_cast<std::uint32_t>(v.size())) + v.size();
}

// Total varint size of a list's elements (the body of its packed record).
template <typename T> std::size_t PackedBodySize(const RepeatedField<T>& list) {
    std::size_t size = 0;
    for (const T v : list) {
        size += VarintSize(v);
    }
    return size;
}

template <typename T>
std::uint8_t* WritePacked(std::uint32_t tag, const RepeatedField<T>& list, int bodySize,
                          std::uint8_t* target) {
    target = CodedOutputStream::WriteTagToArray(tag, target);
    target = CodedOutputStream::WriteVarint32ToArray(static_cast<std::uint32_t>(bodySize), target);
    for (const T v : list) {
        target = WriteVarint(v, target);
    }
    return target;
}

template <typename M> std::uint8_t* WriteMessage(std::uint32_t tag, const M& message, std::uint8_t* target) {
    target = CodedOutputStream::WriteTagToArray(tag, target);
    target =
        CodedOutputStream::WriteVarint32ToArray(static_cast<std::uint32_t>(message.CachedSize()), target);
    return message.InternalWrite(target);
}

// Size of an embedded message record without its tag; caches the message's own size for the write that
// follows.
template <typename M> std::size_t MessageSize(const M& message) {
    const int size = message.CalculateSize();
    return CodedOutputStream::VarintSize32(static_cast<std::uint32_t>(size)) + static_cast<std::size_t>(size);
}

[[noreturn]] void ThrowInvalid();
[[noreturn]] void ThrowTooLarge();

// Merges a whole byte sequence into `message`; throws when it is not a valid encoding.
template <typename M> void MergeWhole(M& message, const void* data, std::size_t size) {
    if (size > static_cast<std::size_t>(INT_MAX)) {
        ThrowTooLarge();
    }
    CodedInputStream input(static_cast<const std::uint8_t*>(data), static_cast<int>(size));
    if (!message.InternalMerge(input)) {
        ThrowInvalid();
    }
}

// Merges fields from `input` until the end of its input; throws when they are not a valid encoding.
template <typename M> void MergeStream(M& message, CodedInputStream& input) {
    if (!message.InternalMerge(input)) {
        ThrowInvalid();
    }
}

// Appends the varint length of `message` and the message to `out`.
template <typename M> void AppendDelimited(const M& message, std::string& out) {
    const int size = message.CalculateSize();
    const std::size_t prefix = CodedOutputStream::VarintSize32(static_cast<std::uint32_t>(size));
    const std::size_t old = out.size();
    out.resize(old + prefix + static_cast<std::size_t>(size));
    auto* target = reinterpret_cast<std::uint8_t*>(out.data() + old);
    target = CodedOutputStream::WriteVarint32ToArray(static_cast<std::uint32_t>(size), target);
    message.InternalWrite(target);
}

template <typename M> std::string Serialize(const M& message) {
    std::string out;
    out.resize(static_cast<std::size_t>(message.CalculateSize()));
    message.InternalWrite(reinterpret_cast<std::uint8_t*>(out.data()));
    return out;
}

void WriteBytes(CodedOutputStream& output, const std::string& bytes);

template <typename M> void WriteTo(const M& message, CodedOutputStream& output) {
    const int size = message.CalculateSize();
    if (std::uint8_t* target = output.GetDirectBufferForNBytesAndAdvance(size)) {
        message.InternalWrite(target);
        return;
    }
    std::string buffer;
    buffer.resize(static_cast<std::size_t>(size));
    message.InternalWrite(reinterpret_cast<std::uint8_t*>(buffer.data()));
    WriteBytes(output, buffer);
}

// Hash contributions of single values.
inline std::int32_t HashOf(std::int32_t v) {
    return v;
}
inline std::int32_t HashOf(std::int64_t v) {
    const auto u = static_cast<std::uint64_t>(v);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(u ^ (u >> 32)));
}
inline std::int32_t HashOf(bool v) {
    return v ? 1 : 0;
}
inline std::int32_t HashOf(float v) {
    return static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(v));
}
inline std::int32_t HashOf(const std::string& v) {
    const std::size_t h = std::hash<std::string_view>{}(v);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(h ^ (h >> 32)));
}
template <typename T> std::int32_t HashOf(const RepeatedField<T>& list) {
    std::uint32_t h = 0;
    for (const T v : list) {
        h = h * 31u + static_cast<std::uint32_t>(HashOf(v));
    }
    return static_cast<std::int32_t>(h);
}
template <typename L> std::int32_t HashOfMessages(const L& list) {
    std::uint32_t h = 0;
    for (const auto& m : list) {
        h = h * 31u + static_cast<std::uint32_t>(m.GetHashCode());
    }
    return static_cast<std::int32_t>(h);
}

// Floats compare by their bit patterns: +0.0 and -0.0 differ, a NaN equals a NaN with the same bits.
inline bool BitsEqual(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

} // namespace Core::Proto::Wire
