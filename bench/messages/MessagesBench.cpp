// Serialise and parse of the table's biggest reply and of a bet frame, with our message classes and with
// protoc's own C++ classes of the same schema files, in one run. Compare the pairs Ours_* / Protoc_*.

#include "PokerGame.pb.h"
#include "base.pb.h"
#include "messages/Frame.h"
#include "messages/PokerGame.h"
#include "messages/base.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <google/protobuf/io/coded_stream.h>
#include <string>

namespace {

// A room reply with the table's settings and five players: the message that a join or a resume brings.
Core::Proto::PoKerJoinRoomResponseProto RoomReply() {
    // All values are fixed, so the serialised size is the same in each run and for both sets of
    // classes.
    Core::Proto::PoKerJoinRoomResponseProto room;
    room.SetRoomId(1042);
    auto& info = room.MutableInfo();
    info.SetDealerPosition(3);
    info.SetDealerPlayerId(100003);
    info.SetSbPlayerId(100004);
    info.SetBbPlayerId(100005);
    info.SetSmallBlind(5000);
    info.SetBigBlind(10000);
    info.SetMinBuyIn(200000);
    info.SetMaxBuyIn(2000000);
    info.SetDefaultBuyIn(1000000);
    info.SetChipBetReach(20000);
    info.SetMinRaise(10000);
    info.SetMaxRaise(1500000);
    info.SetTotalTimeOut(15.0f);
    info.SetMaximunTipMoney(50000);
    room.SetPosition(2);
    room.SetChip(987654);
    room.SetTimeout(4.5f);
    room.SetIsPlaying(true);
    for (const int card : {12, 25, 38}) {
        room.MutableCommunityCards().CardId().Add(card);
    }
    room.SetTurnPlayerId(100002);
    room.Pots().Add(120000);
    room.Pots().Add(45000);
    // Player 3 alone has role 1, in line with the dealer position and dealer id set above. The bet
    // types run 1, 2, 3, 0, 1, so one player has the value zero.
    for (int i = 1; i <= 5; ++i) {
        auto& p = room.Player().Add();
        p.SetPlayerId(100000 + i);
        p.SetNickName("Player nickname " + std::to_string(i));
        p.SetAvatar("https://avatars.example.org/users/" + std::to_string(100000 + i) + "/avatar-128.png");
        p.SetChip(1000000 + 12345 * i);
        p.SetPosition(i);
        p.SetRole(i == 3 ? 1 : 0);
        p.SetChipBetInRound(10000 * i);
        p.SetInGame(true);
        p.SetBetType(i % 4);
        p.SetChipBeforeMatch(1100000 + 999 * i);
        p.SetChipBetInMatch(30000 + i);
    }
    room.SetTax(5);
    room.SetIsResume(1);
    room.MutableListCardResume().CardId().Add(7);
    room.MutableListCardResume().CardId().Add(44);
    return room;
}

// A bet reply that closes a betting round and gives chips back to one player.
Core::Proto::PokerBetResponseProto BetReply() {
    Core::Proto::PokerBetResponseProto bet;
    bet.SetTimeOut(15.0f);
    bet.SetNextPlayerId(100004);
    auto& info = bet.MutableBetInfo();
    info.SetPlayerId(100003);
    info.SetTypeBet(3);
    info.SetAdditionalMoney(20000);
    bet.Pots().Add(160000);
    bet.SetNewCircle(true);
    bet.SetMinBet(10000);
    bet.SetMinRaise(10000);
    bet.SetMaxRaise(1500000);
    bet.MutableNewCards().CardId().Add(51);
    auto& back = bet.PutbackMoney().Add();
    back.SetPlayerId(100005);
    back.SetPutBackPlayerChip(15000);
    bet.SetIsFinish(false);
    bet.SetErrorCode(0);
    // A second entry: 100005 gets 15000 back and 100001 gets 2500, so the parse also meets a
    // repeated message field with more than one element.
    auto& other = bet.PutbackMoney().Add();
    other.SetPlayerId(100001);
    other.SetPutBackPlayerChip(2500);
    return bet;
}

// Serialised once by our classes and then shared. The Protoc_* benchmarks read these bytes too,
// which gives both sides one input and relies on both using the same wire format.
const std::string& RoomBytes() {
    static const std::string bytes = RoomReply().ToByteString();
    return bytes;
}

// Serialises the bet reply, wraps it and writes the length in front. Each call builds a new
// string, so the parse benchmarks fetch it once before their loops.
std::string BetFrame() {
    Core::Proto::ProtoPackage frame;
    frame.SetCommand(61);
    frame.SetAction(111);
    frame.SetData(BetReply().ToByteString());
    return Core::Proto::WriteDelimited(frame);
}

// --- serialise the room reply

void Ours_RoomSerialise(benchmark::State& state) {
    // Built outside the loop, so the time covers the serialising and the new result string, but
    // not the filling of the message.
    const auto room = RoomReply();
    for ([[maybe_unused]] auto _ : state) {
        std::string bytes = room.ToByteString();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetLabel(std::to_string(room.ToByteString().size()) + " bytes");
}
BENCHMARK(Ours_RoomSerialise);

void Protoc_RoomSerialise(benchmark::State& state) {
    core::proto::PoKerJoinRoomResponseProto room;
    // Filled by parsing our bytes instead of setting each field again, so the two messages cannot
    // drift apart when RoomReply changes.
    room.ParseFromString(RoomBytes());
    for ([[maybe_unused]] auto _ : state) {
        std::string bytes = room.SerializeAsString();
        benchmark::DoNotOptimize(bytes);
    }
    // ByteSizeLong gives the size without serialising. This label should equal that of
    // Ours_RoomSerialise; a difference means the two sides do not write the same thing.
    state.SetLabel(std::to_string(room.ByteSizeLong()) + " bytes");
}
BENCHMARK(Protoc_RoomSerialise);

// --- parse the room reply into a reused object

void Ours_RoomParseReused(benchmark::State& state) {
    const std::string& bytes = RoomBytes();
    // Lives across the iterations, which is the difference from Ours_RoomParseNew: the object is
    // not built and destroyed each time.
    Core::Proto::PoKerJoinRoomResponseProto room;
    for ([[maybe_unused]] auto _ : state) {
        // MergeFrom adds to what the message already holds. Without the Clear, the five players
        // would become ten in the second iteration and the run would slow down steadily.
        room.Clear();
        ::google::protobuf::io::CodedInputStream input(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                       static_cast<int>(bytes.size()));
        room.MergeFrom(input);
        benchmark::DoNotOptimize(room);
    }
}
BENCHMARK(Ours_RoomParseReused);

void Protoc_RoomParseReused(benchmark::State& state) {
    const std::string& bytes = RoomBytes();
    core::proto::PoKerJoinRoomResponseProto room;
    for ([[maybe_unused]] auto _ : state) {
        // ParseFromString clears the message itself before reading, so no separate Clear is needed
        // as in the run with our classes.
        room.ParseFromString(bytes);
        benchmark::DoNotOptimize(room);
    }
}
BENCHMARK(Protoc_RoomParseReused);

// --- parse the room reply into a new object

void Ours_RoomParseNew(benchmark::State& state) {
    const std::string& bytes = RoomBytes();
    for ([[maybe_unused]] auto _ : state) {
        // Building and destroying the message is part of the time here, along with the memory for
        // its strings and repeated fields.
        auto room = Core::Proto::PoKerJoinRoomResponseProto::Parser().ParseFrom(bytes);
        benchmark::DoNotOptimize(room);
    }
}
BENCHMARK(Ours_RoomParseNew);

void Protoc_RoomParseNew(benchmark::State& state) {
    const std::string& bytes = RoomBytes();
    for ([[maybe_unused]] auto _ : state) {
        // Declared inside the loop for the same reason, in contrast to Protoc_RoomParseReused.
        core::proto::PoKerJoinRoomResponseProto room;
        room.ParseFromString(bytes);
        benchmark::DoNotOptimize(room);
    }
}
BENCHMARK(Protoc_RoomParseNew);

// --- write a bet frame: the body serialised into the frame, the frame behind its length

void Ours_BetFrameWrite(benchmark::State& state) {
    // The bet is built once, but its body is serialised anew in each iteration, so the time covers
    // both layers: the body into the frame and the frame into the output.
    const auto bet = BetReply();
    std::string out;
    for ([[maybe_unused]] auto _ : state) {
        // Clearing the string leaves its storage in place, so later iterations write into memory
        // that is already there.
        out.clear();
        Core::Proto::ProtoPackage frame;
        frame.SetCommand(61);
        frame.SetAction(111);
        frame.SetData(bet.ToByteString());
        Core::Proto::WriteDelimited(frame, out);
        benchmark::DoNotOptimize(out);
    }
    state.SetLabel(std::to_string(out.size()) + " bytes");
}
BENCHMARK(Ours_BetFrameWrite);

// The same with the frame written straight into the output buffer (no output stream object in between).
void Ours_BetFrameWriteDirect(benchmark::State& state) {
    const auto bet = BetReply();
    std::string out;
    for ([[maybe_unused]] auto _ : state) {
        out.clear();
        Core::Proto::ProtoPackage frame;
        frame.SetCommand(61);
        frame.SetAction(111);
        frame.SetData(bet.ToByteString());
        // The only step that differs from Ours_BetFrameWrite. Keep the rest of the two functions
        // alike, or the gap between their times no longer shows the cost of the stream.
        Core::Proto::Wire::AppendDelimited(frame, out);
        benchmark::DoNotOptimize(out);
    }
    state.SetLabel(std::to_string(out.size()) + " bytes");
}
BENCHMARK(Ours_BetFrameWriteDirect);

void Protoc_BetFrameWrite(benchmark::State& state) {
    core::proto::PokerBetResponseProto bet;
    // Starts from the bytes of BetReply, so both sides write the same body.
    bet.ParseFromString(BetReply().ToByteString());
    std::string out;
    for ([[maybe_unused]] auto _ : state) {
        out.clear();
        core::proto::ProtoPackage frame;
        frame.set_command(61);
        frame.set_action(111);
        frame.set_data(bet.SerializeAsString());
        // This call has two jobs: it gives the length for the prefix, and it stores the sizes
        // inside the message that SerializeWithCachedSizesToArray uses below. The frame must not
        // change between the two calls.
        const std::size_t size = frame.ByteSizeLong();
        // A varint carries 7 bits per byte: a size up to 127 takes one byte, 128 to 16383 take
        // two.
        const std::size_t prefix =
            ::google::protobuf::io::CodedOutputStream::VarintSize32(static_cast<std::uint32_t>(size));
        // The exact size has to be set first, because the array writers below write through a bare
        // pointer without checking the room.
        out.resize(prefix + size);
        auto* target = reinterpret_cast<std::uint8_t*>(out.data());
        // Returns the place just behind the prefix, where the frame begins.
        target = ::google::protobuf::io::CodedOutputStream::WriteVarint32ToArray(
            static_cast<std::uint32_t>(size), target);
        frame.SerializeWithCachedSizesToArray(target);
        benchmark::DoNotOptimize(out);
    }
    state.SetLabel(std::to_string(out.size()) + " bytes");
}
BENCHMARK(Protoc_BetFrameWrite);

// --- parse a bet frame: the length, the frame, then the body

void Ours_BetFrameParse(benchmark::State& state) {
    const std::string bytes = BetFrame();
    for ([[maybe_unused]] auto _ : state) {
        ::google::protobuf::io::CodedInputStream input(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                       static_cast<int>(bytes.size()));
        std::uint32_t length = 0;
        input.ReadVarint32(&length);
        // The buffer holds exactly one frame, so what is left after taking off its length is the
        // size of the prefix. With 102 bytes and a length of 101 the frame starts at offset 1.
        const std::size_t offset = bytes.size() - length;
        auto frame = Core::Proto::ProtoPackage::Parser().ParseFrom(std::string_view(bytes).substr(offset));
        // The body lies in the frame as plain bytes, so it needs a second parse of its own.
        auto bet = Core::Proto::PokerBetResponseProto::Parser().ParseFrom(frame.Data());
        benchmark::DoNotOptimize(bet);
    }
}
BENCHMARK(Ours_BetFrameParse);

void Protoc_BetFrameParse(benchmark::State& state) {
    const std::string bytes = BetFrame();
    for ([[maybe_unused]] auto _ : state) {
        ::google::protobuf::io::CodedInputStream input(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                       static_cast<int>(bytes.size()));
        std::uint32_t length = 0;
        input.ReadVarint32(&length);
        const std::size_t offset = bytes.size() - length;
        core::proto::ProtoPackage frame;
        // Reads straight from the shared buffer, so no substring is copied and the comparison with
        // the string_view in Ours_BetFrameParse stays even.
        frame.ParseFromArray(bytes.data() + offset, static_cast<int>(length));
        core::proto::PokerBetResponseProto bet;
        bet.ParseFromString(frame.data());
        benchmark::DoNotOptimize(bet);
    }
}
BENCHMARK(Protoc_BetFrameParse);

// The same through the frame reader that the link uses (ours only).
void Ours_BetFrameReaderParse(benchmark::State& state) {
    const std::string bytes = BetFrame();
    // One reader serves all iterations. Each appends one whole frame and takes it out again, so
    // the reader's upkeep of its buffer is part of the time.
    Core::Proto::FrameReader reader;
    for ([[maybe_unused]] auto _ : state) {
        reader.Append(bytes.data(), bytes.size());
        Core::Proto::ProtoPackage frame;
        if (reader.Next(frame) != Core::Proto::FrameReader::Result::Frame) {
            state.SkipWithError("frame did not parse");
            // SkipWithError only marks the run as failed and does not leave the loop, hence the
            // break.
            break;
        }
        auto bet = Core::Proto::PokerBetResponseProto::Parser().ParseFrom(frame.Data());
        benchmark::DoNotOptimize(bet);
    }
}
BENCHMARK(Ours_BetFrameReaderParse);

} // namespace

BENCHMARK_MAIN();
