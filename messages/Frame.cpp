/*
 * Turns packages into length-prefixed bytes and cuts a received byte stream back into packages.
 * The reader keeps one string and an offset into it: Append adds at the end, Next parses at the
 * offset, and Consume moves the offset past a finished frame. One Append may complete several
 * frames, so a caller repeats Next until it returns NeedMore or ProtocolError.
 */
#include "messages/Frame.h"

#include "messages/runtime/Wire.h"

#include <cassert>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <stdexcept>
#include <string_view>

namespace Core::Proto {

namespace {

using ::google::protobuf::io::CodedInputStream;

} // namespace

void WriteDelimited(const ProtoPackage& frame, std::string& out) {
    Wire::AppendDelimited(frame, out);
}

std::string WriteDelimited(const ProtoPackage& frame) {
    std::string out;
    WriteDelimited(frame, out);
    return out;
}

FrameReader::FrameReader(std::size_t maxFrameBytes) : maxFrameBytes_(maxFrameBytes) {}

void FrameReader::Append(const void* data, std::size_t size) {
    if (failed_ || size == 0)
        return;
    // Drop the consumed front before growing, so the buffer stays about one frame long.
    if (start_ > 0 && start_ >= buffer_.size() / 2) {
        // Waiting until half is consumed means an erase moves no more bytes than it drops: with
        // 600 of 1000 consumed, 400 move.
        buffer_.erase(0, start_);
        start_ = 0;
    }
    buffer_.append(static_cast<const char*>(data), size);
}

FrameReader::Result FrameReader::Next(ProtoPackage& out) {
    if (failed_)
        return Result::ProtocolError;

    const std::size_t available = buffer_.size() - start_;
    const auto* begin = reinterpret_cast<const uint8_t*>(buffer_.data() + start_);

    // Find the end of the length prefix: the first byte without the continuation bit.
    std::size_t prefixSize = 0;
    while (true) {
        if (prefixSize == kMaxPrefixBytes) {
            failed_ = true;
            return Result::ProtocolError;
        }
        // Nothing is consumed here, so the next call scans the prefix again from its first byte.
        if (prefixSize == available)
            return Result::NeedMore;
        if ((begin[prefixSize++] & 0x80) == 0)
            break;
    }

    uint64_t length = 0;
    CodedInputStream prefix(begin, static_cast<int>(prefixSize));
    if (!prefix.ReadVarint64(&length) || length > maxFrameBytes_) {
        failed_ = true;
        return Result::ProtocolError;
    }
    // A length of 300 arrives as AC 02: prefixSize is 2, and 302 bytes must be buffered.
    if (available - prefixSize < length)
        return Result::NeedMore;

    const std::string_view body(reinterpret_cast<const char*>(begin + prefixSize),
                                static_cast<std::size_t>(length));
    try {
        // A throw comes before the assignment, so on BadFrame `out` keeps its old value.
        out = ProtoPackage::Parser().ParseFrom(body);
    } catch (const InvalidProtocolBufferException&) {
        Consume(prefixSize + length);
        return Result::BadFrame;
    }
    Consume(prefixSize + length);
    return Result::Frame;
}

std::size_t FrameReader::Buffered() const {
    return buffer_.size() - start_;
}

void FrameReader::Consume(std::size_t count) {
    start_ += count;
    assert(start_ <= buffer_.size());
    if (start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    }
}

} // namespace Core::Proto
