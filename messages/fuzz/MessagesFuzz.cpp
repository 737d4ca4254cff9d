// Fuzz target: the first byte chooses the frame reader or one of the message classes; the rest is the input.
// A message class must either refuse the bytes or keep its own promises on what it read
// (MessageEntry::selfCheck); the frame reader must cut frames without ever growing past what it was given,
// and every frame it yields must come back alike through WriteDelimited.

#include "messages/BaseGame.h"
#include "messages/CardGame.h"
#include "messages/Frame.h"
#include "messages/JackpotGame.h"
#include "messages/PokerGame.h"
#include "messages/base.h"
#include "messages/common.h"
#include "messages/feature.h"
#include "messages/miniGame.h"
#include "messages/shop.h"
#include "messages/userMessage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace Core::Proto;

const std::vector<MessageEntry>& Entries() {
    static const std::vector<MessageEntry> all = [] {
        std::vector<MessageEntry> out;
        for (const auto& file :
             {BaseReflection::Messages(), UserMessageReflection::Messages(), CardGameReflection::Messages(),
              PokerGameReflection::Messages(), ShopReflection::Messages(), CommonReflection::Messages(),
              BaseGameReflection::Messages(), FeatureReflection::Messages(), MiniGameReflection::Messages(),
              JackpotGameReflection::Messages()}) {
            out.insert(out.end(), file.begin(), file.end());
        }
        return out;
    }();
    return all;
}

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void FuzzFrames(std::string_view bytes) {
    // A small limit, so that the fuzzer reaches it.
    FrameReader reader(4096);
    std::size_t appended = 0;
    std::size_t offset = 0;
    std::size_t chunk = 1;
    while (offset < bytes.size()) {
        const std::size_t n = std::min(chunk, bytes.size() - offset);
        reader.Append(bytes.data() + offset, n);
        offset += n;
        appended += n;
        chunk = chunk * 2 + 1;
        for (;;) {
            ProtoPackage frame;
            const FrameReader::Result result = reader.Next(frame);
            Check(reader.Buffered() <= appended);
            if (result == FrameReader::Result::Frame) {
                const std::string written = WriteDelimited(frame);
                FrameReader again;
                again.Append(written.data(), written.size());
                ProtoPackage back;
                Check(again.Next(back) == FrameReader::Result::Frame);
                Check(back.ToByteString() == frame.ToByteString());
                Check(again.Buffered() == 0);
                (void)BaseReflection::Messages()[0].selfCheck(frame.ToByteString());
                continue;
            }
            if (result == FrameReader::Result::BadFrame) {
                continue;
            }
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t choice = data[0] % (Entries().size() + 1);
    if (choice == Entries().size()) {
        FuzzFrames(bytes);
    } else {
        const MessageEntry& entry = Entries()[choice];
        std::string flat;
        const bool parsed = entry.roundTrip(bytes, flat);
        // Reading through a stream in small chunks gives the same verdict and the same message.
        std::string chunked;
        Check(entry.roundTripChunked(bytes, 1 + static_cast<int>(size % 5), chunked) == parsed);
        Check(chunked == flat);
        Check(entry.selfCheck(bytes) == parsed);
    }
    return 0;
}
