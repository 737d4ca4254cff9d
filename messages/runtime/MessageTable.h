#pragma once

// A table of every message class of a schema file, by full name, with entry points that work on bytes. Tests
// and the fuzz target use it to drive all classes through their descriptors.

#include "messages/runtime/InvalidProtocolBufferException.h"

#include <cstdint>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <string>
#include <string_view>

namespace Core::Proto {

struct MessageEntry {
    std::string_view fullName; // "core.proto.ProtoPackage"
    const ::google::protobuf::Descriptor* (*descriptor)();
    // Parses `bytes` with the class's parser and serialises the result into `out`; false when parsing fails.
    bool (*roundTrip)(std::string_view bytes, std::string& out);
    // The same, reading through a stream that hands the bytes over in chunks of `chunk` bytes.
    bool (*roundTripChunked)(std::string_view bytes, int chunk, std::string& out);
    // Parses `bytes`, then checks the class's own promises on the result: its size, a re-parse of its bytes
    // that hashes alike and writes the same bytes, a copy equal to it and independent of it, a merge into an
    // empty message equal to it, and a text form. False when parsing fails; throws std::logic_error when a
    // promise does not hold.
    bool (*selfCheck)(std::string_view bytes);
};

template <typename M> bool RoundTripOf(std::string_view bytes, std::string& out) {
    try {
        out = M::Parser().ParseFrom(bytes).ToByteString();
        return true;
    } catch (const InvalidProtocolBufferException&) {
        return false;
    }
}

template <typename M> bool RoundTripChunkedOf(std::string_view bytes, int chunk, std::string& out) {
    ::google::protobuf::io::ArrayInputStream stream(bytes.data(), static_cast<int>(bytes.size()), chunk);
    ::google::protobuf::io::CodedInputStream input(&stream);
    M message;
    try {
        message.MergeFrom(input);
    } catch (const InvalidProtocolBufferException&) {
        return false;
    }
    out = message.ToByteString();
    return true;
}

void SelfCheckFailed(std::string_view fullName, const char* what);

template <typename M> bool SelfCheckOf(std::string_view bytes) {
    M message;
    try {
        message = M::Parser().ParseFrom(bytes);
    } catch (const InvalidProtocolBufferException&) {
        return false;
    }
    const std::string_view name = M::Descriptor()->full_name();
    const std::string written = message.ToByteString();
    if (static_cast<std::size_t>(message.CalculateSize()) != written.size()) {
        SelfCheckFailed(name, "CalculateSize differs from the written length");
    }
    // A re-parse equals the message, except that a float holding -0.0 (which is not written) comes back as
    // +0.0; the hash, which counts -0.0 as the default, agrees either way.
    const M again = M::Parser().ParseFrom(written);
    if (!(again == M::Parser().ParseFrom(written)) || again.GetHashCode() != message.GetHashCode()) {
        SelfCheckFailed(name, "a re-parse differs");
    }
    if (again.ToByteString() != written) {
        SelfCheckFailed(name, "a re-parse serialises differently");
    }
    M copy = message.Clone();
    if (!copy.Equals(message)) {
        SelfCheckFailed(name, "a clone differs");
    }
    M merged;
    merged.MergeFrom(message);
    if (merged.ToByteString() != written) {
        SelfCheckFailed(name, "a merge into an empty message differs");
    }
    copy.Clear();
    if (message.ToByteString() != written || message.GetHashCode() != again.GetHashCode()) {
        SelfCheckFailed(name, "clearing a clone changed the source");
    }
    (void)message.ToString();
    return true;
}

template <typename M> constexpr MessageEntry EntryOf(std::string_view fullName) {
    return MessageEntry{fullName, &M::Descriptor, &RoundTripOf<M>, &RoundTripChunkedOf<M>, &SelfCheckOf<M>};
}

} // namespace Core::Proto
