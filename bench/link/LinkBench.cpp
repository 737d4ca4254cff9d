// The receive path of the game link without the socket: bytes as a read delivers them (64 KiB at a time)
// go through the frame reader, each package through the main-thread hand-off and the (command, action)
// dispatch to one handler. The memcpy of the same buffer is the physical limit the path is compared to.

#include "link/CallbackRegistry.h"
#include "link/HandOffQueue.h"
#include "messages/Frame.h"
#include "messages/PokerGame.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <string>
#include <vector>

using namespace Core::Proto;

namespace {

constexpr std::size_t kFrames = 1000;
constexpr std::size_t kReadChunk = 64 * 1024;

// Puts a serialised bet reply into a package and writes that behind its length. The player ids
// change with i: frame 0 has 1004 betting and 1000 next, frame 1 has 1000 betting and 1001 next.
// Command 61 and action 111 must match the pair that BM_LinkReceive_BetFrames passes on.
std::string BetFrame(int i) {
    PokerBetResponseProto bet;
    bet.SetTimeOut(15.0f);
    bet.SetNextPlayerId(1000 + i % 5);
    auto& info = bet.MutableBetInfo();
    info.SetPlayerId(1000 + (i + 4) % 5);
    info.SetTypeBet(3);
    info.SetAdditionalMoney(2000);
    bet.Pots().Add(12000);
    bet.SetMinBet(2000);
    bet.SetMinRaise(4000);
    bet.SetMaxRaise(500000);
    ProtoPackage frame;
    frame.SetCommand(61);
    frame.SetAction(111);
    frame.SetData(bet.ToByteString());
    return WriteDelimited(frame);
}

// Only the room id changes with i. Five players with names and picture addresses make the body
// much larger than that of BetFrame, so the two streams test small and large messages through the
// same path.
std::string RoomFrame(int i) {
    PoKerJoinRoomResponseProto room;
    room.SetRoomId(100 + i);
    auto& info = room.MutableInfo();
    info.SetDealerPosition(1);
    info.SetSmallBlind(1000);
    info.SetBigBlind(2000);
    info.SetMinBuyIn(40000);
    info.SetMaxBuyIn(400000);
    info.SetDefaultBuyIn(100000);
    info.SetTotalTimeOut(15.0f);
    room.SetIsPlaying(true);
    for (int card : {3, 17, 28, 40}) {
        room.MutableCommunityCards().CardId().Add(card);
    }
    room.Pots().Add(24000);
    for (int seat = 1; seat <= 5; ++seat) {
        auto& player = room.Player().Add();
        player.SetPlayerId(1000 + seat);
        player.SetNickName("player number " + std::to_string(seat));
        player.SetAvatar("https://avatars.example/" + std::to_string(seat) + ".png");
        player.SetChip(100000 + seat);
        player.SetPosition(seat);
        player.SetChipBetInRound(2000);
        player.SetInGame(true);
        player.SetBetType(2);
        player.SetChipBeforeMatch(104000);
        player.SetChipBetInMatch(4000);
    }
    ProtoPackage frame;
    frame.SetCommand(61);
    frame.SetAction(33);
    frame.SetData(room.ToByteString());
    return WriteDelimited(frame);
}

// Joins kFrames frames into one buffer without gaps, so a read chunk can end in the middle of a
// frame.
std::string Stream(std::string (*make)(int)) {
    std::string out;
    for (std::size_t i = 0; i < kFrames; ++i) {
        out += make(static_cast<int>(i));
    }
    return out;
}

// Times the whole path for one stream. Each iteration cuts it into chunks, takes the frames out,
// passes them through the queue into messages and then dispatches them; the command and action
// must be those inside the frames, or the handler is not reached.
void ReaderAndDispatch(benchmark::State& state, const std::string& stream, int command, int action) {
    CallbackRegistry registry;
    std::size_t handled = 0;
    registry.RegisterCallback(
        command, action, OnMessageResponse([&handled](int, int, int, const std::optional<std::string>& data) {
            // Counts only messages that carry data, so an empty one shows up as lost in the check
            // at the end.
            handled += data ? 1 : 0;
            return false;
        }));
    HandOffQueue queue;
    std::vector<ProtoPackage> messages;
    for ([[maybe_unused]] auto _ : state) {
        FrameReader reader;
        for (std::size_t at = 0; at < stream.size(); at += kReadChunk) {
            // The last chunk is cut to what is left of the stream.
            reader.Append(stream.data() + at, std::min(kReadChunk, stream.size() - at));
            ProtoPackage package;
            // Next gives something other than Frame once no whole frame is left. The loop then
            // ends, and the rest of a begun frame has to come with the next Append.
            while (reader.Next(package) == FrameReader::Result::Frame) {
                // The package is moved into the queue, so a new one is put in its place before the
                // next frame is read. The callback holds messages by reference and copies the
                // package into it when the queue runs it.
                queue.RegisterFunction(
                    [&messages](const std::any& p) {
                        messages.push_back(std::any_cast<const ProtoPackage&>(p));
                    },
                    std::move(package), 0);
                package = ProtoPackage();
            }
        }
        queue.Run(16);
        for (const auto& message : messages) {
            registry.ProcessMessage(message);
        }
        // The vector keeps its capacity, so later iterations need not grow it again.
        messages.clear();
    }
    // A dropped or undispatched frame would make the path look faster than it is, so a wrong total
    // turns the run into an error.
    if (handled != kFrames * static_cast<std::size_t>(state.iterations())) {
        state.SkipWithError("frames were lost");
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(kFrames) * state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(stream.size()) * state.iterations());
}

// The target is allocated before the loop, so only the copy is timed. DoNotOptimize and
// ClobberMemory stop the compiler from removing a copy that is not read. Items and bytes are
// counted as in ReaderAndDispatch, which makes the rates directly comparable.
void Memcpy(benchmark::State& state, const std::string& stream) {
    std::vector<char> target(stream.size());
    for ([[maybe_unused]] auto _ : state) {
        std::memcpy(target.data(), stream.data(), stream.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(kFrames) * state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(stream.size()) * state.iterations());
}

// The stream is built on the first call and kept, so the receive run and the memcpy run work on
// the same bytes.
const std::string& Bets() {
    static const std::string stream = Stream(&BetFrame);
    return stream;
}
const std::string& Rooms() {
    static const std::string stream = Stream(&RoomFrame);
    return stream;
}

void BM_LinkReceive_BetFrames(benchmark::State& state) {
    ReaderAndDispatch(state, Bets(), 61, 111);
}
void BM_Memcpy_BetFrames(benchmark::State& state) {
    Memcpy(state, Bets());
}
// The action has to be the 33 that RoomFrame writes.
void BM_LinkReceive_RoomReplies(benchmark::State& state) {
    ReaderAndDispatch(state, Rooms(), 61, 33);
}
void BM_Memcpy_RoomReplies(benchmark::State& state) {
    Memcpy(state, Rooms());
}

BENCHMARK(BM_LinkReceive_BetFrames);
BENCHMARK(BM_Memcpy_BetFrames);
BENCHMARK(BM_LinkReceive_RoomReplies);
BENCHMARK(BM_Memcpy_RoomReplies);

} // namespace

BENCHMARK_MAIN();
