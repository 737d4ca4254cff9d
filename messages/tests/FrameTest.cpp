// The length-delimited frame codec of the game connection.

#include "messages/Frame.h"

#include "messages/PokerGame.h"
#include "messages/tests/Bytes.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>
#include <random>
#include <string>
#include <vector>

// Records the largest single allocation while a test asks for it, to show that
// a declared frame length is never allocated before its bytes have arrived.
namespace {
// Checks that ProtoPackage frames are written behind a varint length and that FrameReader hands
// them back whole and in order however the stream is cut. Bytes go in through Append and come out
// through calls to Next, whose result tells a complete frame from missing bytes, a body that does
// not parse and a length that ends the stream. To measure memory use, the global allocation
// operators are replaced for the whole test program; they record the largest request only while
// this flag is set.
std::atomic<bool> gTrackAllocations{false};
// Set to 0 before each measurement. It is atomic because the replaced operators serve every thread
// of the program.
std::atomic<std::size_t> gLargestAllocation{0};
} // namespace

// Outside a measurement the only extra cost is one relaxed load. Relaxed order is enough because
// the maximum is a single value that guards no other data.
void* operator new(std::size_t size) {
    if (gTrackAllocations.load(std::memory_order_relaxed)) {
        std::size_t seen = gLargestAllocation.load(std::memory_order_relaxed);
        // A failed exchange reloads `seen`, so the loop retries only while this size is still the
        // larger. With seen = 100 and size = 300, another thread storing 500 makes the exchange
        // fail, `seen` becomes 500 and the loop ends.
        while (size > seen && !gLargestAllocation.compare_exchange_weak(seen, size)) {
        }
    }
    // malloc(0) may return null, but operator new must return a non-null pointer even for zero
    // bytes, so one byte is requested.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
// Forwards to the scalar form so that array allocations are recorded too.
void* operator new[](std::size_t size) {
    return operator new(size);
}
// The exception has to be caught here: letting bad_alloc leave a noexcept function would terminate
// the program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return operator new(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return operator new(size);
    } catch (...) {
        return nullptr;
    }
}
// Memory from the operators above comes from malloc, so each matching delete has to release it
// with free. The compiler calls this nothrow form when a constructor throws inside new
// (std::nothrow).
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
// The compiler may pick the sized forms for a complete type; free does not need the size.
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace Core::Proto {
namespace {

using Testing::Hex;
using Testing::ToHex;
using Result = FrameReader::Result;

// Leaves the `res` oneof unset, so the frame carries neither data nor an error code.
ProtoPackage Frame(int32_t command, int32_t action) {
    ProtoPackage frame;
    frame.SetCommand(command);
    frame.SetAction(action);
    return frame;
}

// Setting a oneof member marks it present even at its default value: an empty string is still
// written, as 1A 00.
ProtoPackage WithData(int32_t command, int32_t action, std::string data) {
    ProtoPackage frame = Frame(command, action);
    frame.SetData(std::move(data));
    return frame;
}

// An error code of 0 is likewise present and written as 20 00, unlike a command or action of 0,
// which is omitted.
ProtoPackage WithError(int32_t command, int32_t action, int32_t error) {
    ProtoPackage frame = Frame(command, action);
    frame.SetErrorCode(error);
    return frame;
}

void Append(FrameReader& reader, const std::string& bytes) {
    reader.Append(bytes.data(), bytes.size());
}

// The varint prefix of a length, written by the runtime.
std::string Prefix(uint32_t length) {
    // Five bytes is the longest varint a 32-bit value can take. The unused tail is cut off
    // afterwards: 17 keeps the single byte 11, and 10 MiB keeps 80 80 80 05.
    std::string out(5, '\0');
    auto* begin = reinterpret_cast<uint8_t*>(out.data());
    const uint8_t* end = ::google::protobuf::io::CodedOutputStream::WriteVarint32ToArray(length, begin);
    out.resize(static_cast<std::size_t>(end - begin));
    return out;
}

TEST(FrameTest, WorkedFramesAreWrittenBehindTheirLength) {
    PokerRequestBetProto bet;
    bet.SetNewBetMoney(1000);
    struct Case {
        const char* name;
        ProtoPackage frame;
        std::string bytes;
    };
    // The first byte or two are the body length. For the bet, 08 3D and 10 6F are command 61 and
    // action 111, and 1A 03 introduces three data bytes, 10 E8 07, holding 1000; 2 + 2 + 5 gives
    // 09. For the 200-byte body, 1A C8 01 plus the data is 203 bytes, written as CB 01.
    const Case cases[] = {
        {"ping without a body", Frame(1, 2), Hex("04 08 01 10 02")},
        {"error reply 2001", WithError(61, 12, 2001), Hex("07 08 3D 10 0C 20 D1 0F")},
        {"body of zero bytes", WithData(1, 1, ""), Hex("06 08 01 10 01 1A 00")},
        {"bet of 1000", WithData(61, 111, bet.ToByteString()), Hex("09 08 3D 10 6F 1A 03 10 E8 07")},
        {"empty frame", ProtoPackage{}, Hex("00")},
        {"two-byte length", WithData(0, 0, std::string(200, 'x')),
         Hex("CB 01 1A C8 01") + std::string(200, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToHex(WriteDelimited(c.frame)), ToHex(c.bytes));

        // The reader gets the literal bytes, not the writer's output, so a mistake shared by both
        // sides cannot cancel out.
        FrameReader reader;
        Append(reader, c.bytes);
        ProtoPackage read;
        ASSERT_EQ(reader.Next(read), Result::Frame);
        EXPECT_TRUE(read == c.frame);
        EXPECT_EQ(reader.Buffered(), 0u);
        EXPECT_EQ(reader.Next(read), Result::NeedMore);
    }
}

TEST(FrameTest, WriteDelimitedAppends) {
    std::string out = "ab";
    WriteDelimited(Frame(1, 2), out);
    WriteDelimited(WithError(1, 20, 0), out);
    // 61 62 is the "ab" already in the string; each frame then brings its own length, 04 and 06.
    EXPECT_EQ(ToHex(out), "61 62 04 08 01 10 02 06 08 01 10 14 20 00");
}

TEST(FrameTest, TwoFramesInOneAppendComeOutInOrder) {
    FrameReader reader;
    Append(reader, WriteDelimited(Frame(1, 2)) + WriteDelimited(WithError(61, 12, 2001)));
    ProtoPackage frame;
    ASSERT_EQ(reader.Next(frame), Result::Frame);
    EXPECT_EQ(frame.Action(), 2);
    ASSERT_EQ(reader.Next(frame), Result::Frame);
    EXPECT_EQ(frame.Action(), 12);
    EXPECT_EQ(frame.ErrorCode(), 2001);
    EXPECT_EQ(reader.Next(frame), Result::NeedMore);
    EXPECT_EQ(reader.Buffered(), 0u);
}

TEST(FrameTest, AFrameSplitAcrossAppendsComesOutOnceWhole) {
    // The second frame has a two-byte length, so the stream is also cut inside a prefix.
    const ProtoPackage big = WithData(61, 33, std::string(300, 'y'));
    // The frames take 5, 309 and 5 bytes, so they end after 5, 314 and 319 bytes.
    const std::string stream =
        WriteDelimited(Frame(1, 2)) + WriteDelimited(big) + WriteDelimited(Frame(1, 21));
    const std::size_t firstEnd = WriteDelimited(Frame(1, 2)).size();
    const std::size_t secondEnd = firstEnd + WriteDelimited(big).size();
    // Guards the premise of the test: the body is 307 bytes, which needs the two-byte prefix B3
    // 02.
    ASSERT_EQ(WriteDelimited(big).substr(0, 2), Hex("B3 02"));

    FrameReader reader;
    std::vector<ProtoPackage> frames;
    for (std::size_t i = 0; i < stream.size(); ++i) {
        reader.Append(&stream[i], 1);
        ProtoPackage frame;
        const Result result = reader.Next(frame);
        const std::size_t fed = i + 1;
        if (fed == firstEnd || fed == secondEnd || fed == stream.size()) {
            ASSERT_EQ(result, Result::Frame) << "after " << fed << " bytes";
            frames.push_back(frame);
            EXPECT_EQ(reader.Buffered(), 0u);
        } else {
            ASSERT_EQ(result, Result::NeedMore) << "after " << fed << " bytes";
            // Until a frame is complete its bytes stay buffered, prefix included. After 7 bytes
            // the first frame's 5 are gone and 2 remain, which is just the second frame's prefix.
            EXPECT_EQ(reader.Buffered(), fed - (fed > secondEnd ? secondEnd : fed > firstEnd ? firstEnd : 0));
        }
    }
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_TRUE(frames[0] == Frame(1, 2));
    EXPECT_TRUE(frames[1] == big);
    EXPECT_TRUE(frames[2] == Frame(1, 21));
}

TEST(FrameTest, AZeroLengthFrameIsAnEmptyPackage) {
    FrameReader reader;
    Append(reader, Hex("00 00"));
    // Starts with non-default values to show that Next replaces the old contents; merging an empty
    // frame into them would leave 5 and 5.
    ProtoPackage frame = Frame(5, 5);
    ASSERT_EQ(reader.Next(frame), Result::Frame);
    EXPECT_EQ(frame.Command(), 0);
    EXPECT_EQ(frame.Action(), 0);
    EXPECT_EQ(frame.ResCase(), ProtoPackage::ResOneofCase::None);
    EXPECT_EQ(reader.Next(frame), Result::Frame);
    EXPECT_EQ(reader.Next(frame), Result::NeedMore);
}

TEST(FrameTest, AFrameThatDoesNotParseIsSkippedAndTheNextOneIsRead) {
    // The first byte of each input is a correct length, so only the body is faulty and the reader
    // still knows where the next frame begins.
    const char* badFrames[] = {
        "01 00",       // field number 0
        "01 0E",       // wire type 6
        "02 08 FF",    // varint cut off inside the frame
        "03 1A 05 61", // payload longer than the frame
        "01 0C",       // end of a group that was never opened
    };
    for (const char* bad : badFrames) {
        SCOPED_TRACE(bad);
        FrameReader reader;
        Append(reader, Hex(bad) + WriteDelimited(Frame(1, 2)));
        ProtoPackage frame;
        // A bad frame is reported once and consumed, so the following call already reads the good
        // one.
        EXPECT_EQ(reader.Next(frame), Result::BadFrame);
        ASSERT_EQ(reader.Next(frame), Result::Frame);
        EXPECT_TRUE(frame == Frame(1, 2));
        EXPECT_EQ(reader.Next(frame), Result::NeedMore);
    }
}

TEST(FrameTest, AnOverlongPrefixOrLengthIsAProtocolErrorAndNothingIsAllocatedForIt) {
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t limit;
    };
    // A 32-bit varint has at most five bytes, and the fifth can contribute only four bits: five
    // continuation bytes are therefore already an error, and 7F as the fifth byte exceeds 32 bits.
    // In the last case the whole body is present, so only the limit can be the reason for refusing
    // it.
    const Case cases[] = {
        {"five continuation bytes", Hex("80 80 80 80 80"), FrameReader::kDefaultMaxFrame},
        {"six-byte prefix", Hex("80 80 80 80 80 01 08 01"), FrameReader::kDefaultMaxFrame},
        {"length 2^32 - 1", Hex("FF FF FF FF 0F"), FrameReader::kDefaultMaxFrame},
        {"length beyond 32 bits", Hex("FF FF FF FF 7F"), FrameReader::kDefaultMaxFrame},
        {"one above the default limit", Prefix(static_cast<uint32_t>(FrameReader::kDefaultMaxFrame + 1)),
         FrameReader::kDefaultMaxFrame},
        {"one above a small limit", Prefix(17) + std::string(17, '\0'), 16},
    };
    // The probe itself sees a large allocation.
    gLargestAllocation = 0;
    // Proves that the replaced operator new is in effect. Without this, the recorded size would
    // stay 0 and the upper bound checked below would hold for no reason.
    gTrackAllocations = true;
    const std::string probe(100000, 'p');
    gTrackAllocations = false;
    ASSERT_GE(gLargestAllocation.load(), probe.size());

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameReader reader(c.limit);
        ProtoPackage frame;
        gLargestAllocation = 0;
        // Only Append and Next run while tracking is on; the reader's construction and the test
        // framework's own allocations stay out of the figure.
        gTrackAllocations = true;
        Append(reader, c.bytes);
        const Result result = reader.Next(frame);
        gTrackAllocations = false;
        EXPECT_EQ(result, Result::ProtocolError);
        // A loose bound that leaves room for small buffers but is far below declared lengths such
        // as 10 MiB or 4 GiB.
        EXPECT_LT(gLargestAllocation.load(), 4096u);

        // The stream stays unusable, whatever follows.
        Append(reader, WriteDelimited(Frame(1, 2)));
        // After an unacceptable length the start of the next frame is unknown, so even a valid
        // frame must not be read.
        EXPECT_EQ(reader.Next(frame), Result::ProtocolError);
    }
}

TEST(FrameTest, AFrameAtTheLimitIsRead) {
    const ProtoPackage frame = WithData(0, 0, std::string(13, 'z')); // 1A 0D + 13 bytes = 15 bytes
    // The limit counts the body only: with its one-byte prefix this frame takes 16 bytes on the
    // wire and still passes a limit of 15.
    FrameReader reader(15);
    Append(reader, WriteDelimited(frame));
    ProtoPackage read;
    ASSERT_EQ(reader.Next(read), Result::Frame);
    EXPECT_TRUE(read == frame);

    // The default limit waits for a frame of exactly 10 MiB.
    FrameReader large;
    Append(large, Prefix(static_cast<uint32_t>(FrameReader::kDefaultMaxFrame)));
    // NeedMore instead of ProtocolError shows that the limit itself is allowed; only the prefix
    // was sent.
    EXPECT_EQ(large.Next(read), Result::NeedMore);
}

TEST(FrameTest, AStreamCutAtRandomYieldsEveryFrameInOrder) {
    // The fixed seed repeats the same sequence on every run, so a failure can be reproduced.
    std::mt19937 random(20261227);
    std::vector<ProtoPackage> sent;
    std::string stream;
    for (int i = 0; i < 200; ++i) {
        ProtoPackage frame = Frame(static_cast<int32_t>(random() % 70), static_cast<int32_t>(random() % 120));
        switch (random() % 3) {
        case 0:
            // Between 0 and 599 bytes, which gives bodies with one-byte and two-byte lengths as
            // well as data that is present but empty.
            frame.SetData(std::string(random() % 600, static_cast<char>('a' + i % 26)));
            break;
        case 1:
            frame.SetErrorCode(static_cast<int32_t>(random()) - 1000);
            break;
        default:
            break;
        }
        // Has to come before the push_back, which moves the frame's contents away.
        WriteDelimited(frame, stream);
        sent.push_back(std::move(frame));
    }

    FrameReader reader;
    std::vector<ProtoPackage> received;
    std::size_t position = 0;
    while (position < stream.size()) {
        // From 1 to 700 bytes, clamped to what is left, so a chunk may end inside a prefix or a
        // body or hold several frames.
        const std::size_t chunk = std::min<std::size_t>(1 + random() % 700, stream.size() - position);
        reader.Append(stream.data() + position, chunk);
        position += chunk;
        ProtoPackage frame;
        Result result;
        // Drains every complete frame before more bytes are added; the result that ends the loop
        // must be NeedMore, since any other would mean the reader lost its place.
        while ((result = reader.Next(frame)) == Result::Frame)
            received.push_back(frame);
        ASSERT_EQ(result, Result::NeedMore);
    }
    EXPECT_EQ(reader.Buffered(), 0u);
    // Fatal, because the loop below indexes both vectors up to the number sent.
    ASSERT_EQ(received.size(), sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i)
        EXPECT_TRUE(received[i] == sent[i]) << "frame " << i;
}

} // namespace
} // namespace Core::Proto
