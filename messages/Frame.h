#pragma once

// Length-delimited framing of ProtoPackage on the game connection: each frame
// is the base-128 varint length of the serialized package (1 to 5 bytes)
// followed by the package itself.

#include "messages/base.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Core::Proto {

// Appends the base-128 varint length of the frame and the serialized frame to `out`.
void WriteDelimited(const ProtoPackage& frame, std::string& out);
std::string WriteDelimited(const ProtoPackage& frame);

// Incremental reader of length-delimited frames from a byte stream.
//
// Bytes are appended as they arrive; Next() cuts complete frames off the front.
// A declared length is checked against the limit before anything is buffered
// for it, so a hostile prefix can never make the reader allocate; the reader
// only ever holds bytes that were actually appended.
class FrameReader {
public:
    static constexpr std::size_t kDefaultMaxFrame = 10 * 1024 * 1024;
    // The longest length prefix accepted: five bytes carry any 32-bit length.
    static constexpr std::size_t kMaxPrefixBytes = 5;

    explicit FrameReader(std::size_t maxFrameBytes = kDefaultMaxFrame);

    // Buffers `size` bytes. Ignored once the stream has had a protocol error.
    void Append(const void* data, std::size_t size);

    enum class Result { Frame, NeedMore, BadFrame, ProtocolError };

    // Frame: `out` holds the next frame. NeedMore: no whole frame buffered yet. BadFrame: one whole frame's
    // bytes were consumed but did not parse (framing intact; call Next again). ProtocolError: a length prefix
    // longer than 5 bytes or a length above the limit; the stream is unusable from here on (every later call
    // returns it too).
    [[nodiscard]] Result Next(ProtoPackage& out);

    // Bytes appended and not yet consumed by a frame.
    [[nodiscard]] std::size_t Buffered() const;

private:
    void Consume(std::size_t count);

    std::size_t maxFrameBytes_;
    std::string buffer_;
    std::size_t start_ = 0; // first unconsumed byte of buffer_
    bool failed_ = false;
};

} // namespace Core::Proto
